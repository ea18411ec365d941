/*
 * Drives the loop-loading tabs on panels built directly by the factory, with one detector whose
 * currents and activation points are set by hand so each figure can be worked out. The fixture
 * makes a master panel and puts that detector on the first logic loop. Each test links the frame
 * to loop 0, run 0, and calls DataToForm. It then checks the labels, percentages and bars, and for
 * typed entries the value stored back in the physical loop.
 */
#include "pages/loop/loop_loading_frame.h"

#include "app/app_test_support.h"
#include "family/devices/zr_loop_device_factory.h"

#include "family/application_core.h"
#include "family/stuff_factory.h"
#include "family/zr_configuration.h"
#include "family/zr_logic_loop.h"
#include "family/zr_panel.h"

#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

class LoopLoadingTabs : public CoreFixture
{
protected:
    std::unique_ptr<TZRPanel> NewPanel(Epanel_Variant variant, const char *version)
    {
        TZRPanelConfigurationElement config(variant, QString::fromLatin1(version));
        config.SetPanelNetworkRole(EpanelNet_Type::pntMASTER);
        return TZRStuffFactory::CreatePanel(nullptr, 0, config);
    }
    // The slot is the address minus one, so address 1 lands in slot 0 of run 0. The LED and base
    // flags are cleared so the expected figures rest on the currents and points given here.
    static void Add(TZRPanel &panel, int address, double stby, double alarm, int points)
    {
        TZRLogicLoop *loop = panel.LogicLoop(0);
        std::unique_ptr<TZRLoopDevice> device =
            CreateLoopDevice(QStringLiteral("D%1").arg(address), loop, address - 1, address, ELoopDevice_Type::dt533PH,
                             panel.PanelType(), panel.GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version());
        device->SetStbyCurrent_mA(stby);
        device->SetAlarmCurrent_mA(alarm);
        device->SetNumActivationPoints(points);
        device->SetHasALed(false);
        device->SetNeedsAbase(false);
        // An ASSERT in a void helper returns from the helper only; the test itself goes on.
        ASSERT_NE(loop->AddDevice(device, 0), nullptr);
    }
};

// Entries typed by the user are stored in the physical loop and the figures, the marks and
// the tab icons follow them.
TEST_F(LoopLoadingTabs, EntriesAreStoredAndTheFiguresFollow)
{
    std::unique_ptr<TZRPanel> panel = NewPanel(Epanel_Variant::pvZR652L, "1.14.15");
    ASSERT_NE(panel, nullptr);
    Add(*panel, 1, 100, 300, 400);
    TPhisicalLoop *run = panel->LogicLoop(0)->GetRawPhisicalLoop(0);
    // Known starting values for every entry typed later: full alarm, no wire and no remote LEDs.
    run->AlarmPercentage = 100;
    run->WireLength_m = 0;
    run->RemoteLedsNumber = 0;

    TFrameLoopLoading tabs;
    tabs.LinkLoop(panel.get(), 0, 0);
    tabs.DataToForm();
    tabs.show();
    // With every device in alarm the drain is the detector's 300 mA. Since that reads as 150 %,
    // the full scale is 200 mA, and past it the line adds Overload.
    EXPECT_EQ(tabs.Line(TFrameLoopLoading::lnAlarm).value->text(), "300.00 mA @ 40V");
    EXPECT_EQ(tabs.Line(TFrameLoopLoading::lnAlarm).percent->text(), "150% Warning: Overload");
    EXPECT_EQ(tabs.Line(TFrameLoopLoading::lnPoints).percent->text(), "100% Warning");
    // The overloaded line turns the physical-loop tab's icon to the overload image.
    EXPECT_EQ(tabs.TabImage(TFrameLoopLoading::tsPhisicalLoopLoad), TFrameLoopLoading::kImgOverload);
    EXPECT_EQ(tabs.Line(TFrameLoopLoading::lnGlobalPoints).value->text(), "400/512");

    // Half the devices in alarm: 50 % of 300 mA and 50 % of 100 mA.
    tabs.seAlarmPercentage()->setFocus();
    tabs.seAlarmPercentage()->selectAll();
    QTest::keyClicks(tabs.seAlarmPercentage(), "50");
    QTest::keyClick(tabs.seAlarmPercentage(), Qt::Key_Enter);
    EXPECT_EQ(run->AlarmPercentage, 50);
    EXPECT_EQ(tabs.lblPhisLoopAlarmCurrent()->text(), "Drain in Alarm (50%): ");
    // 50 % of 300 mA plus 50 % of 100 mA is 150 + 50 = 200 mA, exactly the full scale, so the line
    // reads 100 % and the bar is full.
    EXPECT_EQ(tabs.Line(TFrameLoopLoading::lnAlarm).value->text(), "200.00 mA @ 40V");
    EXPECT_EQ(tabs.Line(TFrameLoopLoading::lnAlarm).percent->text(), "100% Warning");
    EXPECT_EQ(tabs.Line(TFrameLoopLoading::lnAlarm).bar->value(), 100);

    // Typing past the maximum keeps the maximum.
    tabs.seWireLength()->setFocus();
    tabs.seWireLength()->selectAll();
    QTest::keyClicks(tabs.seWireLength(), "9999");
    QTest::keyClick(tabs.seWireLength(), Qt::Key_Enter);
    // 9999 is past the spin box maximum, so the stored length is 2000 m. The resistance label
    // takes the alarm percentage typed above, 50 %.
    EXPECT_EQ(run->WireLength_m, 2000);
    EXPECT_EQ(tabs.Line(TFrameLoopLoading::lnWire).percent->text(), "100% Warning");
    EXPECT_TRUE(tabs.lblPhisLoopMaxWireResValue()->text().endsWith(" Ω/Km"));
    EXPECT_EQ(tabs.lblPhisLoopMaxWireRes()->text(), "Max. Wire Res. (50%):");

    // setValue alone carries these values to the physical loop, with no Enter.
    tabs.seRemoteLedsNumber()->setValue(4);
    tabs.seRemoteLedsCurrent()->setValue(10);
    EXPECT_EQ(run->RemoteLedsNumber, 4);
    EXPECT_EQ(run->RemoteLedCurrent_mA, 10);
    // 40 mA of LEDs more in alarm, half of it weighed in.
    EXPECT_EQ(tabs.Line(TFrameLoopLoading::lnAlarm).value->text(), "220.00 mA @ 40V");
}

// A ZR640 has no maximum of activation points: the global line shows the points alone and
// no percentage, and the tabs still show every other figure.
TEST_F(LoopLoadingTabs, Zr640ShowsPointsWithoutAMaximum)
{
    // This variant has no points maximum. The global line gives the bare count, N/A and an empty
    // bar, while the loop's own points line still gives a percentage.
    std::unique_ptr<TZRPanel> panel = NewPanel(Epanel_Variant::pvZR648, "1.0");
    ASSERT_NE(panel, nullptr);
    Add(*panel, 1, 5, 20, 700);
    TFrameLoopLoading tabs;
    tabs.LinkLoop(panel.get(), 0, 0);
    tabs.DataToForm();
    EXPECT_EQ(tabs.Line(TFrameLoopLoading::lnGlobalPoints).value->text(), "700");
    EXPECT_EQ(tabs.Line(TFrameLoopLoading::lnGlobalPoints).percent->text(), "N/A");
    EXPECT_EQ(tabs.Line(TFrameLoopLoading::lnGlobalPoints).bar->value(), 0);
    EXPECT_EQ(tabs.Line(TFrameLoopLoading::lnPoints).percent->text(), "100%");
    EXPECT_EQ(tabs.Line(TFrameLoopLoading::lnStby).value->text(), "5.00 mA @ 40V");
}

} // namespace

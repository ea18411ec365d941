/*
 * Exercises TFrameCanaleUscita the way a user does. The fixture builds real panels through
 * TZRStuffFactory, places loop devices on loop 0, and sets up each editor in the order an
 * embedding page uses. Tests then click boxes, pick combo entries or type addresses, and read the
 * controls back. They also call FormToData and check which channel fields changed. The fixture
 * keeps panels and editors alive until TearDown and restores the configured country that some
 * tests change.
 */
#include "pages/editors/output_channel_editor.h"
#include "pages/editors/output_channel_manager.h"

#include "app/app_test_support.h"

#include "ui/multi_selection.h"
#include "ui/spin_edit.h"

#include "family/application_core.h"
#include "family/devices/zr_loop_device.h"
#include "family/devices/zr_loop_device_factory.h"
#include "family/family_settings.h"
#include "family/stuff_factory.h"
#include "family/zr_configuration.h"
#include "family/zr_logic_loop.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel.h"

#include "platform/application_configuration.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

using R = TFrameCanaleUscita::EMatrixRow;
using C = TFrameCanaleUscita::EMatrixCol;

// Owns every panel and editor a test creates, so the raw pointers handed to the test stay valid
// for the whole test body.
class OutputChannelEditor : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // Saved before any test changes the country, and restored in TearDown.
        FOldCountry = ConfiguredCountryCode();
    }
    void TearDown() override
    {
        SetConfiguredCountryCode(FOldCountry);
        // Editors are destroyed before panels because each editor is linked to channels that the
        // panels own.
        FEditors.clear();
        FPanels.clear();
        CoreFixture::TearDown();
    }

    // The panel is a network master of the given variant and firmware. The language folder is set
    // before CreatePanel, and the returned pointer stays valid until TearDown.
    TZRPanel *Panel(Epanel_Variant variant, const char *firmware)
    {
        TZRPanelConfigurationElement config(variant, QString::fromLatin1(firmware));
        config.SetPanelNetworkRole(EpanelNet_Type::pntMASTER);
        SetPanelLanguageFolder(QStringLiteral(ZRC_SOURCE_DIR "/resources/language/"));
        FPanels.push_back(TZRStuffFactory::CreatePanel(nullptr, 0, config));
        return FPanels.back().get();
    }

    // The device takes loop index address - 1 (address 5 goes to index 4) and is built for the
    // panel's type and main controller firmware. AddDevice returns the placed device, which tests
    // check for null.
    TZRLoopDevice *Place(TZRPanel &panel, int address, ELoopDevice_Type type)
    {
        TZRLogicLoop *loop = panel.LogicLoop(0);
        std::unique_ptr<TZRLoopDevice> device =
            CreateLoopDevice(QStringLiteral("Device %1").arg(address), loop, address - 1, address, type,
                             panel.PanelType(), panel.GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version());
        return loop->AddDevice(device, 0);
    }

    // An editor over the channels, built and filled as an embedding page does.
    TFrameCanaleUscita &Editor(std::initializer_list<TZROutChannel *> channels)
    {
        // Visibility is computed after every channel is linked and before DataToForm, so the form
        // is filled for the combined selection. Showing the editor sized to NeededHeight lets the
        // simulated clicks and key presses reach its widgets.
        auto editor = std::make_unique<TFrameCanaleUscita>();
        editor->InitBehaviour(true, 600, false);
        editor->LinkLangMngr(&FCore->langMngr());
        for (TZROutChannel *channel : channels)
            editor->LinkOutputChannel(channel);
        editor->ComputeVisibility();
        editor->DataToForm();
        editor->resize(620, editor->NeededHeight());
        editor->show();
        FEditors.push_back(std::move(editor));
        return *FEditors.back();
    }

    static void Click(QCheckBox *box)
    {
        // The asserts turn a click on a hidden or disabled box into a failure instead of a silent
        // no-op; a fatal failure here returns only from Click. The click lands 6 pixels in, at
        // half height, to hit the check indicator.
        ASSERT_FALSE(box->isHidden());
        ASSERT_TRUE(box->isEnabled()) << box->objectName().toStdString();
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    }

    static void TypeInto(QLineEdit *edit, const QString &text)
    {
        // selectAll makes the typed text replace the current value instead of appending to it.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    int32_t FOldCountry = 0;
    std::vector<std::unique_ptr<TZRPanel>> FPanels;
    std::vector<std::unique_ptr<TFrameCanaleUscita>> FEditors;
};

} // namespace

// The backup telephone line takes the output for itself: zones, trigger points, activations and
// the linked delay are emptied, also when the box is unchecked again.
TEST_F(OutputChannelEditor, BackupLineEmptiesTheActivationEitherWay)
{
    // On this model Output(2) is OC1, as the title check below shows. Every activation value is
    // set first so the backup line has something to clear.
    TZRPanel *panel = Panel(Epanel_Variant::pvZR652L, "1.14.15");
    TZRPanelOut *oc1 = panel->Output(2);
    oc1->zones[0] = 4;
    oc1->triggerDevices[0] = {1, 7, 255};
    oc1->OptionsPanel.Alarm = true;
    oc1->LinkedDelay = 2;
    oc1->ActiveOnDisablement = false;
    TFrameCanaleUscita &editor = Editor({oc1});
    const auto &c = editor.Controls();
    EXPECT_EQ(editor.pnlSelObjName()->text(), "Output OC [OC1]");
    ASSERT_FALSE(c.chkBackupPstn->isHidden());
    EXPECT_EQ(c.cmbLinkedDelay->currentIndex(), 2);
    EXPECT_TRUE(c.cmbLinkedDelay->isEnabled()) << "the panel alarm alone";

    // Clicks once to check and once to uncheck, expecting the same emptying both times; only
    // Silenceable and the zone group follow the checked state.
    for (bool checked : {true, false}) {
        SCOPED_TRACE(checked);
        // The values come back first, so that each click has something to empty.
        c.cmbZone[0]->setCurrentIndex(4);
        Click(c.chkBackupPstn);
        EXPECT_EQ(c.chkBackupPstn->checkState(), checked ? Qt::Checked : Qt::Unchecked);
        EXPECT_EQ(c.cmbZone[0]->currentIndex(), 0);
        EXPECT_EQ(c.seTpAddr[0]->EditBox()->text(), "0");
        EXPECT_EQ(c.chkActiveOn[R::mrPanel][C::mcAlarm]->checkState(), Qt::Unchecked);
        EXPECT_EQ(c.cmbLinkedDelay->currentIndex(), 0);
        EXPECT_EQ(c.chkSilenceable->checkState(), checked ? Qt::Unchecked : Qt::Checked);
        EXPECT_EQ(c.chkActiveOnDisablement->checkState(), Qt::Unchecked);
        EXPECT_EQ(c.gbZones->isEnabled() && c.cmbZone[0]->isEnabled(), !checked);
    }
    // The third click leaves the backup line checked, and FormToData then writes the cleared
    // values to the output.
    Click(c.chkBackupPstn);
    editor.FormToData();
    EXPECT_TRUE(oc1->BackupPSTNLine);
    EXPECT_EQ(oc1->zones[0], 0);
    EXPECT_EQ(oc1->triggerDevices[0].Address, 0);
    EXPECT_FALSE(oc1->OptionsPanel.Alarm);
    EXPECT_EQ(oc1->LinkedDelay, 0);
    EXPECT_FALSE(oc1->Silenceable);
}

// A linked delay needs alarm cells alone; a ZR652 needs the panel alarm alone.
TEST_F(OutputChannelEditor, LinkedDelayFollowsTheMatrix)
{
    // One click on the activation matrix, and whether the linked delay combo should be enabled
    // after it.
    struct Step
    {
        R row;
        C col;
        bool enabledAfter;
    };
    struct Case
    {
        const char *name;
        Epanel_Variant variant;
        const char *firmware;
        std::vector<Step> steps;
    };
    // On the ZR652, checking panel alarm enables the delay, adding zone alarm disables it, and
    // unchecking zone alarm enables it again. The ZR674 steps show alarm cells from several rows
    // keeping it enabled, while a warning or fault cell disables it.
    const Case cases[] = {
        {"ZR652", Epanel_Variant::pvZR652H, "1.14.15",
         {{R::mrPanel, C::mcAlarm, true}, {R::mrZone, C::mcAlarm, false}, {R::mrZone, C::mcAlarm, true}}},
        {"ZR674",
         Epanel_Variant::pvZR674H,
         "1.0.5",
         {{R::mrZone, C::mcAlarm, true},
          {R::mrPoint, C::mcAlarm, true},
          {R::mrZone, C::mcWarning, false},
          {R::mrZone, C::mcWarning, true},
          {R::mrPanel, C::mcFault, false}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        TZRPanel *panel = Panel(k.variant, k.firmware);
        TZRPanelOut *oc2 = panel->Output(3);
        TFrameCanaleUscita &editor = Editor({oc2});
        const auto &c = editor.Controls();
        EXPECT_FALSE(c.cmbLinkedDelay->isEnabled()) << "nothing checked";
        for (const Step &step : k.steps) {
            SCOPED_TRACE(c.chkActiveOn[step.row][step.col]->objectName().toStdString());
            // The delay is moved off None before each click so that a reset to index 0 can be
            // observed.
            if (c.cmbLinkedDelay->isEnabled())
                c.cmbLinkedDelay->setCurrentIndex(1);
            Click(c.chkActiveOn[step.row][step.col]);
            EXPECT_EQ(c.cmbLinkedDelay->isEnabled(), step.enabledAfter);
            if (!step.enabledAfter) {
                EXPECT_EQ(c.cmbLinkedDelay->currentIndex(), 0) << "back to None";
            }
        }
    }
}

// Setting the SC2 output as fire NAC keeps it silenceable, except in the Netherlands.
TEST_F(OutputChannelEditor, FireNacSilenceableByCountry)
{
    // Silenceable starts at the opposite of each country's expected result, so the check proves
    // that the editor set it.
    for (int country : {380, 528}) {
        SCOPED_TRACE(country);
        SetConfiguredCountryCode(country);
        TZRPanel *panel = Panel(Epanel_Variant::pvZR652L, "1.14.15");
        TZRPanelOut *sc2 = panel->Output(1);
        sc2->Silenceable = country == 528;
        TFrameCanaleUscita &editor = Editor({sc2});
        const auto &c = editor.Controls();
        Click(c.chkSetAsNacFire);
        EXPECT_EQ(c.chkSilenceable->checkState(), country == 528 ? Qt::Unchecked : Qt::Checked);
        EXPECT_EQ(c.chkActiveOn[R::mrPanel][C::mcAlarm]->checkState(), Qt::Checked);
        EXPECT_TRUE(c.chkActiveOn[R::mrNetwork][C::mcAlarm]->isHidden()) << "a ZR652 offers the network fault only";
        EXPECT_FALSE(c.gbPulseOn->isEnabled() && c.chkPulseWarnings->isEnabled());
    }
}

// A panel output and a module output together: what either does not offer is hidden, values
// that differ are mixed and stay each output's own.
TEST_F(OutputChannelEditor, PanelAndModuleOutputTogether)
{
    // A WOK520 at address 5 gives a programmable multi-I/O output to link with OC1. Silenceable
    // and zone fault differ between the two channels; Monostable is false on both.
    TZRPanel *panel = Panel(Epanel_Variant::pvZR687H, "1.0.5");
    TZRLoopDevice *module = Place(*panel, 5, ELoopDevice_Type::dtWOK520);
    ASSERT_NE(module, nullptr);
    TZROutChannel *moduleOut = module->GetOutputChannel(0);
    ASSERT_NE(moduleOut, nullptr);
    ASSERT_TRUE(moduleOut->IsProgrammable());
    TZRPanelOut *oc1 = panel->Output(2);
    oc1->Silenceable = true;
    moduleOut->Silenceable = false;
    oc1->Monostable = false;
    moduleOut->Monostable = false;
    oc1->OptionsZone.Fault = true;
    moduleOut->OptionsZone.Fault = false;

    TFrameCanaleUscita &editor = Editor({oc1, moduleOut});
    const auto &c = editor.Controls();
    EXPECT_EQ(editor.pnlSelObjName()->text(), "Multiple Selection  [2]");
    ASSERT_EQ(moduleOut->OutputType(), EOutput_Type::otMULTI_IO_MODULE);
    EXPECT_FALSE(c.gbGeneral->isHidden()) << "an output of a multi-I/O module has its name here";
    EXPECT_EQ(c.eName->text(), MultipleSourcesText(true));
    EXPECT_TRUE(c.chkBackupPstn->isHidden());
    // The third zone combo may only show if the module offers at least three zones.
    EXPECT_TRUE(c.cmbZone[2]->isHidden() || moduleOut->NumZones() >= 3);
    EXPECT_EQ(c.chkSilenceable->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(c.chkActiveOn[R::mrZone][C::mcFault]->checkState(), Qt::PartiallyChecked);
    // Monostable starts false on both, so one click checks it and FormToData writes true to each;
    // the mixed fields keep each channel's own value.
    Click(c.chkMonostable);
    editor.FormToData();
    EXPECT_TRUE(oc1->Silenceable);
    EXPECT_FALSE(moduleOut->Silenceable);
    EXPECT_TRUE(oc1->OptionsZone.Fault);
    EXPECT_FALSE(moduleOut->OptionsZone.Fault);
    EXPECT_TRUE(oc1->Monostable);
    EXPECT_TRUE(moduleOut->Monostable);
    EXPECT_NE(oc1->name(), moduleOut->name()) << "the names were left alone";
}

// With no programmable channel linked only the empty values show and nothing is written.
TEST_F(OutputChannelEditor, NoProgrammableChannelWritesNothing)
{
    // SC1 is not programmable, so the editor shows reset values and FormToData leaves the preset
    // zone and Silenceable as they were.
    TZRPanel *panel = Panel(Epanel_Variant::pvZR652L, "1.14.15");
    TZRPanelOut *sc1 = panel->Output(0);
    ASSERT_FALSE(sc1->IsProgrammable());
    sc1->zones[0] = 3;
    const bool silenceable = sc1->Silenceable;
    TFrameCanaleUscita &editor = Editor({sc1});
    const auto &c = editor.Controls();
    EXPECT_EQ(c.cmbZone[0]->currentIndex(), 0) << "the reset, not the output's zone";
    c.cmbZone[0]->setCurrentIndex(1);
    c.chkSilenceable->setChecked(!silenceable);
    editor.FormToData();
    EXPECT_EQ(sc1->zones[0], 3);
    EXPECT_EQ(sc1->Silenceable, silenceable);
}

// The trigger point names what is at the address, and says when it can only report faults.
TEST_F(OutputChannelEditor, TriggerPointShowsTheDeviceAtTheAddress)
{
    // Both detectors are 533PH. The one at 6 has no activation points, so it can only trigger on
    // faults, while the one at 5 has one.
    TZRPanel *panel = Panel(Epanel_Variant::pvZR674H, "1.0.5");
    TZRLoopDevice *detector = Place(*panel, 5, ELoopDevice_Type::dt533PH);
    ASSERT_NE(detector, nullptr);
    TZRLoopDevice *silent = Place(*panel, 6, ELoopDevice_Type::dt533PH);
    ASSERT_NE(silent, nullptr);
    silent->SetNumActivationPoints(0);
    detector->SetNumActivationPoints(1);
    TZRPanelOut *oc2 = panel->Output(3);
    TFrameCanaleUscita &editor = Editor({oc2});
    const auto &c = editor.Controls();
    auto *manager = editor.TheManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(c.seTpPloop[0]->isHidden()) << "a ZR674 trigger point is on the first loop";
    EXPECT_EQ(c.lblTpDeviceOf[0]->text(), "Not set");

    struct Case
    {
        const char *typed;
        QString device;
        QString hint;
        bool valid;
    };
    // The shown device text is the type string followed by one space.
    const QString model = TZRLoopDevice::GetDeviceTypeString(ELoopDevice_Type::dt533PH) + QLatin1Char(' ');
    const Case cases[] = {
        {"5", model, QString(), true},
        {"6", model, "Selected trigger point gets active only for faults", true},
        {"7", "No Device", "Selected address is empty", false},
        {"0", "Not set", QString(), false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.typed);
        TypeInto(c.seTpAddr[0]->EditBox(), QString::fromLatin1(k.typed));
        // The check is read after each typed address; a non-empty hint must go with a tooltip on
        // pbxTP[0] and no hint with none.
        const TFrameCanaleUscitaManagerZR652::STriggerPointCheck check = manager->CheckTriggerPoint(0);
        EXPECT_EQ(c.lblTpDeviceOf[0]->text(), k.device);
        EXPECT_EQ(check.hint, k.hint);
        EXPECT_EQ(check.valid, k.valid);
        EXPECT_EQ(c.pbxTP[0]->toolTip().isEmpty(), k.hint.isEmpty());
    }
    // An address beyond the loop is brought back to its last address.
    const int max = panel->LogicLoop(0)->MAX_DEVICES_NUM();
    // max + 50 is beyond the loop, and the spin edit clamps it to max.
    TypeInto(c.seTpAddr[0]->EditBox(), QString::number(max + 50));
    EXPECT_EQ(c.seTpAddr[0]->EditBox()->text(), QString::number(max));
    TypeInto(c.seTpAddr[0]->EditBox(), QStringLiteral("6"));
    editor.FormToData();
    // The written reference is loop 1, address 6, with 255 in the last field, as the test preset
    // in the first test.
    EXPECT_EQ(oc2->triggerDevices[0], (SDeviceRef{1, 6, 255}));
}

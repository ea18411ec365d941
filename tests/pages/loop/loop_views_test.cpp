/*
 * Checks the loop page's views against a ZR652-H panel built in memory: the colour chosen for a
 * real-time status set, the grid model's cells, the delegate's painted cells, and the list rows of
 * one run. The fixture builds the panel and places devices by address. Each grid test loads a
 * TLoopGridModel from the loop, with real time off and then on, and reads cells back by address.
 * The list test calls BuildLoopRows for run 0 and checks the texts and styling of each row.
 */
#include "app/app_test_support.h"

#include "pages/loop/loop_views.h"

#include "family/application_core.h"
#include "family/devices/zr_loop_device.h"
#include "family/stuff_factory.h"
#include "family/zr_configuration.h"
#include "family/zr_logic_loop.h"
#include "family/zr_panel.h"

#include <QHeaderView>
#include <QImage>
#include <QTableView>

#include <gtest/gtest.h>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

using S = E_RTSts_Type;

// Builds a status set by including each given flag, so an empty list gives an empty set.
S_RTStsSet_Type Status(std::initializer_list<S> flags)
{
    S_RTStsSet_Type set;
    for (S f : flags)
        set.Include(f);
    return set;
}

// A ZR652-H as File > New makes it, with a few devices on its one logic loop of 128 addresses.
class LoopViews : public CoreFixture
{
protected:
    // The loop keeps overwriting row, so the last configuration of variant pvZR652H is the one
    // used; the assertions stop the test before any null panel or loop is used.
    void SetUp() override
    {
        CoreFixture::SetUp();
        const TZRPanelConfigurationElement *row = nullptr;
        for (const auto &item : ManagedConfigurations().Items())
            if (item->PanelVariant() == Epanel_Variant::pvZR652H)
                row = item.get();
        ASSERT_NE(row, nullptr);
        panel = TZRStuffFactory::CreatePanel(nullptr, 0, *row);
        ASSERT_NE(panel, nullptr);
        loop = panel->LogicLoop(0);
        ASSERT_EQ(loop->MAX_DEVICES_NUM(), 128);
    }

    // The device is named "D" plus its address and gets index address - 1 on the loop, so address
    // 5 becomes "D5" at index 4; a null from the factory is passed on rather than added.
    TZRLoopDevice *Place(int address, ELoopDevice_Type type, int run = 0)
    {
        std::unique_ptr<TZRLoopDevice> device = TZRStuffFactory::CreateLoopDevice(
            QStringLiteral("D%1").arg(address), loop, address - 1, uint16_t(address), type, panel->PanelType(),
            panel->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version());
        return device ? loop->AddDevice(device, run) : nullptr;
    }

    std::unique_ptr<TZRPanel> panel;
    TZRLogicLoop *loop = nullptr;
};

} // namespace

// Each case pairs flags with the one colour that must win: not scanned beats no flags, fault beats
// not scanned, and so up through walk test, warning and prealarm to alarm; flags given in either
// order give the same result, and isolator on alone keeps the no-flag green.
TEST(RealTimeColours, LaterStatesWin)
{
    struct Case
    {
        std::initializer_list<S> flags;
        QColor colour;
    };
    const Case cases[] = {
        {{}, QColor(0x90, 0xEE, 0x90)},
        {{S::rtsNOT_SCANNED}, Qt::white},
        {{S::rtsNOT_SCANNED, S::rtsFAULT}, Qt::yellow},
        {{S::rtsFAULT, S::rtsWALK_TEST_EVENT}, QColor(0x87, 0xCE, 0xFA)},
        {{S::rtsWALK_TEST_EVENT, S::rtsWARNING}, QColor(0xFF, 0xA5, 0x00)},
        {{S::rtsWARNING, S::rtsPREALARM, S::rtsFAULT}, QColor(0xFF, 0x63, 0x47)},
        {{S::rtsPREALARM, S::rtsALARM, S::rtsNOT_SCANNED}, Qt::red},
        {{S::rtsISOLATOR_ON}, QColor(0x90, 0xEE, 0x90)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RealTimeStatusColour(Status(c.flags)), c.colour) << c.colour.name().toStdString();
}

TEST_F(LoopViews, GridHoldsEveryAddressWithItsStateAndPaintsIt)
{
    TZRLoopDevice *clean = Place(1, ELoopDevice_Type::dt533PH);
    TZRLoopDevice *dirty = Place(2, ELoopDevice_Type::dt533PH);
    TZRLoopDevice *off = Place(3, ELoopDevice_Type::dtCP558);
    Place(4, ELoopDevice_Type::dt533PH, 1);
    TZRLoopDevice *module = Place(5, ELoopDevice_Type::dtWOJ520);
    ASSERT_TRUE(clean && dirty && off && module);
    clean->RtStatus().SetDirtyLevelValue(37); // 49 %
    dirty->RtStatus().SetDirtyLevelValue(55); // 100 %
    dirty->RtStatus().SetStatus(Status({S::rtsALARM}));
    off->SetEnabled(false);

    TLoopGridModel model;
    model.Load(*panel, *loop, 1, false);
    // The 128 addresses take 13 rows of 10 columns, that is 130 cells, so addresses 129 and 130
    // are padding Blank cells while 128 is an Empty address.
    EXPECT_EQ(model.rowCount(), 13);
    EXPECT_EQ(model.Capacity(), 128);
    EXPECT_EQ(model.CellOfAddress(129)->kind, SLoopCell::Blank);
    EXPECT_EQ(model.CellOfAddress(130)->kind, SLoopCell::Blank);
    EXPECT_EQ(model.CellOfAddress(128)->kind, SLoopCell::Empty);
    EXPECT_EQ(model.CellOfAddress(1)->dirtLevel, 49);
    EXPECT_EQ(model.CellOfAddress(2)->dirtLevel, 100);
    EXPECT_EQ(model.CellOfAddress(3)->dirtLevel, -1) << "no smoke channel, no bar";
    EXPECT_EQ(model.CellOfAddress(3)->disabledMarker, 1);
    EXPECT_EQ(model.CellOfAddress(1)->disabledMarker, -1);
    // The device placed with run 1 is reported as other loop 2.
    EXPECT_EQ(model.CellOfAddress(4)->kind, SLoopCell::OtherLoop);
    EXPECT_EQ(model.CellOfAddress(4)->otherLoop, 2);
    // Cell (row 0, column 3) is address 4, that is row × 10 + column + 1, the other run's device.
    EXPECT_FALSE(model.flags(model.index(0, 3)) & Qt::ItemIsSelectable) << "another run's device";
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsSelectable);
    // With real time off, even the alarmed device keeps a white background.
    EXPECT_EQ(model.CellOfAddress(2)->background, QColor(Qt::white)) << "no colours without real time";
    EXPECT_FALSE(model.CellOfAddress(5)->inputs.empty());
    EXPECT_TRUE(model.CellOfAddress(5)->channelLines.contains("In.1:"));

    // In real time the cells take their states, and the painted cell shows them.
    model.Load(*panel, *loop, 1, true);
    EXPECT_EQ(model.CellOfAddress(2)->background, QColor(Qt::red));
    EXPECT_EQ(model.CellOfAddress(1)->background, QColor(0x90, 0xEE, 0x90));
    QTableView view;
    TLoopGridDelegate delegate;
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    view.horizontalHeader()->setDefaultSectionSize(70);
    view.verticalHeader()->setDefaultSectionSize(70);
    view.horizontalHeader()->hide();
    view.verticalHeader()->hide();
    view.resize(760, 300);
    view.show();
    // The shown viewport is grabbed as an image, and each cell is sampled at one point inside its
    // 70-pixel square to read the colour the delegate filled.
    const QImage picture = view.viewport()->grab().toImage();
    auto background = [&](int row, int column) {
        const QRect cell = view.visualRect(model.index(row, column));
        return picture.pixelColor(cell.left() + 52, cell.top() + 45);
    };
    EXPECT_EQ(background(0, 1), QColor(Qt::red));
    EXPECT_EQ(background(0, 0), QColor(0x90, 0xEE, 0x90));
    // Cell (0, 9) is address 10, where no device was placed.
    EXPECT_EQ(background(0, 9), QColor(Qt::white)) << "an empty address";
}

TEST_F(LoopViews, ListRowsShowTheDevicesOfTheRun)
{
    TZRLoopDevice *detector = Place(7, ELoopDevice_Type::dt533PH);
    Place(8, ELoopDevice_Type::dtCP558, 2);
    TZRLoopDevice *module = Place(9, ELoopDevice_Type::dtWOJ520);
    ASSERT_TRUE(detector && module);
    detector->RtStatus().SetDirtyLevelValue(55);
    module->GetInputChannel(0)->SetEnabled(false);

    // Only run 0 is listed, so the device at address 8, placed on run 2, is left out and rows stay
    // in address order.
    const std::vector<SLoopRow> rows = BuildLoopRows(*panel, *loop, 0);
    ASSERT_EQ(rows.size(), 2u) << "the device of the third run is not listed";
    EXPECT_EQ(rows[0].address, 7);
    EXPECT_EQ(rows[0].cells[3], "Detector");
    EXPECT_EQ(rows[0].cells[6], "100%");
    EXPECT_FALSE(rows[0].grey);
    EXPECT_EQ(rows[1].cells[3], "Input/Output Module");
    EXPECT_EQ(rows[1].categoryIcon, 59);
    EXPECT_EQ(rows[1].cells[6], "");
    // Disabling a single input channel of the module is enough to make its row grey and italic.
    EXPECT_TRUE(rows[1].grey) << "partly disabled";
    EXPECT_TRUE(rows[1].italic);
    EXPECT_EQ(rows[1].cells[5], "Yes");
}

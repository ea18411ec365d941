/*
 * Tests the battery calculation of a panel. battery::Compute turns the panel's currents and its
 * loop devices into the grid's rows, the stand-by hours and the battery size. The hours or the
 * battery size is held fixed, and the other is searched. Each cell starts with a style code that
 * battery::ShownText strips, both for display and for the CSV. The page tab lets the installer
 * type an auxiliary load, set the lock and export the grid, and it writes the parameters into the
 * panel when the page is left.
 */
#include "utilities_test_support.h"

#include "ui/csv_writer.h"
#include "ui/spin_edit.h"
#include "pages/utilities/battery_calculation.h"

#include "family/stuff_factory.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_logic_loop.h"
#include "family/zr_pstn_communicator.h"

#include "platform/model/phisical_loop.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// The fixture makes a ZR652 H whose only currents are the ones a test sets, so every expected
// figure can be worked out by hand.
class Battery : public UtilitiesFixture
{
protected:
    // A new ZR652 H whose only loads are the panel's own stand-by and alarm currents.
    TZRPanel *BarePanel(double standBy_mA, double alarm_mA)
    {
        // Opens a frame for a new installation of that variant; nullptr means it could not be
        // made, and the callers assert on that.
        FFrame = New(ConfigurationOf(Epanel_Variant::pvZR652H));
        if (!FFrame)
            return nullptr;
        TZRPanel *panel = FFrame->selPanel();
        panel->SetStbyCurrent_mA(standBy_mA);
        panel->SetAlarmCurrent_mA(alarm_mA);
        // Zero auxiliary loads, and both communicators marked not present, so only the panel's own
        // currents count.
        panel->SetAuxStbyLoad_mA(0);
        panel->SetAuxAlarmLoad_mA(0);
        panel->CommunicatorPSTN()->Presence = Epresence_Type::prtNOT_PRESENT;
        panel->CommunicatorIP()->Presence = Epresence_Type::prtNOT_PRESENT;
        return panel;
    }

    // Puts count detectors on the first run of the first logic loop.
    static void Detectors(TZRPanel *panel, int count, bool led)
    {
        TZRLogicLoop *loop = panel->LogicLoop(0);
        for (int a = 1; a <= count; ++a) {
            // Devices get indexes 0 to count − 1 and addresses 1 to count, all of type dt533PH
            // with the panel's main-controller firmware.
            auto device = TZRStuffFactory::CreateLoopDevice("Detector", loop, a - 1, static_cast<uint16_t>(a),
                                                            ELoopDevice_Type::dt533PH, panel->PanelType(),
                                                            panel->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version());
            ASSERT_NE(device, nullptr);
            device->SetHasALed(led);
            device->SetStbyCurrent_mA(0.3);
            device->SetAlarmCurrent_mA(5.0);
            ASSERT_NE(loop->AddDevice(device, 0), nullptr);
        }
    }

    // The first cell of every row, with its style code kept; value(0) gives an empty string for an
    // empty row.
    static QStringList FirstCells(const battery::SResult &result)
    {
        QStringList cells;
        for (const QStringList &row : result.rows)
            cells << row.value(0);
        return cells;
    }

    TFrameInstallation *FFrame = nullptr;
};

} // namespace

TEST_F(Battery, SizingFollowsTheLockAndTheNeed)
{
    struct Case
    {
        const char *what;
        double standBy;
        double alarm;
        battery::SInput input;
        int hours;
        int battery;
        const char *needText;
        bool met;
    };
    // The needs fit stand-by mA × hours × 1.2 plus alarm mA × 0.5 h: 1000 mA × 72 h × 1.2 gives
    // 86.40 Ah, and 14000 mA × 0.5 h gives 7.00 Ah. With the hours held (false), the smallest
    // battery that covers the need is chosen, up to 38 Ah. With the battery held (true), the hours
    // drop until the need fits: 100 mA fits at 58 h, 6.96 Ah in 7 Ah. With 1 Ah, the search stops
    // at 16 h, 1.92 Ah, below 2 Ah and still unmet. A 2.50 Ah alarm need never falls below 2 Ah,
    // so the search reaches 0 h.
    const Case cases[] = {
        {"battery lock: the need of 7.00 Ah takes 8 Ah", 0, 14000, {false, 72, 30, 23}, 72, 8, "7.00 Ah", true},
        {"battery lock: at most 38 Ah", 1000, 0, {false, 72, 30, 23}, 72, 38, "86.40 Ah", false},
        {"hours lock: a large battery keeps 144 h", 10, 0, {true, 72, 30, 38}, 144, 38, "1.73 Ah", true},
        {"hours lock: a small battery lowers the hours", 100, 0, {true, 72, 30, 7}, 58, 7, "6.96 Ah", true},
        {"hours lock: the search stops below 2 Ah", 100, 0, {true, 72, 30, 1}, 16, 1, "1.92 Ah", false},
        {"hours lock: the search ends at 0 h", 100, 5000, {true, 72, 30, 1}, 0, 1, "2.50 Ah", false},
    };
    TZRPanel *panel = BarePanel(0, 0);
    ASSERT_NE(panel, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        panel->SetStbyCurrent_mA(c.standBy);
        panel->SetAlarmCurrent_mA(c.alarm);
        const battery::SResult r = battery::Compute(*panel, c.input);
        EXPECT_EQ(r.standByHours, c.hours);
        EXPECT_EQ(r.batteryAh, c.battery);
        // The next-to-last row is the need. Its BLB code marks a met need and BRY an unmet one.
        const QStringList &needed = r.rows[r.rows.size() - 2];
        EXPECT_EQ(needed[0], QString(c.met ? "BLB" : "BRY") + "Battery Needed:");
        EXPECT_EQ(battery::ShownText(needed[2]), c.needText);
    }
}

TEST_F(Battery, LoopRowsCountDevicesLedsAndFunctionalBasesOnly)
{
    TZRPanel *panel = BarePanel(100, 200);
    ASSERT_NE(panel, nullptr);
    Detectors(panel, 7, true);
    // Loops are counted from 1 here, matching the "Loop 2" heading the grid shows for the second
    // one.
    TPhisicalLoop *first = panel->GetRawAbsolutePhisicalLoop2(1);
    ASSERT_NE(first, nullptr);
    first->AlarmPercentage = 50;
    TPhisicalLoop *second = panel->GetRawAbsolutePhisicalLoop2(2);
    ASSERT_NE(second, nullptr);
    second->RemoteLedsNumber = 4;
    second->RemoteLedCurrent_mA = 5;
    second->AlarmPercentage = 100;
    const battery::SResult r = battery::Compute(*panel, {false, 72, 30, 23});
    const QStringList cells = FirstCells(r);
    // A device type is coded after ^ as one character, the enum's value plus 32.
    const QString type(QChar(static_cast<int>(ELoopDevice_Type::dt533PH) + 32));
    EXPECT_TRUE(cells.contains("NWB^" + type + "7 x " + TZRLoopDevice::GetDeviceTypeString(ELoopDevice_Type::dt533PH)));
    // Seven LED devices at 50 %: 0.35 lamps, one when rounded up.
    const int leds = static_cast<int>(cells.indexOf("NWB1 x Device Leds"));
    ASSERT_GT(leds, 0);
    EXPECT_EQ(cells[leds - 1], "BWNDevice Leds Supposed ON");
    // One lit LED at 3.47 mA, scaled by the loop factor.
    EXPECT_EQ(battery::ShownText(r.rows[leds][2]),
              FormatFloatText(3.47 * battery::kLoopFactor, "##0.00") + " mA");
    // The loop with remote LEDs alone shows them and no device LEDs.
    const int loop2 = static_cast<int>(cells.indexOf("BmBLoop 2"));
    ASSERT_GT(loop2, leds);
    // The second loop holds no devices, so its rows run straight from the functional bases to the
    // remote LEDs and then on to the other load, the totals and the need.
    EXPECT_EQ(cells.mid(loop2), (QStringList{"BmBLoop 2", "BWNFunctional Bases", "BWNRemote Leds", "NWB4 x Remote Leds",
                                             "BmBOther Load (SC, AUX)", "NWB ", "BgBTotals", "NWB ", "BLBBattery Needed:",
                                             cells.last()}));
    // Four remote LEDs at 5 mA each, 20 mA before the loop factor.
    EXPECT_EQ(battery::ShownText(r.rows[loop2 + 3][2]), FormatFloatText(4 * 5 * battery::kLoopFactor, "##0.00") + " mA");
    // The detectors stand on normal bases, which are never functional bases.
    for (const QString &cell : cells)
        EXPECT_FALSE(cell.startsWith("NWB_")) << cell.toStdString();
    // Totals: the panel, the seven detectors (each 0.3 mA, in alarm half of it and half of
    // 5 mA less the LED's 3.47 mA), the remote LEDs and the lit LED.
    const double devicesStandBy = 7 * 0.3 * battery::kLoopFactor;
    // One detector in alarm: 0.3 × 0.5 + (5.0 − 3.47) × 0.5 = 0.915 mA, so the seven give 6.405 mA
    // before the loop factor. The remote LEDs and the lit LED add to the alarm total only.
    const double devicesAlarm = 7 * (0.3 * 0.5 + (5.0 - 3.47) * 0.5) * battery::kLoopFactor;
    EXPECT_NEAR(r.standBy_mA, 100 + devicesStandBy, 1e-9);
    EXPECT_NEAR(r.alarm_mA, 200 + devicesAlarm + 20 * battery::kLoopFactor + 3.47 * battery::kLoopFactor, 1e-9);
}

TEST(BatteryCells, ExportedCellsLoseExactlyTheirStyleCodes)
{
    // Three letters of style always go, and after ^ or _ one more character goes too. A cell of
    // style alone, or an empty cell, shows as empty, and a cell that is a bare space keeps it.
    const std::pair<const char *, const char *> cases[] = {
        {"NWB^!7 x 533PH", "7 x 533PH"},
        {"NWB_\"2 x Relay", "2 x Relay"},
        {"BgBTotals", "Totals"},
        {"BgB ", " "},
        {"BgB", ""},
        {"", ""},
        {"BLB12.00 Ah", "12.00 Ah"},
    };
    for (const auto &[cell, shown] : cases)
        EXPECT_EQ(battery::ShownText(cell), shown) << cell;
}

TEST_F(Battery, TheInstallerTypesTheAuxiliaryLoadAndSavesTheGridAsCsv)
{
    TZRPanel *panel = BarePanel(100, 200);
    ASSERT_NE(panel, nullptr);
    TFrameUtilsPage *page = OpenUtilities(FFrame);
    ASSERT_NE(page, nullptr);
    TFrameBatteryCalculation *tab = page->BatteryFrame();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tab->isVisible());
    // When the hours are held, the battery size is computed and its field is locked.
    EXPECT_FALSE(tab->seBatteryType()->isEnabled());
    EXPECT_TRUE(tab->seStandByHours()->isEnabled());

    // Holding the battery instead frees the battery field, locks the hours and raises the panel's
    // battery-size flag.
    ClickBox(tab->rdbLockStbyHours());
    EXPECT_TRUE(panel->FlagBatterySize());
    EXPECT_TRUE(tab->seBatteryType()->isEnabled());
    EXPECT_FALSE(tab->seStandByHours()->isEnabled());

    QTableWidget *grid = tab->sgBattery();
    // The manager knows which row holds the auxiliary load, so the test asks it rather than
    // counting rows.
    const int aux = tab->TheManager()->batteryAdditionalLoadRowIndex();
    ASSERT_GT(aux, 0);
    const QPoint cell = grid->visualRect(grid->model()->index(aux, 2)).center();
    // A click then a double-click on the alarm column opens the inline load editor over that cell.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_TRUE(tab->eAddLoadInput()->isVisible());
    tab->eAddLoadInput()->selectAll();
    QTest::keyClicks(tab->eAddLoadInput(), "500");
    // Return stores the value and hides the editor.
    QTest::keyClick(tab->eAddLoadInput(), Qt::Key_Return);
    EXPECT_FALSE(tab->eAddLoadInput()->isVisible());
    EXPECT_DOUBLE_EQ(panel->AuxAlarmLoad_mA(), 500);
    EXPECT_FALSE(panel->FlagBatterySize()) << "typing the alarm load clears the flag";
    // Grid items keep the coded text under kCodedTextRole, while their displayed text is the shown
    // text.
    EXPECT_EQ(battery::ShownText(grid->item(aux, 2)->data(TFrameBatteryCalculation::kCodedTextRole).toString()),
              FormatFloatText(500, "##0.00") + " mA");
    // The totals row comes right after the load row: 200 mA of panel alarm current plus 500 mA
    // gives 700 mA.
    EXPECT_EQ(grid->item(aux + 1, 2)->text(), FormatFloatText(700, "##0.00") + " mA") << "the totals take it";

    // A parameter changed sets the flag again.
    tab->seBatteryType()->stepUp();
    EXPECT_TRUE(panel->FlagBatterySize());

    QTemporaryDir out;
    const QString csv = out.filePath("battery.csv");
    // Answers the save dialog with the CSV path before the print button opens it.
    WhenFileDialog(csv);
    QTest::mouseClick(tab->tbtnPrintBatteryCalc(), Qt::LeftButton);
    EXPECT_EQ(LastMessage(), "Successfully exported to file\n" + csv);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Lines end in CRLF, one for each grid row, with the style codes gone from every cell.
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), grid->rowCount());
    const QString sep(CsvListSeparator());
    // The header row begins with a cell that is a single space.
    EXPECT_EQ(lines[0], " " + sep + "Normal Loads @24V" + sep + "Alarm Loads @24V");
    EXPECT_TRUE(lines.contains("Totals" + sep + FormatFloatText(100, "##0.00") + " mA" + sep +
                               FormatFloatText(700, "##0.00") + " mA"));

    // Leaving the page writes the parameters into the panel.
    const int hours = tab->seStandByHours()->value();
    const int minutes = tab->seAlarmMinutes()->value();
    const int ah = tab->seBatteryType()->value();
    FFrame->ApriPagina(EswPage_Type::ptLOGO);
    EXPECT_EQ(panel->BatteryStbyTime_H(), hours);
    EXPECT_EQ(panel->BatteryAlarmTime_M(), minutes);
    EXPECT_EQ(panel->BatterySize_Ah(), ah);
    // The export and the write-back leave the core no longer marked busy.
    EXPECT_FALSE(FCore->FlagBusy());
}

/*
 * Drives the zones page of a ZR687H master panel through the main window against a simulated panel
 * reached over a pseudo-terminal, and checks selection, copy and paste, send, read-back, the 600 s
 * delay check, failed reads, CSV export and the user-mode grid. The fixture's SetUp builds one
 * installation and points the panel's console channel at FSim. Each test opens the page through
 * OpenZones, acts by clicks, actions and keypad answers queued in FPrompt, and then compares the
 * panel's zones, the page's models and the simulator's recorded requests and page image. One plain
 * test calls CheckZoneDelays directly, and a parameterised test scripts simulator faults so that a
 * read breaks partway.
 */
#include "pages/loop/zones_page.h"

#include "app/app_test_support.h"
#include "tests/pages/page_journey_support.h"

#include "ui/csv_writer.h"
#include "app/new_panel_dialog.h"
#include "app/installation_frame.h"
#include "app/main_window.h"

#include "family/application_core.h"
#include "family/codecs/zone_page_codec.h"
#include "family/devices/zr_loop_device_factory.h"
#include "family/exchange/zr_message_manager.h"
#include "family/family_settings.h"
#include "family/stuff_factory.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_logic_loop.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel.h"
#include "family/zr_panel_parts.h"

#include "platform/link/communication_channel.h"
#include "platform/link/serial_port_names.h"
#include "platform/model/zone.h"

#include "tests/family/exchange/board_rig.h"
#include "tests/sim/sim_full_panel.h"
#include "tests/sim/simulated_panel.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// Code queued with mrOk as the keypad answer whenever an exchange with the simulated panel asks
// for the installer code.
const QString kInstallerCode = QStringLiteral("58314");

// Fixture holding one installation whose master panel is a ZR687H with 256 zones, shown in a main
// window, with its console channel wired to a simulated full panel.
class ZonesPage : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        FWindow = std::make_unique<TfrmMain>(*FCore);
        FWindow->show();
        // An empty version string lets the search pick the closest ZR687H row; everything after
        // depends on it, so a missing row stops the test.
        const TZRPanelConfigurationElement *row =
            ManagedConfigurations().SearchClosestElement(Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, QString());
        ASSERT_NE(row, nullptr);
        // The answer is set up before NewAction fires, so the dialog that the action opens creates
        // a panel from this row.
        AnswerNewPanelDialog(*row);
        FWindow->NewAction()->trigger();
        ASSERT_EQ(FCore->Installations().size(), 1u);
        // The frame belongs to the installation tab that is current, which is the only one, since
        // the installation count was just checked.
        FFrame = FWindow->Frame(FWindow->Installations()->currentIndex());
        ASSERT_NE(FFrame, nullptr);
        FPanel = FCore->Installations().front()->GetPanel(EpanelNet_Type::pntMASTER);
        ASSERT_NE(FPanel, nullptr);
        // The tests index zones 0 to 255 and place the CSV "Details:" line from this count, so a
        // different count would shift them.
        ASSERT_EQ(FPanel->ZONES_NUM(), 256);

        // A full ZR687H image is loaded into FSim before the pseudo-terminal opens; an empty path
        // means no terminal exists to talk to.
        sim::InstallSimFullPanel(FSim, *sim::FindSimModel(QStringLiteral("ZR687H")));
        const QString path = FSim.OpenPseudoTerminal();
        ASSERT_FALSE(path.isEmpty());
        TCommunicationChannel &channel = *FPanel->ConsoleChannelInUse();
        // Serial mode plus the port number derived from the terminal path makes every exchange the
        // page starts go to FSim.
        channel.SetChannelType(cctSERIAL);
        channel.InitCanaleSeriale.portNumber = PortNumberForDevice(path);
    }
    void TearDown() override
    {
        // The window is built on *FCore, so it is destroyed before CoreFixture::TearDown releases
        // the core.
        FWindow.reset();
        CoreFixture::TearDown();
    }

    // Opens the panel's zones node of the tree, as a click on it does.
    TFrameZonePage *OpenZones()
    {
        // Matches the node text exactly and searches the whole tree; more than one "Zones" node
        // fails the expectation but still returns the first.
        const QList<QTreeWidgetItem *> nodes = FFrame->tvPanel()->findItems(
            QStringLiteral("Zones"), Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(nodes.size(), 1);
        if (nodes.isEmpty())
            return nullptr;
        // From the panel's own node, so the page is made afresh.
        FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(0));
        FFrame->SelectNode(nodes.front());
        // The cast returns nullptr when the frame shown is not a zones page, and every caller
        // asserts on that.
        return qobject_cast<TFrameZonePage *>(FFrame->frameShown());
    }

    // Clicks list rows as the user does: the first plainly, the others with Ctrl held.
    static void ClickZones(TFrameZonePage &page, std::initializer_list<int> rows)
    {
        bool first = true;
        for (const int row : rows) {
            // An invalid rect means the row is not laid out; the ASSERT returns from this helper
            // only, so the caller goes on after the failure.
            const QRect rect = page.lvZones()->visualRect(page.ZonesModel()->index(row));
            ASSERT_TRUE(rect.isValid()) << row;
            // The plain first click replaces the selection and each Ctrl click adds a row, so {1,
            // 2} leaves exactly zones 2 and 3 selected.
            QTest::mouseClick(page.lvZones()->viewport(), Qt::LeftButton,
                              first ? Qt::NoModifier : Qt::ControlModifier, rect.center());
            first = false;
        }
    }

    // Adds a dt533PH detector named "Detector <address>" to logic loop 0 at index address - 1,
    // assigned to the 1-based zone number; zone 1 is raw zone 0. A null result means the loop
    // refused it.
    TZRLoopDevice *PlaceDetector(int address, uint16_t zone)
    {
        TZRLogicLoop *loop = FPanel->LogicLoop(0);
        std::unique_ptr<TZRLoopDevice> device =
            CreateLoopDevice(QStringLiteral("Detector %1").arg(address), loop, address - 1, address,
                             ELoopDevice_Type::dt533PH, FPanel->PanelType(),
                             FPanel->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version());
        device->SetDevZone(zone);
        // The grid tests later remove the device by the same index, 10 + z - 1, for the detector
        // at address 10 + z.
        return loop->AddDevice(device, 0);
    }

    // Counts only the block and single page write requests FSim recorded, so reads made before a
    // refused send leave the count at zero.
    int Writes()
    {
        int n = 0;
        for (const sim::SSimRequest &r : FSim.Requests())
            if (r.word == sim::kWriteBlockPage || r.word == sim::kWriteSinglePage)
                ++n;
        return n;
    }

    std::unique_ptr<TfrmMain> FWindow;
    TFrameInstallation *FFrame = nullptr;
    TZRPanel *FPanel = nullptr;
    sim::SimulatedPanel FSim;
};

// Worked against the table: the advice is 600 - maxAlarmDelay - investigation, so 600 - 240 - 120
// = 240. The largest is the biggest pre-alarm among the sent zones that have one, or the panel's
// own pre-alarm time. It is refused when largest + 240 + 120 passes 600, for example 300 + 360 =
// 660.
TEST(ZoneDelays, TheLargestPrealarmAndThePanelsDelaysStayWithin600Seconds)
{
    // Each row gives the inputs for raw zone 3 and for the panel's times, then the expected
    // verdict, the largest pre-alarm and the advised limit.
    struct Case
    {
        const char *name;
        bool prealarm;
        int duration, maxAlarmDelay, investigation, systemPrealarm;
        bool allowed;
        int largest, advice;
    };
    const Case cases[] = {
        {"300 s with 240 s and 120 s is refused", true, 300, 240, 120, 0, false, 300, 240},
        {"240 s with 240 s and 120 s makes 600 s", true, 240, 240, 120, 0, true, 240, 240},
        {"a zone without pre-alarm does not count", false, 500, 240, 120, 0, true, 0, 240},
        {"the panel's own pre-alarm time counts", false, 0, 240, 120, 300, false, 300, 240},
        {"nothing set", false, 0, 0, 0, 0, true, 0, 600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a fresh ZR652L master panel, so the zone settings of one case never
        // carry into the next.
        std::unique_ptr<TZRPanel> panel;
        {
            TZRPanelConfigurationElement config(Epanel_Variant::pvZR652L, QStringLiteral("1.14.15"));
            config.SetPanelNetworkRole(EpanelNet_Type::pntMASTER);
            // The language folder is set before CreatePanel, because the panel is created inside
            // this scope.
            SetPanelLanguageFolder(QStringLiteral(ZRC_SOURCE_DIR "/resources/language/"));
            panel = TZRStuffFactory::CreatePanel(nullptr, 0, config);
        }
        ASSERT_NE(panel, nullptr);
        panel->GetRawZone(3)->Prealarm = c.prealarm;
        panel->GetRawZone(3)->PrealarmDuration_s = c.duration;
        // A zone not sent never counts.
        panel->GetRawZone(5)->Prealarm = true;
        panel->GetRawZone(5)->PrealarmDuration_s = 590;
        // Only raw zones 0 and 3 are checked; raw zone 5 holds 590 s, which would fail every case
        // if it counted.
        const SZoneDelayCheck check = CheckZoneDelays(*panel, {0, 3}, c.maxAlarmDelay, c.investigation, c.systemPrealarm);
        EXPECT_EQ(check.allowed, c.allowed);
        EXPECT_EQ(check.largestPrealarm_s, c.largest);
        EXPECT_EQ(check.advice_s, c.advice);
    }
}

// Set zones, copy one onto others, send the selection to the panel and read every zone back.
TEST_F(ZonesPage, CopyPasteSendAndReadBackAgainstThePanel)
{
    halvec::TZone *kitchen = FPanel->GetRawZone(0);
    kitchen->setName(QStringLiteral("Kitchen"));
    kitchen->setEnabled(true);
    kitchen->Prealarm = true;
    kitchen->PrealarmDuration_s = 120;
    kitchen->DoubleKnock = true;
    ASSERT_NE(PlaceDetector(7, 1), nullptr);
    // Assigns zone 1 to panel output 1, so that output shows in zone 1's assigned outputs.
    FPanel->Output(1)->zones[0] = 1;

    TFrameZonePage *page = OpenZones();
    ASSERT_NE(page, nullptr);
    // In the default working mode the page shows the list, not the grid, and Copy waits for a
    // selection.
    EXPECT_EQ(page->Title(), "PANEL ZONES");
    EXPECT_FALSE(page->GridShown());
    ASSERT_EQ(page->ZonesModel()->rowCount(), 256);
    EXPECT_EQ(page->ZonesModel()->Rows()[0].text, "  1 - Kitchen");
    EXPECT_TRUE(page->ZonesModel()->Rows()[0].inUse);
    EXPECT_FALSE(page->ZonesModel()->Rows()[1].inUse);
    EXPECT_FALSE(page->ActionButton(TFramePage::tbtn3Copy)->isEnabled());

    // One zone selected: its detector and its panel output are listed.
    ClickZones(*page, {0});
    EXPECT_EQ(page->SelCount(), 1);
    ASSERT_EQ(page->AssignedDevicesModel()->Entries().size(), 1u);
    // The entry format is L[loop]A[three-digit address] - {device type} - name.
    EXPECT_EQ(page->AssignedDevicesModel()->Entries()[0].text,
              "L[1]A[007] - {" + TZRLoopDevice::GetDeviceTypeString(ELoopDevice_Type::dt533PH) + "} - Detector 7");
    ASSERT_EQ(page->AssignedOutputsModel()->Entries().size(), 1u);
    EXPECT_TRUE(page->AssignedOutputsModel()->Entries()[0].text.endsWith("] - " + FPanel->Output(1)->name()));
    ASSERT_TRUE(page->ActionButton(TFramePage::tbtn3Copy)->isEnabled());
    EXPECT_FALSE(page->ActionButton(TFramePage::tbtn4Paste)->isEnabled()) << "nothing copied yet";
    QTest::mouseClick(page->ActionButton(TFramePage::tbtn3Copy), Qt::LeftButton);

    // Pasted onto zones 2 and 3: the settings follow, each zone keeps its own number.
    ClickZones(*page, {1, 2});
    EXPECT_EQ(page->SelCount(), 2);
    EXPECT_TRUE(page->AssignedDevicesModel()->Entries().empty()) << "two zones list nothing";
    ASSERT_TRUE(page->ActionButton(TFramePage::tbtn4Paste)->isEnabled());
    QTest::mouseClick(page->ActionButton(TFramePage::tbtn4Paste), Qt::LeftButton);
    for (int z : {1, 2}) {
        const halvec::TZone *zone = FPanel->GetRawZone(z);
        EXPECT_EQ(zone->name(), "Kitchen");
        // The paste copies the settings but keeps each zone's own index and its 1-based id, so raw
        // zone 1 stays zone 2.
        EXPECT_EQ(zone->Idx(), z);
        EXPECT_EQ(zone->ZoneId(), z + 1);
        EXPECT_TRUE(zone->Prealarm);
        EXPECT_EQ(zone->PrealarmDuration_s, 120);
        EXPECT_TRUE(zone->DoubleKnock);
        // arg(z + 1, 3) pads the number to three places, so row 1 reads "  2 - Kitchen", as row 0
        // reads "  1 - Kitchen".
        EXPECT_EQ(page->ZonesModel()->Rows()[static_cast<size_t>(z)].text,
                  QStringLiteral("%1 - Kitchen").arg(z + 1, 3));
    }
    // The rename comes after the paste and before the send, so the panel receives "Hall", and the
    // read-back later returns it.
    FPanel->GetRawZone(2)->setName(QStringLiteral("Hall"));

    // Send the three zones: the panel then holds what the model encodes.
    ClickZones(*page, {0, 1, 2});
    // The send asks for the installer code, so the answer is queued before the click.
    FPrompt.QueueKeypadAnswer({mrOk, kInstallerCode, -1});
    QTest::mouseClick(page->ActionButton(TFramePage::tbtn6Download), Qt::LeftButton);
    // No dialog means the send ended without error; otherwise the last dialog's text is printed to
    // explain the failure.
    EXPECT_TRUE(FPrompt.Dialogs().empty()) << (FPrompt.Dialogs().empty() ? "" : FPrompt.Dialogs().back().Text.toStdString());
    EXPECT_FALSE(FWindow->Busy());
    EXPECT_FALSE(FFrame->gPnlProgress()->isVisible());
    for (int z = 1; z <= 3; ++z) {
        QByteArray written;
        // The simulator keeps zone pages under kind 2 and the 1-based zone number; each sent zone
        // must match what the codec encodes for it.
        FSim.WithImage([&](sim::SSimPanelImage &image) { written = sim::SimPage(image, 2, 0, uint8_t(z)); });
        EXPECT_EQ(written, EncodeZonePage(*FPanel, z)) << z;
    }
    QByteArray untouched;
    FSim.WithImage([&](sim::SSimPanelImage &image) { untouched = sim::SimPage(image, 2, 0, 4); });
    // Zone 4 was not selected, so its page on the panel still differs from the local encoding.
    EXPECT_NE(untouched, EncodeZonePage(*FPanel, 4)) << "zone 4 was not selected";

    // Changed here, then read back from the panel: the panel's zones return.
    FPanel->GetRawZone(1)->setName(QStringLiteral("Lobby"));
    FPanel->GetRawZone(2)->Prealarm = false;
    FPrompt.QueueKeypadAnswer({mrOk, kInstallerCode, -1});
    page->UploadAll()->trigger();
    EXPECT_TRUE(FPrompt.Dialogs().empty());
    EXPECT_EQ(FPanel->GetRawZone(1)->name().trimmed(), "Kitchen");
    EXPECT_EQ(FPanel->GetRawZone(2)->name().trimmed(), "Hall");
    EXPECT_TRUE(FPanel->GetRawZone(2)->Prealarm);
    EXPECT_EQ(page->ZonesModel()->Rows()[1].text.trimmed(), "2 - Kitchen");
    EXPECT_EQ(page->SelCount(), 0);
    EXPECT_FALSE(FWindow->Busy());
}

// Zones whose delay to alarm would carry the panel past 600 s are refused whole: the
// warning names the largest delay they may have, and nothing is written.
TEST_F(ZonesPage, ASendPastTheDelayLimitIsRefusedAndSendsNothing)
{
    // Raw zone 4 alone asks for 601 s, one past the limit that the 600 s case later reaches.
    FPanel->GetRawZone(4)->Prealarm = true;
    FPanel->GetRawZone(4)->PrealarmDuration_s = 601;
    TFrameZonePage *page = OpenZones();
    ASSERT_NE(page, nullptr);

    // Nothing selected: the send asks for a selection and exchanges nothing.
    QTest::mouseClick(page->ActionButton(TFramePage::tbtn6Download), Qt::LeftButton);
    // With nothing selected the send stops at a prompt before any request reaches FSim.
    ASSERT_EQ(FPrompt.Dialogs().size(), 1u);
    EXPECT_EQ(FPrompt.Dialogs()[0].Text,
              "Select Item(s) to send to the panel or select Send All from the dropdown menu");
    EXPECT_TRUE(FSim.Requests().empty());

    FPrompt.QueueKeypadAnswer({mrOk, kInstallerCode, -1});
    page->DownloadAll()->trigger();
    ASSERT_EQ(FPrompt.Dialogs().size(), 2u);
    const TMessageDialogRequest &warning = FPrompt.Dialogs()[1];
    EXPECT_EQ(warning.DlgType, mtWarning);
    EXPECT_EQ(warning.Caption, "Warning (EN54)");
    EXPECT_EQ(warning.Text, "System delays are not aligned with the connected panel.\r\n"
                            "Impossible to perform the requested operation.\r\n\r\n"
                            "To solve the problem do one of the following:\r\n"
                            "1. Send the general options page to panel\r\n"
                            "2. Reduce the Delays to Alarm, in the zones to send, to the value 600s");
    // The refusal comes only after the panel's delays were read, so requests exist while no page
    // write does.
    EXPECT_FALSE(FSim.Requests().empty()) << "the panel's delays were read";
    EXPECT_EQ(Writes(), 0);
    EXPECT_FALSE(FWindow->Busy());

    // Within the limit the same send goes through.
    FPanel->GetRawZone(4)->PrealarmDuration_s = 600;
    FPrompt.QueueKeypadAnswer({mrOk, kInstallerCode, -1});
    page->DownloadAll()->trigger();
    EXPECT_EQ(FPrompt.Dialogs().size(), 2u);
    // Once the zone sits at 600 s, DownloadAll writes all 256 zone pages and opens no further
    // dialog.
    EXPECT_EQ(Writes(), 256);
}

// A panel that does not answer ends the read with the engine's error and leaves the zones.
TEST_F(ZonesPage, ACancelledCodeEndsTheReadWithAnInformation)
{
    FPanel->GetRawZone(0)->setName(QStringLiteral("Kitchen"));
    TFrameZonePage *page = OpenZones();
    ASSERT_NE(page, nullptr);
    // Cancelling the code prompt ends the read with one information dialog, leaving local zones as
    // they were and clearing the busy state and progress panel.
    FPrompt.QueueKeypadAnswer({mrCancel, QString(), -1});
    page->UploadAll()->trigger();
    ASSERT_EQ(FPrompt.Dialogs().size(), 1u);
    EXPECT_EQ(FPrompt.Dialogs()[0].DlgType, mtInformation);
    EXPECT_EQ(FPanel->GetRawZone(0)->name(), "Kitchen");
    EXPECT_FALSE(FWindow->Busy());
    EXPECT_FALSE(FFrame->gPnlProgress()->isVisible());
}

// How the panel answers a read of the selected zones that fails: zoneReadsAnswered zone reads
// are answered, then nothing at all. copied: the first zone's answer comes twice, and the zones
// after it take their answers late enough that each takes the one of the zone before.
struct SFailedZoneRead
{
    const char *name;
    bool copied;
    int zoneReadsAnswered;
};

// gtest prints a parameter with this function, so failure messages name the case.
void PrintTo(const SFailedZoneRead &c, std::ostream *os)
{
    *os << c.name;
}

// Combines the panel fixture with a fault script per case, taken from GetParam.
class ZonesPageFailedRead : public ZonesPage, public ::testing::WithParamInterface<SFailedZoneRead>
{
protected:
    // Time-outs short enough for a silent panel: a copy and a late answer still come well within them.
    RecordingClock FClock;
};

// A read of the selected zones that ends in an error never leaves a zone holding another zone's
// page, in the model or in the list: each shows the panel's page for it or what it held before.
TEST_P(ZonesPageFailedRead, NoSelectedZoneIsLeftWithAnotherZonesPage)
{
    const SFailedZoneRead &c = GetParam();
    constexpr int kZones = 4;
    constexpr uint8_t kZonePageKind = 2;
    const auto onPanel = [](int z) { return QStringLiteral("Panel %1").arg(z); };
    const auto held = [](int z) { return QStringLiteral("Held %1").arg(z); };
    // Each zone's page is stored in FSim while it is named "Panel z", then renamed locally to
    // "Held z". After the read any other name, such as "Panel 3" in zone 4, shows a page that
    // landed on the wrong zone.
    for (int z = 1; z <= kZones; ++z) {
        FPanel->GetRawZone(z - 1)->setName(onPanel(z));
        const QByteArray page = EncodeZonePage(*FPanel, z);
        FSim.WithImage([&](sim::SSimPanelImage &image) {
            image.pages[sim::SSimPanelImage::PageKey(kZonePageKind, 0, uint8_t(z))] = page;
        });
        FPanel->GetRawZone(z - 1)->setName(held(z));
    }
    // A 60 ms short time-out on the message manager's clock makes silence fail fast, while the 2
    // ms doubled answer and the 10 ms turnaround still arrive in time.
    FClock.shortTimeoutMs = 60;
    FPanel->MessageMngr()->SetClock(&FClock);
    // Shared so that the fault chooser, which holds its own copy of the lambda, and every request
    // it sees count into one number.
    auto zoneReads = std::make_shared<int>(0);
    FSim.SetFaultChooser([c, zoneReads](const sim::SSimRequest &request) {
        sim::SSimFault fault;
        // Once the budget of answered zone reads is spent, every request, zone read or not, gets
        // silence, so the read must end in an error.
        if (*zoneReads >= c.zoneReadsAnswered) {
            fault.kind = sim::SimFault::Silence;
            return fault;
        }
        // Only parameter reads whose payload starts with the zone page kind count toward the
        // budget; other requests are answered normally.
        if (request.word != sim::kReadParameters || !request.payload.startsWith(char(kZonePageKind)))
            return fault;
        // For ACopyThenSilence the first zone read is answered twice and the other three arrive 10
        // ms late, then silence. For SilentMidway two zone reads are answered and the third meets
        // silence.
        if (++*zoneReads == 1 && c.copied) {
            fault.kind = sim::SimFault::Doubled;
            fault.delayMs = 2;
        } else if (c.copied) {
            fault.turnaroundMs = 10;
        }
        return fault;
    });

    TFrameZonePage *page = OpenZones();
    ASSERT_NE(page, nullptr);
    ClickZones(*page, {0, 1, 2, 3});
    ASSERT_EQ(page->SelCount(), kZones);
    FPrompt.QueueKeypadAnswer({mrOk, kInstallerCode, -1});
    page->UploadSelection()->trigger();

    // The broken read must end in exactly one error dialog.
    ASSERT_EQ(FPrompt.Dialogs().size(), 1u);
    EXPECT_EQ(FPrompt.Dialogs()[0].DlgType, mtError) << FPrompt.Dialogs()[0].Text.toStdString();
    for (int z = 1; z <= kZones; ++z) {
        SCOPED_TRACE(z);
        const QString name = FPanel->GetRawZone(z - 1)->name().trimmed();
        EXPECT_TRUE(name == onPanel(z) || name == held(z)) << name.toStdString();
        // The list row must show the same name the zone holds, so the model and the list never
        // disagree after the failure.
        EXPECT_EQ(page->ZonesModel()->Rows()[size_t(z - 1)].text.trimmed(), QStringLiteral("%1 - %2").arg(z).arg(name));
    }
    EXPECT_FALSE(FWindow->Busy());
    EXPECT_FALSE(FFrame->gPnlProgress()->isVisible());
}

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(
    Reads, ZonesPageFailedRead,
    ::testing::Values(SFailedZoneRead{"ACopyThenSilence", true, 4}, SFailedZoneRead{"SilentMidway", false, 2}),
    [](const ::testing::TestParamInfo<SFailedZoneRead> &info) { return std::string(info.param.name); });

// Zone 1 has one detector and one output, so its count is 2. Zone 2 has one detector, so its count
// is 1. Zone 3 has nothing and shows "None".
TEST_F(ZonesPage, CsvPrintListsEveryZoneAndTheDetailsOfZonesInUse)
{
    FPanel->GetRawZone(0)->setName(QStringLiteral("Kitchen"));
    FPanel->GetRawZone(0)->setEnabled(true);
    // A name starting with "=" checks that the writer prefixes it with a quote so it stays text.
    FPanel->GetRawZone(1)->setName(QStringLiteral("=cmd|' /C calc'!A0"));
    FPanel->GetRawZone(1)->setEnabled(false);
    ASSERT_NE(PlaceDetector(3, 1), nullptr);
    ASSERT_NE(PlaceDetector(4, 2), nullptr);
    FPanel->Output(1)->zones[0] = 1;
    TFrameZonePage *page = OpenZones();
    ASSERT_NE(page, nullptr);

    QTemporaryDir folder;
    const QString file = folder.filePath("zones.CSV");
    // Answers the file dialog when it opens by typing the whole path into its name box and
    // accepting.
    WhenModal([file](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Print Zones Configuration to a file");
        // Typed whole into the name box: the list fills on a thread of its own.
        auto *typed = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(typed, nullptr);
        typed->setText(file);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QTest::mouseClick(page->ActionButton(TFramePage::tbtn9Print), Qt::LeftButton);
    ASSERT_EQ(FPrompt.Dialogs().size(), 1u);
    EXPECT_EQ(FPrompt.Dialogs()[0].Text, "Successfully exported to file\r\n" + file);

    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"));
    // Expected lines are built with the same separator and quoting helper, so they follow the
    // locale's list separator.
    const QChar s = CsvListSeparator();
    auto line = [s](const QStringList &cells) { return CsvLine(cells, s); };
    const QString detector = "L[1]A[003] - {" + TZRLoopDevice::GetDeviceTypeString(ELoopDevice_Type::dt533PH) +
                             "} - Detector 3";
    ASSERT_GE(lines.size(), 270);
    EXPECT_EQ(lines[0], line({"Installation:", FCore->Installations().front()->name()}));
    EXPECT_EQ(lines[1], line({"Panel:", FPanel->name(), PanelNetTypeToText(FPanel->PanelNetType())}));
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "Zones:");
    EXPECT_EQ(lines[4], line({"#", "Label", "Enabled", "# Assigned devices/Assigned panel outputs"}));
    EXPECT_EQ(lines[5], line({"1", "Kitchen", "Yes", "2"}));
    // A name a spreadsheet would run as a formula is written as text.
    EXPECT_EQ(lines[6], line({"2", "=cmd|' /C calc'!A0", "No", "1"}));
    EXPECT_TRUE(lines[6].contains("'=cmd")) << lines[6].toStdString();
    EXPECT_EQ(lines[7], line({"3", FPanel->GetRawZone(2)->name(), "Yes", "None"}));
    const qsizetype details = lines.indexOf("Details:");
    ASSERT_EQ(details, 5 + 256 + 1);
    const QStringList expected = {
        line({"Zone 1", "Kitchen", "Enabled"}),
        line({"", "Assigned devices"}),
        line({"", "", detector}),
        line({"", "Assigned panel outputs"}),
        line({"", "", AssignedObjectText(FPanel->Output(1))}),
        "",
        line({"Zone 2", "=cmd|' /C calc'!A0", "Disabled"}),
    };
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[details + 1 + i], expected[i]) << i;

    // Any other extension is refused and nothing is written.
    const QString text = folder.filePath("zones.txt");
    // An upper-case ".CSV" was accepted above; ".txt" returns false and creates no file.
    EXPECT_FALSE(page->PrintToCsvFile(text));
    EXPECT_FALSE(QFile::exists(text));
}

} // namespace

namespace {

// In user mode the page shows the zones in use as a grid, eight a row; a cell chosen lists
// what its zone gathers, and the zone commands wait for real time.
TEST_F(ZonesPage, GridShowsTheZonesInUseEightARow)
{
    // User mode makes the page show the grid. Zones 2, 4 and 6 and so on are used, so zone 4, raw
    // index 3, always fills the second cell.
    FCore->Installations().front()->SetWorkingMode(EWorkingMode::wmUSER_MODE);
    struct Case
    {
        int zonesInUse;
        int columns, rows;
    };
    // Three zones give one row of three cells. Nine give eight columns and two rows, with seven
    // free cells after the ninth zone.
    for (const Case &c : {Case{3, 3, 1}, Case{9, 8, 2}}) {
        SCOPED_TRACE(c.zonesInUse);
        for (int z = 1; z <= c.zonesInUse; ++z)
            ASSERT_NE(PlaceDetector(10 + z, static_cast<uint16_t>(z * 2)), nullptr);
        FPanel->GetRawZone(3)->setName(QStringLiteral("Archive"));
        TFrameZonePage *page = OpenZones();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->GridShown());
        EXPECT_TRUE(page->pnlGridView()->isVisible());
        EXPECT_FALSE(page->lvZones()->isVisible());
        EXPECT_EQ(page->GridModel()->columnCount(), c.columns);
        EXPECT_EQ(page->GridModel()->rowCount(), c.rows);
        // The second zone in use is zone 4.
        const QModelIndex second = page->GridModel()->index(0, 1);
        // The tooltip is "<zone number>: <name>", and it carries the name set on raw zone 3.
        EXPECT_EQ(page->GridModel()->data(second, Qt::ToolTipRole).toString(), "4: Archive");

        QTest::mouseClick(page->sgGridView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          page->sgGridView()->visualRect(second).center());
        EXPECT_EQ(page->SelCount(), 1);
        EXPECT_TRUE(page->IsSelected()[3]);
        ASSERT_EQ(page->AssignedDevicesModel()->Entries().size(), 1u);
        // Detector 12 is the one placed for z = 2, which is zone 4.
        EXPECT_TRUE(page->AssignedDevicesModel()->Entries()[0].text.endsWith("Detector 12"));
        EXPECT_TRUE(page->EnableZoneAction()->isEnabled());
        // Without a running poller the command asks nothing and sends nothing.
        page->EnableZoneAction()->trigger();
        EXPECT_TRUE(FPrompt.Keypads().empty());
        EXPECT_TRUE(FSim.Requests().empty());

        // A click past the last zone in use selects nothing.
        const QModelIndex empty = page->GridModel()->index(c.rows - 1, c.columns - 1);
        // With three zones the last cell holds zone 6, so the empty click is tried only in the
        // nine-zone case, at cell (1, 7).
        if (!page->GridModel()->Cell(empty)) {
            QTest::mouseClick(page->sgGridView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                              page->sgGridView()->visualRect(empty).center());
            EXPECT_EQ(page->SelCount(), 0);
            EXPECT_FALSE(page->EnableZoneAction()->isEnabled());
        }
        // Removing the detectors lets the next case start with only its own zones in use; the
        // "Archive" name remains.
        for (int z = 1; z <= c.zonesInUse; ++z)
            FPanel->LogicLoop(0)->RemoveDevice(10 + z - 1);
    }
}

// The keys also reach the free cells after the last zone in use: the one they are on has the
// outline of a selected zone, so the user sees where they are, and a zone reached again is
// selected again.
TEST_F(ZonesPage, TheFreeCellTheKeysAreOnIsOutlined)
{
    FCore->Installations().front()->SetWorkingMode(EWorkingMode::wmUSER_MODE);
    // Ten zones, 1 to 10, fill eight cells in row 0 and two in row 1, so zone 10 is at (1, 1) and
    // (1, 2) is the first free cell.
    for (int z = 1; z <= 10; ++z)
        ASSERT_NE(PlaceDetector(10 + z, static_cast<uint16_t>(z)), nullptr);
    TFrameZonePage *page = OpenZones();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->GridShown());
    QTableView *grid = page->sgGridView();
    ASSERT_EQ(page->GridModel()->columnCount(), 8);
    const QModelIndex last = page->GridModel()->index(1, 1);
    const QModelIndex free = page->GridModel()->index(1, 2);
    const QModelIndex otherFree = page->GridModel()->index(1, 5);
    ASSERT_NE(page->GridModel()->Cell(last), nullptr);
    ASSERT_EQ(page->GridModel()->Cell(free), nullptr);
    // Counts the cell's strongly red pixels, the colour of the outline drawn around the selected
    // or current cell.
    const auto outlined = [grid](const QModelIndex &index) {
        return PixelsOfCell(grid, index, [](QColor c) { return c.red() > 200 && c.green() < 90 && c.blue() < 90; });
    };
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(last).center());
    ASSERT_EQ(page->SelCount(), 1);
    EXPECT_GT(outlined(last), 0);
    EXPECT_EQ(outlined(free), 0);

    // Moving right onto the free cell makes it current but selects no zone, and the outline
    // follows the keys.
    QTest::keyClick(grid, Qt::Key_Right);
    ASSERT_EQ(grid->currentIndex(), free);
    EXPECT_EQ(page->SelCount(), 0);
    EXPECT_GT(outlined(free), 0) << "the cell the keys are on is outlined";
    // Nothing is selected there, and the cell does not look selected either.
    EXPECT_FALSE(grid->selectionModel()->isSelected(free));
    const QColor selection = grid->palette().color(QPalette::Active, QPalette::Highlight);
    const QColor inactiveSelection = grid->palette().color(QPalette::Inactive, QPalette::Highlight);
    // Neither the active nor the inactive highlight colour may appear in the free cell, so it does
    // not look selected.
    EXPECT_EQ(PixelsOfCell(grid, free, [&](QColor c) { return c == selection || c == inactiveSelection; }), 0);
    EXPECT_EQ(outlined(last), 0);
    EXPECT_EQ(outlined(otherFree), 0);

    // Coming back left reselects zone 10 and moves the outline back to it.
    QTest::keyClick(grid, Qt::Key_Left);
    ASSERT_EQ(grid->currentIndex(), last);
    EXPECT_EQ(page->SelCount(), 1);
    EXPECT_GT(outlined(last), 0);
    EXPECT_EQ(outlined(free), 0);
}

} // namespace

namespace {

// The grid's highlight is the selected zone however it moves: a press, the keys, or the
// refresh of real time in between (which repaints and keeps it). The zone commands and the
// assigned lists follow the highlighted zone.
TEST_F(ZonesPage, TheGridsHighlightMovedByTheKeysIsTheSelectedZone)
{
    // Zones 2, 4 and 6 sit in cells 0 to 2 with Detectors 11, 12 and 13; the click selects zone 4,
    // raw index 3.
    FCore->Installations().front()->SetWorkingMode(EWorkingMode::wmUSER_MODE);
    for (int z = 1; z <= 3; ++z)
        ASSERT_NE(PlaceDetector(10 + z, static_cast<uint16_t>(z * 2)), nullptr);
    TFrameZonePage *page = OpenZones();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->GridShown());
    QTableView *grid = page->sgGridView();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->visualRect(page->GridModel()->index(0, 1)).center());
    ASSERT_TRUE(page->IsSelected()[3]);

    struct SStep
    {
        std::function<void()> act;
        int zoneIndex;
        const char *device;
    };
    // Left goes to index 1 and End to index 5. The CaricaGriglia refresh must keep index 5, and
    // then Left goes to index 3.
    const SStep steps[] = {
        {[&] { QTest::keyClick(grid, Qt::Key_Left); }, 1, "Detector 11"},
        {[&] { QTest::keyClick(grid, Qt::Key_End); }, 5, "Detector 13"},
        {[&] { page->CaricaGriglia(); }, 5, "Detector 13"},
        {[&] { QTest::keyClick(grid, Qt::Key_Left); }, 3, "Detector 12"},
    };
    for (const SStep &step : steps) {
        SCOPED_TRACE(step.device);
        step.act();
        EXPECT_EQ(page->SelCount(), 1);
        // Exactly one zone may be selected after each step, the one under the current cell, read
        // through kZoneIndexRole.
        std::vector<bool> expected(page->IsSelected().size(), false);
        expected[static_cast<size_t>(step.zoneIndex)] = true;
        EXPECT_EQ(page->IsSelected(), expected);
        const QModelIndex current = grid->currentIndex();
        EXPECT_EQ(current.data(TZonesGridModel::kZoneIndexRole).toInt(), step.zoneIndex);
        EXPECT_TRUE(grid->selectionModel()->isSelected(current)) << "the cell is marked";
        ASSERT_EQ(page->AssignedDevicesModel()->Entries().size(), 1u);
        EXPECT_TRUE(page->AssignedDevicesModel()->Entries()[0].text.endsWith(step.device));
        EXPECT_TRUE(page->EnableZoneAction()->isEnabled());
    }
}

} // namespace

/*
 * Drives the panel events page of a ZR687-H installation as a user does, with the panel linked to
 * a simulated ZR687-H over a pseudo-terminal and, in one test, over TCP through its simulated IP
 * board. Set-up turns on the PSTN and IP boards and fills two PSTN numbers, one IP receiver and
 * one voice message, which decide the destination columns the grid shows. Tests click cells,
 * column titles and in-place editors, then send and read the events; the simulated panel's log of
 * request words shows how a send was batched, and the events before a send are compared with those
 * after a read.
 */
#include "pages/panel/events_page.h"

#include "app/app_test_support.h"

#include "app/new_panel_dialog.h"
#include "app/installation_frame.h"
#include "app/main_window.h"

#include "family/application_core.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_panel.h"
#include "family/zr_pstn_communicator.h"

#include "platform/link/communication_channel.h"
#include "platform/link/serial_port_names.h"

#include "tests/pages/page_journey_support.h"
#include "tests/sim/sim_full_panel.h"
#include "tests/sim/sim_ip_board.h"
#include "tests/sim/simulated_panel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <ostream>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// What the events page edits of one event, to compare before a send and after a read.
struct SEventState
{
    // One flag for each destination of the event's board, copied from Targets_Mask.
    std::vector<bool> targets;
    uint16_t cid = 0;
    std::array<char, 2> sia{};
    uint8_t voice = 0;
    // The defaulted comparison checks all four fields, so a read must restore destinations, codes
    // and the message alike.
    bool operator==(const SEventState &) const = default;
};

class EventsPage : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        FWindow = std::make_unique<TfrmMain>(*FCore);
        FWindow->resize(1400, 900);
        FWindow->show();
        // The closest element for ZR687 and ZR687H, with an empty string as the third argument.
        const TZRPanelConfigurationElement *row =
            ManagedConfigurations().SearchClosestElement(Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, QString());
        ASSERT_NE(row, nullptr);
        AnswerNewPanelDialog(*row);
        FWindow->NewAction()->trigger();
        ASSERT_EQ(FCore->Installations().size(), 1u);
        FFrame = FWindow->Frame(FWindow->Installations()->currentIndex());
        ASSERT_NE(FFrame, nullptr);
        // Both transfer waits set to zero, which keeps the tests from waiting between transfer
        // steps.
        FFrame->SetTransferWaits(0, 0);
        FPanel = FCore->Installations().front()->GetPanel(EpanelNet_Type::pntMASTER);
        ASSERT_NE(FPanel, nullptr);

        // A fatal failure in the helper would otherwise only return from it, and set-up would go
        // on with an unlinked panel.
        ASSERT_NO_FATAL_FAILURE(LinkToSimulatedPanel(FSim, *FPanel, QStringLiteral("ZR687H")));

        // Both boards on: PSTN numbers 1 (voice) and 9 (telemonitoring, alarms only), the
        // IP's main receiver, and message 8 named.
        TZR640Pstn *pstn = FPanel->CommunicatorPSTN();
        pstn->Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
        pstn->Entry(0)->setName(QStringLiteral("Owner"));
        pstn->Entry(0)->number = QStringLiteral("0123456");
        pstn->Entry(0)->SetBehaviour(EAddBkEntryBehaviour_Type::pbVOICE_MESSAGE);
        pstn->Entry(0)->alarmsOnly = false;
        pstn->Entry(0)->faultsOnly = false;
        pstn->Entry(8)->setName(QStringLiteral("Station"));
        pstn->Entry(8)->number = QStringLiteral("0777");
        pstn->Entry(8)->SetBehaviour(EAddBkEntryBehaviour_Type::pbTELEMONITORING);
        // Alarms only: the number 9 column refuses fault events, which the hatch test checks.
        pstn->Entry(8)->alarmsOnly = true;
        pstn->Entry(8)->faultsOnly = false;
        pstn->VoiceMessage(7)->setName(QStringLiteral("Fire"));
        TZR640IP *ip = FPanel->CommunicatorIP();
        ip->Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
        TZR640IpAddBkEntry *receiver = ip->Receiver(0);
        receiver->number = QStringLiteral("10.0.0.9");
        receiver->SetBehaviour(EAddBkEntryBehaviour_Type::pbVOICE_MESSAGE);
        receiver->localPort = 3061;
        // The IP board's receiver 0, the one its single destination column stands for.
        receiver->remotePort = 3061;
    }
    void TearDown() override
    {
        FWindow.reset();
        CoreFixture::TearDown();
    }

    TFrameEventsPage *OpenEvents()
    {
        // Selecting the first node first, so that the click on Events below is a change of node.
        FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(0));
        const QList<QTreeWidgetItem *> nodes =
            FFrame->tvPanel()->findItems(QStringLiteral("Events"), Qt::MatchExactly | Qt::MatchRecursive);
        // The Events node must be unique; ASSERT cannot be used in a function that returns a
        // value, so a missing node is reported and nullptr is returned.
        EXPECT_EQ(nodes.size(), 1);
        if (nodes.isEmpty())
            return nullptr;
        // Expanding all nodes gives the nested Events item a visible rectangle to click.
        FFrame->tvPanel()->expandAll();
        FFrame->tvPanel()->scrollToItem(nodes.front());
        QTest::mouseClick(FFrame->tvPanel()->viewport(), Qt::LeftButton, {},
                          FFrame->tvPanel()->visualItemRect(nodes.front()).center());
        return qobject_cast<TFrameEventsPage *>(FFrame->frameShown());
    }

    void ClickCell(TFrameEventsPage &page, int row, int column)
    {
        TEventsGridView *grid = page.sgPanelEvents();
        const QModelIndex index = page.Model()->index(row, column);
        // Scrolling first keeps the cell's rectangle inside the viewport; an invalid rectangle
        // means the cell is off screen or hidden.
        grid->scrollTo(index);
        const QRect rect = grid->visualRect(index);
        ASSERT_TRUE(rect.isValid()) << row << "," << column;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    }

    void ClickTitle(TFrameEventsPage &page, int column)
    {
        QHeaderView *header = page.sgPanelEvents()->horizontalHeader();
        // The centre of the column's section, measured in viewport coordinates so that scrolled
        // headers are hit correctly.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }

    // Every event of the panel and of its boards, in order.
    std::vector<SEventState> AllEvents() const
    {
        std::vector<SEventState> states;
        const auto add = [&](const TComm_Event *e) {
            // Indexes with no event are skipped, so the vector follows the order of the event
            // indexes.
            if (e)
                states.push_back({e->Targets_Mask, e->CidCode, e->SiaCode, e->Id_Vocale});
        };
        for (int i = 0; i < FPanel->NUM_EVENTS(); ++i)
            add(FPanel->Events(i));
        return states;
    }

    std::vector<uint16_t> Words() const
    {
        std::vector<uint16_t> words;
        // The words of every request the simulated panel received, in the order they arrived.
        for (const sim::SSimRequest &r : FSim.Requests())
            words.push_back(r.word);
        return words;
    }

    std::unique_ptr<TfrmMain> FWindow;
    TFrameInstallation *FFrame = nullptr;
    TZRPanel *FPanel = nullptr;
    sim::SimulatedPanel FSim;
};

} // namespace

TEST_F(EventsPage, TheTableShowsARowPerKindAndAColumnPerUsableDestination)
{
    TFrameEventsPage *page = OpenEvents();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Title(), "PANEL EVENTS");
    TEventsGridView *grid = page->sgPanelEvents();
    // Column numbers for PSTN entries 0, 1 and 8 and for IP receivers 0 and 1.
    const int pstn1 = page->DestinationColumn(EPanelCommunicator_Type::pcPSTN, 0);
    const int pstn2 = page->DestinationColumn(EPanelCommunicator_Type::pcPSTN, 1);
    const int pstn9 = page->DestinationColumn(EPanelCommunicator_Type::pcPSTN, 8);
    const int ip1 = page->DestinationColumn(EPanelCommunicator_Type::pcIP, 0);
    const int ip2 = page->DestinationColumn(EPanelCommunicator_Type::pcIP, 1);
    ASSERT_GT(pstn1, 0);
    EXPECT_FALSE(grid->isColumnHidden(pstn1));
    // Entry 1 was given no phone number in set-up, so its column is hidden.
    EXPECT_TRUE(grid->isColumnHidden(pstn2)) << "a number without a number is no destination";
    EXPECT_FALSE(grid->isColumnHidden(pstn9));
    EXPECT_FALSE(grid->isColumnHidden(ip1));
    EXPECT_TRUE(grid->isColumnHidden(ip2)) << "one column stands for the IP receivers";
    EXPECT_EQ(page->Model()->headerData(pstn1, Qt::Horizontal, Qt::DisplayRole).toString(), "1");
    EXPECT_EQ(page->Model()->headerData(pstn1, Qt::Horizontal, Qt::ToolTipRole).toString(), "Owner: 0123456");
    EXPECT_EQ(page->Model()->headerData(ip1, Qt::Horizontal, Qt::ToolTipRole).toString(), "Receivers");
    EXPECT_EQ(page->Model()->headerData(page->CidColumn(), Qt::Horizontal, Qt::DisplayRole).toString(), "C-ID");
    EXPECT_EQ(page->Model()->headerData(page->MessageColumn(), Qt::Horizontal, Qt::DisplayRole).toString(),
              "MESSAGE");
    // Number 1 (voice) and number 9 (telemonitoring) get different marks; a later test shows entry
    // 0 taking 39 once it is made a telemonitoring number.
    EXPECT_EQ(page->MarkImageOf(pstn1), 21);
    EXPECT_EQ(page->MarkImageOf(pstn9), 39);
    EXPECT_EQ(page->MarkImageOf(ip1), 41);
    // The header grid: title column, PSTN over its two visible columns, IP over one, options.
    QTableWidget *header = page->sgHeader();
    EXPECT_EQ(header->item(0, 1)->text(), "PSTN");
    // Two destination columns are visible under PSTN, numbers 1 and 9, so its header is twice the
    // destination width.
    EXPECT_EQ(header->columnWidth(1), 2 * TFrameEventsPage::kDestinationWidth);
    EXPECT_EQ(header->item(0, 2)->text(), "IP");
    EXPECT_EQ(header->item(0, 3)->text(), "Options");

    // Rows: numbered titles; the periodic report has no IP event, so its IP cell is hatched and
    // a click on it does nothing; the alarms-only number refuses a fault.
    const int alarmRow = page->RowOfKind(EPanelEvent_Type::pePANEL_ALARM);
    const int faultRow = page->RowOfKind(EPanelEvent_Type::pePANEL_FAULT);
    const int reportRow = page->RowOfKind(EPanelEvent_Type::pePERIODIC_REPORT);
    ASSERT_GE(alarmRow, 0);
    ASSERT_GE(reportRow, 0);
    // Row titles are numbered from 1, padded to two digits: row 0 reads "01 PANEL ALARM".
    EXPECT_EQ(page->Model()->Cell(alarmRow, 0),
              QStringLiteral("%1 PANEL ALARM").arg(alarmRow + 1, 2, 10, QLatin1Char('0')));
    struct Case
    {
        int row, column;
        TFrameEventsPage::EHatch hatch;
        bool toggles;
    };
    const Case cases[] = {
        {alarmRow, pstn1, TFrameEventsPage::EHatch::None, true},
        {alarmRow, ip1, TFrameEventsPage::EHatch::None, true},
        {alarmRow, pstn9, TFrameEventsPage::EHatch::None, true},
        {faultRow, pstn9, TFrameEventsPage::EHatch::Refused, false},
        {reportRow, ip1, TFrameEventsPage::EHatch::NoEvent, false},
    };
    for (const Case &c : cases) {
        // The trace tells the cases apart by row and column: row 3, column 7 shows as 307.
        SCOPED_TRACE(c.row * 100 + c.column);
        EXPECT_EQ(page->HatchOf(c.row, c.column), c.hatch);
        const QString before = page->Model()->Cell(c.row, c.column);
        ClickCell(*page, c.row, c.column);
        // A click changes the cell text only when the cell is not hatched.
        EXPECT_EQ(page->Model()->Cell(c.row, c.column) != before, c.toggles);
    }

    // The message of a row whose first event is the board's own is not the page's to change.
    const int boardRow = page->RowOfKind(EPanelEvent_Type::peAUTO_LOGIC_FAULT);
    ASSERT_GE(boardRow, 0);
    // RowMap is indexed one past the model row here.
    ASSERT_FALSE(page->RowMap()[size_t(boardRow + 1)].events.empty());
    EXPECT_NE(page->RowMap()[size_t(boardRow + 1)].events.front()->evtOwner(), EEventOwner_Type::evoPANEL);
    ClickCell(*page, boardRow, page->MessageColumn());
    // No message editor is created for the board's row.
    EXPECT_EQ(page->sgPanelEvents()->findChild<QComboBox *>(QStringLiteral("cmbMessage")), nullptr);
    ClickCell(*page, alarmRow, page->MessageColumn());
    auto *message = page->sgPanelEvents()->findChild<QComboBox *>(QStringLiteral("cmbMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->currentText(), page->Model()->Cell(alarmRow, page->MessageColumn()));
    // Clicking the title column takes focus from the message editor that is open on the alarm row.
    ClickCell(*page, alarmRow, 0);

    // A title click toggles every row the destination accepts, and no other.
    const QString faultBefore = page->Model()->Cell(faultRow, pstn9);
    const QString alarmBefore = page->Model()->Cell(alarmRow, pstn9);
    // Number 9 is alarms only: the title click changes the alarm row but leaves the fault row
    // alone.
    ClickTitle(*page, pstn9);
    EXPECT_EQ(page->Model()->Cell(faultRow, pstn9), faultBefore);
    EXPECT_NE(page->Model()->Cell(alarmRow, pstn9), alarmBefore);
}

// Destinations, codes and the message edited for PSTN and IP are sent in one batch closed by
// the writing end, and read back equal.
TEST_F(EventsPage, EditedEventsAreSentInOneBatchAndReadBackEqual)
{
    TFrameEventsPage *page = OpenEvents();
    ASSERT_NE(page, nullptr);
    const int pstn1 = page->DestinationColumn(EPanelCommunicator_Type::pcPSTN, 0);
    const int ip1 = page->DestinationColumn(EPanelCommunicator_Type::pcIP, 0);
    const int alarmRow = page->RowOfKind(EPanelEvent_Type::pePANEL_ALARM);
    const int faultRow = page->RowOfKind(EPanelEvent_Type::pePANEL_FAULT);
    // The alarm has no mark for number 1 yet, so the click below sets one.
    ASSERT_EQ(page->Model()->Cell(alarmRow, pstn1), "");
    ClickCell(*page, alarmRow, pstn1);
    ClickCell(*page, faultRow, ip1);

    // The C-ID takes hexadecimal digits only, upper-cased; the SIA code is padded with X.
    ClickCell(*page, alarmRow, page->CidColumn());
    auto *cid = page->sgPanelEvents()->findChild<QLineEdit *>(QStringLiteral("eCid"));
    ASSERT_NE(cid, nullptr);
    ASSERT_TRUE(cid->isVisible());
    cid->selectAll();
    // The z is dropped and the A kept, giving 1A.
    QTest::keyClicks(cid, QStringLiteral("1zA"));
    EXPECT_EQ(cid->text(), "1A");
    // Moving to the SIA cell commits the C-ID editor into the model.
    ClickCell(*page, alarmRow, page->SiaColumn());
    EXPECT_EQ(page->Model()->Cell(alarmRow, page->CidColumn()), "1A");
    auto *sia = page->sgPanelEvents()->findChild<QLineEdit *>(QStringLiteral("eSia"));
    ASSERT_NE(sia, nullptr);
    sia->selectAll();
    QTest::keyClicks(sia, QStringLiteral("b"));
    ClickCell(*page, alarmRow, page->MessageColumn());
    // A single typed letter is upper-cased and padded with X, giving "BX".
    EXPECT_EQ(page->Model()->Cell(alarmRow, page->SiaColumn()), "BX");
    auto *message = page->sgPanelEvents()->findChild<QComboBox *>(QStringLiteral("cmbMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->itemText(0), "None");
    // Index 0 is "None"; voice message 7 is listed as [008] with the name given to it in set-up.
    EXPECT_EQ(message->itemText(1), "[008] Fire");
    message->setCurrentIndex(1);
    // Clicking another row's title column commits the message choice.
    ClickCell(*page, faultRow, 0);
    EXPECT_EQ(page->Model()->Cell(alarmRow, page->MessageColumn()), "[008] Fire");
    page->eSiaCustomerCode()->setFocus();
    page->eSiaCustomerCode()->clear();
    QTest::keyClicks(page->eSiaCustomerCode(), QStringLiteral("7b"));
    QTest::keyClick(page->eSiaCustomerCode(), Qt::Key_Return);
    // The customer code is upper-cased and left-padded with zeros to four characters: "7b" becomes
    // "007B".
    EXPECT_EQ(page->eSiaCustomerCode()->text(), "007B");

    FPrompt.QueueKeypadAnswer({mrOk, kInstallerCode, -1});
    QTest::mouseClick(page->tbtnDownloadEvents(), Qt::LeftButton);
    // No dialog at all means the keypad answer was taken and the send ended without an error.
    ASSERT_TRUE(FPrompt.Dialogs().empty()) << FPrompt.Dialogs().back().Text.toStdString();
    EXPECT_FALSE(FWindow->Busy());
    EXPECT_FALSE(FFrame->gPnlProgress()->isVisible());

    // The model took the edits.
    const int alarmPstn = [&] {
        for (int i = 0; i < FPanel->NUM_EVENTS(); ++i)
            if (const TZRComm_Event *e = FPanel->Events(i); e && e->evtSubtype() == EPanelEvent_Type::pePANEL_ALARM &&
                                                           e->CommType() == EPanelCommunicator_Type::pcPSTN)
                return i;
        return -1;
    }();
    ASSERT_GE(alarmPstn, 0);
    const TZRComm_Event *alarm = FPanel->Events(alarmPstn);
    EXPECT_TRUE(alarm->Targets_Mask[0]);
    // 0x1A is the "1A" typed; the message chosen as [008] is stored as 8.
    EXPECT_EQ(alarm->CidCode, 0x1A);
    EXPECT_EQ(alarm->SiaCode, (std::array<char, 2>{'B', 'X'}));
    EXPECT_EQ(alarm->Id_Vocale, 8);
    EXPECT_EQ(FPanel->CommunicatorIP()->Receiver(2)->SiaCustomerCode, "007B");

    // One batch: every page a block write, then one writing end, then the board's programming.
    const std::vector<uint16_t> words = Words();
    const auto firstWrite = std::find(words.begin(), words.end(), sim::kWriteBlockPage);
    // A reverse search, so that lastWrite.base() points just past the last block write.
    const auto lastWrite = std::find(words.rbegin(), words.rend(), sim::kWriteBlockPage);
    ASSERT_NE(firstWrite, words.end());
    EXPECT_EQ(std::count(words.begin(), words.end(), sim::kWriteSinglePage), 0);
    EXPECT_EQ(std::count(words.begin(), words.end(), sim::kWritingEnd), 1);
    // No writing end is sent before the first page of the batch.
    EXPECT_EQ(std::find(words.begin(), firstWrite, sim::kWritingEnd), firstWrite) << "none before the pages";
    ASSERT_NE(lastWrite.base(), words.end());
    EXPECT_EQ(*lastWrite.base(), sim::kWritingEnd) << "the writing end follows the last page";
    EXPECT_EQ(words.back(), sim::kPeripheralProgramming);
    int committed = 0;
    FSim.WithImage([&](sim::SSimPanelImage &image) {
        committed = int(image.full.pendingBlock.size());
        // The board's programming comes after the writing end, and the panel records one request
        // for it, carrying 6.
        EXPECT_EQ(image.full.peripheralProgrammings, (std::vector<uint8_t>{6}));
    });
    EXPECT_EQ(committed, 0) << "nothing left pending at the panel";

    // Spoilt here, then read back: the events as sent return.
    const std::vector<SEventState> sent = AllEvents();
    // Every destination is cleared, and the PSTN codes and messages are overwritten with other
    // values, so only a read can bring them back.
    for (int i = 0; i < FPanel->NUM_EVENTS(); ++i) {
        TZRComm_Event *e = FPanel->Events(i);
        std::fill(e->Targets_Mask.begin(), e->Targets_Mask.end(), false);
        // Codes and messages travel for the PSTN events only.
        if (e->CommType() == EPanelCommunicator_Type::pcPSTN) {
            e->CidCode = 0x999;
            e->SiaCode = {'Q', 'Q'};
            e->Id_Vocale = 0;
        }
    }
    FPrompt.QueueKeypadAnswer({mrOk, kInstallerCode, -1});
    QTest::mouseClick(page->tbtnUploadEvents(), Qt::LeftButton);
    ASSERT_TRUE(FPrompt.Dialogs().empty()) << FPrompt.Dialogs().back().Text.toStdString();
    EXPECT_TRUE(AllEvents() == sent);
    // 0x1A is shown as three digits after the read, "01A", not as typed.
    EXPECT_EQ(page->Model()->Cell(alarmRow, pstn1), "x");
    EXPECT_EQ(page->Model()->Cell(alarmRow, page->CidColumn()), "01A");
    EXPECT_EQ(page->Model()->Cell(alarmRow, page->MessageColumn()), "[008] Fire");
    EXPECT_FALSE(FWindow->Busy());
}

// A page the panel refuses ends the send with the error, closes the batch and leaves the
// model as the user made it.
TEST_F(EventsPage, ARefusedPageEndsTheSendWithItsErrorAndClosesTheBatch)
{
    TFrameEventsPage *page = OpenEvents();
    ASSERT_NE(page, nullptr);
    const int alarmRow = page->RowOfKind(EPanelEvent_Type::pePANEL_ALARM);
    ClickCell(*page, alarmRow, page->DestinationColumn(EPanelCommunicator_Type::pcPSTN, 0));
    // The third page is refused however often it is tried.
    FSim.PushFault(sim::SSimFault::On(sim::kWriteBlockPage, sim::SimFault::ErrorReply, 2));
    for (int attempt = 0; attempt < 5; ++attempt)
        FSim.PushFault(sim::SSimFault::On(sim::kWriteBlockPage, sim::SimFault::ErrorReply));
    FPrompt.QueueKeypadAnswer({mrOk, kInstallerCode, -1});
    QTest::mouseClick(page->tbtnDownloadEvents(), Qt::LeftButton);
    ASSERT_EQ(FPrompt.Dialogs().size(), 1u);
    EXPECT_EQ(FPrompt.Dialogs().front().DlgType, mtError);
    const std::vector<uint16_t> words = Words();
    // The batch is closed once even though it failed, and nothing follows that close.
    EXPECT_EQ(std::count(words.begin(), words.end(), sim::kWritingEnd), 1);
    EXPECT_EQ(words.back(), sim::kWritingEnd);
    // Two pages were accepted before the refused one; the rest are tries of the refused page, at
    // most 1 + 5 of them.
    const auto refused = std::count(words.begin(), words.end(), sim::kWriteBlockPage) - 2;
    EXPECT_GE(refused, 1);
    EXPECT_LE(refused, 6) << "nothing after the refused page";
    int pending = -1;
    FSim.WithImage([&](sim::SSimPanelImage &image) { pending = int(image.full.pendingBlock.size()); });
    // The panel holds no pending block after the close.
    EXPECT_EQ(pending, 0);
    // The grid keeps the user's mark for number 1 after the failed send.
    EXPECT_EQ(page->Model()->Cell(alarmRow, page->DestinationColumn(EPanelCommunicator_Type::pcPSTN, 0)), "x");
    EXPECT_FALSE(FWindow->Busy());
    EXPECT_FALSE(FFrame->gPnlProgress()->isVisible());
}

// Reset puts every code back to its default after a Yes, and nothing after a No.
TEST_F(EventsPage, ResetCodesAsksFirst)
{
    TFrameEventsPage *page = OpenEvents();
    ASSERT_NE(page, nullptr);
    const int alarmRow = page->RowOfKind(EPanelEvent_Type::pePANEL_ALARM);
    const QString original = page->Model()->Cell(alarmRow, page->CidColumn());
    // Set straight in the model, not through the editor, so the reset has a value to undo.
    page->Model()->SetCell(alarmRow, page->CidColumn(), QStringLiteral("ABC"));
    FPrompt.QueueDialogAnswer(mrNo);
    QTest::mouseClick(page->tbtnResetCidSiaMsgToFactory(), Qt::LeftButton);
    ASSERT_EQ(FPrompt.Dialogs().size(), 1u);
    EXPECT_EQ(FPrompt.Dialogs()[0].Caption, "Reset C-ID and SIA Codes");
    // The question defaults to No.
    EXPECT_EQ(FPrompt.Dialogs()[0].DefaultButton, mbNo);
    // After No the code is still "ABC".
    EXPECT_EQ(page->Model()->Cell(alarmRow, page->CidColumn()), "ABC");
    FPrompt.QueueDialogAnswer(mrYes);
    QTest::mouseClick(page->tbtnResetCidSiaMsgToFactory(), Qt::LeftButton);
    // After Yes the code is back to the value the page opened with.
    EXPECT_EQ(page->Model()->Cell(alarmRow, page->CidColumn()), original);
}

// The same over the IP board's TCP link: the events pass through to the panel in one batch and
// come back.
TEST_F(EventsPage, EventsTravelOverTheTcpLinkToo)
{
    const SSimBoardPorts ports = LinkThroughSimulatedIpBoard(FSim, *FPanel);
    // A port of 0 means the simulated board could not listen on it.
    ASSERT_NE(ports.pass, 0);
    ASSERT_NE(ports.board, 0);

    TFrameEventsPage *page = OpenEvents();
    ASSERT_NE(page, nullptr);
    const int warningRow = page->RowOfKind(EPanelEvent_Type::pePANEL_WARNING);
    const int ip1 = page->DestinationColumn(EPanelCommunicator_Type::pcIP, 0);
    ClickCell(*page, warningRow, ip1);
    ClickCell(*page, warningRow, page->CidColumn());
    auto *cid = page->sgPanelEvents()->findChild<QLineEdit *>(QStringLiteral("eCid"));
    ASSERT_NE(cid, nullptr);
    cid->selectAll();
    // "2b7" is upper-cased to "2B7", with no letter dropped.
    QTest::keyClicks(cid, QStringLiteral("2b7"));
    ClickCell(*page, warningRow, 0);
    FPrompt.QueueKeypadAnswer({mrOk, kInstallerCode, -1});
    QTest::mouseClick(page->tbtnDownloadEvents(), Qt::LeftButton);
    ASSERT_TRUE(FPrompt.Dialogs().empty()) << FPrompt.Dialogs().back().Text.toStdString();
    const std::vector<uint16_t> words = Words();
    // The send over TCP is also closed by exactly one writing end.
    EXPECT_EQ(std::count(words.begin(), words.end(), sim::kWritingEnd), 1);
    const std::vector<SEventState> sent = AllEvents();
    for (int i = 0; i < FPanel->NUM_EVENTS(); ++i) {
        TZRComm_Event *e = FPanel->Events(i);
        std::fill(e->Targets_Mask.begin(), e->Targets_Mask.end(), false);
        // Only the PSTN C-IDs are overwritten here; the cleared destinations must come back
        // through the read.
        if (e->CommType() == EPanelCommunicator_Type::pcPSTN)
            e->CidCode = 0;
    }
    FPrompt.QueueKeypadAnswer({mrOk, kInstallerCode, -1});
    QTest::mouseClick(page->tbtnUploadEvents(), Qt::LeftButton);
    ASSERT_TRUE(FPrompt.Dialogs().empty()) << FPrompt.Dialogs().back().Text.toStdString();
    EXPECT_TRUE(AllEvents() == sent);
    EXPECT_EQ(page->Model()->Cell(warningRow, ip1), "x");
    EXPECT_EQ(page->Model()->Cell(warningRow, page->CidColumn()), "2B7");
}

// A board that is not on has no destination columns and none of its own transfers: without
// the PSTN board nothing goes through the panel's bridge; without the IP board its options hide.
TEST_F(EventsPage, ABoardThatIsNotOnHasNoColumnsAndNoTransfersOfItsOwn)
{
    FPanel->CommunicatorPSTN()->Presence = Epresence_Type::prtPRESENT_NOT_ENABLED;
    TFrameEventsPage *page = OpenEvents();
    ASSERT_NE(page, nullptr);
    // Each of the PSTN address book entries has its column hidden while the board is not enabled.
    for (int e = 0; e < TZR640Pstn::kAddressBookEntries; ++e)
        EXPECT_TRUE(page->sgPanelEvents()->isColumnHidden(page->DestinationColumn(EPanelCommunicator_Type::pcPSTN, e)))
            << e;
    EXPECT_TRUE(page->sgHeader()->isColumnHidden(1)) << "the PSTN header has no width";
    // The IP options stay visible, as the IP board is still on.
    EXPECT_TRUE(page->gbIpCommOptions()->isVisible());

    FPrompt.QueueKeypadAnswer({mrOk, kInstallerCode, -1});
    QTest::mouseClick(page->tbtnDownloadEvents(), Qt::LeftButton);
    ASSERT_TRUE(FPrompt.Dialogs().empty()) << FPrompt.Dialogs().back().Text.toStdString();
    FPrompt.QueueKeypadAnswer({mrOk, kInstallerCode, -1});
    QTest::mouseClick(page->tbtnUploadEvents(), Qt::LeftButton);
    ASSERT_TRUE(FPrompt.Dialogs().empty()) << FPrompt.Dialogs().back().Text.toStdString();
    const std::vector<uint16_t> words = Words();
    // No board programming and no bridge reads, because the PSTN board is not enabled.
    for (const uint16_t word : {sim::kPeripheralProgramming, sim::kStartBridgeRead, sim::kPacketBridgeRead})
        EXPECT_EQ(std::count(words.begin(), words.end(), word), 0) << std::hex << word;
    // The events themselves are still sent, closed by one writing end.
    EXPECT_EQ(std::count(words.begin(), words.end(), sim::kWritingEnd), 1);

    // Without the IP board present, its options are hidden.
    FPanel->CommunicatorIP()->Presence = Epresence_Type::prtNOT_PRESENT;
    // The presence is changed on the model alone, so the visibility has to be recomputed by hand.
    page->ComputeVisibility();
    EXPECT_FALSE(page->gbIpCommOptions()->isVisible());
}

// The grid paints while an events read writes the address book and the events on its worker,
// and shows the panel's numbers once the read is over.
TEST_F(EventsPage, TheGridPaintsThroughAnEventsReadAndShowsTheAddressBookRead)
{
    TFrameEventsPage *page = OpenEvents();
    ASSERT_NE(page, nullptr);
    FPrompt.QueueKeypadAnswer({mrOk, kInstallerCode, -1});
    // The send leaves the panel holding the address book filled in set-up.
    QTest::mouseClick(page->tbtnDownloadEvents(), Qt::LeftButton);
    ASSERT_TRUE(FPrompt.Dialogs().empty()) << FPrompt.Dialogs().back().Text.toStdString();

    TZR640PstnAddBkEntry *owner = FPanel->CommunicatorPSTN()->Entry(0);
    // A local change that differs from the panel, to be overwritten by the read.
    owner->number = QStringLiteral("555");
    owner->SetBehaviour(EAddBkEntryBehaviour_Type::pbTELEMONITORING);
    const int pstn1 = page->DestinationColumn(EPanelCommunicator_Type::pcPSTN, 0);
    ASSERT_GT(pstn1, 0);
    EXPECT_EQ(page->MarkImageOf(pstn1), 39);

    // The window keeps painting the grid, as it does whenever it is shown or moved.
    TEventsGridView *grid = page->sgPanelEvents();
    int paintsWhileBusy = 0;
    QTimer painter;
    // The timer can only fire while the read lets the event loop run, so paintsWhileBusy above
    // zero shows painting happened during the read.
    painter.setInterval(1);
    QObject::connect(&painter, &QTimer::timeout, [&]() {
        // Paints and tooltips are counted only while the window is busy with the read.
        if (!FWindow->Busy())
            return;
        grid->viewport()->repaint();
        (void)page->Model()->headerData(pstn1, Qt::Horizontal, Qt::ToolTipRole);
        ++paintsWhileBusy;
    });
    painter.start();
    FPrompt.QueueKeypadAnswer({mrOk, kInstallerCode, -1});
    QTest::mouseClick(page->tbtnUploadEvents(), Qt::LeftButton);
    painter.stop();
    ASSERT_TRUE(FPrompt.Dialogs().empty()) << FPrompt.Dialogs().back().Text.toStdString();
    EXPECT_GT(paintsWhileBusy, 0);
    // The read has put back the panel's number and the voice behaviour of entry 0.
    EXPECT_EQ(owner->number, QStringLiteral("0123456"));
    EXPECT_EQ(page->Model()->headerData(pstn1, Qt::Horizontal, Qt::ToolTipRole).toString(), "Owner: 0123456");
    EXPECT_EQ(page->MarkImageOf(pstn1), 21) << "a voice number again, as the panel has it";
    EXPECT_FALSE(FWindow->Busy());
}

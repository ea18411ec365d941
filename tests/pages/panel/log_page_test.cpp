/*
 * Drives the panel log page of a simulated ZR674H through its buttons and checks the panel's log,
 * the grid model, the filter panel, the file forms and the progress bar. Record builds 32-byte
 * records and Origin gives each one a varied origin. The records reach the panel in one of two
 * ways: placed in the simulator's image and read with the upload button, or pushed straight into
 * PanelLog followed by DataToForm. Scripted answers must be queued before each click, because the
 * click runs the whole operation, dialogs included, before it returns. Tests then check that the
 * window is left free and, after transfers, that the bar is hidden.
 */
#include "pages/panel/log_files.h"
#include "pages/panel/log_page.h"

#include "app/widget_user_prompt.h"

#include "panel_page_fixture.h"

#include "family/zr_log_entry.h"

#include "platform/byte_utils.h"
#include "platform/scripted_user_prompt.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// One 32-byte record as the panel logs it: the originating panel, the loop and address of the
// device, the class, the date and time, the zone and the physical loop; the last byte is the
// 8-bit sum of the others.
QByteArray Record(uint8_t panel, int eventClass, uint8_t physicalLoop, uint8_t address, uint16_t zone, int serial)
{
    QByteArray r(32, '\0');
    r[0] = char(panel);
    r[1] = 0;
    // The address and the physical loop are stored one below their value, so address 1 becomes
    // byte 0. The class is shifted left by three bits, so class 4 gives (4-1)<<3 = 24.
    r[2] = char(address - 1);
    r[3] = char((eventClass - 1) << 3);
    // Bytes 4 to 12 come from serial, so records with different serials differ: serial 7 gives 7,
    // 7, 0, 0, 8 and 8 in bytes 4, 7, 8, 9, 10 and 11.
    r[4] = char(serial % 12);
    r[5] = 6;
    r[7] = char(serial % 60);
    r[8] = char(serial / 60 % 60);
    r[9] = char(serial / 3600 % 24);
    r[10] = char(1 + serial % 28);
    r[11] = char(1 + serial % 12);
    r[12] = 25;
    // The zone is stored high byte first: zone 300 gives 1 then 44.
    r[13] = char(zone >> 8);
    r[14] = char(zone & 0xFF);
    r[15] = char(physicalLoop - 1);
    // The sum covers bytes 0 to 30, so it has to be written after every other byte. A byte changed
    // afterwards leaves a record whose sum no longer matches.
    r[31] = char(ByteSum8(r.constData(), 31));
    return r;
}

// The origin of one fixture record, kept apart from its bytes so tests can predict what the
// filters and the grid should show for entry i.
struct SLogFixtureEntry
{
    uint8_t panel;
    int eventClass;
    uint8_t loop;
    uint8_t address;
    uint16_t zone;
};

// A full log of varied origins: entry i (newest first, as the panel sends them).
SLogFixtureEntry Origin(int i)
{
    // Each field cycles with its own period: entry 3999 comes from panel '1' (3999 is a multiple
    // of 3), class 10, loop 2, address 5 and zone 3.
    return {uint8_t(i % 3 == 0 ? '1' : '>'), 1 + i % 10, uint8_t(1 + i % 2), uint8_t(1 + i % 5), uint16_t(1 + i % 7)};
}

// Builds n records newest first, entry i taking Origin(i) and serial i, so no two records in a
// short run share their time bytes.
std::vector<QByteArray> FullLog(int n)
{
    std::vector<QByteArray> log;
    for (int i = 0; i < n; ++i) {
        const SLogFixtureEntry e = Origin(i);
        log.push_back(Record(e.panel, e.eventClass, e.loop, e.address, e.zone, i));
    }
    return log;
}

// Collects the raw bytes of the panel's log in the log's own order, so whole logs compare with one
// equality.
std::vector<QByteArray> RawOf(const TZRPanel &panel)
{
    std::vector<QByteArray> raw;
    for (const auto &e : panel.PanelLog())
        raw.push_back(e->RawData);
    return raw;
}

// Creates a ZR674H panel with firmware 1.3.4 and opens its log page. FFiles must be a valid
// directory, since File builds every test path inside it.
class LogPage : public PanelPageFixture
{
protected:
    void SetUp() override
    {
        PanelPageFixture::SetUp();
        ASSERT_TRUE(FFiles.isValid());
        FPanel = NewPanel(Epanel_Variant::pvZR674H, "1.3.4", "ZR674H");
        ASSERT_NE(FPanel, nullptr);
        FPage = Open<TFrameLogPage>(EswPage_Type::ptLOG);
        ASSERT_NE(FPage, nullptr);
    }

    // Reads the panel's log with the read button: the information box closed with OK, the
    // installer code typed.
    void ReadLog()
    {
        // The notice's OK is queued before the code because the notice is shown first. Both must
        // be queued before the click, which runs the read to its end.
        FPrompt.QueueDialogAnswer(mrOk);
        TypeInstallerCode();
        QTest::mouseClick(FPage->tbtnUploadLog(), Qt::LeftButton);
    }

    QString File(const QString &name) const { return FFiles.filePath(name); }

    // Set in SetUp; stays null if creating the panel or opening the page fails.
    TZRPanel *FPanel = nullptr;
    TFrameLogPage *FPage = nullptr;
};

} // namespace

// One log of 4000 varied records is read, filtered, exported to each form, imported back and
// printed, so every path is exercised on a large log.
TEST_F(LogPage, AFullLogIsReadFilteredExportedToEachFormAndImportedBackEqual)
{
    const std::vector<QByteArray> log = FullLog(4000);
    FSim.WithImage([&](sim::SSimPanelImage &image) { image.full.log = log; });
    ReadLog();
    ASSERT_FALSE(FWindow->Busy());
    EXPECT_FALSE(FFrame->gPnlProgress()->isVisible());
    // The panel's log holds its entries oldest first; the grid shows them all.
    const std::vector<QByteArray> oldestFirst(log.rbegin(), log.rend());
    ASSERT_EQ(RawOf(*FPanel), oldestFirst);
    ASSERT_EQ(FPage->LogModel()->rowCount(), 4000);
    // Row 0 holds the oldest record, generated as entry 3999, so its background is the colour of
    // that entry's class, 10.
    EXPECT_EQ(FPage->sgPanelLog()->model()->index(0, 0).data().toString(), "1");
    EXPECT_EQ(FPage->sgPanelLog()->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
              LogClassColour(Origin(3999).eventClass));
    EXPECT_FALSE(FPage->sgPanelLog()->model()->index(5, 1).data().toString().isEmpty()) << "the date is shown";

    // Hiding "Restore" hides the warning restores too; client 1's events, loop 2, device 3.
    QTest::mouseClick(FPage->tbtnFilter(), Qt::LeftButton);
    ASSERT_TRUE(FPage->pnlFilterDefinition()->isVisible());
    // Unchecking the first class item hides classes 1 and 10 at once, as the expected count below
    // assumes.
    FPage->clbClassFilters()->item(0)->setCheckState(Qt::Unchecked);
    QTest::mouseClick(FPage->chkShowPanel(), Qt::LeftButton);
    // The panel combo carries the panel byte as item data, so '1' is looked up by data, not by
    // text.
    FPage->cmbPanel()->setCurrentIndex(FPage->cmbPanel()->findData(int('1')));
    QTest::mouseClick(FPage->chkShowLoop(), Qt::LeftButton);
    // The count below expects index 1 of the loop combo to select loop 2.
    FPage->cmbLoop()->setCurrentIndex(1);
    QTest::mouseClick(FPage->btnFilterApply(), Qt::LeftButton);
    EXPECT_FALSE(FPage->pnlFilterDefinition()->isVisible());

    // The panel closes when the mouse leaves it, but not while the list of a drop-down is open.
    QTest::mouseClick(FPage->tbtnFilter(), Qt::LeftButton);
    ASSERT_TRUE(FPage->pnlFilterDefinition()->isVisible());
    FPage->cmbPanel()->showPopup();
    ASSERT_TRUE(FPage->cmbPanel()->view()->isVisible());
    // The Leave event is sent directly, so the panel handles it before the visibility check runs.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(FPage->pnlFilterDefinition(), &leave);
    EXPECT_TRUE(FPage->pnlFilterDefinition()->isVisible()) << "the mouse is in the drop-down's list";
    FPage->cmbPanel()->hidePopup();
    QApplication::sendEvent(FPage->pnlFilterDefinition(), &leave);
    EXPECT_FALSE(FPage->pnlFilterDefinition()->isVisible());

    // Recomputes the filter from Origin: panel '1', loop 2, class neither 1 nor 10, i.e. i = 3 mod
    // 6 with i%10 not 0 or 9. Entry 3 passes (class 4); entry 9 does not (class 10).
    int expected = 0;
    for (int i = 0; i < 4000; ++i) {
        const SLogFixtureEntry e = Origin(i);
        expected += e.eventClass != 1 && e.eventClass != 10 && e.panel == '1' && e.loop == 2 ? 1 : 0;
    }
    ASSERT_GT(expected, 0);
    EXPECT_EQ(FPage->LogModel()->rowCount(), expected);
    // Row numbers count from the oldest record, so number N came from entry 4000 - N; number 1 is
    // entry 3999.
    for (const SLogRow &row : FPage->LogModel()->Rows()) {
        const SLogFixtureEntry e = Origin(4000 - row.Number);
        ASSERT_TRUE(e.panel == '1' && e.loop == 2 && e.eventClass != 1 && e.eventClass != 10) << row.Number;
    }

    // Every file form, written from the whole log and imported back, gives the same records.
    for (const char *name : {"log.zrl", "log.xml", "log.xmc"}) {
        SCOPED_TRACE(name);
        const QString file = File(QString::fromLatin1(name));
        AnswerFileDialog(file);
        FPrompt.QueueDialogAnswer(mrOk);
        QTest::mouseClick(FPage->tbtnExportLogToFile(), Qt::LeftButton);
        ASSERT_TRUE(QFile::exists(file));
        // The message shows the path with native separators, as the user sees it.
        EXPECT_EQ(FPrompt.Dialogs().back().Text, "File Saved correctly\n" + QDir::toNativeSeparators(file));
        FPanel->PanelLog().clear();
        AnswerFileDialog(file);
        FPrompt.QueueDialogAnswer(mrOk);
        QTest::mouseClick(FPage->tbtnImportLogFromFile(), Qt::LeftButton);
        EXPECT_EQ(FPrompt.Dialogs().back().Text, "File Loaded correctly\n" + QDir::toNativeSeparators(file));
        EXPECT_EQ(RawOf(*FPanel), oldestFirst);
        EXPECT_EQ(FPage->LogModel()->rowCount(), 4000) << "an import clears the filter";
        // After import, entries are numbered from 4000 at the oldest down to 1 at the newest.
        EXPECT_EQ(FPanel->PanelLog().front()->Idx(), 4000);
        EXPECT_EQ(FPanel->PanelLog().back()->Idx(), 1);
    }

    // The CSV print holds the header and the rows shown.
    const QString csv = File("log.csv");
    AnswerFileDialog(csv);
    FPrompt.QueueDialogAnswer(mrOk);
    QTest::mouseClick(FPage->tbtnPrintToFile(), Qt::LeftButton);
    EXPECT_EQ(FPrompt.Dialogs().back().Text, "Successfully exported to file\n" + QDir::toNativeSeparators(csv));
    QFile printed(csv);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = printed.readAll().split('\n');
    // Rows end in CR LF, so splitting on LF leaves a CR on each line plus an empty final element:
    // 4003 = header + 4000 rows + the empty row + that element.
    ASSERT_EQ(lines.size(), 4000 + 3) << "header, rows, the empty last row and the end of the last line";
    EXPECT_TRUE(lines[0].startsWith("N.,Date,Time,Class,Description,Panel,Loop,Device,Mode,Thr./Chan.,Zone"));
    EXPECT_TRUE(lines[1].startsWith("1,"));
    EXPECT_EQ(lines[4001], ",,,,,,,,,,\r") << "eleven empty cells";
    EXPECT_TRUE(lines[4002].isEmpty());
}

// Every malformed or mismatched file must raise exactly one warning naming its reason. The single
// record already in the panel must stay as it was.
TEST_F(LogPage, AFileThatFailsACheckIsRefusedWithItsReasonAndChangesNothing)
{
    FPanel->PanelLog().push_back(std::make_unique<TLogEntry>(QString(), nullptr, 1, Record('>', 2, 1, 1, 1, 0)));
    FPage->DataToForm();
    // A log written by another model and variant, and by newer firmware.
    auto document = [](int type, int variant, const char *fw) {
        SLogFileHeader header;
        header.PanelType = type;
        header.PanelVariant = variant;
        header.PanelFwVer = QString::fromLatin1(fw);
        TLogEntries entries;
        entries.push_back(std::make_unique<TLogEntry>(QString(), nullptr, 1, Record('>', 5, 1, 1, 1, 1)));
        return EncodeLogDocument(header, entries);
    };
    // Compressed from one byte more than kMaxLogDocumentSize, so only the inflated size can refuse
    // it.
    QByteArray inflatesTooFar = CompressLogDocument(QByteArray(kMaxLogDocumentSize + 1, ' '));
    // A few kilobytes that inflate into a document of tiny elements, within the size cap.
    QByteArray tinyElements = "<ZRCL PanelType=\"4\" PanelVariant=\"7\">";
    // Grows four bytes at a time until within 16 bytes of the cap, then the closing tag adds
    // seven. The inflated document therefore ends at most 6 bytes under kMaxLogDocumentSize, and
    // only the element count can refuse it.
    while (tinyElements.size() < kMaxLogDocumentSize - 16)
        tinyElements += "<a/>";
    tinyElements = CompressLogDocument(tinyElements + "</ZRCL>");
    // Builds count identical records numbered count down to 1 and returns them both as a legacy
    // file and as a document, for the two record-count cases.
    const auto records = [&](int count) {
        TLogEntries entries;
        for (int i = 0; i < count; ++i)
            entries.push_back(std::make_unique<TLogEntry>(QString(), nullptr, count - i, Record('>', 5, 1, 1, 1, 1)));
        SLogFileHeader header;
        header.PanelType = 4;
        header.PanelVariant = 7;
        return std::pair{EncodeLegacyLog(entries), EncodeLogDocument(header, entries)};
    };
    struct SCase
    {
        const char *name;
        QByteArray bytes;
        QString reason;
    };
    // Each reason is matched as a substring of the warning, so the tiny and long cases give only
    // part of a longer message.
    const SCase cases[] = {
        {"damaged.xmc", QByteArray("\x78\x9c not a zlib stream at all", 28),
         "The file is damaged: it is not a valid compressed log"},
        {"cut.xmc", CompressLogDocument(document(4, 7, "1.3.4.0")).left(20),
         "The file is cut short: its compressed data ends too early"},
        {"bomb.xmc", inflatesTooFar, "The file is too large once uncompressed"},
        {"garbled.xml", "<ZRCL PanelType=\"4\"><Entry", "The log document cannot be read"},
        {"tiny.xmc", tinyElements, "elements; a saved log has at most"},
        {"long.xml", records(kMaxSavedLogRecords + 1).second, "records; a panel's log holds at most 4096"},
        {"long.zrl", records(kMaxSavedLogRecords + 1).first, "records; a panel's log holds at most 4096"},
        {"other.xml", "<Installation/>", "The file is not a saved panel log"},
        {"zr652.xml", document(3, 2, "1.14.15.0"), "File contains log for different panel type\nZR652"},
        {"ul.xml", document(4, 8, "1.3.4.0"), "File contains log for different panel variant\n" + PanelVariantToText(8)},
        {"newer.xml", document(4, 7, "1.5.0.0"), "File contains log of panel with higher fw version\n1.5.0.0"},
        {"log.txt", "text", "Unknown file extension.\n.TXT"},
    };
    for (const SCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = File(QString::fromLatin1(c.name));
        // Each file is written fresh, so the import reads exactly these bytes.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        out.close();
        // Counting dialogs before the click proves that exactly one box, the warning, was shown.
        const size_t before = FPrompt.Dialogs().size();
        AnswerFileDialog(file);
        FPrompt.QueueDialogAnswer(mrOk);
        QTest::mouseClick(FPage->tbtnImportLogFromFile(), Qt::LeftButton);
        ASSERT_EQ(FPrompt.Dialogs().size(), before + 1);
        EXPECT_EQ(FPrompt.Dialogs().back().DlgType, mtWarning);
        EXPECT_TRUE(FPrompt.Dialogs().back().Text.contains(c.reason)) << FPrompt.Dialogs().back().Text.toStdString();
        ASSERT_EQ(FPanel->PanelLog().size(), 1u);
        // The record pushed at the start must survive every refused import byte for byte.
        EXPECT_EQ(FPanel->PanelLog().front()->RawData, Record('>', 2, 1, 1, 1, 0));
        EXPECT_FALSE(FWindow->Busy());
    }
    // A file that is not there any more names itself.
    QString message;
    // CheckLogFile reports a missing file through its out message, without any dialog.
    EXPECT_FALSE(CheckLogFile(*FPanel, File("gone.xml"), message));
    EXPECT_EQ(message, "File not found\n" + QDir::toNativeSeparators(File("gone.xml")));
}

// While the core is busy, clearing must be refused without a question. Otherwise it asks with No
// as the default, and only Yes empties both the log and the grid.
TEST_F(LogPage, ClearingAsksFirstAndIsRefusedWhileATransferRuns)
{
    for (int i = 0; i < 3; ++i)
        FPanel->PanelLog().push_back(std::make_unique<TLogEntry>(QString(), nullptr, 3 - i, Record('>', 2, 1, 1, 1, i)));
    FPage->DataToForm();

    // Busy with a read or another transfer: nothing is asked and nothing changes.
    FCore->SetFlagBusy(true);
    QTest::mouseClick(FPage->tbtnDeleteLog(), Qt::LeftButton);
    FCore->SetFlagBusy(false);
    EXPECT_TRUE(FPrompt.Dialogs().empty());
    EXPECT_EQ(FPanel->PanelLog().size(), 3u);

    FPrompt.QueueDialogAnswer(mrNo);
    QTest::mouseClick(FPage->tbtnDeleteLog(), Qt::LeftButton);
    ASSERT_EQ(FPrompt.Dialogs().size(), 1u);
    EXPECT_EQ(FPrompt.Dialogs().back().DlgType, mtConfirmation);
    EXPECT_EQ(FPrompt.Dialogs().back().DefaultButton, mbNo);
    EXPECT_EQ(FPanel->PanelLog().size(), 3u);
    EXPECT_EQ(FPage->LogModel()->rowCount(), 3);

    FPrompt.QueueDialogAnswer(mrYes);
    QTest::mouseClick(FPage->tbtnDeleteLog(), Qt::LeftButton);
    EXPECT_TRUE(FPanel->PanelLog().empty());
    EXPECT_EQ(FPage->LogModel()->rowCount(), 0);
    EXPECT_FALSE(FWindow->Busy());

    // An empty log is neither exported nor printed: no dialog opens.
    QTest::mouseClick(FPage->tbtnExportLogToFile(), Qt::LeftButton);
    QTest::mouseClick(FPage->tbtnPrintToFile(), Qt::LeftButton);
    // The two dialogs are the confirmations above; neither the export nor the print added one.
    EXPECT_EQ(FPrompt.Dialogs().size(), 2u);
}

// The notice before a read is a box on the screen: the read goes on only when it is closed with
// its OK, never with Esc or its close box.
TEST_F(LogPage, TheReadGoesOnOnlyWhenItsNoticeIsClosedWithOk)
{
    // The notice shows as the program shows it; what the read asks after it is only noted.
    struct TNoticeOnScreen : TScriptedUserPrompt
    {
        TWidgetUserPrompt screen;
        // The first dialog, the notice, goes to the real widget prompt so the test can close it as
        // a user would. The scripted base is still called for every dialog, so all are recorded
        // and later ones get scripted answers.
        int MessageDialog(const TMessageDialogRequest &request) override
        {
            const bool first = Dialogs().empty();
            const int scripted = TScriptedUserPrompt::MessageDialog(request);
            return first ? screen.MessageDialog(request) : scripted;
        }
    };
    struct Case
    {
        const char *way;
        std::function<void(QWidget *)> close;
        bool readOn;
    };
    // Only clicking the box's first button counts as OK; Esc and closing the window must both stop
    // the read.
    const Case cases[] = {
        {"Esc", [](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); }, false},
        {"close box", [](QWidget *modal) { modal->close(); }, false},
        {"OK", [](QWidget *modal) { qobject_cast<QMessageBox *>(modal)->buttons().first()->click(); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.way);
        // A fresh prompt per case, installed by the guard for the loop body, keeps each case's
        // recorded dialogs and keypads apart.
        TNoticeOnScreen prompt;
        const TUserPromptGuard guard(&prompt);
        QString notice;
        // The handler captures the notice text before closing the modal the click opens.
        WhenModal([&](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                notice = box->text();
            c.close(modal);
        });
        QTest::mouseClick(FPage->tbtnUploadLog(), Qt::LeftButton);
        EXPECT_TRUE(notice.startsWith("Be sure to update the console to the latest panel configuration"));
        // Going on, the read asks for the installer code first (here left unanswered).
        EXPECT_EQ(prompt.Keypads().size(), c.readOn ? 1u : 0u);
        EXPECT_EQ(prompt.Dialogs().size() > 1, c.readOn);
        // No keypad answer is queued, so even the OK case never reaches the panel's log request.
        EXPECT_EQ(FSim.RequestCount(sim::kReadLog), 0);
        EXPECT_FALSE(FWindow->Busy());
    }
}

TEST_F(LogPage, APanelThatRefusesTheReadEndsItWithTheEnginesErrorAndKeepsTheWindowFree)
{
    // Three queued ErrorReply faults on the log read must end the read with an error box.
    // Afterwards the window is free, the bar hidden and the console channel closed.
    for (int i = 0; i < 3; ++i)
        FSim.PushFault(sim::SSimFault::On(sim::kReadLog, sim::SimFault::ErrorReply));
    ReadLog();
    ASSERT_FALSE(FPrompt.Dialogs().empty());
    EXPECT_EQ(FPrompt.Dialogs().back().DlgType, mtError);
    EXPECT_FALSE(FWindow->Busy());
    EXPECT_FALSE(FFrame->gPnlProgress()->isVisible());
    EXPECT_FALSE(FPanel->ConsoleChannelInUse()->isOpen());
}

// A read that ends at the panel check (the keypad cancelled, a code the panel refuses) reads
// nothing: the grid stays as the user filtered it and the log as it was.
TEST_F(LogPage, AReadEndedByThePanelCheckKeepsTheUsersFilter)
{
    // Classes cycle 1, 2, 3, 1, 2, 3 for i = 0 to 5, so hiding class 1 leaves 4 of the 6 rows.
    for (int i = 0; i < 6; ++i)
        FPanel->PanelLog().push_back(
            std::make_unique<TLogEntry>(QString(), nullptr, 6 - i, Record('>', 1 + i % 3, 1, 1, 1, i)));
    FPage->DataToForm();
    ASSERT_EQ(FPage->LogModel()->rowCount(), 6);
    // Class 1 hidden.
    QTest::mouseClick(FPage->tbtnFilter(), Qt::LeftButton);
    ASSERT_TRUE(FPage->pnlFilterDefinition()->isVisible());
    FPage->clbClassFilters()->item(0)->setCheckState(Qt::Unchecked);
    QTest::mouseClick(FPage->btnFilterApply(), Qt::LeftButton);
    ASSERT_EQ(FPage->LogModel()->rowCount(), 4);
    const std::vector<QByteArray> before = RawOf(*FPanel);

    struct SCase
    {
        const char *name;
        int keypad;
        const char *code;
        TMsgDlgType told;
    };
    const SCase cases[] = {
        {"the keypad cancelled", mrCancel, "", mtInformation},
        {"a code the panel refuses", mrOk, "11111", mtError},
    };
    // Both ways end before any log data is read. They must leave the class check box, the filtered
    // rows and the raw log exactly as before.
    for (const SCase &c : cases) {
        SCOPED_TRACE(c.name);
        const size_t shown = FPrompt.Dialogs().size();
        FPrompt.QueueDialogAnswer(mrOk);
        // The cancelled keypad is expected to end in an information box, the refused code in an
        // error.
        FPrompt.QueueKeypadAnswer({c.keypad, QString::fromLatin1(c.code), -1});
        QTest::mouseClick(FPage->tbtnUploadLog(), Qt::LeftButton);
        ASSERT_EQ(FPrompt.Dialogs().size(), shown + 2) << "the reminder, then why the read ended";
        EXPECT_EQ(FPrompt.Dialogs().back().DlgType, c.told);
        EXPECT_EQ(FPage->LogModel()->rowCount(), 4) << "still filtered";
        EXPECT_EQ(FPage->clbClassFilters()->item(0)->checkState(), Qt::Unchecked);
        for (const SLogRow &row : FPage->LogModel()->Rows())
            EXPECT_NE(row.EventClass, 1) << "class 1 stays hidden";
        EXPECT_EQ(RawOf(*FPanel), before);
        EXPECT_FALSE(FWindow->Busy());
        EXPECT_FALSE(FFrame->gPnlProgress()->isVisible());
        EXPECT_FALSE(FPanel->ConsoleChannelInUse()->isOpen());
    }
}

// Each way of loading and saving a log tells its steps on the progress bar: its bold title,
// what it does with the file and how it ended.
TEST_F(LogPage, LoadingAndSavingALogTellTheirStepsOnTheBar)
{
    // Enough entries for several compressed chunks and a part of one.
    for (int i = 0; i < 300; ++i)
        FPanel->PanelLog().push_back(std::make_unique<TLogEntry>(QString(), nullptr, 300 - i, Record('>', 2, 1, 1, 1, i)));
    // The encoded size decides how many whole chunks the compressed save must report. The
    // assertions ensure more than two chunks and a partial last one.
    const qsizetype document = EncodeLogDocument(LogFileHeaderOf(*FPanel), FPanel->PanelLog()).size();
    ASSERT_GT(document, 2 * kLogSaveChunkSize);
    ASSERT_NE(document % kLogSaveChunkSize, 0);
    const int wholeChunks = int(document / kLogSaveChunkSize);

    // Progress calls are flattened to strings, a reset as "reset steps" and a step as
    // "by|bold|normal", so whole sequences compare with one equality.
    QStringList told;
    const SLogFileProgress progress{[&](int steps) { told << QString("reset %1").arg(steps); },
                                    [&](int by, const QString &bold, const QString &normal) {
                                        told << QString("%1|%2|%3").arg(by).arg(bold, normal);
                                    }};
    // After its first four steps, a compressed save resets the bar to wholeChunks + 1 and adds one
    // step per whole chunk before Done. With 2.5 chunks that is reset 3, two compression steps and
    // Done.
    QStringList compressed{"reset 4", "1|Exporting Log|", "0||Creating Tree structure", "1||Creating File On Disk",
                           QString("reset %1").arg(wholeChunks + 1), "0|Exporting Log|"};
    for (int n = 0; n < wholeChunks; ++n)
        compressed << "1||Compressing and saving data";
    compressed << "1||Done";
    struct SCase
    {
        const char *name;
        QStringList saving;
        QString loading;
    };
    // In each uncompressed save the step sizes add up to the reset count: 1 + 1 + 2 = 4 for ZRL
    // and 1 + 0 + 2 + 1 = 4 for XML. The CSV case has an empty loading text, so only its saving is
    // checked.
    const SCase cases[] = {
        {"log.zrl", {"reset 4", "1|Exporting Log|", "1||Saving data (ZRL format)", "2||Done"},
         "Loading legacy Log file from disk"},
        {"log.xml", {"reset 4", "1|Exporting Log|", "0||Creating Tree structure", "2||Saving XML file to disk", "1||Done"},
         "Loading plain Log file from disk"},
        {"log.xmc", compressed, "Loading compressed Log file from disk"},
        {"log.csv", {"reset 4", "1|Exporting Log|", "1||Saving data (CSV format)", "2||Done"}, QString()},
    };
    for (const SCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = File(QString::fromLatin1(c.name));
        told.clear();
        // SaveLogFile is called directly with the progress callbacks, so no file dialog is
        // involved.
        SaveLogFile(*FPanel, file, FPage->LogModel()->PrintRows(), progress);
        EXPECT_EQ(told, c.saving);
        if (c.loading.isEmpty())
            continue;
        told.clear();
        // Every load reports the same two steps and returns all 300 entries, whatever the form.
        EXPECT_EQ(LoadLogFile(*FPanel, file, progress).size(), 300u);
        EXPECT_EQ(told, (QStringList{"reset 2", "1|Importing Log|", "1||" + c.loading}));
    }
    // A save that fails says so on the bar.
    told.clear();
    // Saving into a directory that does not exist throws EProgramError, and the last progress
    // message must still be Fail.
    EXPECT_THROW(SaveLogFile(*FPanel, File("missing/log.zrl"), {}, progress), EProgramError);
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.back(), "1||Fail");

    // Through the page's buttons the frame's bar shows them, and keeps the last while the
    // outcome is told.
    struct TWatchingPrompt : TScriptedUserPrompt
    {
        std::function<void()> OnDialog;
        // Snapshots the bar's visibility and both labels at the moment a dialog is requested,
        // before it is answered. The test thus sees what was on screen while the outcome was told.
        int MessageDialog(const TMessageDialogRequest &request) override
        {
            if (OnDialog)
                OnDialog();
            return TScriptedUserPrompt::MessageDialog(request);
        }
    } prompt;
    const TUserPromptGuard guard(&prompt);
    QStringList shown;
    // Each dialog overwrites shown, so after a click it holds the state at the last dialog, the
    // outcome message.
    prompt.OnDialog = [&]() {
        shown = QStringList{FFrame->gPnlProgress()->isVisible() ? "shown" : "hidden",
                            FFrame->lblProgressInfo1()->text(), FFrame->lblProgressInfo2()->text()};
    };
    const QString file = File("page.xmc");
    AnswerFileDialog(file);
    QTest::mouseClick(FPage->tbtnExportLogToFile(), Qt::LeftButton);
    ASSERT_FALSE(prompt.Dialogs().empty());
    EXPECT_EQ(prompt.Dialogs().back().Text, "File Saved correctly\n" + QDir::toNativeSeparators(file));
    EXPECT_EQ(shown, (QStringList{"shown", "Exporting Log", "Done"}));
    // Once the outcome is answered, the bar is hidden again.
    EXPECT_FALSE(FFrame->gPnlProgress()->isVisible());
    AnswerFileDialog(file);
    QTest::mouseClick(FPage->tbtnImportLogFromFile(), Qt::LeftButton);
    EXPECT_EQ(prompt.Dialogs().back().Text, "File Loaded correctly\n" + QDir::toNativeSeparators(file));
    EXPECT_EQ(shown, (QStringList{"shown", "Importing Log", "Loading compressed Log file from disk"}));
    EXPECT_FALSE(FFrame->gPnlProgress()->isVisible());
    EXPECT_FALSE(FWindow->Busy());

    // Printing saves through the same steps and tells them the same way.
    const QString printed = File("printed.csv");
    // Cleared so a stale snapshot from the import cannot satisfy the print's check.
    shown.clear();
    AnswerFileDialog(printed);
    QTest::mouseClick(FPage->tbtnPrintToFile(), Qt::LeftButton);
    EXPECT_EQ(prompt.Dialogs().back().Text, "Successfully exported to file\n" + QDir::toNativeSeparators(printed));
    EXPECT_EQ(shown, (QStringList{"shown", "Exporting Log", "Done"}));
    EXPECT_FALSE(FFrame->gPnlProgress()->isVisible());
    EXPECT_FALSE(FWindow->Busy());
}

// RawRecordText gives the entry's number in brackets, then the bytes in upper-case hex separated
// by spaces. A row that does not exist gives an empty text.
TEST_F(LogPage, TheRawRecordViewShowsTheBytesOfTheRow)
{
    const QByteArray record = Record('>', 4, 1, 2, 3, 7);
    FPanel->PanelLog().push_back(std::make_unique<TLogEntry>(QString(), nullptr, 1, record));
    FPage->DataToForm();
    EXPECT_EQ(FPage->RawRecordText(0), "[1] - " + QString::fromLatin1(record.toHex(' ').toUpper()));
    EXPECT_EQ(FPage->RawRecordText(1), "");
}

// Checks ClassFilterPasses and SourceFilterPasses together on hand-built records, including a
// damaged record and the ZR640's 16-byte layout.
TEST(LogFilters, ClassAndOriginFiltersOnEachLayout)
{
    // Class 10 on physical loop 2, address 4 and zone 300.
    const TLogEntry warningRestore(QString(), nullptr, 1, Record('>', 10, 2, 4, 300, 0));
    TLogEntry damaged(QString(), nullptr, 2, Record('>', 2, 1, 1, 1, 0));
    // Adding one to the sum byte makes the record fail its sum check.
    damaged.RawData[31] = char(damaged.RawData[31] + 1);
    // The ZR640's 16-byte record keeps its loop in byte 1.
    QByteArray zr640(16, '\0');
    zr640[0] = '>';
    zr640[1] = 3;
    // As in Record, byte 2 holds the address less one, so 9 is device 10, which the first ZR640
    // case expects.
    zr640[2] = 9;
    zr640[3] = char(4 << 3);
    zr640[15] = char(ByteSum8(zr640.constData(), 15));
    const TLogEntry short640(QString(), nullptr, 3, zr640);

    struct SCase
    {
        const char *name;
        const TLogEntry *entry;
        Epanel_Type type;
        uint16_t classes;
        SLogFilter origin;
        bool shown;
    };
    // Hiding Restore sets bits 1 and 10, 1026 in all.
    const uint16_t hideRestore = (1u << 1) | (1u << 10);
    // The origin filter is given positionally: its second to fifth fields are compared with the
    // panel byte, the loop, the device and the zone. Zero leaves a field unchecked.
    const SCase cases[] = {
        {"no filter", &warningRestore, Epanel_Type::ptZR674, 0, {}, true},
        {"restore hides the warning restore", &warningRestore, Epanel_Type::ptZR674, hideRestore, {}, false},
        {"alarm hidden, restore shown", &warningRestore, Epanel_Type::ptZR674, 1u << 2, {}, true},
        {"loop 2 by physical loop", &warningRestore, Epanel_Type::ptZR674, 0, {0, 0, 2, 0, 0}, true},
        {"loop 1 by physical loop", &warningRestore, Epanel_Type::ptZR674, 0, {0, 0, 1, 0, 0}, false},
        {"zone above 255 compared whole", &warningRestore, Epanel_Type::ptZR674, 0, {0, 0, 0, 0, 44}, false},
        {"device 4 on the master", &warningRestore, Epanel_Type::ptZR674, 0, {0, '>', 0, 4, 0}, true},
        {"client 1 only", &warningRestore, Epanel_Type::ptZR674, 0, {0, '1', 0, 0, 0}, false},
        {"a damaged record has no origin", &damaged, Epanel_Type::ptZR674, 0, {0, '>', 0, 0, 0}, false},
        {"a damaged record passes a class filter", &damaged, Epanel_Type::ptZR674, 1u << 2, {}, true},
        {"the ZR640 loop byte", &short640, Epanel_Type::ptZR640, 0, {0, 0, 3, 10, 0}, true},
        {"the ZR640 loop byte, other loop", &short640, Epanel_Type::ptZR640, 0, {0, 0, 1, 0, 0}, false},
    };
    for (const SCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Zone 300 and filter 44 share their low byte (300 = 256 + 44), so the record is hidden
        // only if the zone is compared as a whole 16-bit value.
        SLogFilter filter = c.origin;
        filter.ClassFilter = c.classes;
        // A record is shown only when both filters pass. The damaged record fails any origin
        // filter yet still passes a class filter.
        EXPECT_EQ(ClassFilterPasses(*c.entry, filter.ClassFilter) && SourceFilterPasses(*c.entry, c.type, filter),
                  c.shown);
    }
}

// Before any read, at both widths, each column must be at least as wide as its header's size hint,
// so no title is cut.
TEST_F(LogPage, EveryColumnTitleFitsBeforeAReadInANarrowWindow)
{
    for (const int width : {640, 1200}) {
        FPage->window()->resize(width, 800);
        // Events are processed after the resize so the header has laid out its sections before
        // they are measured.
        QApplication::processEvents();
        const QHeaderView *header = FPage->sgPanelLog()->horizontalHeader();
        ASSERT_EQ(FPage->sgPanelLog()->model()->rowCount(), 0) << "nothing read yet";
        for (int c = 0; c < header->count(); ++c)
            EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c))
                << width << ": " << FPage->sgPanelLog()->model()->headerData(c, Qt::Horizontal).toString().toStdString();
    }
}

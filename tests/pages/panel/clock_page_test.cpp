/*
 * Drives the panel clock page the way a user does: a ZR687-H installation is made through the New
 * Panel dialog, the Clock node is clicked, and the date editors, the daylight saving grid and its
 * in-place editors are worked with mouse and keys. The fixture links the panel to a simulated
 * ZR687-H over a pseudo-terminal only in the tests that transfer, and swaps in a recording clock
 * so that timeouts can be shortened. Each transfer button first queues the installer code for the
 * keypad prompt, and dialogs are counted from an index taken before the action, so each test
 * checks only what it caused.
 */
#include "app/new_panel_dialog.h"
#include "app/installation_frame.h"
#include "ui/installation_services.h"
#include "app/main_window.h"

#include "app/app_test_support.h"

#include "pages/panel/clock_page.h"

#include "family/application_core.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_panel.h"

#include "platform/link/communication_channel.h"
#include "platform/link/serial_port_names.h"

#include "tests/family/exchange/board_rig.h"
#include "tests/pages/page_journey_support.h"
#include "tests/sim/sim_full_panel.h"
#include "tests/sim/simulated_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

QDate LastSunday(int year, int month)
{
    // Steps to the last day of the month, then walks back to a Sunday. For March 2025 it starts on
    // Monday the 31st and stops on Sunday the 30th.
    QDate day = QDate(year, month, 1).addMonths(1).addDays(-1);
    while (day.dayOfWeek() != Qt::Sunday)
        day = day.addDays(-1);
    return day;
}

QDateTime Wall(const QDate &date, int hour, int minute = 0, int second = 0)
{
    // Built with the UTC spec, so a date and an hour give the same value whatever zone the test
    // machine is in.
    return QDateTime(date, QTime(hour, minute, second), Qt::UTC);
}

class ClockPageJourney : public CoreFixture
{
protected:
    void SetUp() override
    {
        // The fixture's core must exist before the main window is built on it.
        CoreFixture::SetUp();
        FWindow = std::make_unique<TfrmMain>(*FCore);
        FWindow->resize(1280, 900);
        FWindow->show();
        const TZRPanelConfigurationElement *row = nullptr;
        // Every matching row overwrites the last, so the last ZR687-H row of the configurations is
        // the one used.
        for (const auto &item : ManagedConfigurations().Items())
            if (item->PanelVariant() == Epanel_Variant::pvZR687H)
                row = item.get();
        ASSERT_NE(row, nullptr);
        // The answer is armed before New is triggered because the dialog opens modally inside the
        // trigger.
        AnswerNewPanelDialog(*row);
        FWindow->NewAction()->trigger();
        // Exactly one installation must exist, or front() and the frame lookup below could point
        // at the wrong one.
        ASSERT_EQ(FCore->Installations().size(), 1u);
        FFrame = FWindow->Frame(FWindow->Installations()->currentIndex());
        ASSERT_NE(FFrame, nullptr);
        FPanel = FCore->Installations().front()->GetPanel(EpanelNet_Type::pntMASTER);
        ASSERT_NE(FPanel, nullptr);
        OpenNode(QStringLiteral("Clock"));
        FPage = qobject_cast<TFrameClockPage *>(FFrame->frameShown());
        ASSERT_NE(FPage, nullptr);
        ASSERT_TRUE(FPage->isVisible());
    }
    void TearDown() override
    {
        // The window was built on the core, so it is destroyed before the fixture tears the core
        // down.
        FWindow.reset();
        CoreFixture::TearDown();
    }

    // Clicks the tree node of that caption, as the user does.
    void OpenNode(const QString &caption)
    {
        QTreeWidget *tree = FFrame->tvPanel();
        // MatchRecursive reaches nodes nested under the panel node; the first match is the one
        // clicked.
        const QList<QTreeWidgetItem *> found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << caption.toStdString();
        // Scrolling first makes the item's rectangle fall inside the viewport, so the click lands
        // on it.
        tree->scrollToItem(found.front());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.front()).center());
    }

    void ReopenPage()
    {
        // Leaving for another node and coming back gives the page a new visit; FPage is looked up
        // again because the shown frame may be a different object.
        OpenNode(QStringLiteral("Zones"));
        OpenNode(QStringLiteral("Clock"));
        FPage = qobject_cast<TFrameClockPage *>(FFrame->frameShown());
        ASSERT_NE(FPage, nullptr);
    }

    // The simulated ZR687-H over a pseudo-terminal, set as the panel's serial port.
    void ConnectSimulatedPanel()
    {
        // LinkToSimulatedPanel asserts inside a helper, and a fatal failure there only returns
        // from the helper; this wrapper stops the test as well.
        ASSERT_NO_FATAL_FAILURE(LinkToSimulatedPanel(FSim, *FPanel, QStringLiteral("ZR687H")));
        FPanel->InitPanelId(EBrand_Type::pbZIRVANDER, "0000");
        // The message manager then times its waits by the recording clock, which lets a test
        // shorten its timeouts through shortTimeoutMs.
        FPanel->MessageMngr()->SetClock(&FClock);
    }

    QTableWidget *Grid() const { return FPage->sgrdDaylightSavingTimes(); }
    // The cell must hold an item; a null item here would crash instead of failing.
    QString Cell(int row, int column) const { return Grid()->item(row, column)->text(); }

    void ClickCell(int row, int column)
    {
        // Clicks the centre of the cell's visual rectangle, which opens that cell's in-place
        // editor.
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {},
                          Grid()->visualItemRect(Grid()->item(row, column)).center());
    }

    // Picks a date in the in-place editor of a date cell, then leaves it for the year column.
    void EditDate(int row, int column, const QDate &date)
    {
        ClickCell(row, column);
        ASSERT_TRUE(FPage->dtpDateEdit()->isVisible());
        FPage->dtpDateEdit()->setDate(date);
        EXPECT_EQ(Cell(row, 0), QString::number(date.year())) << "the year column follows the editor";
        // Clicking the year column is what takes focus from the date editor and closes it.
        ClickCell(row, 0);
        EXPECT_FALSE(FPage->dtpDateEdit()->isVisible());
    }

    // Opens the hour list of an hour cell and takes the next hour with the keyboard, which
    // closes the list.
    void NextHour(int row, int column)
    {
        ClickCell(row, column);
        ASSERT_TRUE(FPage->cmbTimeEdit()->isVisible());
        // Key_Down moves to the next hour, for example from 02:00 to 03:00, and the list closes on
        // that key.
        QTest::keyClick(FPage->cmbTimeEdit(), Qt::Key_Down);
        EXPECT_FALSE(FPage->cmbTimeEdit()->isVisible());
    }

    // Opens the hour list of an hour cell and highlights the hour, leaving the list open.
    void HighlightHour(int row, int column, int hour)
    {
        ClickCell(row, column);
        ASSERT_TRUE(FPage->cmbTimeEdit()->isVisible());
        // The hour list items carry the hour as data, so findData picks 5 for 05:00 whatever text
        // the locale shows.
        FPage->cmbTimeEdit()->setCurrentIndex(FPage->cmbTimeEdit()->findData(hour));
    }

    void Click(QToolButton *button, bool withCode = true)
    {
        // Queued before the click, because the keypad prompt opens while the click is being
        // handled.
        if (withCode)
            FPrompt.QueueKeypadAnswer({mrOk, kInstallerCode, -1});
        // Asserting that the button is enabled keeps a disabled button from passing silently with
        // no transfer and no dialog.
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    std::vector<TMessageDialogRequest> DialogsSince(size_t before) const
    {
        const auto &all = FPrompt.Dialogs();
        // before must not exceed the count of recorded dialogs; dialogs recorded earlier in the
        // test are left out.
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }

    void ExpectIdle() const
    {
        EXPECT_FALSE(WorkspaceBusy());
        // The workspace and the frame's progress panel must both be back at rest once a transfer
        // has returned.
        EXPECT_FALSE(FFrame->gPnlProgress()->isVisible());
    }

    std::unique_ptr<TfrmMain> FWindow;
    TFrameInstallation *FFrame = nullptr;
    TZRPanel *FPanel = nullptr;
    TFrameClockPage *FPage = nullptr;
    sim::SimulatedPanel FSim;
    // Handed to the message manager by ConnectSimulatedPanel, so it is only in use in tests that
    // link to the simulated panel.
    RecordingClock FClock;
};

} // namespace

TEST_F(ClockPageJourney, OpensOnTheComputersClockWithTheDefaultTableFromTheCurrentYear)
{
    EXPECT_EQ(FPage->Title(), "PANEL CLOCK");
    const QDateTime shown(FPage->CurrentDate()->date(), FPage->currentTime()->time());
    // The page opens on the computer's clock, and a margin of 5 seconds covers the time taken by
    // set-up.
    EXPECT_LE(qAbs(shown.secsTo(QDateTime::currentDateTime())), 5);
    // The panel keeps the year as one byte from 2000: no date outside it can be chosen.
    EXPECT_EQ(FPage->CurrentDate()->minimumDate(), QDate(2000, 1, 1));
    EXPECT_EQ(FPage->CurrentDate()->maximumDate(), QDate(2255, 12, 31));
    EXPECT_EQ(FPage->dtpDateEdit()->minimumDate(), QDate(2009, 1, 1));
    EXPECT_EQ(FPage->dtpDateEdit()->maximumDate(), QDate(2255, 12, 31));

    // Tab 1 holds the daylight saving table.
    FPage->pcTabPages()->setCurrentIndex(1);
    EXPECT_TRUE(FPage->chkUsaOraLegale()->isChecked());
    EXPECT_TRUE(FPage->gbDayLightSavingsTime()->isVisible());
    ASSERT_EQ(Grid()->rowCount(), 12);
    const int year = QDate::currentDate().year();
    // The first and the last of the 12 rows hold the current year and the year 11 years on. Each
    // defaults to 02:00 on the last Sunday of March and 03:00 on the last Sunday of October.
    for (int row : {0, 11}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Cell(row, 0), QString::number(year + row));
        EXPECT_EQ(FPanel->DaylightSavingTimeTable[size_t(row)].Summer, Wall(LastSunday(year + row, 3), 2));
        EXPECT_EQ(FPanel->DaylightSavingTimeTable[size_t(row)].Winter, Wall(LastSunday(year + row, 10), 3));
        EXPECT_EQ(Cell(row, 1), QLocale().toString(LastSunday(year + row, 3), QLocale::ShortFormat));
        EXPECT_EQ(Cell(row, 2), QLocale().toString(QTime(2, 0), QLocale::ShortFormat));
        EXPECT_EQ(Cell(row, 3), QLocale().toString(LastSunday(year + row, 10), QLocale::ShortFormat));
        EXPECT_EQ(Cell(row, 4), QLocale().toString(QTime(3, 0), QLocale::ShortFormat));
    }
    // One entry for each hour of the day, from 0 to 23.
    ASSERT_EQ(FPage->cmbTimeEdit()->count(), 24);
    EXPECT_EQ(Grid()->columnWidth(0), 50);

    // Unticking hides the table; storing keeps its entries.
    const SDstEntry first = FPanel->DaylightSavingTimeTable[0];
    FPage->chkUsaOraLegale()->click();
    EXPECT_FALSE(FPage->gbDayLightSavingsTime()->isVisible());
    // The model is read only after going back to tab 0, the step after which the untick is
    // expected in the model: the table is marked invalid but its first entry is kept.
    FPage->pcTabPages()->setCurrentIndex(0);
    EXPECT_FALSE(FPanel->DaylightSavingTimeTableValid);
    EXPECT_EQ(FPanel->DaylightSavingTimeTable[0].Summer, first.Summer);
}

TEST_F(ClockPageJourney, DefaultsReplaceTheTableOnlyOnYes)
{
    FPage->pcTabPages()->setCurrentIndex(1);
    const int year = QDate::currentDate().year();
    // Row 4 gets a date away from its default, so that a reset can be seen in the cell.
    EditDate(4, 1, QDate(year + 4, 4, 2));

    FPrompt.QueueDialogAnswer(mrNo);
    size_t before = FPrompt.Dialogs().size();
    QTest::mouseClick(FPage->tbtnTimeTableDefaults(), Qt::LeftButton);
    // Only one dialog is asked for; the second press below is checked by its effect on the table
    // alone.
    ASSERT_EQ(DialogsSince(before).size(), 1u);
    EXPECT_EQ(DialogsSince(before)[0].Caption, "Reset table to factory defaults");
    EXPECT_EQ(DialogsSince(before)[0].Text, "This operation will reset the daylight saving time data to the default "
                                            "values.\r\nDo you want to continue?");
    // After No the cell keeps the edited date.
    EXPECT_EQ(Cell(4, 1), QLocale().toString(QDate(year + 4, 4, 2), QLocale::ShortFormat)) << "No keeps the edit";
    EXPECT_FALSE(WorkspaceBusy());

    FPrompt.QueueDialogAnswer(mrYes);
    QTest::mouseClick(FPage->tbtnTimeTableDefaults(), Qt::LeftButton);
    // After Yes the edited row is back on its default, both in the grid and in the panel's table.
    EXPECT_EQ(Cell(4, 1), QLocale().toString(LastSunday(year + 4, 3), QLocale::ShortFormat));
    EXPECT_EQ(FPanel->DaylightSavingTimeTable[4].Summer, Wall(LastSunday(year + 4, 3), 2));
    EXPECT_FALSE(WorkspaceBusy());
}

TEST_F(ClockPageJourney, ClockAndTableSentAreReadBackEqual)
{
    ConnectSimulatedPanel();
    const QDate day(2031, 7, 4);
    FPage->CurrentDate()->setDate(day);
    FPage->currentTime()->setTime(QTime(13, 14, 15));
    size_t before = FPrompt.Dialogs().size();
    // before is taken once and never moved, so every later empty check covers the whole test from
    // this point.
    Click(FPage->tbtnDownloadCurrentTime());
    // The streamed text is built only when the check fails, so front() is reached only when a
    // dialog was recorded.
    EXPECT_TRUE(DialogsSince(before).empty()) << DialogsSince(before).front().Text.toStdString();
    ExpectIdle();

    FPage->pcTabPages()->setCurrentIndex(1);
    const int year = QDate::currentDate().year();
    // A row edited in both dates and both hours; the winter hour is still in its list when the
    // table is sent.
    EditDate(1, 1, QDate(year + 1, 3, 22));
    EditDate(1, 3, QDate(year + 1, 10, 18));
    // Moves the summer hour of row 1 from 02:00 to 03:00.
    NextHour(1, 2);
    HighlightHour(1, 4, 5);
    // The winter hour list is still open, so the send must commit it, as the checks after the send
    // show.
    EXPECT_TRUE(FPage->cmbTimeEdit()->isVisible());
    // A summer date moved to another year takes the winter date of the row with it: the panel
    // keeps one year a row.
    EditDate(5, 1, QDate(year + 20, 3, 29));
    // The winter date keeps its month and day, taken from row 5's default last Sunday of October,
    // but moves to year + 20.
    EXPECT_EQ(Cell(5, 3), QLocale().toString(QDate(year + 20, LastSunday(year + 5, 10).month(),
                                                   LastSunday(year + 5, 10).day()),
                                             QLocale::ShortFormat));
    Click(FPage->tbtnDownloadTimetable());
    EXPECT_TRUE(DialogsSince(before).empty()) << DialogsSince(before).front().Text.toStdString();
    ExpectIdle();
    EXPECT_FALSE(FPage->cmbTimeEdit()->isVisible());

    // A copy of the table as sent, for comparing after the read.
    const auto sentTable = FPanel->DaylightSavingTimeTable;
    EXPECT_EQ(sentTable[1].Summer, Wall(QDate(year + 1, 3, 22), 3));
    EXPECT_EQ(sentTable[1].Winter, Wall(QDate(year + 1, 10, 18), 5));
    EXPECT_EQ(sentTable[5].Winter.date().year(), year + 20);

    // A fresh state: another table in the model and a new visit, which starts on the
    // computer's clock.
    FPanel->ResetDaylightSavingTimeTable(0, 2040);
    FPanel->DaylightSavingTimeTableValid = false;
    ReopenPage();
    // The new visit starts on the computer's clock, so the panel time no longer holds the day that
    // was sent.
    EXPECT_NE(FPanel->PanelTime.date(), day);
    Click(FPage->tbtnUpdateCurrentTime());
    FPage->pcTabPages()->setCurrentIndex(1);
    Click(FPage->tbtnUpdateTimeTable());
    EXPECT_TRUE(DialogsSince(before).empty()) << DialogsSince(before).front().Text.toStdString();
    ExpectIdle();

    // The read gives back the clock that was sent, down to the second.
    EXPECT_EQ(FPanel->PanelTime, Wall(day, 13, 14, 15));
    EXPECT_EQ(FPage->CurrentDate()->date(), day);
    EXPECT_EQ(FPage->currentTime()->time(), QTime(13, 14, 15));
    EXPECT_TRUE(FPanel->DaylightSavingTimeTableValid);
    EXPECT_TRUE(FPage->chkUsaOraLegale()->isChecked());
    for (size_t i = 0; i < sentTable.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(FPanel->DaylightSavingTimeTable[i].Summer, sentTable[i].Summer);
        EXPECT_EQ(FPanel->DaylightSavingTimeTable[i].Winter, sentTable[i].Winter);
    }
    EXPECT_EQ(Cell(1, 2), QLocale().toString(QTime(3, 0), QLocale::ShortFormat));
    EXPECT_EQ(Cell(1, 4), QLocale().toString(QTime(5, 0), QLocale::ShortFormat));
    EXPECT_EQ(Cell(5, 0), QString::number(year + 20));
}

TEST_F(ClockPageJourney, SilentPanelGivesTheEnginesErrorAndChangesNothing)
{
    ConnectSimulatedPanel();
    // With the panel silent, each transfer fails once this shortened timeout runs out.
    FClock.shortTimeoutMs = 60;
    FSim.SetStandingFault({sim::SimFault::Silence});
    FPage->pcTabPages()->setCurrentIndex(1);
    const int year = QDate::currentDate().year();
    // An edit that a failed transfer must not undo.
    EditDate(2, 3, QDate(year + 2, 10, 20));
    const QDate clockDay = FPage->CurrentDate()->date();

    struct Case
    {
        const char *name;
        QToolButton *button;
    };
    // All four transfers of the page, both reads and both sends.
    const Case cases[] = {{"read clock", FPage->tbtnUpdateCurrentTime()},
                          {"send clock", FPage->tbtnDownloadCurrentTime()},
                          {"read table", FPage->tbtnUpdateTimeTable()},
                          {"send table", FPage->tbtnDownloadTimetable()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = FPrompt.Dialogs().size();
        Click(c.button);
        const std::vector<TMessageDialogRequest> asked = DialogsSince(before);
        // Each failure shows exactly one dialog, an error.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].DlgType, mtError);
        ExpectIdle();
        // The edited row, the grid and the clock date stay as they were before each failed
        // transfer.
        EXPECT_EQ(FPanel->DaylightSavingTimeTable[2].Winter, Wall(QDate(year + 2, 10, 20), 3));
        EXPECT_EQ(Cell(2, 3), QLocale().toString(QDate(year + 2, 10, 20), QLocale::ShortFormat));
        EXPECT_EQ(FPanel->PanelTime.date(), clockDay);
    }
}

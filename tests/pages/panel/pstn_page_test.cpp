/*
 * Drives the PSTN communicator page of a ZR674H master panel through mouse clicks and key presses,
 * with the master linked to a simulated ZR674H. The fixture makes the installation, opens the page
 * from the tree, and provides helpers that click list items, retype edits and step spin boxes the
 * way a user would. The first test sends edited settings to the simulated board, clears the model,
 * reads the settings back and compares them. The remaining tests cover editing several entries at
 * once, filtering of telephone numbers, how hours map to seconds, a refused board write, and the
 * format of tooltips.
 */
#include "panel_page_fixture.h"

#include "pages/panel/pstn_address_book_entry.h"
#include "pages/panel/pstn_page.h"
#include "pages/panel/voice_message_entry.h"

#include "ui/installation_services.h"

#include "family/zr_pstn_communicator.h"

#include "tests/sim/sim_full_panel.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTreeWidget>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// Each test begins with a fresh installation from File > New, whose master is linked to a
// simulated ZR674H running firmware 1.3.4. The PSTN page is already open when the test body
// starts.
class PstnPage : public PanelPageFixture
{
protected:
    void SetUp() override
    {
        PanelPageFixture::SetUp();
        FPanel = NewPanel(Epanel_Variant::pvZR674H, "1.3.4", "ZR674H");
        ASSERT_NE(FPanel, nullptr);
        // The communicator is marked present and enabled on the model before the page is opened
        // from the tree.
        FPanel->CommunicatorPSTN()->Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
        FPage = Open<TFramePSTNPage>(EswPage_Type::ptPSTN);
        ASSERT_NE(FPage, nullptr);
    }

    // The list item of an address-book entry (0-based).
    QTreeWidgetItem *BookItem(int entry) const
    {
        // The walk covers every item in the tree, children included. Items are matched by the
        // number stored under Qt::UserRole. The isValid check matters because an item without that
        // data would return 0 from toInt and wrongly match entry 0.
        for (QTreeWidgetItemIterator it(FPage->lvAddressBook()); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).isValid() && (*it)->data(0, Qt::UserRole).toInt() == entry)
                return *it;
        return nullptr;
    }

    // Clicks the items of those entries, the first alone, the others with Ctrl held.
    void SelectEntries(std::initializer_list<int> entries)
    {
        // Each item is scrolled into view before its rectangle is read, so the click lands on it.
        // The first click has no modifier and replaces the selection; each later click holds Ctrl
        // and adds its entry.
        QTreeWidget *list = FPage->lvAddressBook();
        bool first = true;
        for (int entry : entries) {
            QTreeWidgetItem *item = BookItem(entry);
            ASSERT_NE(item, nullptr);
            list->scrollToItem(item);
            const QRect rect = list->visualItemRect(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, first ? Qt::KeyboardModifiers() : Qt::ControlModifier,
                              rect.center());
            first = false;
        }
    }

    void SelectMessage(int message)
    {
        QTreeWidget *list = FPage->lvMessages();
        // Messages are picked by top-level row rather than by stored data, so message 7 is the
        // eighth row.
        QTreeWidgetItem *item = list->topLevelItem(message);
        ASSERT_NE(item, nullptr);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }

    static void Retype(QLineEdit *edit, const QString &text)
    {
        // Clearing the field with select-all and Backspace, then typing each character, sends the
        // text through the edit's key handling. That is why typed letters never reach a telephone
        // number.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // The click lands 6 pixels from the left edge at half height, where the indicator of a check
    // box or radio button sits, rather than at the widget's centre.
    static void Choose(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); }

    // The target value must be within the spin box's range and reachable by its step. Otherwise
    // one of the loops never ends.
    static void Arrows(QSpinBox *spin, int value)
    {
        spin->setFocus();
        while (spin->value() < value)
            QTest::keyClick(spin, Qt::Key_Up);
        while (spin->value() > value)
            QTest::keyClick(spin, Qt::Key_Down);
    }

    TZRPanel *FPanel = nullptr;
    TFramePSTNPage *FPage = nullptr;
};

} // namespace

TEST_F(PstnPage, TheAddressBookOptionsAndMessagesAreSentThroughTheBoardAndReadBackEqual)
{
    TZR640Pstn &pstn = *FPanel->CommunicatorPSTN();

    // Options and periodic test.
    FPage->pcTabPages()->setCurrentIndex(TFramePSTNPage::tabOptions);
    Arrows(FPage->seCallAttempts(), 5);
    Arrows(FPage->seIterations(), 2);
    Choose(FPage->chkTonesCheck());
    Choose(FPage->rdbDelay());
    // The delay spin box is only visible once Delay is chosen; the hours test shows it hidden when
    // Dialing is chosen.
    ASSERT_TRUE(FPage->seDelayValue()->isVisible());
    Arrows(FPage->seDelayValue(), 15);
    Arrows(FPage->sePeriodicTestPeriod(), 24);
    // The periodic-test date and time are set directly on their editors, not through keys.
    FPage->dtPeriodicTestStartDate()->setDate(QDate(2027, 3, 4));
    FPage->dtPeriodicTestStartTime()->setTime(QTime(6, 30));

    // Two numbers of the address book.
    FPage->pcTabPages()->setCurrentIndex(TFramePSTNPage::tabAddressBook);
    SelectEntries({0});
    TFramePSTNAddressBookEntry *editor = FPage->TheFrameAbEntry();
    ASSERT_NE(editor, nullptr);
    Retype(editor->eSelectedNumberLabel(), QStringLiteral("ALARM CENTRE"));
    Retype(editor->eTelephoneNumber(), QStringLiteral("0123,456789"));
    // Button 2 of the behaviour group reads back as telemonitoring at the end of the test, and
    // only that choice enables the receiving-centre group.
    Choose(editor->rgbBehavoiur()->button(2));
    ASSERT_TRUE(editor->gbTeleMonitoring()->isEnabled());
    // Protocol row 0 reads back as CID.
    editor->cmbProtocol()->setCurrentIndex(0);
    Retype(editor->eCustomerCode(), QStringLiteral("4321"));
    SelectEntries({9});
    // After selecting another entry, the test fetches the editor again instead of reusing the
    // earlier pointer.
    editor = FPage->TheFrameAbEntry();
    ASSERT_NE(editor, nullptr);
    Retype(editor->eSelectedNumberLabel(), QStringLiteral("SERVICE"));
    Retype(editor->eTelephoneNumber(), QStringLiteral("555123"));
    // Button 1 reads back as voice message, and the receiving-centre group is disabled for it.
    Choose(editor->rgbBehavoiur()->button(1));
    EXPECT_FALSE(editor->gbTeleMonitoring()->isEnabled());

    // A message label.
    FPage->pcTabPages()->setCurrentIndex(TFramePSTNPage::tabMessages);
    SelectMessage(7);
    ASSERT_NE(FPage->TheFrameMexEntry(), nullptr);
    Retype(FPage->TheFrameMexEntry()->leMessageLabel(), QStringLiteral("EXIT DOOR"));

    // The count of finished writes in the simulated image is taken before the download, so the
    // later check proves at least one write completed during it.
    const int endsBefore = [&] {
        int n = 0;
        FSim.WithImage([&](sim::SSimPanelImage &image) { n = image.writingEnds; });
        return n;
    }();
    // The keypad answer is queued before the click because the download asks for the installer
    // code.
    TypeInstallerCode();
    // Only message boxes raised after this point are compared. An empty list means the transfer
    // showed none.
    const size_t dialogs = FPrompt.Dialogs().size();
    QTest::mouseClick(FPage->tbtnDownloadToPstn(), Qt::LeftButton);
    EXPECT_EQ(DialogTexts(dialogs), QStringList());
    EXPECT_FALSE(WorkspaceBusy());
    EXPECT_FALSE(FFrame->gPnlProgress()->isVisible());
    // The page's edits reach the model as part of the download click.
    EXPECT_EQ(pstn.Entry(0)->name(), "ALARM CENTRE");
    EXPECT_EQ(pstn.VoiceMessage(7)->name(), "EXIT DOOR");
    // The board's programming reached the board behind the panel.
    FSim.WithImage([&](sim::SSimPanelImage &image) {
        EXPECT_GT(image.writingEnds, endsBefore);
        EXPECT_NE(image.full.pstnMemory, QByteArray(image.full.pstnMemory.size(), '\0'));
    });

    // Everything forgotten, then read back from the panel.
    pstn.CallAttempts = 1;
    pstn.Iterations = 1;
    pstn.CheckTonePresence = false;
    pstn.PlayAfter = E_MessagePlayTrigger_Type::mptSELECTION;
    pstn.PlayDelay = 0;
    pstn.SupervisionPeriod_s = 3600;
    pstn.SupervisionStartTime = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    for (int i = 0; i < pstn.NUM_ENTRIES_ADDRESS_BOOK(); ++i) {
        pstn.Entry(i)->setName(QString());
        pstn.Entry(i)->number.clear();
        pstn.Entry(i)->customerCode.clear();
        pstn.Entry(i)->SetRawBehaviour(0);
        pstn.Entry(i)->tmProtocol = E_TelemonitoringProtocol_Type::tmpNONE;
    }
    pstn.VoiceMessage(7)->setName(QString());
    TypeInstallerCode();
    QTest::mouseClick(FPage->tbtnUploadFromPstn(), Qt::LeftButton);
    // The download raised no boxes, so the same starting index now covers only the upload.
    EXPECT_EQ(DialogTexts(dialogs), QStringList());
    EXPECT_FALSE(WorkspaceBusy());

    EXPECT_EQ(pstn.CallAttempts, 5);
    EXPECT_EQ(pstn.Iterations, 2);
    EXPECT_TRUE(pstn.CheckTonePresence);
    EXPECT_EQ(pstn.PlayAfter, E_MessagePlayTrigger_Type::mptDELAY);
    EXPECT_EQ(pstn.PlayDelay, 15);
    // The 24 hours stepped in on the page come back as 24 × 3600 = 86400 seconds.
    EXPECT_EQ(pstn.SupervisionPeriod_s, 24 * 3600);
    EXPECT_EQ(pstn.SupervisionStartTime.date(), QDate(2027, 3, 4));
    EXPECT_EQ(pstn.SupervisionStartTime.time(), QTime(6, 30));
    const TZR640PstnAddBkEntry &alarm = *pstn.Entry(0);
    // Labels come back as the panel keeps them, filled with blanks.
    EXPECT_EQ(alarm.name().trimmed(), "ALARM CENTRE");
    EXPECT_EQ(alarm.number, "0123,456789");
    EXPECT_EQ(alarm.Behaviour(), EAddBkEntryBehaviour_Type::pbTELEMONITORING);
    EXPECT_EQ(alarm.tmProtocol, E_TelemonitoringProtocol_Type::tmpCID);
    // The board's record has five bytes for a code; the model keeps the four the board uses,
    // the ones the page shows.
    EXPECT_EQ(alarm.customerCode, "4321");
    const TZR640PstnAddBkEntry &service = *pstn.Entry(9);
    EXPECT_EQ(service.name().trimmed(), "SERVICE");
    EXPECT_EQ(service.number, "555123");
    EXPECT_EQ(service.Behaviour(), EAddBkEntryBehaviour_Type::pbVOICE_MESSAGE);
    EXPECT_EQ(pstn.VoiceMessage(7)->name().trimmed(), "EXIT DOOR");

    // The page shows what was read.
    EXPECT_EQ(FPage->seCallAttempts()->value(), 5);
    EXPECT_TRUE(FPage->rdbDelay()->isChecked());
    ASSERT_NE(BookItem(0), nullptr);
    EXPECT_EQ(BookItem(0)->text(1).trimmed(), "ALARM CENTRE");
    EXPECT_EQ(BookItem(0)->text(2), "0123,456789");
    EXPECT_EQ(FPage->lvMessages()->topLevelItem(7)->text(1).trimmed(), "EXIT DOOR");
}

// Entries 2 and 3 share a number and a behaviour but differ in name. With both selected, the
// editor shows the shared number, and edits go to both entries while the names stay as they were.
TEST_F(PstnPage, SeveralEntriesShowOnlyWhatTheyShareAndKeepWhatTheyDoNot)
{
    TZR640Pstn &pstn = *FPanel->CommunicatorPSTN();
    pstn.Entry(2)->setName(QStringLiteral("FIRST"));
    pstn.Entry(3)->setName(QStringLiteral("SECOND"));
    for (int i : {2, 3}) {
        pstn.Entry(i)->number = QStringLiteral("112");
        pstn.Entry(i)->SetBehaviour(EAddBkEntryBehaviour_Type::pbVOICE_MESSAGE);
    }
    FPage->pcTabPages()->setCurrentIndex(TFramePSTNPage::tabAddressBook);
    SelectEntries({2, 3});
    TFramePSTNAddressBookEntry *editor = FPage->TheFrameAbEntry();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(FPage->FabeSelCount(), 2);
    EXPECT_EQ(editor->linkedAbEntryCount(), 2);
    // The editor does not show the first selected entry's name for a mixed selection.
    EXPECT_NE(editor->eSelectedNumberLabel()->text(), "FIRST");
    EXPECT_EQ(editor->eTelephoneNumber()->text(), "112");
    Retype(editor->eTelephoneNumber(), QStringLiteral("113"));
    // "Not set": the receiving centre's settings are neither shown nor written.
    Choose(editor->rgbBehavoiur()->button(0));
    EXPECT_FALSE(editor->gbTeleMonitoring()->isEnabled());
    // Selecting entry 5 ends the two-entry selection. The checks that follow read the edits as
    // written to entries 2 and 3.
    SelectEntries({5});
    EXPECT_EQ(pstn.Entry(2)->name(), "FIRST");
    EXPECT_EQ(pstn.Entry(3)->name(), "SECOND");
    EXPECT_EQ(pstn.Entry(2)->number, "113");
    EXPECT_EQ(pstn.Entry(3)->number, "113");
    // Button 0 is the "Not set" behaviour, stored as pbNONE.
    EXPECT_EQ(pstn.Entry(3)->Behaviour(), EAddBkEntryBehaviour_Type::pbNONE);
    EXPECT_EQ(BookItem(3)->text(2), "113");
}

TEST_F(PstnPage, ANumberKeepsOnlyDigitsAndPausesAndAPastedLetterCutsItWithAWarning)
{
    FPage->pcTabPages()->setCurrentIndex(TFramePSTNPage::tabAddressBook);
    SelectEntries({0});
    TFramePSTNAddressBookEntry *editor = FPage->TheFrameAbEntry();
    ASSERT_NE(editor, nullptr);
    // Typed letters never get in.
    Retype(editor->eTelephoneNumber(), QStringLiteral("12a3,4"));
    EXPECT_EQ(editor->eTelephoneNumber()->text(), "123,4");
    // A pasted one cuts the number on leaving, with the warning.
    const size_t dialogs = FPrompt.Dialogs().size();
    // Qt does not validate text set with setText, so the letter gets in. Calling the exit handler
    // directly stands in for the user leaving the field, and the number is cut at the first
    // letter: "12x345" becomes "12".
    editor->eTelephoneNumber()->setText(QStringLiteral("12x345"));
    editor->eTelephoneNumberExit();
    EXPECT_EQ(editor->eTelephoneNumber()->text(), "12");
    ASSERT_EQ(DialogTexts(dialogs).size(), 1);
    EXPECT_TRUE(DialogTexts(dialogs).front().startsWith("The telephone number can contain only"));
    // On a ZR674 the board keeps 16 digits.
    EXPECT_EQ(editor->eTelephoneNumber()->maxLength(), 16);
}

TEST_F(PstnPage, APeriodOfHoursIsStoredInSecondsAndShownInWholeHours)
{
    TZR640Pstn &pstn = *FPanel->CommunicatorPSTN();
    // 7 × 3600 + 1800 = 27000 seconds is shown as 7 hours. Writing the form back stores 25200
    // seconds, so the extra half hour is dropped.
    pstn.SupervisionPeriod_s = 7 * 3600 + 1800;
    pstn.PlayAfter = E_MessagePlayTrigger_Type::mptNONE;
    FPage->DataToForm();
    EXPECT_EQ(FPage->sePeriodicTestPeriod()->value(), 7);
    // "Dialing" stands for a model value of 0 and is written back as the selection trigger.
    EXPECT_TRUE(FPage->rdbDialing()->isChecked());
    EXPECT_FALSE(FPage->seDelayValue()->isVisible());
    FPage->FormToData();
    EXPECT_EQ(pstn.SupervisionPeriod_s, 7 * 3600);
    EXPECT_EQ(pstn.PlayAfter, E_MessagePlayTrigger_Type::mptSELECTION);
}

// One fault is queued for each of the three attempts, so every time the download sends the first
// block page it is refused.
TEST_F(PstnPage, AFailedBoardWriteDoesNotStartTheBoardsProgramming)
{
    // The panel refuses the first page of the board's programming, every time it is sent.
    for (int attempt = 0; attempt < 3; ++attempt) {
        sim::SSimFault fault =
            sim::SSimFault::On(sim::kWriteBlockPage, sim::SimFault::ErrorReply, 0, sim::kErrWrongPageChecksum);
        fault.payloadPrefix = QByteArray(1, char(8));
        FSim.PushFault(fault);
    }
    TypeInstallerCode();
    const size_t dialogs = FPrompt.Dialogs().size();
    QTest::mouseClick(FPage->tbtnDownloadToPstn(), Qt::LeftButton);
    // The refusal produces exactly one message box, not one per attempt.
    EXPECT_EQ(DialogTexts(dialogs).size(), 1);
    // Because the block write failed, the request that starts peripheral programming is never sent
    // to the simulated panel.
    EXPECT_EQ(FSim.RequestCount(sim::kPeripheralProgramming), 0);
    EXPECT_FALSE(WorkspaceBusy());
    EXPECT_FALSE(FFrame->gPnlProgress()->isVisible());
}

TEST_F(PstnPage, HintsShowTheirTextsNotTheirRawForm)
{
    FPage->pcTabPages()->setCurrentIndex(TFramePSTNPage::tabAddressBook);
    // A hint is short text | long text | picture; the page shows it formatted, never the
    // separators or the picture's number.
    int hints = 0;
    // The check looks at every child widget of the page that has a tooltip, counts it in the hint
    // total, and fails with the widget's name if the tooltip still contains a separator.
    const auto noRawHints = [&]() {
        for (QWidget *widget : FPage->findChildren<QWidget *>()) {
            const QString tip = widget->toolTip();
            if (tip.isEmpty())
                continue;
            ++hints;
            EXPECT_FALSE(tip.contains(QLatin1Char('|'))) << widget->objectName().toStdString() << ": " << tip.toStdString();
        }
    };
    SelectEntries({0});
    ASSERT_NE(FPage->TheFrameAbEntry(), nullptr);
    EXPECT_TRUE(FPage->TheFrameAbEntry()->eTelephoneNumber()->toolTip().contains("Telephone number"));
    noRawHints();
    FPage->pcTabPages()->setCurrentIndex(TFramePSTNPage::tabMessages);
    SelectMessage(7);
    ASSERT_NE(FPage->TheFrameMexEntry(), nullptr);
    noRawHints();
    // A positive count shows that tooltips were actually found and checked.
    EXPECT_GT(hints, 0);
}

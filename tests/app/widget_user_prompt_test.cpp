/*
 * Tests TWidgetUserPrompt, which turns TMessageDialogRequest and TPasswordKeypadRequest values
 * into real modal widgets. Each test arms WhenModal with a lambda that inspects the modal widget
 * once it appears and then answers it. The test then calls the prompt, which blocks until the
 * lambda clicks a button or presses a key, and compares the result with the mr constants. Question
 * builds a three-button confirmation with translated captions and No as default, and several tests
 * reuse it.
 */
#include "app/widget_user_prompt.h"

#include "ui/pwd_keypad.h"

#include "app_test_support.h"

#include "platform/scripted_user_prompt.h"
#include "platform/user_prompt.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// Compares the whole caption, & marker included, and returns null when no button matches.
QAbstractButton *ButtonWithText(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

TMessageDialogRequest Question()
{
    TMessageDialogRequest request;
    request.DlgType = mtConfirmation;
    request.Caption = "Confirm";
    // The ampersand and angle brackets show whether the text is taken as markup or as a shortcut
    // marker.
    request.Text = "Save & close <now>?";
    request.Buttons = mbYes | mbNo | mbCancel;
    request.DefaultButton = mbNo;
    // Captions are keyed by button, so each standard button shows its translated text.
    request.ButtonCaptions = {{mbYes, "&Ja"}, {mbNo, "&Nein"}, {mbCancel, "&Abbrechen"}};
    return request;
}

} // namespace

TEST(WidgetUserPrompt, TheBoxShowsTheTextAsItStandsWithTranslatedButtons)
{
    TWidgetUserPrompt prompt;
    WhenModal([](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Confirm");
        // The text comes back unchanged and in plain-text format, so neither & nor <now> is
        // interpreted.
        EXPECT_EQ(box->text(), "Save & close <now>?");
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        ASSERT_EQ(box->buttons().size(), 3);
        EXPECT_NE(ButtonWithText(box, "&Ja"), nullptr);
        // The default button follows request.DefaultButton, found here by its translated caption.
        EXPECT_EQ(box->defaultButton(), ButtonWithText(box, "&Nein"));
        ButtonWithText(box, "&Ja")->click();
    });
    EXPECT_EQ(prompt.MessageDialog(Question()), mrYes);
}

TEST(WidgetUserPrompt, EnterGivesTheDefaultAndEscapeTheCancelButton)
{
    TWidgetUserPrompt prompt;
    // Return activates the default button, which is No in Question.
    WhenModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Return); });
    EXPECT_EQ(prompt.MessageDialog(Question()), mrNo);

    // Esc picks Cancel when the request has a Cancel button.
    WhenModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(prompt.MessageDialog(Question()), mrCancel);

    // Without a Cancel button, Esc answers No.
    TMessageDialogRequest yesNo = Question();
    yesNo.Buttons = mbYes | mbNo;
    WhenModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(prompt.MessageDialog(yesNo), mrNo);
}

// A notice with OK alone: only its OK answers OK. Esc and the close box shut it without an
// answer, which callers that go on after OK take as Cancel.
TEST(WidgetUserPrompt, ANoticeClosedWithoutItsOkIsCancelled)
{
    TWidgetUserPrompt prompt;
    TMessageDialogRequest notice;
    notice.DlgType = mtInformation;
    notice.Caption = "Information";
    notice.Text = "Read on?";
    // Each case pairs a way of ending the box with the answer it must give.
    struct Case
    {
        const char *way;
        std::function<void(QWidget *)> close;
        int answer;
    };
    const Case cases[] = {
        {"Esc", [](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); }, mrCancel},
        {"close box", [](QWidget *modal) { modal->close(); }, mrCancel},
        {"Return", [](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Return); }, mrOk},
        {"OK", [](QWidget *modal) { qobject_cast<QMessageBox *>(modal)->buttons().first()->click(); }, mrOk},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.way);
        bool shown = false;
        WhenModal([&](QWidget *modal) {
            shown = true;
            c.close(modal);
        });
        EXPECT_EQ(prompt.MessageDialog(notice), c.answer);
        EXPECT_TRUE(shown);
        // After each case no modal widget remains, so the next case's WhenModal sees a fresh box.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box is gone";
    }
}

TEST(WidgetUserPrompt, TranslatedMessageDlgGoesThroughThePrompt)
{
    TWidgetUserPrompt prompt;
    // With the widget prompt installed, the free function TranslatedMessageDlg shows a real box.
    TUserPromptGuard guard(&prompt);
    WhenModal([](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "A & B");
        // mtError is shown with the Critical icon.
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        box->buttons().first()->click();
    });
    EXPECT_EQ(TranslatedMessageDlg(mtError, "Error", "A & B", mbOK, mbOK, nullptr), mrOk);
}

TEST(WidgetUserPrompt, TheEngineErrorDialogNamesItsKindAndTheDetail)
{
    // The engine's error box has no caption of its own and stands on the screen.
    TWidgetUserPrompt prompt;
    TMessageDialogRequest request;
    request.DlgType = mtInformation;
    request.Text = "Communication aborted\r\nCancelled at the keypad";
    // Screen placement gives the box no parent widget, as checked below.
    request.Placement = TDialogPlacement::Screen;
    WhenModal([](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        // With no caption in the request, the title is taken from the dialog type.
        EXPECT_EQ(box->windowTitle(), "Information");
        EXPECT_EQ(box->parentWidget(), nullptr);
        EXPECT_TRUE(box->text().contains("Cancelled at the keypad"));
        box->buttons().first()->click();
    });
    EXPECT_EQ(prompt.MessageDialog(request), mrOk);
}

TEST(WidgetUserPrompt, AQuestionFromAWorkerIsShownOnTheMainThread)
{
    TWidgetUserPrompt prompt;
    QThread *shownOn = nullptr;
    WhenModal([&shownOn](QWidget *modal) {
        shownOn = QThread::currentThread();
        QTest::keyClick(modal, Qt::Key_Return);
    });
    int answer = -1;
    std::atomic<bool> done = false;
    // The worker calls MessageDialog while the main thread keeps its event loop running in
    // WaitUntil, so the box can appear on the main thread and be answered there.
    std::thread worker([&]() {
        answer = prompt.MessageDialog(Question());
        done = true;
    });
    EXPECT_TRUE(WaitUntil([&done]() { return done.load(); }, 10000));
    // Joining orders the worker's write to answer before the read below.
    worker.join();
    EXPECT_EQ(answer, mrNo);
    EXPECT_EQ(shownOn, QApplication::instance()->thread());
}

TEST(WidgetUserPrompt, KeypadAnswersWriteBack)
{
    TWidgetUserPrompt prompt;
    TPasswordKeypadRequest request;
    request.Caption = "Installer code";
    request.EscapeLabel = "Press ESC Key to abort";
    request.PasswordLength = 5;
    request.ComboVisible = true;
    request.ComboItems = {{"Enabled", 1}, {"Disabled", 0}};
    request.SelectedComboIndex = 0;
    WhenModal([](QWidget *modal) {
        auto *keypad = qobject_cast<TFormPwdKeypad *>(modal);
        ASSERT_NE(keypad, nullptr);
        EXPECT_EQ(keypad->windowTitle(), "Installer code");
        EXPECT_TRUE(keypad->ComboVisible());
        EXPECT_EQ(keypad->PasswordEdit()->echoMode(), QLineEdit::Password);
        keypad->SelectComboItem(1);
        // Seven digits are typed but PasswordLength is 5, so "5432109" is kept as "54321".
        QTest::keyClicks(keypad->PasswordEdit(), "5432109");
        keypad->OkButton()->click();
    });
    EXPECT_EQ(prompt.PasswordKeypad(request), mrOk);
    EXPECT_EQ(request.PasswordValue, "54321");
    // The combo choice is written back to the request as well.
    EXPECT_EQ(request.SelectedComboIndex, 1);

    // Setting a marker value first lets the check below see whether a cancelled keypad wrote
    // anything.
    request.PasswordValue = "99";
    WhenModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(prompt.PasswordKeypad(request), mrCancel);
    EXPECT_EQ(request.PasswordValue, "99") << "a cancelled keypad leaves the request as it was";
}

TEST(WidgetUserPrompt, BusyCursorFollowsTheFlag)
{
    TWidgetUserPrompt prompt;
    int changes = 0;
    QObject::connect(&prompt, &TWidgetUserPrompt::BusyChanged, [&changes]() { ++changes; });
    prompt.SetBusy(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // A second true does not stack another cursor or signal again: one false clears the override,
    // and only two changes are counted, one on and one off.
    prompt.SetBusy(true);
    prompt.SetBusy(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(changes, 2);
}

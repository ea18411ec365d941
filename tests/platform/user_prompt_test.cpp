/*
 * Tests that TranslatedMessageDlg hands a dialog request to whichever prompt a TUserPromptGuard
 * installs, with button captions looked up through a TlanguageMngr. Each test builds a
 * TScriptedUserPrompt, installs it with a guard, queues the answers it should give, calls the
 * code, then inspects the requests the prompt recorded. The language files are written into a
 * temporary directory before the manager is built from that directory. Further tests check the
 * fixed button names and results, and how the scripted keypad bounds its answers.
 */
#include "platform/language_mngr.h"
#include "platform/scripted_user_prompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace halvec;

namespace {

// Creates root/name/name.ln1 with three leading bytes before text. ASSERT_TRUE in a void helper
// returns only from the helper, so a failed mkpath or open stops the write but not the calling
// test.
void WriteLanguage(const QString &root, const QString &name, const QByteArray &text)
{
    ASSERT_TRUE(QDir(root).mkpath(name));
    QFile f(root + '/' + name + '/' + name + ".ln1");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF" + text);
}

} // namespace

TEST(TranslatedMessageDlg, ButtonsAreTranslatedAndTheTextStaysAsItIs)
{
    QTemporaryDir dir;
    WriteLanguage(dir.path(), "ENGLISH", "1=Yes\n2=No\n3=OK\n4=Cancel\n");
    WriteLanguage(dir.path(), "DEUTSCH", "1=Ja\n2=Nein\n3=OK\n");
    // With the files above, the expected captions come from DEUTSCH, and an entry DEUTSCH lacks
    // (4) falls back to the ENGLISH name.
    TlanguageMngr lm(dir.path(), "ENGLISH", "DEUTSCH", "ln1", "");

    TScriptedUserPrompt prompt;
    TUserPromptGuard guard(&prompt);
    // Only one answer is queued, so the later mbCancel dialog in this test gets none; its result
    // is not checked.
    prompt.QueueDialogAnswer(mrNo);

    // The ampersand in the text shows that the text passes through unescaped, while the button
    // captions gain a leading & accelerator.
    const int result = TranslatedMessageDlg(mtConfirmation, "Confirm", "Save & close?", mbYes | mbNo, mbNo, &lm);
    EXPECT_EQ(result, mrNo);
    ASSERT_EQ(prompt.Dialogs().size(), 1u);
    const TMessageDialogRequest &asked = prompt.Dialogs().front();
    EXPECT_EQ(asked.DlgType, mtConfirmation);
    EXPECT_EQ(asked.Caption, QStringLiteral("Confirm"));
    EXPECT_EQ(asked.Text, QStringLiteral("Save & close?"));
    EXPECT_EQ(asked.Buttons, mbYes | mbNo);
    EXPECT_EQ(asked.DefaultButton, mbNo);
    // The call passes no placement, and the request records MainWindow.
    EXPECT_EQ(asked.Placement, TDialogPlacement::MainWindow);
    // Only the buttons asked for get captions, each the DEUTSCH entry with an accelerator mark.
    const QMap<TMsgDlgBtn, QString> captions{{mbYes, "&Ja"}, {mbNo, "&Nein"}};
    EXPECT_EQ(asked.ButtonCaptions, captions);

    // A button the active language lacks shows the English name between the missing-text marks.
    TranslatedMessageDlg(mtWarning, "", "", mbCancel, mbCancel, &lm);
    EXPECT_EQ(prompt.Dialogs().back().ButtonCaptions.value(mbCancel), QStringLiteral("&#Cancel#"));
}

TEST(TranslatedMessageDlg, WithoutAManagerThePlatformCaptionsStay)
{
    TScriptedUserPrompt prompt;
    TUserPromptGuard guard(&prompt);
    prompt.QueueDialogAnswer(mrOk);
    // With a null manager no captions are filled in, so the prompt keeps its own button texts.
    EXPECT_EQ(TranslatedMessageDlg(mtInformation, "Info", "Done", mbOK, mbOK, nullptr), mrOk);
    EXPECT_TRUE(prompt.Dialogs().front().ButtonCaptions.isEmpty());
}

TEST(TranslatedMessageDlg, NoPromptAndNoAnswerConfirmNothing)
{
    {
        // A guard holding nullptr leaves no prompt for this block, and the call returns mrNone
        // rather than the default button mbNo.
        TUserPromptGuard none(nullptr);
        EXPECT_EQ(TranslatedMessageDlg(mtConfirmation, "", "Delete?", mbYes | mbNo, mbNo, nullptr), mrNone);
    }
    TScriptedUserPrompt prompt;
    TUserPromptGuard guard(&prompt);
    // A scripted prompt with an empty answer queue also yields mrNone.
    EXPECT_EQ(TranslatedMessageDlg(mtConfirmation, "", "Delete?", mbYes | mbNo, mbNo, nullptr), mrNone);
}

TEST(MsgDlgButtons, NamesAndResults)
{
    struct Case
    {
        TMsgDlgBtn button;
        const char *name;
        int result;
    };
    const Case cases[] = {{mbYes, "Yes", 6}, {mbNo, "No", 7}, {mbOK, "OK", 1}, {mbCancel, "Cancel", 2},
                          {mbYesToAll, "Yes to All", 14}, {mbClose, "Close", 8}};
    for (const Case &c : cases) {
        EXPECT_EQ(MsgDlgButtonName(c.button), QString::fromLatin1(c.name));
        EXPECT_EQ(MsgDlgButtonResult(c.button), c.result) << c.name;
    }
}

TEST(ScriptedUserPrompt, KeypadAnswersAreBoundedLikeTheRealKeypad)
{
    TScriptedUserPrompt prompt;
    // The queued answer gives a result, seven typed digits and combo index 5, both beyond what the
    // request below allows.
    prompt.QueueKeypadAnswer({mrOk, "1234567", 5});
    TPasswordKeypadRequest request;
    request.Caption = "Enter Installer Password";
    request.PasswordLength = 5;
    request.ComboItems = {{"Enabled", 1}, {"Disabled", 0}};
    EXPECT_EQ(prompt.PasswordKeypad(request), mrOk);
    // The typed text is cut to PasswordLength, 5, so 1234567 becomes 12345.
    EXPECT_EQ(request.PasswordValue, QStringLiteral("12345"));
    EXPECT_EQ(request.SelectedComboIndex, -1); // index 5 does not exist: selection unchanged
    EXPECT_EQ(prompt.Keypads().front().Caption, QStringLiteral("Enter Installer Password"));

    TPasswordKeypadRequest second;
    // With the queue empty the keypad answers mrCancel and leaves the password empty.
    EXPECT_EQ(prompt.PasswordKeypad(second), mrCancel);
    EXPECT_TRUE(second.PasswordValue.isEmpty());
}

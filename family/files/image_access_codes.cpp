/*
 * Asks, through the user prompt, what to do with the present accounts whose access codes the
 * program does not know, then builds the programming image. AskImageAccessCodes collects those
 * accounts and puts a three-way question. On Yes it asks each code with AskCode, which repeats the
 * keypad until five digits are typed or the user stops. All typed codes are held back and applied
 * together. BuildImageAskingAccessCodes turns the answer into the builder's policy for unknown
 * codes.
 */
#include "family/files/image_access_codes.h"

#include "family/application_core.h"
#include "family/zr_panel.h"
#include "family/zr_panel_parts.h"

#include "platform/language_mngr.h"
#include "platform/user_prompt.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace zrc {

namespace {

constexpr int kCodeLength = 5;

// English without a core, as in tools and tests that build models alone.
QString Tr(const char *english)
{
    const TZRCCore *core = TZRCCore::Instance();
    // Without a core the English text is returned untranslated.
    return core ? core->langMngr().CaricaStringa(english) : QString::fromUtf8(english);
}

bool ValidCode(const QString &code)
{
    // A code needs exactly five characters, each in '0' to '9': "01234" passes; "1234" and "12a45"
    // fail.
    if (code.size() != kCodeLength)
        return false;
    for (const QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The code of one account from the keypad, asked again while it is not five digits; false
// when the user stops.
bool AskCode(halvec::IUserPrompt &prompt, const TZRPanelUser &account, QString &code)
{
    // Loops until a valid code is typed or the user stops, in either dialog.
    for (;;) {
        halvec::TPasswordKeypadRequest request;
        request.Caption = Tr(halvec::EnglishText("Access code of")) + QLatin1Char(' ') + account.name();
        request.EscapeLabel = Tr(halvec::EnglishText("Press ESC Key to abort"));
        request.PasswordLength = kCodeLength;
        request.PasswordChar = QLatin1Char('*');
        // Escape or any other result besides OK ends the questioning as a stop.
        if (prompt.PasswordKeypad(request) != halvec::mrOk)
            return false;
        if (ValidCode(request.PasswordValue)) {
            code = request.PasswordValue;
            return true;
        }
        halvec::TMessageDialogRequest wrong;
        wrong.DlgType = halvec::mtError;
        wrong.Text = Tr(halvec::EnglishText("An access code is five digits."));
        wrong.Buttons = halvec::mbOK;
        wrong.DefaultButton = halvec::mbOK;
        // OK on the error box goes back to the keypad; closing it with no button (mrNone) counts
        // as a stop.
        if (prompt.MessageDialog(wrong) == halvec::mrNone)
            return false;
    }
}

} // namespace

TImageAccessCodesAnswer AskImageAccessCodes(TZRPanel &panel)
{
    const std::vector<TZRPanelUser *> unknown = AccountsWithUnknownAccessCodes(panel);
    // When every code is known, the user is never asked.
    if (unknown.empty())
        return TImageAccessCodesAnswer::AllKnown;
    halvec::IUserPrompt *prompt = halvec::UserPrompt();
    // With no prompt there is no one to ask, so nothing is typed and the factory codes are not
    // chosen either.
    if (!prompt)
        return TImageAccessCodesAnswer::Cancelled;

    QStringList names;
    for (const TZRPanelUser *account : unknown)
        names << account->name();
    halvec::TMessageDialogRequest question;
    question.DlgType = halvec::mtConfirmation;
    question.Text = Tr(halvec::EnglishText("The access codes of these accounts are not known to the program:")) +
                    QLatin1Char('\n') + names.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
                    Tr(halvec::EnglishText("A panel loaded from this file without their codes gets the factory codes.")) +
                    QLatin1Char('\n') +
                    Tr(halvec::EnglishText("Type their codes now, or put the factory codes in the file?"));
    question.Buttons = halvec::mbYes | halvec::mbNo | halvec::mbCancel;
    question.DefaultButton = halvec::mbYes;
    question.ButtonCaptions[halvec::mbYes] = Tr(halvec::EnglishText("&Type the codes"));
    question.ButtonCaptions[halvec::mbNo] = Tr(halvec::EnglishText("Use the &factory codes"));
    question.ButtonCaptions[halvec::mbCancel] = Tr(halvec::EnglishText("&Cancel"));
    // Yes goes on to typing, No chooses the factory codes, and Cancel or closing the box counts as
    // Cancelled.
    switch (prompt->MessageDialog(question)) {
    case halvec::mrYes: break;
    case halvec::mrNo: return TImageAccessCodesAnswer::FactoryCodes;
    default: return TImageAccessCodesAnswer::Cancelled;
    }

    // Codes are collected here and applied only at 397. Stopping at the third account therefore
    // leaves the first two unchanged.
    std::vector<std::pair<TZRPanelUser *, QString>> typed;
    for (TZRPanelUser *account : unknown) {
        QString code;
        if (!AskCode(*prompt, *account, code))
            return TImageAccessCodesAnswer::Cancelled;
        typed.emplace_back(account, code);
    }
    for (auto &[account, code] : typed)
        account->SetAccessCode(code);
    return TImageAccessCodesAnswer::Typed;
}

bool BuildImageAskingAccessCodes(TZR652ProgFile &image, TZRPanel &panel)
{
    const TImageAccessCodesAnswer answer = AskImageAccessCodes(panel);
    // Only FactoryCodes selects UseFactoryCodes. Cancelled is not checked here: it reaches the
    // builder with Refuse, exactly as AllKnown and Typed do.
    return image.BuildFromPanel(&panel, answer == TImageAccessCodesAnswer::FactoryCodes
                                            ? TUnknownAccessCodes::UseFactoryCodes
                                            : TUnknownAccessCodes::Refuse);
}

} // namespace zrc

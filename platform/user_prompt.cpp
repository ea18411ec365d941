/*
 * Holds the process-wide prompt pointer and the table that ties each message-box button to its
 * English name and modal result. TranslatedMessageDlg builds a request from its arguments and the
 * table, then hands it to whatever prompt is installed at that moment.
 */
#include "platform/user_prompt.h"

#include "platform/language_mngr.h"

#include <array>
#include <atomic>

namespace halvec {

namespace {

// Atomic, so that installing and reading the pointer from different threads does not race. The
// pointer is only borrowed; it is never deleted here.
std::atomic<IUserPrompt *> gUserPrompt{nullptr};

struct ButtonInfo
{
    TMsgDlgBtn Button;
    const char *Name;
    int Result;
};

// Written with EnglishText so that the button names are collected into the English file.
const std::array<ButtonInfo, 12> kButtons{{
    {mbYes, EnglishText("Yes"), mrYes},
    {mbNo, EnglishText("No"), mrNo},
    {mbOK, EnglishText("OK"), mrOk},
    {mbCancel, EnglishText("Cancel"), mrCancel},
    {mbAbort, EnglishText("Abort"), mrAbort},
    {mbRetry, EnglishText("Retry"), mrRetry},
    {mbIgnore, EnglishText("Ignore"), mrIgnore},
    {mbAll, EnglishText("All"), mrAll},
    {mbNoToAll, EnglishText("No to All"), mrNoToAll},
    {mbYesToAll, EnglishText("Yes to All"), mrYesToAll},
    {mbHelp, EnglishText("Help"), mrHelp},
    {mbClose, EnglishText("Close"), mrClose},
}};

} // namespace

// A value that is not exactly one table entry, such as mbYes|mbNo cast to TMsgDlgBtn, matches
// nothing and gives an empty name.
QString MsgDlgButtonName(TMsgDlgBtn button)
{
    for (const ButtonInfo &info : kButtons) {
        if (info.Button == button)
            return QString::fromLatin1(info.Name);
    }
    return QString();
}

// As with the name, a value that is not in the table gives mrNone.
int MsgDlgButtonResult(TMsgDlgBtn button)
{
    for (const ButtonInfo &info : kButtons) {
        if (info.Button == button)
            return info.Result;
    }
    return mrNone;
}

void SetUserPrompt(IUserPrompt *prompt)
{
    gUserPrompt.store(prompt);
}

IUserPrompt *UserPrompt()
{
    return gUserPrompt.load();
}

int TranslatedMessageDlg(TMsgDlgType dlgType, const QString &caption, const QString &msg, TMsgDlgButtons buttons,
                         TMsgDlgBtn defaultButton, const TlanguageMngr *langMngr)
{
    TMessageDialogRequest request;
    request.DlgType = dlgType;
    request.Caption = caption;
    request.Text = msg;
    request.Buttons = buttons;
    request.DefaultButton = defaultButton;
    request.Placement = TDialogPlacement::MainWindow;
    if (langMngr) {
        // Only the buttons in the set get a caption. For example, mbYes|mbNo gives two entries:
        // "&" plus CaricaStringa("Yes"), and "&" plus CaricaStringa("No").
        for (const ButtonInfo &info : kButtons) {
            if (buttons.testFlag(info.Button))
                request.ButtonCaptions.insert(info.Button,
                                              QLatin1Char('&') + langMngr->CaricaStringa(QString::fromLatin1(info.Name)));
        }
    }
    IUserPrompt *prompt = UserPrompt();
    // Without an installed prompt the dialog is not shown and mrNone comes back.
    return prompt ? prompt->MessageDialog(request) : mrNone;
}

} // namespace halvec

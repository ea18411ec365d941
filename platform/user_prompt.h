#pragma once

// The few questions the core asks the user: the modal message box, the installer-password
// keypad and the busy cursor. The core only describes the question; the application answers
// it with widgets (on the main thread) and tests with a scripted prompt. Nothing here needs
// a screen.

#include <QFlags>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace halvec {

class TlanguageMngr;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn {
    mbYes = 0x0001,
    mbNo = 0x0002,
    mbOK = 0x0004,
    mbCancel = 0x0008,
    mbAbort = 0x0010,
    mbRetry = 0x0020,
    mbIgnore = 0x0040,
    mbAll = 0x0080,
    mbNoToAll = 0x0100,
    mbYesToAll = 0x0200,
    mbHelp = 0x0400,
    mbClose = 0x0800,
};
Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

// Modal results, as the callers compare them.
enum TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8,
    mrHelp = 9,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14,
};

// The English name of a button, as the language files hold it ("Yes", "OK", "No to All").
QString MsgDlgButtonName(TMsgDlgBtn button);
// The modal result the button gives.
int MsgDlgButtonResult(TMsgDlgBtn button);

enum class TDialogPlacement { MainWindow, Screen };

struct TMessageDialogRequest
{
    TMsgDlgType DlgType = mtInformation;
    QString Caption;
    // Shown exactly as it stands: an "&" is a character here, never a mnemonic marker.
    QString Text;
    TMsgDlgButtons Buttons = mbOK;
    TMsgDlgBtn DefaultButton = mbOK;
    // Captions of the buttons that the platform must not label itself; an "&" marks the
    // mnemonic letter. Empty: the platform's own captions.
    QMap<TMsgDlgBtn, QString> ButtonCaptions;
    TDialogPlacement Placement = TDialogPlacement::MainWindow;
};

struct TKeypadComboItem
{
    QString Text;
    QVariant Object;
};

// The password keypad: a masked edit of PasswordLength characters echoed as PasswordChar, an
// optional combo row and a hint line. The answer is written back into PasswordValue and
// SelectedComboIndex when the result is mrOk.
struct TPasswordKeypadRequest
{
    QString Caption;
    QString EscapeLabel;
    int PasswordLength = 5;
    QChar PasswordChar = QLatin1Char('*');
    QString PasswordMask;
    QString PasswordValue;
    bool ComboVisible = false;
    QList<TKeypadComboItem> ComboItems;
    int SelectedComboIndex = -1;
};

class IUserPrompt
{
public:
    virtual ~IUserPrompt() = default;
    // Shows the message box modally; the modal result of the button pressed (mrNone when the
    // box could not be shown). Esc and the close box give the box's Cancel, No or Close button,
    // the first it has; a box without one (OK alone) is closed by them with mrCancel, never
    // with its OK.
    virtual int MessageDialog(const TMessageDialogRequest &request) = 0;
    // Shows the keypad modally; mrOk or mrCancel.
    virtual int PasswordKeypad(TPasswordKeypadRequest &request) = 0;
    // Busy (hourglass) or default cursor over the main window.
    virtual void SetBusy(bool busy) = 0;
};

// The prompt the core uses; the application installs its own at start, before any panel is
// touched. Without one every question is answered mrNone (nothing is confirmed).
void SetUserPrompt(IUserPrompt *prompt);
IUserPrompt *UserPrompt();

// The program's translated message box. With a language manager every button's caption is
// "&" followed by the translation of its English name; without one the platform's captions
// stay. Returns the modal result of the button pressed.
int TranslatedMessageDlg(TMsgDlgType dlgType, const QString &caption, const QString &msg, TMsgDlgButtons buttons,
                         TMsgDlgBtn defaultButton, const TlanguageMngr *langMngr);

} // namespace halvec

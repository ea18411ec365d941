/*
 * Answers halvec's IUserPrompt with widgets. Each public call goes through OnMainThread, which
 * runs the work directly on this object's thread or else blocks the caller until the main thread
 * hands back the result. A message request becomes a TMessageBox whose buttons carry their
 * TMsgDlgBtn in a dynamic property, so the clicked button maps back to the request's button; a box
 * closed without a click gives mrCancel. FBusy links all three paths: SetBusy pushes a wait
 * cursor, and each dialog pushes an arrow cursor over it while it waits, then pops it.
 */
#include "app/widget_user_prompt.h"

#include "ui/app_text.h"
#include "ui/pwd_keypad.h"

#include "platform/language_mngr.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <array>

namespace zrc {

using namespace halvec;

namespace {

// Pairs one halvec button with the Qt standard button used when the request gives no caption, and
// with the role used when it does.
struct ButtonRole
{
    TMsgDlgBtn Button;
    QMessageBox::StandardButton Standard;
    QMessageBox::ButtonRole Role;
};

// In the order the buttons stand in the box.
const std::array<ButtonRole, 12> kButtonRoles{{
    {mbYes, QMessageBox::Yes, QMessageBox::YesRole},
    {mbNo, QMessageBox::No, QMessageBox::NoRole},
    {mbOK, QMessageBox::Ok, QMessageBox::AcceptRole},
    {mbCancel, QMessageBox::Cancel, QMessageBox::RejectRole},
    {mbAbort, QMessageBox::Abort, QMessageBox::RejectRole},
    {mbRetry, QMessageBox::Retry, QMessageBox::AcceptRole},
    {mbIgnore, QMessageBox::Ignore, QMessageBox::AcceptRole},
    {mbAll, QMessageBox::YesToAll, QMessageBox::YesRole},
    {mbNoToAll, QMessageBox::NoToAll, QMessageBox::NoRole},
    {mbYesToAll, QMessageBox::YesToAll, QMessageBox::YesRole},
    {mbHelp, QMessageBox::Help, QMessageBox::HelpRole},
    {mbClose, QMessageBox::Close, QMessageBox::RejectRole},
}};

// Esc and the window's close box answer with the first of these the box has. A box with none
// of them (OK alone, say) is closed by them without an answer, which is Cancel: closing a
// notice must not be taken for its OK, since some go on only after OK.
const std::array<TMsgDlgBtn, 3> kEscapeOrder{{mbCancel, mbNo, mbClose}};

// A message box that Esc and the close box shut without pressing a button when it has no
// escape answer (QMessageBox would press its only button).
class TMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;
    // Set by CreateMessageBox to true when one of kEscapeOrder's buttons is in the box.
    bool EscapeAnswers = false;

protected:
    // With no escape answer, Esc rejects and leaves clickedButton null, which ShowMessageDialog
    // turns into mrCancel.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!EscapeAnswers && event->matches(QKeySequence::Cancel)) {
            reject();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    // Goes straight to QDialog's handling, skipping QMessageBox's, which would pick a button for
    // the unanswered box.
    void closeEvent(QCloseEvent *event) override
    {
        if (!EscapeAnswers && !clickedButton()) {
            QDialog::closeEvent(event);
            return;
        }
        QMessageBox::closeEvent(event);
    }
};

// Each button stores its TMsgDlgBtn as an int under this name. The escape search and the result
// mapping both read it back.
const char *const kButtonProperty = "zrcDialogButton";

QMessageBox::Icon IconOf(TMsgDlgType dlgType)
{
    switch (dlgType) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtCustom: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

// Runs call on context's thread. From another thread, the caller blocks on a
// BlockingQueuedConnection until call returns, which keeps the captured references to result and
// call valid. Result must be default-constructible, which is why SetBusy's lambda returns 0. The
// context's thread must be free to run its event loop, or the caller waits for good.
template <typename Call>
auto OnMainThread(QObject *context, Call call)
{
    using Result = decltype(call());
    if (QThread::currentThread() == context->thread())
        return call();
    Result result{};
    QMetaObject::invokeMethod(
        context, [&result, &call]() { result = call(); }, Qt::BlockingQueuedConnection);
    return result;
}

} // namespace

// mtCustom and any other type get the application's display name.
QString DefaultDialogCaption(TMsgDlgType dlgType)
{
    switch (dlgType) {
    case mtWarning: return CaricaStringa("Warning");
    case mtError: return CaricaStringa("Error");
    case mtInformation: return CaricaStringa("Information");
    case mtConfirmation: return CaricaStringa("Confirm");
    case mtCustom: break;
    }
    return QApplication::applicationDisplayName();
}

TWidgetUserPrompt::TWidgetUserPrompt(QObject *parent) : QObject(parent) {}

// A wait cursor still pushed by SetBusy is popped so it does not outlive the prompt.
TWidgetUserPrompt::~TWidgetUserPrompt()
{
    if (FBusy)
        QApplication::restoreOverrideCursor();
}

// Adds only the buttons set in request.Buttons, in kButtonRoles order, and a caption in
// ButtonCaptions replaces the standard text. For example, Buttons = OK|Cancel gives Cancel as the
// escape button and EscapeAnswers true. OK alone matches no escape candidate, so EscapeAnswers
// stays false and Esc closes without an answer.
QWidget *TWidgetUserPrompt::CreateMessageBox(const TMessageDialogRequest &request, QWidget *parent) const
{
    const QString caption = request.Caption.isEmpty() ? DefaultDialogCaption(request.DlgType) : request.Caption;
    auto *box = new TMessageBox(IconOf(request.DlgType), caption, request.Text, QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("TranslatedMessageDlg"));
    // The text is shown as it stands: "&" and "<" are characters, never markup.
    box->setTextFormat(Qt::PlainText);
    QAbstractButton *escape = nullptr;
    for (const ButtonRole &role : kButtonRoles) {
        if (!request.Buttons.testFlag(role.Button))
            continue;
        QPushButton *button = nullptr;
        const auto caption = request.ButtonCaptions.constFind(role.Button);
        if (caption != request.ButtonCaptions.constEnd())
            button = box->addButton(*caption, role.Role);
        else
            button = box->addButton(role.Standard);
        button->setProperty(kButtonProperty, static_cast<int>(role.Button));
        if (role.Button == request.DefaultButton)
            box->setDefaultButton(button);
    }
    // The outer loop is kEscapeOrder, so a box holding both No and Cancel always takes Cancel,
    // whatever order the buttons stand in.
    for (TMsgDlgBtn candidate : kEscapeOrder) {
        for (QAbstractButton *button : box->buttons()) {
            if (button->property(kButtonProperty).toInt() == candidate) {
                escape = button;
                break;
            }
        }
        if (escape)
            break;
    }
    if (escape)
        box->setEscapeButton(escape);
    box->EscapeAnswers = escape != nullptr;
    return box;
}

int TWidgetUserPrompt::MessageDialog(const TMessageDialogRequest &request)
{
    return OnMainThread(this, [this, &request]() { return ShowMessageDialog(request); });
}

int TWidgetUserPrompt::ShowMessageDialog(const TMessageDialogRequest &request)
{
    // Any other placement, or a main window already destroyed (the QPointer is then null), shows
    // the box without a parent.
    QWidget *parent = request.Placement == TDialogPlacement::MainWindow ? FMainWindow.data() : nullptr;
    auto *box = static_cast<QMessageBox *>(CreateMessageBox(request, parent));
    // The box is deleted explicitly below, after clickedButton is read, so it must not delete
    // itself when it closes.
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    // The busy cursor must not hide that the program waits for an answer.
    const bool busy = FBusy;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    box->exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    QAbstractButton *clicked = box->clickedButton();
    const int result = clicked ? MsgDlgButtonResult(static_cast<TMsgDlgBtn>(clicked->property(kButtonProperty).toInt()))
                               : mrCancel;
    delete box;
    return result;
}

// The request is written back only when the keypad is accepted.
int TWidgetUserPrompt::PasswordKeypad(TPasswordKeypadRequest &request)
{
    return OnMainThread(this, [this, &request]() { return ShowPasswordKeypad(request); });
}

int TWidgetUserPrompt::ShowPasswordKeypad(TPasswordKeypadRequest &request)
{
    TFormPwdKeypad keypad(FMainWindow.data());
    keypad.setWindowTitle(request.Caption);
    keypad.SetPasswordMask(request.PasswordMask);
    keypad.SetPasswordLength(request.PasswordLength);
    keypad.SetPasswordChar(request.PasswordChar);
    keypad.SetPasswordValue(request.PasswordValue);
    keypad.SetEscapeLabel(request.EscapeLabel);
    for (const TKeypadComboItem &item : request.ComboItems)
        keypad.AddItemToCombo(item.Text, item.Object);
    keypad.SelectComboItem(request.SelectedComboIndex);
    keypad.SetComboVisible(request.ComboVisible);
    const bool busy = FBusy;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int answer = keypad.exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    // When the keypad is cancelled, PasswordValue and SelectedComboIndex keep the values the
    // caller passed in.
    if (answer != QDialog::Accepted)
        return mrCancel;
    request.PasswordValue = keypad.PasswordValue();
    request.SelectedComboIndex = keypad.GetSelectedComboItemIndex();
    return mrOk;
}

// A call with the current value does nothing, so cursor pushes and pops stay paired and
// BusyChanged fires only on a real change.
void TWidgetUserPrompt::SetBusy(bool busy)
{
    OnMainThread(this, [this, busy]() {
        if (busy != FBusy) {
            FBusy = busy;
            if (busy)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            else
                QApplication::restoreOverrideCursor();
            emit BusyChanged(busy);
        }
        return 0;
    });
}

} // namespace zrc

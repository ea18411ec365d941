#pragma once

// The prompt interface of the core answered with widgets: message boxes with the program's
// translated button captions, the code keypad, and the busy cursor. Questions asked from a
// worker thread are carried over to the main thread, which alone may show widgets.

#include "platform/user_prompt.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace zrc {

class TWidgetUserPrompt : public QObject, public halvec::IUserPrompt
{
    Q_OBJECT

public:
    explicit TWidgetUserPrompt(QObject *parent = nullptr);
    ~TWidgetUserPrompt() override;

    // Boxes placed on the main window are centred on it.
    void SetMainWindow(QWidget *mainWindow) { FMainWindow = mainWindow; }

    int MessageDialog(const halvec::TMessageDialogRequest &request) override;
    int PasswordKeypad(halvec::TPasswordKeypadRequest &request) override;
    void SetBusy(bool busy) override;
    bool Busy() const { return FBusy; }

    // The box a request makes, not yet shown (screenshots and tests look at it).
    QWidget *CreateMessageBox(const halvec::TMessageDialogRequest &request, QWidget *parent) const;

signals:
    void BusyChanged(bool busy);

private:
    int ShowMessageDialog(const halvec::TMessageDialogRequest &request);
    int ShowPasswordKeypad(halvec::TPasswordKeypadRequest &request);

    QPointer<QWidget> FMainWindow;
    bool FBusy = false;
};

// The caption a box gets when its request has none: the kind of the box, translated.
QString DefaultDialogCaption(halvec::TMsgDlgType dlgType);

} // namespace zrc

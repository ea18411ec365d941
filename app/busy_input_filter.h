#pragma once

// Keeps the user's input away from a window while the program is busy. Long operations keep
// the window painting and their progress moving by processing pending events; without this
// filter a click or a key handled meanwhile would act on the window in the middle of the
// operation (switch the installation being saved, close a tab, start a second transfer).
//
// The filter reads the busy test at each event, so whatever sets the busy flag (a file
// operation of the main window, a transfer of a page) keeps the window still, with no
// notice needed. Dialogs the operation opens are windows of their own and stay live; a widget
// inside the window that must stay live while busy (a stop button of a transfer) carries the
// property kLiveWhileBusy set to true, which covers its children too.

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace zrc {

class TBusyInputFilter : public QObject
{
    Q_OBJECT

public:
    static constexpr char kLiveWhileBusy[] = "zrcLiveWhileBusy";

    // Installs itself on the application for window; busy tells whether input is held back.
    TBusyInputFilter(QWidget *window, std::function<bool()> busy);
    ~TBusyInputFilter() override;

    // Whether the event is user input meant for a widget of the window.
    bool HoldsBack(QObject *receiver, const QEvent *event) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool InWindow(QObject *receiver) const;

    QPointer<QWidget> FWindow;
    std::function<bool()> FBusy;
};

} // namespace zrc

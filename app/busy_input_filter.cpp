/*
 * Holds back user input aimed at one window while a busy test passes. The filter is installed on
 * the application, so it sees each event before its receiver does. eventFilter asks HoldsBack,
 * which needs an input event type, a busy function that returns true, and a receiver that InWindow
 * places in the window. A held-back event is consumed; a drag is also ignored, so the cursor shows
 * that nothing can be dropped.
 */
#include "app/busy_input_filter.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QShortcut>
#include <QWidget>

namespace zrc {

namespace {

// These are the types treated as user input, drag and drop included; paint, timer and other events
// pass even while busy.
bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return true;
    default: return false;
    }
}

bool LiveWhileBusy(const QWidget *widget)
{
    // Walks up from the widget but stops before its window, so the property is read on the widget
    // and its ancestors below the window only.
    for (; widget && !widget->isWindow(); widget = widget->parentWidget())
        if (widget->property(TBusyInputFilter::kLiveWhileBusy).toBool())
            return true;
    return false;
}

} // namespace

TBusyInputFilter::TBusyInputFilter(QWidget *window, std::function<bool()> busy)
    : QObject(window), FWindow(window), FBusy(std::move(busy))
{
    // Installed on the application rather than on the window, because events go straight to the
    // child widget under the cursor or with focus.
    qApp->installEventFilter(this);
}

TBusyInputFilter::~TBusyInputFilter()
{
    // The application object may already be gone when this filter is destroyed.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool TBusyInputFilter::InWindow(QObject *receiver) const
{
    if (!FWindow || !receiver)
        return false;
    const auto inside = [this](QObject *object) {
        auto *widget = qobject_cast<QWidget *>(object);
        return widget && widget->window() == FWindow && !LiveWhileBusy(widget);
    };
    if (inside(receiver))
        return true;
    // Shortcuts reach the action or the shortcut object, not a widget.
    if (auto *action = qobject_cast<QAction *>(receiver)) {
        // An action counts as inside when any widget it is added to is inside, or else when its
        // parent is.
        for (QObject *associated : action->associatedObjects())
            if (inside(associated))
                return true;
        return inside(action->parent());
    }
    if (auto *shortcut = qobject_cast<QShortcut *>(receiver))
        return inside(shortcut->parent());
    return false;
}

bool TBusyInputFilter::HoldsBack(QObject *receiver, const QEvent *event) const
{
    // The type test comes first, so the busy function runs only for input events.
    return IsUserInput(event->type()) && FBusy && FBusy() && InWindow(receiver);
}

bool TBusyInputFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (!HoldsBack(watched, event))
        return false;
    // A drag over the busy window shows that nothing can be dropped.
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop)
        static_cast<QDropEvent *>(event)->ignore();
    else
        event->accept();
    return true;
}

} // namespace zrc

/*
 * Shows tool tips with the program's own hide timeout through one application-wide event filter,
 * while TConsoleStyle supplies the matching wake-up delay.
 */
#include "ui/balloon_hint.h"

#include <QApplication>
#include <QHelpEvent>
#include <QStyleFactory>
#include <QToolTip>
#include <QWidget>

namespace zrc {

TBalloonHint &TBalloonHint::Instance()
{
    static TBalloonHint *instance = new TBalloonHint();
    return *instance;
}

void TBalloonHint::SetHideTimeout(int ms)
{
    FHideTimeout = qMax(0, ms);
    // Example: 2000 ms hides after 2000 and waits 500 before showing; a negative value is clamped
    // to 0, which selects the 5000 ms delay.
    FShowDelay = FHideTimeout == 0 ? 5000 : FHideTimeout / 4;
}

void TBalloonHint::Install()
{
    if (FInstalled || !qApp)
        return;
    qApp->installEventFilter(this);
    FInstalled = true;
}

bool TBalloonHint::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // A hide timeout of 0 leaves the tip event to Qt's default handling.
    if (!widget || widget->toolTip().isEmpty() || FHideTimeout <= 0)
        return false;
    const auto *help = static_cast<QHelpEvent *>(event);
    QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), FHideTimeout);
    // Returning true stops Qt from showing its own tip for the same event.
    return true;
}

TConsoleStyle::TConsoleStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int TConsoleStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                             QStyleHintReturn *returnData) const
{
    if (hint == SH_ToolTip_WakeUpDelay)
        return TBalloonHint::Instance().ShowDelay();
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace zrc

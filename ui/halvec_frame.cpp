#include "ui/halvec_frame.h"

#include <QHideEvent>
#include <QShowEvent>

namespace zrc {

THalvecFrame::THalvecFrame(QWidget *parent) : QFrame(parent)
{
    resize(kDesignWidth, kDesignHeight);
}

void THalvecFrame::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // A window minimised or restored by the desktop does not change what the frame shows.
    if (!event->spontaneous())
        emit OnShow();
}

void THalvecFrame::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    if (!event->spontaneous())
        emit OnHide();
}

} // namespace zrc

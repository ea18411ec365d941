/*
 * Builds the small controls the configuration pages share. Each is made through NewNamedControl,
 * so it has its object name, and then gets one setting: an auto-raised 32x32 icon button, a line
 * edit with a length cap, or a spin box whose text can't be typed into.
 */
#include "pages/page_controls.h"

#include "ui/gui_shared.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

namespace zrc {

QToolButton *NewToolButton32(QWidget *parent, const char *name, int image32)
{
    auto *button = NewNamedControl<QToolButton>(parent, name);
    button->setIconSize(QSize(32, 32));
    button->setIcon(TguiShared::Instance().img32x32.Icon(image32));
    button->setAutoRaise(true);
    return button;
}

QLineEdit *NewLimitedEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = NewNamedControl<QLineEdit>(parent, name);
    // A maxLength of 0 or below leaves the line edit's own default limit in place.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

QSpinBox *NewArrowsOnlySpin(QWidget *parent, const char *name, int min, int max)
{
    auto *spin = NewNamedControl<QSpinBox>(parent, name);
    spin->setRange(min, max);
    // QSpinBox edits through an inner QLineEdit child; making that read-only leaves only the
    // arrows and keys to step the value.
    spin->findChild<QLineEdit *>()->setReadOnly(true);
    return spin;
}

} // namespace zrc

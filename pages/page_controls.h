#pragma once

// The small control makers the configuration pages share: every control is named, so the
// language file and the tests find it by its name.

#include <QString>
#include <QWidget>

class QLineEdit;
class QSpinBox;
class QToolButton;

namespace zrc {

// A control of kind T, child of parent, named name.
template <class T>
T *NewNamedControl(QWidget *parent, const char *name)
{
    auto *control = new T(parent);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// A flat tool button showing the 32x32 picture image32 of the shared image lists.
QToolButton *NewToolButton32(QWidget *parent, const char *name, int image32);

// A line edit taking at most maxLength characters (no limit of its own when maxLength is 0).
QLineEdit *NewLimitedEdit(QWidget *parent, const char *name, int maxLength);

// A spin box from min to max whose value only its arrows change.
QSpinBox *NewArrowsOnlySpin(QWidget *parent, const char *name, int min, int max);

} // namespace zrc

#pragma once

// Showing and reading the fields of an editor over several objects, with the mixed state of
// the page framework, where "shown" means shown within the editor itself: a page may hide the
// area that holds the editor while it fills it, and what the editor fills must be exactly what
// it later writes back.

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace zrc {

class THspinEdit;

namespace editor_form {

// Whether the control shows once the editor does.
bool Shown(const QWidget *control, const QWidget *editor);

// False when the control is hidden (and left as it is).
bool ShowCheck(const QWidget *editor, QCheckBox *box, const std::vector<bool> &values);
bool ShowCombo(const QWidget *editor, QComboBox *combo, const std::vector<QVariant> &values);
bool ShowSpin(const QWidget *editor, THspinEdit *spin, const std::vector<double> &values);
bool ShowText(const QWidget *editor, QLineEdit *edit, const std::vector<QString> &values, bool lcd);

// The definite value of a shown control.
std::optional<bool> Check(const QWidget *editor, const QCheckBox *box);
std::optional<QVariant> Combo(const QWidget *editor, const QComboBox *combo);
// The number as typed (a spin edit takes a typed number only when the user leaves it).
std::optional<int> SpinNumber(const QWidget *editor, const THspinEdit *spin);
std::optional<QString> Text(const QWidget *editor, const QLineEdit *edit, bool lcd);

} // namespace editor_form
} // namespace zrc

/*
 * Fills the shared controls of an editor over several objects, one value per object, and reads
 * back only definite values. Each Show function leaves the control alone and returns false when it
 * is hidden or the value list is empty. Otherwise it shows the common value, or a mixed state when
 * the values differ: a grey box, combo index -1, a cleared spin text, or the multiple-sources
 * text. Each reader returns nullopt for a hidden control or one still in its mixed state, so the
 * caller can leave that field unwritten.
 */
#include "pages/editors/editor_form.h"

#include "ui/multi_selection.h"
#include "ui/spin_edit.h"
#include "ui/widget_utils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace zrc::editor_form {

bool Shown(const QWidget *control, const QWidget *editor)
{
    // isVisibleTo judges visibility relative to the editor, so a control inside an editor whose
    // own ancestor is hidden still counts as shown.
    return control && editor && (control == editor || control->isVisibleTo(editor));
}

bool ShowCheck(const QWidget *editor, QCheckBox *box, const std::vector<bool> &values)
{
    if (!Shown(box, editor) || values.empty())
        return false;
    if (AllEqual(values)) {
        // Turning tristate off when the values agree keeps the user's clicks cycling between
        // checked and unchecked only.
        box->setTristate(false);
        box->setCheckState(values.front() ? Qt::Checked : Qt::Unchecked);
    } else {
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
    }
    return true;
}

bool ShowCombo(const QWidget *editor, QComboBox *combo, const std::vector<QVariant> &values)
{
    if (!Shown(combo, editor) || values.empty())
        return false;
    // Index -1 leaves no selection, which Combo reads back as nullopt.
    combo->setCurrentIndex(AllEqual(values) ? ComboIndexOfObject(values.front(), combo) : -1);
    return true;
}

bool ShowSpin(const QWidget *editor, THspinEdit *spin, const std::vector<double> &values)
{
    if (!Shown(spin, editor) || values.empty())
        return false;
    if (AllEqual(values)) {
        spin->SetValue(values.front());
        spin->EditBox()->setText(FormatFloatText(values.front(), spin->Format()));
    } else {
        // An empty edit is how mixed values show; SpinNumber reads empty text as nullopt.
        spin->EditBox()->clear();
    }
    return true;
}

bool ShowText(const QWidget *editor, QLineEdit *edit, const std::vector<QString> &values, bool lcd)
{
    if (!Shown(edit, editor) || values.empty())
        return false;
    // The text passed for mixed values is the same one Text compares against, so the lcd flag must
    // match between the two calls.
    edit->setText(AllEqual(values) ? values.front() : MultipleSourcesText(lcd));
    return true;
}

std::optional<bool> Check(const QWidget *editor, const QCheckBox *box)
{
    if (!Shown(box, editor) || box->checkState() == Qt::PartiallyChecked)
        return std::nullopt;
    return box->checkState() == Qt::Checked;
}

std::optional<QVariant> Combo(const QWidget *editor, const QComboBox *combo)
{
    if (!Shown(combo, editor) || combo->currentIndex() < 0)
        return std::nullopt;
    return combo->currentData();
}

std::optional<int> SpinNumber(const QWidget *editor, const THspinEdit *spin)
{
    if (!Shown(spin, editor))
        return std::nullopt;
    const QString text = spin->EditBox()->text().trimmed();
    bool ok = false;
    const int value = text.toInt(&ok);
    // Example: " 42 " trims to "42" and yields 42; "1.5", "abc" or an empty edit yields nullopt.
    if (text.isEmpty() || !ok)
        return std::nullopt;
    return value;
}

std::optional<QString> Text(const QWidget *editor, const QLineEdit *edit, bool lcd)
{
    if (!Shown(edit, editor) || edit->text() == MultipleSourcesText(lcd))
        return std::nullopt;
    return edit->text();
}

} // namespace zrc::editor_form

/*
 * Implements the non-template half of the multi-object field helpers. Each Show function first
 * checks that its control is shown. It then uses AllEqual either to display the common value or to
 * set the control's mixed state. Each read function returns nullopt for a hidden control or a
 * mixed one, which makes WriteDefinite leave the objects alone. TextValue compares against the
 * same translated marker that ShowTextValues writes, so both calls must pass the same lcd flag.
 */
#include "ui/multi_selection.h"

#include "ui/app_text.h"
#include "ui/gui_shared.h"
#include "ui/widget_utils.h"

#include <QLocale>

namespace zrc {

QString MultipleSourcesText(bool lcd)
{
    const QString text = CaricaStringa("Multiple Sources");
    return lcd ? ValidateLCDString(text) : text;
}

bool ControlShown(const QWidget *control)
{
    // isVisibleTo the window ignores whether the window itself is on screen, so controls can be
    // filled before the editor opens.
    return control && control->isVisibleTo(control->window());
}

bool ShowCheckValues(QCheckBox *box, const std::vector<bool> &values)
{
    if (!ControlShown(box))
        return false;
    // values.front() is only reached when AllEqual holds, which requires a non-empty list, so an
    // empty list always takes the mixed branch.
    if (AllEqual(values)) {
        box->setTristate(false);
        box->setCheckState(values.front() ? Qt::Checked : Qt::Unchecked);
    } else {
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
    }
    return true;
}

bool ShowComboValues(QComboBox *combo, const std::vector<QVariant> &values)
{
    if (!ControlShown(combo))
        return false;
    // A mixed or empty list clears the selection with -1.
    combo->setCurrentIndex(AllEqual(values) ? ComboIndexOfObject(values.front(), combo) : -1);
    return true;
}

bool ShowNumberValues(QLineEdit *edit, const std::vector<double> &values, const QString &format)
{
    if (!ControlShown(edit))
        return false;
    edit->setText(AllEqual(values) ? FormatFloatText(values.front(), format) : QString());
    return true;
}

bool ShowSpinValues(THspinEdit *spin, const std::vector<double> &values)
{
    if (!ControlShown(spin))
        return false;
    if (AllEqual(values)) {
        spin->SetValue(values.front());
        // A value equal to the spin's own does not refresh its text, which may be empty.
        spin->EditBox()->setText(FormatFloatText(values.front(), spin->Format()));
    } else {
        // The empty text box is the mixed state that SpinValue checks for when reading back.
        spin->EditBox()->clear();
    }
    return true;
}

bool ShowTextValues(QLineEdit *edit, const std::vector<QString> &values, bool lcd)
{
    if (!ControlShown(edit))
        return false;
    edit->setText(AllEqual(values) ? values.front() : MultipleSourcesText(lcd));
    return true;
}

std::optional<bool> CheckValue(const QCheckBox *box)
{
    if (!ControlShown(box) || box->checkState() == Qt::PartiallyChecked)
        return std::nullopt;
    return box->checkState() == Qt::Checked;
}

std::optional<QVariant> ComboValue(const QComboBox *combo)
{
    if (!ControlShown(combo) || combo->currentIndex() < 0)
        return std::nullopt;
    return combo->currentData();
}

std::optional<double> NumberValue(const QLineEdit *edit)
{
    if (!ControlShown(edit) || edit->text().trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    // The text is parsed with the default locale, so the decimal separator follows it. Text that
    // does not parse is treated like a mixed field.
    const double value = QLocale().toDouble(edit->text().trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<double> SpinValue(const THspinEdit *spin)
{
    if (!ControlShown(spin) || spin->EditBox()->text().trimmed().isEmpty())
        return std::nullopt;
    // The empty-text test comes first because it is the only sign of the mixed state
    // ShowSpinValues leaves.
    return spin->Value();
}

std::optional<QString> TextValue(const QLineEdit *edit, bool lcd)
{
    // Text equal to the mixed marker reads as no value, so that exact text can never be written
    // into the objects.
    if (!ControlShown(edit) || edit->text() == MultipleSourcesText(lcd))
        return std::nullopt;
    return edit->text();
}

QString SelectionTitle(const QString &kindWord, int number, int count)
{
    // A count of 0 also takes this branch. For example, ("Zone", 3, 1) gives "Zone #3".
    if (count <= 1)
        return kindWord + QStringLiteral(" #") + QString::number(number);
    return CaricaStringa("Multiple Selection") + QStringLiteral("  [") + QString::number(count) + QLatin1Char(']');
}

} // namespace zrc

#pragma once

// How an editor over several objects shows and writes a field. Showing: when every object
// holds the same value the control shows it; otherwise it shows a mixed state (a greyed
// check box, a combo box without selection, an empty number, "Multiple Sources" in a text).
// Writing: a field goes into every object only from a control that is shown and holds a
// definite value; a mixed control leaves each object's own value alone. Hidden controls are
// neither filled nor read.

#include "ui/spin_edit.h"

#include "platform/panel_enums.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace zrc {

// The translation of "Multiple Sources"; lcd: as the panel display would show it.
QString MultipleSourcesText(bool lcd = false);

// Whether the control shows once its window does (itself and every parent not hidden).
bool ControlShown(const QWidget *control);

// Whether every value equals the first; an empty list counts as mixed.
template <typename Value>
bool AllEqual(const std::vector<Value> &values)
{
    if (values.empty())
        return false;
    for (const Value &v : values)
        if (!(v == values.front()))
            return false;
    return true;
}

template <typename Obj, typename Getter>
auto CollectValues(const std::vector<Obj *> &objects, Getter get)
{
    using Value = std::decay_t<decltype(get(*objects.front()))>;
    std::vector<Value> values;
    values.reserve(objects.size());
    for (Obj *object : objects)
        values.push_back(get(*object));
    return values;
}

// Showing helpers: false when the control is hidden (and left untouched), else true.
bool ShowCheckValues(QCheckBox *box, const std::vector<bool> &values);
// Selects the item whose data equals the common value, none when mixed or not listed.
bool ShowComboValues(QComboBox *combo, const std::vector<QVariant> &values);
// Empty text when mixed.
bool ShowNumberValues(QLineEdit *edit, const std::vector<double> &values, const QString &format = QString());
bool ShowSpinValues(THspinEdit *spin, const std::vector<double> &values);
// "Multiple Sources" when mixed.
bool ShowTextValues(QLineEdit *edit, const std::vector<QString> &values, bool lcd = false);

template <typename Obj, typename Getter>
bool ShowCommonCheck(QCheckBox *box, const std::vector<Obj *> &objects, Getter get)
{
    std::vector<bool> values;
    for (Obj *object : objects)
        values.push_back(static_cast<bool>(get(*object)));
    return ShowCheckValues(box, values);
}

template <typename Obj, typename Getter>
bool ShowCommonCombo(QComboBox *combo, const std::vector<Obj *> &objects, Getter get)
{
    std::vector<QVariant> values;
    for (Obj *object : objects)
        values.push_back(QVariant::fromValue(get(*object)));
    return ShowComboValues(combo, values);
}

template <typename Obj, typename Getter>
bool ShowCommonNumber(QLineEdit *edit, const std::vector<Obj *> &objects, Getter get,
                      const QString &format = QString())
{
    std::vector<double> values;
    for (Obj *object : objects)
        values.push_back(static_cast<double>(get(*object)));
    return ShowNumberValues(edit, values, format);
}

template <typename Obj, typename Getter>
bool ShowCommonSpin(THspinEdit *spin, const std::vector<Obj *> &objects, Getter get)
{
    std::vector<double> values;
    for (Obj *object : objects)
        values.push_back(static_cast<double>(get(*object)));
    return ShowSpinValues(spin, values);
}

template <typename Obj, typename Getter>
bool ShowCommonText(QLineEdit *edit, const std::vector<Obj *> &objects, Getter get, bool lcd = false)
{
    std::vector<QString> values;
    for (Obj *object : objects)
        values.push_back(get(*object));
    return ShowTextValues(edit, values, lcd);
}

// Reading helpers: the definite value of a shown control, nothing otherwise.
std::optional<bool> CheckValue(const QCheckBox *box);
std::optional<QVariant> ComboValue(const QComboBox *combo);
std::optional<double> NumberValue(const QLineEdit *edit);
std::optional<double> SpinValue(const THspinEdit *spin);
std::optional<QString> TextValue(const QLineEdit *edit, bool lcd = false);

// Writes a definite value into every object; nothing for an empty one. True when written.
template <typename Obj, typename Value, typename Setter>
bool WriteDefinite(const std::vector<Obj *> &objects, const std::optional<Value> &value, Setter set)
{
    if (!value)
        return false;
    for (Obj *object : objects)
        set(*object, *value);
    return true;
}

// The members every object allows: the intersection of each object's set.
template <typename E, std::size_t N, typename Obj, typename Getter>
halvec::TEnumSet<E, N> CommonOptions(const std::vector<Obj *> &objects, Getter allowed)
{
    if (objects.empty())
        return {};
    uint64_t mask = ~uint64_t(0);
    for (Obj *object : objects)
        mask &= static_cast<halvec::TEnumSet<E, N>>(allowed(*object)).Mask();
    return halvec::TEnumSet<E, N>::FromMask(mask);
}

// The title of an editor: the object's kind word, " #" and its number for one object;
// "Multiple Selection  [" count "]" for several (both translated).
QString SelectionTitle(const QString &kindWord, int number, int count);

} // namespace zrc

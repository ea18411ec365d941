#pragma once

// The small helpers the device editors share to show a value common to several objects and to
// read back only what the user can see and has set. "Shown" is judged within the editor's own
// page (root), so a control on a tab that is not the current one still counts as shown.

#include <QCheckBox>
#include <QComboBox>
#include <QPainter>
#include <QVariant>
#include <QWidget>

#include <functional>

#include <optional>
#include <vector>

namespace zrc {

// A picture box that leaves its painting to the editor's manager.
class TEditorPaintBox : public QWidget
{
public:
    explicit TEditorPaintBox(QWidget *parent) : QWidget(parent) {}
    std::function<void(QPainter &)> onPaint;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!onPaint)
            return;
        QPainter painter(this);
        onPaint(painter);
    }
};

inline bool ShownIn(const QWidget *control, const QWidget *root)
{
    return control && root && control->isVisibleTo(root);
}

// A box that can show the mixed state; a click makes it definite again.
inline void MakeMixable(QCheckBox *box)
{
    QObject::connect(box, &QCheckBox::clicked, box, [box] { box->setTristate(false); });
}

inline void SetMixed(QCheckBox *box)
{
    box->setTristate(true);
    box->setCheckState(Qt::PartiallyChecked);
}

inline void SetDefinite(QCheckBox *box, bool value)
{
    box->setTristate(false);
    box->setChecked(value);
}

inline bool IsMixed(const QCheckBox *box)
{
    return box->checkState() == Qt::PartiallyChecked;
}

// Ticked or mixed.
inline bool TickedOrMixed(const QCheckBox *box)
{
    return box->checkState() != Qt::Unchecked;
}

inline std::optional<bool> DefiniteCheck(const QCheckBox *box, const QWidget *root)
{
    if (!ShownIn(box, root) || IsMixed(box))
        return std::nullopt;
    return box->isChecked();
}

// The whole-number object of the selected item; nothing without a selection or when hidden.
inline std::optional<int> SelectedObject(const QComboBox *combo, const QWidget *root)
{
    if (!ShownIn(combo, root) || combo->currentIndex() < 0)
        return std::nullopt;
    return combo->currentData().toInt();
}

inline int IndexOfObject(const QComboBox *combo, int object)
{
    return combo->findData(QVariant(object));
}

// Removes the items whose object is not allowed.
template <typename Allowed>
void KeepObjects(QComboBox *combo, Allowed allowed)
{
    for (int i = combo->count() - 1; i >= 0; --i)
        if (!allowed(combo->itemData(i).toInt()))
            combo->removeItem(i);
}

} // namespace zrc

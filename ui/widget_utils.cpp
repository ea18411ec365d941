/*
 * Sets the enabled or visible state of a widget and of its child widgets, one level down or
 * recursively, and adds small helpers for combo box lookup, placing a grid editor and drawing
 * rotated text. Every helper returns without doing anything when given a null widget, combo box or
 * grid.
 */
#include "ui/widget_utils.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

namespace zrc {

namespace {

template <typename Apply>
void ForDirectChildren(QWidget *control, Apply apply)
{
    // Only one level is returned; the Deep variants reach grandchildren by calling themselves on
    // each child.
    const QList<QWidget *> children = control->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // A window a control owns (a combo box's pop-up list, a dialog) is no part of it: shown
    // with its control, it would open on its own and take the user's input.
    for (QWidget *child : children)
        if (!child->isWindow())
            apply(child);
}

} // namespace

void SetControlsEnabled(QWidget *control, bool enabled)
{
    if (!control)
        return;
    control->setEnabled(enabled);
    ForDirectChildren(control, [enabled](QWidget *child) { child->setEnabled(enabled); });
}

void SetControlsEnabledDeep(QWidget *control, bool enabled)
{
    if (!control)
        return;
    control->setEnabled(enabled);
    ForDirectChildren(control, [enabled](QWidget *child) { SetControlsEnabledDeep(child, enabled); });
}

void SetControlsVisible(QWidget *control, bool visible)
{
    if (!control)
        return;
    control->setVisible(visible);
    ForDirectChildren(control, [visible](QWidget *child) { child->setVisible(visible); });
}

void SetControlsVisibleDeep(QWidget *control, bool visible)
{
    if (!control)
        return;
    control->setVisible(visible);
    ForDirectChildren(control, [visible](QWidget *child) { SetControlsVisibleDeep(child, visible); });
}

int ComboIndexOfObject(const QVariant &object, const QComboBox *combo)
{
    if (!combo)
        return -1;
    // The search runs from the end, so when several items hold equal data the last one wins.
    for (int i = combo->count() - 1; i >= 0; --i) {
        if (combo->itemData(i) == object)
            return i;
    }
    return -1;
}

void PlaceEditorOnGridCell(const QAbstractItemView *grid, QWidget *editor)
{
    if (!grid || !editor || !grid->currentIndex().isValid())
        return;
    const QRect cell = grid->visualRect(grid->currentIndex());
    const QPoint global = grid->viewport()->mapToGlobal(cell.topLeft());
    // An editor without a parent is a window of its own, so it is placed at the cell's position on
    // the screen.
    const QPoint local = editor->parentWidget() ? editor->parentWidget()->mapFromGlobal(global) : global;
    editor->setGeometry(QRect(local, cell.size()));
}

void TextOutRotated(QPainter &painter, double angle, int x, const QString &text, int y)
{
    painter.save();
    painter.translate(x, y);
    // Qt rotates clockwise on the y-down screen for a positive angle, so the angle is negated to
    // turn the text counter-clockwise.
    painter.rotate(-angle);
    // drawText takes the baseline point; moving down by the font's ascent puts the top of the text
    // at the translated origin.
    painter.drawText(QPoint(0, QFontMetrics(painter.font()).ascent()), text);
    painter.restore();
}

} // namespace zrc

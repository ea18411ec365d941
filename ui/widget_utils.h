#pragma once

// Small helpers the pages share for enabling, showing, looking up and placing controls.

#include <QString>
#include <QVariant>

class QComboBox;
class QAbstractItemView;
class QPainter;
class QWidget;

namespace zrc {

// The widget and its direct child widgets (one level) get the state; each keeps it as its
// own, so re-enabling the parent later does not re-enable a child switched off here.
void SetControlsEnabled(QWidget *control, bool enabled);
// The widget and every descendant widget.
void SetControlsEnabledDeep(QWidget *control, bool enabled);
void SetControlsVisible(QWidget *control, bool visible);
void SetControlsVisibleDeep(QWidget *control, bool visible);

// Index of the last item whose data (Qt::UserRole) equals object; -1 when none or without a
// combo box.
int ComboIndexOfObject(const QVariant &object, const QComboBox *combo);

// Moves and sizes the editor over the grid's current cell (the editor must share an ancestor
// with the grid). Nothing happens without a current cell.
void PlaceEditorOnGridCell(const QAbstractItemView *grid, QWidget *editor);

// Draws text whose top-left corner is at (x, y), turned counter-clockwise by angle degrees,
// with the painter's font; the painter is left as it was.
void TextOutRotated(QPainter &painter, double angle, int x, const QString &text, int y);

} // namespace zrc

#pragma once

// What the files of the graphic maps page share: the mark of a map object linked to no panel,
// the tree items' map nodes, and the pictures and boxes the page paints and the mouse hits.

#include "pages/loop/graphic_map_logic.h"

#include <QPixmap>
#include <QRect>
#include <QString>
#include <QVariant>

#include <cstdint>

class QByteArray;
class QFontMetrics;
class QPainter;
class QTreeWidgetItem;

namespace zrc::graphic_maps_detail {

inline constexpr uint8_t kNotLinked = 255;

// The filter of the picture dialogs in Qt's form: "text (patterns);;text (patterns)".
QString QtFilter();

QVariant NodeData(THalvecGraphicMapNode *node);
THalvecGraphicMapNode *NodeOf(const QTreeWidgetItem *item);

QPixmap DecodeJpeg(const QByteArray &bytes);
// The marks of the states, in the order they are drawn over a point's picture.
void DrawStateMarks(QPainter &painter, const halvec::S_RTStsSet_Type &state);
QRect NameBox(const QFontMetrics &metrics, const THalvecGraphicMapNode &area);

} // namespace zrc::graphic_maps_detail

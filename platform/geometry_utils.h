#pragma once

// Hit tests and rectangles of the graphic maps. Rectangles carry their corners as given:
// QRect(QPoint(left, top), QPoint(right, bottom)), bounds included.

#include <QList>
#include <QPoint>
#include <QRect>

namespace halvec {

// Even-odd crossing test over points[0..lastIndex] (a lastIndex beyond the list is clamped
// to its end). A point on the boundary may fall either way.
bool PointInPolygon(const QList<QPoint> &points, int lastIndex, const QPoint &point);
// left <= x <= right and top <= y <= bottom.
bool PointInRect(const QRect &rect, const QPoint &point);
QRect RectFromCorners(int x1, int y1, int x2, int y2);
// The smallest rectangle holding both.
QRect UnionRects(const QRect &a, const QRect &b);

} // namespace halvec

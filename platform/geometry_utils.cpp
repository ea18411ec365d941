/*
 * Hit tests and rectangle helpers of the graphic maps; rectangles include both corners.
 */
#include "platform/geometry_utils.h"

#include <algorithm>

namespace halvec {

bool PointInPolygon(const QList<QPoint> &points, int lastIndex, const QPoint &point)
{
    // An empty list or a negative lastIndex makes last negative, so the point is outside.
    const int last = std::min<qsizetype>(lastIndex, points.size() - 1);
    bool inside = false;
    if (last < 0)
        return inside;
    // j trails i and starts at last, so the first edge closes the polygon from the last point to
    // the first.
    for (int i = 0, j = last; i <= last; j = i++) {
        const QPoint &pi = points.at(i);
        const QPoint &pj = points.at(j);
        // Only edges crossing the point's horizontal line count; a horizontal edge never passes,
        // so the division never sees a zero.
        if ((pi.y() > point.y()) != (pj.y() > point.y())) {
            const double crossX = pi.x() + static_cast<double>(pj.x() - pi.x()) * (point.y() - pi.y()) /
                                               static_cast<double>(pj.y() - pi.y());
            if (point.x() < crossX)
                inside = !inside;
        }
    }
    return inside;
}

bool PointInRect(const QRect &rect, const QPoint &point)
{
    return rect.left() <= point.x() && point.x() <= rect.right() && rect.top() <= point.y() &&
           point.y() <= rect.bottom();
}

QRect RectFromCorners(int x1, int y1, int x2, int y2)
{
    // Corners in any order: (5, 8, 2, 3) gives left 2, top 3, right 5, bottom 8.
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
}

QRect UnionRects(const QRect &a, const QRect &b)
{
    return QRect(QPoint(std::min(a.left(), b.left()), std::min(a.top(), b.top())),
                 QPoint(std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom())));
}

} // namespace halvec

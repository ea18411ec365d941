#include "platform/geometry_utils.h"

#include <gtest/gtest.h>

using namespace halvec;

TEST(Geometry, PointInPolygonWithAConcaveArea)
{
    // A "U": the notch between x 4 and 6 above y 4 is outside.
    const QList<QPoint> u{{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 4}, {4, 4}, {4, 10}, {0, 10}};
    struct Case
    {
        QPoint p;
        bool inside;
    };
    const Case cases[] = {{{2, 5}, true},  {{8, 8}, true},   {{5, 2}, true},  {{5, 7}, false},
                          {{11, 5}, false}, {{-1, 5}, false}, {{5, 11}, false}, {{5, -1}, false}};
    for (const Case &c : cases)
        EXPECT_EQ(PointInPolygon(u, static_cast<int>(u.size()) - 1, c.p), c.inside) << c.p.x() << "," << c.p.y();
}

TEST(Geometry, PointInPolygonUsesOnlyThePointsUpToTheLastIndex)
{
    const QList<QPoint> points{{0, 0}, {10, 0}, {0, 10}, {10, 10}};
    EXPECT_TRUE(PointInPolygon(points, 2, {2, 2}));   // the triangle of the first three points
    EXPECT_FALSE(PointInPolygon(points, 2, {8, 8}));
    EXPECT_FALSE(PointInPolygon(points, -1, {0, 0}));
    EXPECT_FALSE(PointInPolygon({}, 5, {0, 0}));
    // An index past the end reads no further than the list.
    EXPECT_EQ(PointInPolygon(points, 99, {2, 2}), PointInPolygon(points, 3, {2, 2}));
}

TEST(Geometry, RectanglesIncludeTheirBounds)
{
    const QRect r = RectFromCorners(10, 20, 2, 5);
    EXPECT_EQ(r.left(), 2);
    EXPECT_EQ(r.top(), 5);
    EXPECT_EQ(r.right(), 10);
    EXPECT_EQ(r.bottom(), 20);
    EXPECT_TRUE(PointInRect(r, {10, 12}));  // on the right edge
    EXPECT_TRUE(PointInRect(r, {2, 5}));    // the corner
    EXPECT_TRUE(PointInRect(r, {6, 20}));   // on the bottom edge
    EXPECT_FALSE(PointInRect(r, {11, 12}));
    EXPECT_FALSE(PointInRect(r, {6, 4}));

    const QRect u = UnionRects(RectFromCorners(0, 0, 4, 4), RectFromCorners(10, -3, 12, 2));
    EXPECT_EQ(u, RectFromCorners(0, -3, 12, 4));
}

/*
 * Tests the base object's defaults and setters, its base getSelectedPoints, and the free helpers
 * setBoxCorners and isInsideBox. A minimal subclass with an empty draw makes the base
 * constructible. The box helpers are tested together: corners built by setBoxCorners feed
 * isInsideBox, which returns whether a point lies inside and writes a face distance.
 */
#include "CglObjectBase.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The smallest concrete subclass. It only supplies draw, so every other behaviour tested is the
// base's own.
class CplainObject : public CglObjectBase
{
public:
    void draw() override { }
};

using P3 = math::Cpoint3<double>;

bool same(const P3& a, const P3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

TEST(CglObjectBase, StartsVisibleUnselectedWithDefaultTextsColoursAndNanExtents)
{
    CplainObject o;
    // 0x02 is the default state, which the test title calls visible and unselected. Extents stay
    // NaN until a subclass sets them.
    EXPECT_EQ(o.state, 0x02);
    EXPECT_EQ(o.kind, 0);
    EXPECT_EQ(o.getName(), "no object name");
    EXPECT_EQ(o.getInfo(), "no object info");
    EXPECT_EQ(o.color[0], 0);
    EXPECT_EQ(o.color[1], 0);
    EXPECT_EQ(o.color[2], 255);
    EXPECT_EQ(o.highlightColor[0], 255);
    EXPECT_EQ(o.highlightColor[1], 0);
    EXPECT_EQ(o.highlightColor[2], 0);
    EXPECT_EQ(o.selectedCount, 0u);
    EXPECT_TRUE(o.orientedBox.empty());
    for (const P3* p : { &o.center, &o.minPoint, &o.maxPoint, &o.boxCorners[0], &o.boxCorners[7] })
        EXPECT_TRUE(std::isnan(p->x) && std::isnan(p->y) && std::isnan(p->z));
}

TEST(CglObjectBase, SetColorStoresTheBytesAndLeavesTheHighlight)
{
    CplainObject o;
    const unsigned char rgb[3] = { 10, 20, 30 };
    o.setColor(rgb);
    EXPECT_EQ(o.color[0], 10);
    EXPECT_EQ(o.color[1], 20);
    EXPECT_EQ(o.color[2], 30);
    EXPECT_EQ(o.highlightColor[0], 255);
    o.setName("Wolke");
    o.setInfo("Text");
    EXPECT_EQ(o.getName(), "Wolke");
    EXPECT_EQ(o.getInfo(), "Text");
}

TEST(CglObjectBase, GetSelectedPointsOfTheBaseLeavesTheVector)
{
    CplainObject o;
    std::vector<P3> out { P3(1, 2, 3) };
    // The base overload neither clears nor appends, so earlier contents remain.
    o.getSelectedPoints(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(same(out[0], P3(1, 2, 3)));
}

TEST(CglObjectBase, SetBoxCornersWritesTheFixedCornerOrder)
{
    P3 corners[8];
    setBoxCorners(corners, P3(0, 0, 0), P3(1, 2, 3));
    // Corners 0–3 lie on the max-y face and corners 4–7 repeat the same x, z walk on the min-y
    // face: (min,min), (max,min), (max,max), (min,max).
    const P3 expected[8] = { P3(0, 2, 0), P3(1, 2, 0), P3(1, 2, 3), P3(0, 2, 3), P3(0, 0, 0),
        P3(1, 0, 0), P3(1, 0, 3), P3(0, 0, 3) };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(same(corners[i], expected[i]));
    }
}

TEST(CglObjectBase, IsInsideBoxAcceptsInsidePointsWithTheirFaceDistance)
{
    struct Tcase
    {
        P3 min, max, point;
        bool inside;
        double distance;
    };
    // The distance is the smallest distance to a face, for example 0.5 from x = 0 for (0.5,1,1).
    // For the 4×2×6 box at (2,1.5,3), the face distances are 2, 0.5 and 3, so the result is 0.5.
    const Tcase cases[] = {
        { P3(0, 0, 0), P3(2, 2, 2), P3(0.5, 1, 1), true, 0.5 },
        { P3(0, 0, 0), P3(2, 2, 2), P3(3, 1, 1), false, -1 },
        { P3(0, 0, 0), P3(2, 2, 2), P3(1, 1, -0.01), false, -1 },
        { P3(0, 0, 0), P3(2, 2, 2), P3(2, 2, 2), true, 0.0 }, // on a corner
        { P3(0, 0, 0), P3(4, 2, 6), P3(2, 1.5, 3), true, 0.5 },
        // flat in z: its two degenerate faces reject nothing
        { P3(0, 0, 1), P3(2, 2, 1), P3(1, 0.25, 1), true, 0.25 },
        { P3(0, 0, 1), P3(2, 2, 1), P3(1, 1, 5), true, 1.0 },
        { P3(0, 0, 1), P3(2, 2, 1), P3(3, 1, 1), false, -1 },
        // a single point: every face degenerate, the start distance remains
        { P3(1, 1, 1), P3(1, 1, 1), P3(7, 7, 7), true, 1000000.0 },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << " " << c.point.y << " " << c.point.z);
        P3 corners[8];
        setBoxCorners(corners, c.min, c.max);
        // Outside cases expect d = -1, the value it starts with.
        double d = -1;
        EXPECT_EQ(isInsideBox(corners, c.point, d), c.inside);
        EXPECT_NEAR(d, c.distance, 1e-12);
    }
}

TEST(CglObjectBase, IsInsideBoxWorksForARotatedBox)
{
    // A unit cube turned by 45° about z: the test follows the box's own edges.
    const double h = std::sqrt(0.5);
    P3 corners[8];
    const P3 base[4] = { P3(0, h, 0), P3(h, 0, 0), P3(0, -h, 0), P3(-h, 0, 0) };
    // order: 0 (min,max,min) 1 (max,max,min) ... built from the rotated square at z 0 and 1
    const int idx[8][2]
        = { { 3, 0 }, { 0, 0 }, { 0, 1 }, { 3, 1 }, { 2, 0 }, { 1, 0 }, { 1, 1 }, { 2, 1 } };
    // The first index picks a vertex of the rotated square and the second gives z, reproducing the
    // fixed corner order.
    for (int i = 0; i < 8; ++i)
        corners[i] = P3(base[idx[i][0]].x, base[idx[i][0]].y, idx[i][1]);
    double d = -1;
    // The centre is 0.5 from the z faces and also 0.5 from each slanted side, the apothem h/√2.
    EXPECT_TRUE(isInsideBox(corners, P3(0, 0, 0.5), d));
    EXPECT_NEAR(d, 0.5, 1e-12);
    EXPECT_FALSE(isInsideBox(corners, P3(0.6, 0.6, 0.5), d)); // inside the axis box, outside this
}

/*
 * Tests the axis-aligned rectangle template with int, long, float and double coordinates. The
 * rectangle is kept as left, top, right and bottom. Constructors taking a width and height add
 * them to the left-top corner, while the two-point constructor stores its corners unchanged. The
 * tests pin the edge rules for containment and overlap, integer truncation of the centre, moving
 * and scaling in place and by copy, tolerant floating-point equality, and the NaN default of
 * floating-point rectangles.
 */
#include "Crect2.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using Ri = math::Crect2<int>;
using Pi = math::Cpoint2<int>;

namespace {
// Compares all four stored coordinates, so each test states corners rather than sizes.
void expectRect(Ri const& r, int l, int t, int rr, int b)
{
    EXPECT_EQ(l, r.left());
    EXPECT_EQ(t, r.top());
    EXPECT_EQ(rr, r.right());
    EXPECT_EQ(b, r.bottom());
}
} // namespace

TEST(Crect2, IsStoredByCornersFromLeftTopWidthHeight)
{
    expectRect(Ri(0, 0, 1, 1), 0, 0, 1, 1);
    // Left 3 plus width 10 gives right 13; top 4 plus height 20 gives bottom 24.
    expectRect(Ri(3, 4, 10, 20), 3, 4, 13, 24);
    expectRect(Ri(Pi(3, 4), 10, 20), 3, 4, 13, 24);
    // The corners are kept as given, so the right edge 1 lies left of the left edge 3.
    expectRect(Ri(Pi(3, 4), Pi(1, 2)), 3, 4, 1, 2);
    const Ri r(0, 0, 1, 1);
    EXPECT_EQ(1, r.width());
    EXPECT_EQ(1, r.height());
    // top is the smaller y, so the top-right corner of (0, 0, 1, 1) is (1, 0).
    EXPECT_EQ(Pi(1, 0), r.topRight());
    EXPECT_EQ(Pi(0, 1), r.bottomLeft());
    const math::Crect2<long> wide(0, 0, 3, 4);
    EXPECT_EQ(3L, wide.right());
    EXPECT_EQ(4L, wide.bottom());
}

TEST(Crect2, ContainmentIncludesOrExcludesTheEdges)
{
    struct Tcase
    {
        Pi p;
        bool in;
        bool realIn;
        bool border;
    };
    const Ri r(0, 0, 10, 5);
    // pointIsIn includes all edges and pointIsRealIn only the strict interior. For every case
    // here, pointOnBorder is true exactly when the first is true and the second false.
    const Tcase cases[] = {
        { Pi(5, 2), true, true, false },
        { Pi(0, 0), true, false, true },
        { Pi(10, 5), true, false, true },
        { Pi(10, 2), true, false, true },
        { Pi(5, 5), true, false, true },
        { Pi(11, 2), false, false, false },
        { Pi(5, -1), false, false, false },
        { Pi(10, 6), false, false, false },
        { Pi(-1, 0), false, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.p.x << ", " << c.p.y << ")");
        EXPECT_EQ(c.in, r.pointIsIn(c.p));
        EXPECT_EQ(c.realIn, r.pointIsRealIn(c.p));
        EXPECT_EQ(c.border, r.pointOnBorder(c.p));
    }
    // A 1-by-1 integer rectangle has no integer point strictly inside.
    const Ri unit(0, 0, 1, 1);
    EXPECT_TRUE(unit.pointIsIn(Pi(1, 1)));
    EXPECT_FALSE(unit.pointIsRealIn(Pi(1, 1)));
    EXPECT_FALSE(unit.pointIsRealIn(Pi(0, 0)));
    // Not normalized first: an inverted rectangle contains nothing.
    EXPECT_FALSE(Ri(Pi(10, 10), Pi(0, 0)).pointIsIn(Pi(5, 5)));
}

TEST(Crect2, CenterTruncatesTowardZeroForIntegers)
{
    // For (-3, 0, 1, 1), right is -2, and (-3 + -2) / 2 = -2.5 truncates toward zero to -2; the
    // double rectangle keeps -2.5. y is (0 + 1) / 2 = 0.
    EXPECT_EQ(Pi(2, 2), Ri(1, 1, 2, 2).center());
    EXPECT_EQ(Pi(-2, 0), Ri(-3, 0, 1, 1).center());
    EXPECT_EQ(math::Cpoint2<double>(-2.5, 0.5), math::Crect2<double>(-3, 0, 1, 1).center());

    Ri r(0, 0, 4, 2);
    // setCenter keeps the 4-by-2 size: left = 10 - 2 = 8 and top = 10 - 1 = 9.
    r.setCenter(Pi(10, 10));
    expectRect(r, 8, 9, 12, 11);
}

TEST(Crect2, MovesAdjustsAndScales)
{
    Ri r(1, 2, 3, 4);
    r.moveTo(Pi(10, 20));
    expectRect(r, 10, 20, 13, 24);
    r.moveBy(Pi(-10, -20));
    expectRect(r, 0, 0, 3, 4);
    r += Pi(1, 1);
    expectRect(r, 1, 1, 4, 5);
    r -= Pi(1, 1);
    expectRect(r, 0, 0, 3, 4);
    expectRect(r + Pi(2, 2), 2, 2, 5, 6);
    expectRect(r - Pi(2, 2), -2, -2, 1, 2);
    // adjust adds each delta to its corner: (0, 0, 3, 4) becomes (-1, -2, 6, 8). Scaling then
    // multiplies all four coordinates.
    r.adjust(-1, -2, 3, 4);
    expectRect(r, -1, -2, 6, 8);
    expectRect(r * 2, -2, -4, 12, 16);
    r *= 3;
    expectRect(r, -3, -6, 18, 24);
    // setWidth and setHeight keep left and top: right = -3 + 5 = 2 and bottom = -6 + 1 = -5.
    r.setWidth(5);
    r.setHeight(1);
    expectRect(r, -3, -6, 2, -5);
    // left() and bottomRight() return writable references into the rectangle.
    r.left() = 7;
    r.bottomRight() = Pi(9, 9);
    expectRect(r, 7, -6, 9, 9);
}

TEST(Crect2, NormalizeIntersectAndUniteReorderCorners)
{
    expectRect(Ri(Pi(5, 7), Pi(1, 2)).normalize(), 1, 2, 5, 7);
    // intersect takes the larger left and top and the smaller right and bottom without checking
    // for overlap, so disjoint inputs give the inverted (2, 2, 1, 1).
    expectRect(Ri(0, 0, 1, 1).intersect(Ri(2, 2, 1, 1)), 2, 2, 1, 1);
    // The result matches the inverted argument taken normalized as (5, 5)-(15, 15).
    expectRect(Ri(0, 0, 10, 10).intersect(Ri(Pi(15, 15), Pi(5, 5))), 5, 5, 10, 10);
    expectRect(Ri(0, 0, 1, 1).unite(Ri(Pi(3, 3), Pi(2, 2))), 0, 0, 3, 3);
}

TEST(Crect2, IntersectsTouchingFromBeforeButNotAtTheEnd)
{
    struct Tcase
    {
        Ri o;
        bool overlaps;
    };
    const Ri r(Pi(0, 0), Pi(10, 10));
    // Touching r's left or top edge (the other's right or bottom at 0) counts as overlap. Touching
    // r's right or bottom edge (the other starting at 10) does not.
    const Tcase cases[] = {
        { Ri(Pi(10, 0), Pi(20, 10)), false },
        { Ri(Pi(-10, 0), Pi(0, 10)), true },
        { Ri(Pi(0, 10), Pi(10, 20)), false },
        { Ri(Pi(0, -10), Pi(10, 0)), true },
        { Ri(Pi(2, 2), Pi(3, 3)), true },
        { Ri(Pi(-5, -5), Pi(15, 15)), true },
        { Ri(Pi(-5, 2), Pi(-1, 3)), false },
        { Ri(Pi(11, 2), Pi(12, 3)), false },
        { Ri(Pi(5, 5), Pi(15, 15)), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
            << c.o.left() << " " << c.o.top() << " " << c.o.right() << " " << c.o.bottom());
        EXPECT_EQ(c.overlaps, r.intersects(c.o));
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const math::Crect2<double> d(0, 0, 1, 1);
    // A NaN coordinate never overlaps.
    EXPECT_FALSE(d.intersects(math::Crect2<double>(nan, 0, 1, 1)));
}

TEST(Crect2, EqualityIsRelativeForFloatingPointAndExactForIntegers)
{
    const math::Crect2<double> a(1, 2, 3, 4);
    // Deviations near 1e-12 are equal within the relative tolerance, but 1e-6 on the bottom edge
    // is not. In float, 1e-5 relative still counts as equal. Integers compare exactly.
    const math::Crect2<double> b(1 + 1e-12, 2 - 2e-12, 3, 4 + 4e-12);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_FALSE(a == math::Crect2<double>(1, 2, 3, 4 + 1e-6));
    EXPECT_TRUE(math::Crect2<float>(1, 2, 3, 4) == math::Crect2<float>(1.00001f, 2, 3, 4));
    EXPECT_TRUE(Ri(1, 2, 3, 4) == Ri(1, 2, 3, 4));
    EXPECT_TRUE(Ri(1, 2, 3, 4) != Ri(1, 2, 3, 5));
}

TEST(Crect2, DefaultIsInvalidOnlyForFloatingPoint)
{
    // A default floating-point rectangle holds NaN and is invalid; the integer default holds zeros
    // and is valid.
    const math::Crect2<double> d;
    EXPECT_FALSE(d.isValid());
    EXPECT_TRUE(std::isnan(d.left()));
    EXPECT_TRUE(std::isnan(d.right()));
    const Ri i;
    EXPECT_TRUE(i.isValid());
    EXPECT_EQ(0, i.left());
    EXPECT_EQ(0, i.right());
    EXPECT_TRUE(math::Crect2<float>(0, 0, 1, 1).isValid());
}

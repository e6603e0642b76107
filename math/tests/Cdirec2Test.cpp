/*
 * Checks that Cdirec2 turns a point into a unit direction and marks zero or NaN input invalid with
 * a NaN x, both when constructed and when assigned from a Cpoint2. Further tests cover the
 * counterclockwise perp, the axis constants, copying from CdirecBase without normalising again,
 * tolerant equality, negation, indexing and point arithmetic.
 */
#include "Cdirec2.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// One row of the table: the input point and the expected components after construction and after
// assignment, which differ only in how y is left for zero length.
struct TnormCase
{
    double x;
    double y;
    double ex; // expected components; NaN expects NaN
    double ey;
    double eyAssigned; // y after the normalising assignment, which zeroes it for zero length
};

// NaN never compares equal, so a NaN expectation is checked with isnan instead of
// EXPECT_DOUBLE_EQ.
void expectComponent(double expected, double actual)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << actual;
    else
        EXPECT_DOUBLE_EQ(expected, actual);
}
} // namespace

TEST(Cdirec2, NormalisesPointsAndMarksZeroOrNaNInvalid)
{
    // Example: (3, 4) has length 5 and gives (0.6, 0.8); 1e-150 squared is 1e-300, still above
    // zero, so it normalises to (0, 1).
    const TnormCase cases[] = {
        { 3, 4, 0.6, 0.8, 0.8 },
        { -5, 0, -1, 0, 0 },
        { 0, 1e-150, 0, 1, 1 },
        { 0, 1e-200, kNaN, 1e-200, 0 }, // the squared length underflows to 0
        { 0, 0, kNaN, 0, 0 },
        { kNaN, 1, kNaN, kNaN, kNaN },
        { 1, kNaN, kNaN, kNaN, kNaN },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        const math::Cdirec2<double> built(math::Cpoint2<double>(c.x, c.y));
        expectComponent(c.ex, built.x);
        expectComponent(c.ey, built.y);
        // Validity follows the expected x alone: every invalid case expects a NaN x.
        EXPECT_EQ(!std::isnan(c.ex), built.isValid());

        // Starting from posX shows that the assignment overwrites both components instead of
        // keeping earlier values.
        math::Cdirec2<double> assigned = math::Cdirec2<double>::posX;
        assigned = math::Cpoint2<double>(c.x, c.y);
        expectComponent(c.ex, assigned.x);
        expectComponent(c.eyAssigned, assigned.y);
    }
}

TEST(Cdirec2, ZeroLengthAssignmentSetsYToZero)
{
    math::Cdirec2<double> d(0.6, 0.8);
    d = math::Cpoint2<double>(-0.0, -0.0);
    EXPECT_TRUE(std::isnan(d.x));
    EXPECT_EQ(0.0, d.y);
    // The zeroed y is +0.0 even though the input was -0.0.
    EXPECT_FALSE(std::signbit(d.y));
}

TEST(Cdirec2, PerpTurnsCounterClockwise)
{
    const math::Cdirec2<double> d(math::Cpoint2<double>(3, 4));
    // perp maps (x, y) to (-y, x), so (0.6, 0.8) becomes (-0.8, 0.6).
    const math::Cdirec2<double> p = d.perp();
    EXPECT_DOUBLE_EQ(-0.8, p.x);
    EXPECT_DOUBLE_EQ(0.6, p.y);
    EXPECT_EQ(math::Cdirec2<double>::posY, math::Cdirec2<double>::posX.perp());
    EXPECT_EQ(math::Cdirec2<double>::negX, math::Cdirec2<double>::posY.perp());
}

TEST(Cdirec2, AxisConstantsAreUnitAxes)
{
    using D = math::Cdirec2<float>;
    EXPECT_EQ(1.0f, D::posX.x);
    EXPECT_EQ(0.0f, D::posX.y);
    EXPECT_EQ(-1.0f, D::negX.x);
    EXPECT_EQ(1.0f, D::posY.y);
    EXPECT_EQ(-1.0f, D::negY.y);
    EXPECT_EQ(0.0f, D::negY.x);
}

TEST(Cdirec2, CopiesFromTheBaseWithoutNormalising)
{
    math::Cdirec2<double> raw(0.6, 0.8);
    raw.x = 3; // no longer unit
    // Going through the base reference selects the copy paths that take the components as they
    // are, so x = 3 survives instead of being normalised.
    const math::CdirecBase<math::Cpoint2<double>>& base = raw;
    const math::Cdirec2<double> copy(base);
    EXPECT_EQ(3.0, copy.x);
    math::Cdirec2<double> assigned;
    assigned = base;
    EXPECT_EQ(3.0, assigned.x);
    EXPECT_EQ(raw.y, assigned.y);
}

TEST(Cdirec2, ComparesNegatesIndexesAndAddsAsPoints)
{
    const math::Cdirec2<double> d(0.6, 0.8);
    // Equality has a tolerance: a difference of 1e-13 still compares equal.
    EXPECT_EQ(d, math::Cdirec2<double>(0.6 + 1e-13, 0.8));
    EXPECT_NE(d, math::Cdirec2<double>(0.8, 0.6));
    // Default-constructed directions compare unequal even to each other.
    EXPECT_FALSE(math::Cdirec2<double>() == math::Cdirec2<double>());

    const auto neg = -d;
    EXPECT_EQ(-d.x, neg.x);
    EXPECT_EQ(-d.y, neg[1]);
    EXPECT_EQ(d.x, d[0]);

    // Sums and differences with a direction yield a Cpoint2, not a unit direction.
    const math::Cpoint2<double> sum = d + math::Cdirec2<double>::posX;
    EXPECT_DOUBLE_EQ(1.6, sum.x);
    EXPECT_DOUBLE_EQ(0.8, sum.y);
    const math::Cpoint2<double> diff = d - math::Cpoint2<double>(1, 1);
    EXPECT_DOUBLE_EQ(-0.4, diff.x);
    EXPECT_DOUBLE_EQ(-0.2, diff.y);

    math::Cdirec2<double> inv = d;
    inv.invalidate();
    EXPECT_FALSE(inv.isValid());
}

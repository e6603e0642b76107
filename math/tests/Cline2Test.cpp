/*
 * Tests Cline2, a 2D line held as a point and a direction. Construction from two points normalises
 * their difference, construction from a point and a direction takes both unchanged, and a single
 * point gives the line through it at right angles to its position vector. The Hessian normal form,
 * its distance-and-angle variant and the foot of the perpendicular from the origin are checked
 * against lines worked by hand.
 */
#include "Cline2.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using Pd = math::Cpoint2<double>;
using Dd = math::Cdirec2<double>;

namespace {
const double pi = 3.141592653589793;

// Expected normal (nx, ny), non-negative distance d and normal angle for one line.
struct ThnfCase
{
    const char* name;
    math::Cline2<double> line;
    double nx, ny, d, angle;
};
} // namespace

TEST(Cline2, ThroughTwoPointsNormalisesTheDifference)
{
    const math::Cline2<double> line(Pd(1, 1), Pd(4, 5));
    EXPECT_EQ(Pd(1, 1), line.point);
    EXPECT_DOUBLE_EQ(0.6, line.direc.x);
    EXPECT_DOUBLE_EQ(0.8, line.direc.y);
    // pointAt(5) is (1, 1) + 5·(0.6, 0.8) = (4, 5).
    EXPECT_EQ(Pd(4, 5), line.pointAt(5));
    EXPECT_TRUE(line.isValid());

    math::Cline2<double> same;
    // Equal points give a zero difference, so the direction turns NaN and the line is invalid.
    same.set(Pd(1, 1), Pd(1, 1));
    EXPECT_TRUE(std::isnan(same.direc.x));
    EXPECT_FALSE(same.isValid());
    EXPECT_FALSE(math::Cline2<double>().isValid());
}

TEST(Cline2, PointAndDirectionAreTakenAsGiven)
{
    Dd raw = Dd::posX;
    raw.x = 2; // not unit: must not be normalised again
    const math::Cline2<double> line(Pd(0, 0), raw);
    EXPECT_EQ(2.0, line.direc.x);
    math::Cline2<double> set;
    set.set(Pd(1, 2), raw);
    EXPECT_EQ(2.0, set.direc.x);
    EXPECT_EQ(Pd(1, 2), set.point);
}

TEST(Cline2, TakesANegatedDirectionAsDirection)
{
    const Dd d(0.6, 0.8);
    const math::Cline2<double> line(Pd(5, 5), -d);
    EXPECT_EQ(-d.x, line.direc.x);
    EXPECT_EQ(-d.y, line.direc.y);
}

TEST(Cline2, ThroughAPointIsPerpendicularToItsPositionVector)
{
    // The direction is the perp of (0.6, 0.8), which is (-0.8, 0.6), so the line passes through
    // (3, 4) at right angles to the ray from the origin.
    const math::Cline2<double> line(Pd(3, 4));
    EXPECT_DOUBLE_EQ(-0.8, line.direc.x);
    EXPECT_DOUBLE_EQ(0.6, line.direc.y);
    Pd foot;
    line.getLotPoint(foot);
    EXPECT_NEAR(3, foot.x, 1e-15);
    EXPECT_NEAR(4, foot.y, 1e-15);
    // At the origin the position vector has zero length, so there is no direction.
    EXPECT_FALSE(math::Cline2<double>(Pd(0, 0)).isValid());
}

TEST(Cline2, HessianNormalFormHasANonNegativeDistance)
{
    // Lines away from the origin take the normal pointing towards them: y = -2 has normal (0, -1),
    // d = 2 and angle 3π/2, and in these cases the angles lie in [0, 2π). Through the origin d is
    // 0: reversing the x axis keeps the normal (0, 1), but the y axis flips between (-1, 0) and
    // (1, 0).
    const ThnfCase cases[] = {
        { "x axis", math::Cline2<double>(Pd(0, 0), Pd(2, 0)), 0, 1, 0, pi / 2 },
        { "x axis reversed", math::Cline2<double>(Pd(0, 0), Pd(-2, 0)), 0, 1, 0, pi / 2 },
        { "y = 1", math::Cline2<double>(Pd(0, 1), Pd(1, 1)), 0, 1, 1, pi / 2 },
        { "y = -2", math::Cline2<double>(Pd(0, -2), Pd(1, -2)), 0, -1, 2, 3 * pi / 2 },
        { "x = 3 downward", math::Cline2<double>(Pd(3, 0), Pd(3, -1)), 1, 0, 3, 0 },
        { "x = -3", math::Cline2<double>(Pd(-3, 0), Pd(-3, 1)), -1, 0, 3, pi },
        { "y axis", math::Cline2<double>(Pd(0, 0), Pd(0, 1)), -1, 0, 0, pi },
        { "y axis downward", math::Cline2<double>(Pd(0, 5), Pd(0, 1)), 1, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dd n;
        double d = -1;
        c.line.getHNF(n, d);
        EXPECT_NEAR(c.nx, n.x, 1e-15);
        EXPECT_NEAR(c.ny, n.y, 1e-15);
        EXPECT_NEAR(c.d, d, 1e-15);
        double dist = -1, angle = -1;
        c.line.getDistArc(dist, angle);
        EXPECT_NEAR(c.d, dist, 1e-15);
        EXPECT_NEAR(c.angle, angle, 1e-15);
        // Every point of the line satisfies n·x = d.
        const Pd q = c.line.pointAt(7);
        EXPECT_NEAR(d, n.x * q.x + n.y * q.y, 1e-14);
    }
}

TEST(Cline2, HessianNormalFormOfANaNLineIsInvalid)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The NaN x makes the point invalid although the direction is valid.
    const math::Cline2<double> line(Pd(nan, 0), Dd::posX);
    Dd n = Dd::posY;
    double d = 0;
    line.getHNF(n, d);
    // The normal comes back with a NaN x and y zeroed, the same shape as an invalid Cdirec2, and d
    // is NaN.
    EXPECT_TRUE(std::isnan(n.x));
    EXPECT_EQ(0.0, n.y);
    EXPECT_TRUE(std::isnan(d));
}

TEST(Cline2, LotPointIsTheFootFromTheOrigin)
{
    Pd foot;
    // getLotPoint also returns the foot, so the call can be compared directly.
    EXPECT_EQ(Pd(0, 1), math::Cline2<double>(Pd(0, 1), Pd(1, 1)).getLotPoint(foot));
    EXPECT_EQ(Pd(0, 1), foot);
    // The line x + y = 2 has its foot at (1, 1); float rounding needs the tolerance.
    math::Cline2<float> diagonal(math::Cpoint2<float>(2, 0), math::Cpoint2<float>(0, 2));
    math::Cpoint2<float> f;
    diagonal.getLotPoint(f);
    EXPECT_NEAR(1.0f, f.x, 1e-6f);
    EXPECT_NEAR(1.0f, f.y, 1e-6f);
}

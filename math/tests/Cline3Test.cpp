/*
 * Tests Cline3 and Cdirec3: two points give a line through the first point with their normalised
 * difference as direction, equal points or zero and NaN vectors give NaN components, and the cross
 * product follows the right-hand rule. It also checks that a default sphere, cylinder, bounding
 * box and ellipse are invalid, that filled ones are valid, and that Cellipse2 keeps the sine and
 * cosine of its angle.
 */
#include "Cline3.h"

#include "CboundingBox3.h"
#include "Ccylinder3.h"
#include "Cellipse2.h"
#include "Csphere3.h"

#include <cmath>

#include <gtest/gtest.h>

using P3 = math::Cpoint3<double>;
using D3 = math::Cdirec3<double>;

TEST(Cline3, ThroughTwoPointsHasTheNormalisedDifferenceAsDirection)
{
    const math::Cline3<double> line(P3(1, 2, 3), P3(1, 2, 7));
    EXPECT_EQ(1.0, line.point.x);
    EXPECT_EQ(0.0, line.direction.x);
    EXPECT_EQ(0.0, line.direction.y);
    EXPECT_EQ(1.0, line.direction.z);
    // The difference (0, 0, 4) normalises to (0, 0, 1), so pointAt(2) lies at z = 3 + 2.
    const P3 q = line.pointAt(2);
    EXPECT_EQ(5.0, q.z);
    EXPECT_TRUE(line.isValid());
}

TEST(Cline3, ThroughEqualPointsHasAnInvalidDirection)
{
    const math::Cline3<double> line(P3(1, 2, 3), P3(1, 2, 3));
    EXPECT_TRUE(std::isnan(line.direction.x));
    EXPECT_FALSE(line.direction.isValid());
    EXPECT_FALSE(line.isValid());
}

TEST(Cline3, TakesANegatedDirectionAsDirection)
{
    const D3 d(0, 0.6, 0.8);
    const math::Cline3<double> line(P3(5, 5, 5), -d);
    EXPECT_EQ(-d.y, line.direction.y);
    EXPECT_EQ(-d.z, line.direction.z);
    EXPECT_EQ(P3(5, 5, 5), line.point);
}

TEST(Cline3, DefaultLineIsInvalid)
{
    const math::Cline3<double> line;
    EXPECT_TRUE(std::isnan(line.point.x));
    EXPECT_TRUE(std::isnan(line.direction.x));
}

TEST(Cdirec3, NormalisesAndMarksZeroLengthInvalid)
{
    const math::Cdirec3<double> d(2, 0, 0);
    EXPECT_EQ(1.0, d.x);
    // A zero vector keeps y and z at zero and puts NaN only in x.
    const math::Cdirec3<double> zero(0, 0, 0);
    EXPECT_TRUE(std::isnan(zero.x));
    EXPECT_EQ(0.0, zero.y);
    EXPECT_EQ(0.0, zero.z);
    // A NaN component spreads to the others: x and z become NaN too.
    const math::Cdirec3<float> nanDir(1, NAN, 0);
    EXPECT_TRUE(std::isnan(nanDir.x));
    EXPECT_TRUE(std::isnan(nanDir.z));
    math::Cdirec3<double> assigned;
    // Assignment from a point normalises it: (0, 3, 4) has length 5.
    assigned = P3(0, 3, 4);
    EXPECT_DOUBLE_EQ(0.6, assigned.y);
    EXPECT_DOUBLE_EQ(0.8, assigned.z);
}

TEST(Cdirec3, CrossProductFollowsTheRightHandRule)
{
    const P3 c = math::cross(math::Cdirec3<double>(1, 0, 0), math::Cdirec3<double>(0, 1, 0));
    EXPECT_EQ(P3(0, 0, 1), c);
    // (1, 2, 3) × (4, 5, 6) = (2·6 − 3·5, 3·4 − 1·6, 1·5 − 2·4) = (−3, 6, −3).
    const P3 n = math::cross(P3(1, 2, 3), P3(4, 5, 6));
    EXPECT_EQ(P3(-3, 6, -3), n);
}

TEST(shapes3, DefaultsAreInvalidAndFilledShapesValid)
{
    EXPECT_FALSE(math::Csphere3<double>().isValid());
    EXPECT_TRUE(math::Csphere3<double>(P3(0, 0, 0), 1).isValid());
    const math::Ccylinder3<double> cyl;
    EXPECT_TRUE(std::isnan(cyl.axis.point.x));
    EXPECT_TRUE(std::isnan(cyl.axis.direction.x));
    EXPECT_TRUE(std::isnan(cyl.radius));
    EXPECT_TRUE(
        math::Ccylinder3<double>(math::Cline3<double>(P3(0, 0, 0), P3(0, 0, 1)), 2).isValid());
    EXPECT_FALSE(math::CboundingBox3<double>().isValid());
    EXPECT_TRUE(math::CboundingBox3<double>(P3(0, 0, 0), P3(1, 1, 1)).isValid());
}

TEST(Cellipse2, CachesSineAndCosineOfItsAngle)
{
    // The last argument is the angle; sin and cos are compared exactly, so the cached values must
    // equal what std::sin and std::cos give.
    math::Cellipse2<double> e(1, 2, 3, 1, 0.5);
    EXPECT_TRUE(e.isValid());
    EXPECT_EQ(std::sin(0.5), e.sinAngle);
    EXPECT_EQ(std::cos(0.5), e.cosAngle);
    e.invalidate();
    EXPECT_FALSE(e.isValid());
    EXPECT_TRUE(std::isnan(math::Cellipse2<float>().cx));
}

/*
 * Tests Ccircle3, a circle in a plane of 3D space given by its plane, centre and radius. A
 * negative radius is stored as its absolute value. The default circle has NaN members,
 * invalidate() sets the radius to NaN, and a default plane makes an otherwise finite circle
 * invalid. The three-point constructor keeps the given plane unchanged, puts the centre on that
 * plane even when the points lie off it, stays accurate far from the origin, and gives non-finite
 * results for collinear points.
 */
#include "Ccircle3.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

using P3 = math::Cpoint3<double>;

TEST(Ccircle3, StoresTheAbsoluteRadius)
{
    // As in the three-point cases, d = -1 goes with points at z = 1, and the radius -2 is stored
    // as 2.
    const math::Cplane3<double> plane(math::Cdirec3<double>(0, 0, 1), -1);
    const math::Ccircle3<double> circle(plane, P3(1, 2, 1), -2.0);
    EXPECT_EQ(2.0, circle.radius());
    EXPECT_EQ(P3(1, 2, 1), circle.center());
    EXPECT_EQ(-1.0, circle.plane().d);
    EXPECT_TRUE(circle.isValid());
}

TEST(Ccircle3, DefaultAndInvalidatedCirclesAreInvalid)
{
    const math::Ccircle3<float> none;
    EXPECT_TRUE(std::isnan(none.center().x));
    EXPECT_TRUE(std::isnan(none.plane().normal.x));
    EXPECT_TRUE(std::isnan(none.plane().d));
    EXPECT_FALSE(none.isValid());

    const math::Cplane3<double> plane(math::Cdirec3<double>(0, 0, 1), 0);
    math::Ccircle3<double> circle(plane, P3(0, 0, 0), 1.0);
    circle.invalidate();
    EXPECT_TRUE(std::isnan(circle.radius()));
    EXPECT_FALSE(circle.isValid());
    // A default plane makes the circle invalid even with a finite centre and radius.
    EXPECT_FALSE(math::Ccircle3<double>(math::Cplane3<double>(), P3(0, 0, 0), 1.0).isValid());
}

namespace {
using D3 = math::Cdirec3<double>;
using Plane = math::Cplane3<double>;

struct TthreePointCase
{
    const char* name;
    Plane plane;
    P3 p1, p2, p3;
    P3 center;
    double radius;
};
} // namespace

TEST(Ccircle3, ThroughThreePointsOfAPlane)
{
    // In the tilted case, (2, -1, -1)/√6 and (0, 1, -1)/√2 are unit vectors orthogonal to (1, 1,
    // 1) and to each other, so all three points lie in the plane at distance 1 from (1, 1, 1),
    // with the first and third opposite.
    const TthreePointCase cases[] = {
        { "z = 0", Plane(D3(0, 0, 1), 0), P3(1, 0, 0), P3(0, 1, 0), P3(-1, 0, 0), P3(0, 0, 0), 1 },
        { "z = 7", Plane(D3(0, 0, 1), -7), P3(1, 0, 7), P3(0, 1, 7), P3(-1, 0, 7), P3(0, 0, 7), 1 },
        { "normal -z", Plane(D3(0, 0, -1), 7), P3(1, 0, 7), P3(0, 1, 7), P3(-1, 0, 7), P3(0, 0, 7),
            1 },
        { "x = 0", Plane(D3(1, 0, 0), 0), P3(0, 0, 0), P3(0, 2, 0), P3(0, 0, 2), P3(0, 1, 1),
            std::sqrt(2.0) },
        { "tilted", Plane(P3(1, 1, 1), D3(1, 1, 1)), P3(1, 1, 1) + P3(2, -1, -1) / std::sqrt(6.0),
            P3(1, 1, 1) + P3(0, 1, -1) / std::sqrt(2.0),
            P3(1, 1, 1) - P3(2, -1, -1) / std::sqrt(6.0), P3(1, 1, 1), 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const math::Ccircle3<double> circle(c.plane, c.p1, c.p2, c.p3);
        ASSERT_TRUE(circle.isValid());
        EXPECT_NEAR(0, (circle.center() - c.center).length(), 1e-14);
        EXPECT_NEAR(c.radius, circle.radius(), 1e-14);
        // Normal and d are compared exactly, so the plane must come back as given, including the
        // flipped normal (0, 0, -1) with d = 7.
        EXPECT_EQ(c.plane.normal.x, circle.plane().normal.x);
        EXPECT_EQ(c.plane.normal.z, circle.plane().normal.z);
        EXPECT_EQ(c.plane.d, circle.plane().d);
    }

    // The float version of the x = 0 case: centre (0, 1, 1) and radius √2, to within 1e-6.
    const math::Ccircle3<float> single(math::Cplane3<float>(math::Cdirec3<float>(1, 0, 0), 0),
        math::Cpoint3<float>(0, 0, 0), math::Cpoint3<float>(0, 2, 0),
        math::Cpoint3<float>(0, 0, 2));
    EXPECT_NEAR(0, single.center().x, 1e-6);
    EXPECT_NEAR(1, single.center().y, 1e-6);
    EXPECT_NEAR(1, single.center().z, 1e-6);
    EXPECT_NEAR(std::sqrt(2.0f), single.radius(), 1e-6);
}

TEST(Ccircle3, ThroughThreePointsProjectsTheCentreOntoThePlane)
{
    // The points lie 0.5 above the plane z = 0: their distance from it is ignored.
    const math::Ccircle3<double> circle(
        Plane(D3(0, 0, 1), 0), P3(3, 0, 0.5), P3(0, 3, 0.5), P3(-3, 0, 0.5));
    EXPECT_NEAR(0, (circle.center() - P3(0, 0, 0)).length(), 1e-14);
    // The radius is measured in the plane: 3, not the distance to the points 0.5 above it.
    EXPECT_NEAR(3, circle.radius(), 1e-14);
}

TEST(Ccircle3, ThroughCollinearPointsIsNotFinite)
{
    const math::Ccircle3<double> circle(
        Plane(D3(0, 0, 1), 0), P3(0, 0, 0), P3(1, 1, 0), P3(2, 2, 0));
    // Only non-finite values are required here, not NaN specifically.
    EXPECT_FALSE(std::isfinite(circle.radius()));
    EXPECT_FALSE(std::isfinite(circle.center().x) && std::isfinite(circle.center().y)
        && std::isfinite(circle.center().z));
}

// The closed form works relative to the first point: with absolute coordinates its sums of
// squares at 1e6 agree in all but their last digits, and the centre and radius were noise.
TEST(Ccircle3, ThroughThreePointsStaysAccurateFarFromTheOrigin)
{
    // e1 = (1, 2, 0)/√5 is orthogonal to the unit normal (2, -1, 2)/3 since 2 - 2 + 0 = 0, and e2
    // = normal × e1 completes the in-plane basis; the points lie 2 from a centre near 1e6, at
    // angles 0.1, 2 and 4 radians.
    const P3 center(1e6 + 3, 1e6 - 2, 1e6 + 1);
    const P3 normal = P3(2, -1, 2) / 3.0;
    const P3 e1 = P3(1, 2, 0) / std::sqrt(5.0);
    const P3 e2 = math::cross(normal, e1);
    const Plane plane(center, D3(normal));
    const double angles[] = { 0.1, 2.0, 4.0 };
    std::vector<P3> p;
    for (const double a : angles)
        p.push_back(center + e1 * (2 * std::cos(a)) + e2 * (2 * std::sin(a)));
    const math::Ccircle3<double> circle(plane, p[0], p[1], p[2]);
    ASSERT_TRUE(circle.isValid());
    EXPECT_NEAR(0, (circle.center() - center).length(), 1e-9);
    EXPECT_NEAR(2, circle.radius(), 1e-9);
}

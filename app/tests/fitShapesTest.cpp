/*
 * Tests the least-squares fits kora3D::fitPlane, fitCircle3D (with and without a given plane) and
 * fitCircle2, plus the rotation and translation helpers. frame and circlePoints generate exact
 * points on known planes and circles, often far from the origin, and the fits must recover centre,
 * radius and normal. Normals are compared up to sign with expectAxis, and tolerances on far-away
 * centres scale with their distance from the origin.
 */
#include "fitShapes.h"

#include "geometric.h"
#include "testPoint3.h"

#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using kora3D::fitCircle2;
using kora3D::fitCircle3D;
using kora3D::fitPlane;
using math::Cpoint3;
using testPoint3::expectPoint;

namespace {

using Tpoints = std::vector<Cpoint3<double>>;

// Two unit vectors completing `n` (unit) to an orthonormal frame.
void frame(const Cpoint3<double>& n, Cpoint3<double>& e1, Cpoint3<double>& e2)
{
    // The helper axis is the x axis unless n is close to it, so the cross product has length at
    // least √(1 − 0.81) ≈ 0.44 and normalising stays well conditioned.
    const Cpoint3<double> helper
        = std::fabs(n.x) < 0.9 ? Cpoint3<double>(1, 0, 0) : Cpoint3<double>(0, 1, 0);
    e1 = math::cross(n, helper);
    e1 /= e1.length();
    // n and e1 are unit and perpendicular, so e2 is unit without normalising.
    e2 = math::cross(n, e1);
}

Tpoints circlePoints(const Cpoint3<double>& centre, const Cpoint3<double>& n, double r, int count)
{
    Cpoint3<double> e1, e2;
    frame(n, e1, e2);
    Tpoints points;
    for (int i = 0; i < count; ++i) {
        // Angles run from 0.3 to just under 5.8 rad; with 40 points the last is 5.6625, short of
        // 2π, so the fit cannot lean on a symmetric full circle.
        const double a = 0.3 + 5.5 * i / count; // not the whole round
        points.push_back(centre + e1 * (r * std::cos(a)) + e2 * (r * std::sin(a)));
    }
    return points;
}

// The same normal up to its sign.
void expectAxis(const Cpoint3<double>& expected, const Cpoint3<double>& actual, double tol)
{
    // The fit may return either sign of the normal, so the actual normal is flipped to match the
    // expected one before comparing.
    const double sign = math::dot(expected, actual) < 0 ? -1.0 : 1.0;
    expectPoint(expected, actual * sign, tol);
}

} // namespace

TEST(fitShapes, PlaneFitRecoversGeneratedPlanes)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> u(-50, 50);
    struct Tcase
    {
        const char* name;
        Cpoint3<double> origin;
        Cpoint3<double> normal;
    };
    const Tcase cases[] = {
        { "tilted at the origin", { 0, 0, 0 }, { 1, 2, 2 } },
        { "tilted far away", { 1e4, -1e4, 1e4 }, { -3, 1, 5 } },
        { "horizontal far away", { 1e4, 1e4, 7 }, { 0, 0, 1 } },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        const Cpoint3<double> n = c.normal / c.normal.length();
        Cpoint3<double> e1, e2;
        frame(n, e1, e2);
        Tpoints points;
        // Points spread ±50 along e1 and ±25 along e2, all exactly in the plane.
        for (int i = 0; i < 300; ++i)
            points.push_back(c.origin + e1 * u(random) + e2 * (0.5 * u(random)));
        math::Cplane3<double> plane;
        fitPlane(points, plane);
        expectAxis(n, plane.normal, 1e-9);
        for (const auto& p : points)
            EXPECT_NEAR(0, math::geometric<double>::distance(plane, p), 1e-9);
    }
}

TEST(fitShapes, CircleFitInSpaceRecoversGeneratedCircles)
{
    struct Tcase
    {
        const char* name;
        Cpoint3<double> centre;
        Cpoint3<double> normal;
        double radius;
    };
    const Tcase cases[] = {
        { "tilted", { 1, 2, 3 }, { 1, -2, 4 }, 7.5 },
        { "tilted far away", { 1e4, 1e4, -1e4 }, { 0.3, 0.2, 1 }, 40 },
        { "horizontal", { 1e4, -3, 12 }, { 0, 0, 1 }, 2 },
        { "vertical", { -5, 5, 0 }, { 1, 0, 0 }, 3 },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        const Cpoint3<double> n = c.normal / c.normal.length();
        const Tpoints points = circlePoints(c.centre, n, c.radius, 40);
        math::Ccircle3<double> circle;
        fitCircle3D(points, circle);
        // Tolerance grows with the centre's distance, since coordinates near 1e4 keep fewer
        // absolute digits.
        expectPoint(c.centre, circle.center(), 1e-9 * (1 + c.centre.length()));
        EXPECT_NEAR(c.radius, circle.radius(), 1e-9 * (1 + c.centre.length()));
        expectAxis(n, circle.plane().normal, 1e-9);
    }
}

// A plane normal of exactly (0, 0, -1) gives no axis from n × z; the circle is turned about x.
TEST(fitShapes, CircleFitInAPlaneFacingDownwards)
{
    // Points are generated with normal +z, but the fit is given a plane with normal −z.
    const Cpoint3<double> centre(1e4, 2e4, 5);
    const Tpoints points = circlePoints(centre, Cpoint3<double>(0, 0, 1), 3.0, 30);
    const math::Cplane3<double> down(centre, math::Cdirec3<double>(0, 0, -1));
    math::Ccircle3<double> circle;
    fitCircle3D(points, down, circle);
    expectPoint(centre, circle.center(), 1e-8);
    EXPECT_NEAR(3.0, circle.radius(), 1e-9);
    // The result keeps the given downward normal.
    EXPECT_EQ(-1.0, circle.plane().normal.z);
}

TEST(fitShapes, PlanarCircleFitNeedsThreePointsAndToleratesAPointAtTheCentre)
{
    const math::Cplane3<double> xy(Cpoint3<double>(0, 0, 0), math::Cdirec3<double>(0, 0, 1));
    math::Ccircle3<double> circle(xy, Cpoint3<double>(9, 9, 9), 4.0);
    testing::internal::CaptureStdout();
    // Two points are too few: nothing is printed and the circle keeps its centre and radius.
    fitCircle2(circle, Tpoints { { 0, 0, 0 }, { 1, 0, 0 } });
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    expectPoint(Cpoint3<double>(9, 9, 9), circle.center(), 0);
    EXPECT_EQ(4.0, circle.radius());

    testing::internal::CaptureStdout();
    fitCircle2(circle, Tpoints { { 3, 0, 0 }, { -3, 0, 0 }, { 0, 3, 0 } });
    // rfind at position 0 checks that the output starts with the iteration message.
    EXPECT_EQ(0u, testing::internal::GetCapturedStdout().rfind("fitCircle2 iterations: ", 0));
    expectPoint(Cpoint3<double>(0, 0, 0), circle.center(), 1e-9);
    EXPECT_NEAR(3.0, circle.radius(), 1e-9);
    EXPECT_EQ(1.0, circle.plane().normal.z);

    // Four points on a circle of radius 2 and one at their centroid, where the fit starts (a
    // zero row): the fit still runs to a finite circle.
    testing::internal::CaptureStdout();
    fitCircle2(
        circle, Tpoints { { 2, 0, 0 }, { 0, 2, 0 }, { -2, 0, 0 }, { 0, -2, 0 }, { 0, 0, 0 } });
    // Only ends the capture; the output is not checked.
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::isfinite(circle.radius()));
    EXPECT_TRUE(std::isfinite(circle.center().x) && std::isfinite(circle.center().y));
    // The point at the centre moves the best fit away from radius 2 (with the centre held at the
    // origin, the mean distance is 8/5 = 1.6), so only a finite radius above 1 is required.
    EXPECT_GT(circle.radius(), 1.0);
}

TEST(fitShapes, RotationsTurnCounterClockwiseAndAgree)
{
    struct Tcase
    {
        double angle;
        Cpoint3<double> axis, p, expected;
    };
    // acos(0) is π/2.
    const double half = std::acos(0.0);
    // Counterclockwise seen from the axis tip: π/2 about z sends x to y, and −π/2 about y sends x
    // to +z.
    const Tcase cases[] = {
        { half, { 0, 0, 1 }, { 1, 0, 0 }, { 0, 1, 0 } },
        { half, { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } },
        { -half, { 0, 1, 0 }, { 1, 0, 0 }, { 0, 0, 1 } },
        { 2 * half, { 0, 0, 1 }, { 1, 2, 3 }, { -1, -2, 3 } },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.angle);
        Cpoint3<double> one = c.p;
        kora3D::rotatePoint(one, c.angle, c.axis);
        expectPoint(c.expected, one, 1e-15);
        Tpoints many { c.p, c.p };
        kora3D::rotatePoints(many, kora3D::rotationMatrix(c.angle, c.axis));
        // The single-point and matrix paths must agree exactly, and checking the second copy shows
        // that more than the first element is rotated.
        EXPECT_EQ(one.x, many[1].x);
        EXPECT_EQ(one.y, many[1].y);
        EXPECT_EQ(one.z, many[1].z);
    }
    Tpoints moved { { 1, 2, 3 } };
    // Translation adds the offset: (1, 2, 3) + (−1, 0.5, 10) = (0, 2.5, 13).
    kora3D::translatePoints(moved, Cpoint3<double>(-1, 0.5, 10));
    expectPoint(Cpoint3<double>(0, 2.5, 13), moved[0], 0);
}

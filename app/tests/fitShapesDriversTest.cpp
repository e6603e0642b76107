#include "CthrowMath.h"
#include "fitShapes.h"

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using kora3D::fitCone2;
using kora3D::fitCylinder2;
using kora3D::fitSphere3;
using kora3D::InitCyl;
using math::Cdirec3;
using math::Cpoint3;

namespace {

using Tpoint = Cpoint3<double>;
using Tpoints = std::vector<Tpoint>;

constexpr double pi = 3.14159265358979323846;
const double nan = std::numeric_limits<double>::quiet_NaN();

// Two unit vectors completing the unit `n` to a right-handed frame.
void frame(const Tpoint& n, Tpoint& e1, Tpoint& e2)
{
    const Tpoint helper = std::fabs(n.x) < 0.9 ? Tpoint(1, 0, 0) : Tpoint(0, 1, 0);
    e1 = math::cross(n, helper);
    e1 /= e1.length();
    e2 = math::cross(n, e1);
}

// Points at heights [zLow, zHigh] along `axis` from `point`, on the arc [0, arc) about it, at the
// radius radiusAt(z), moved radially by a normal deviate of `sigma`.
template <class F>
Tpoints surfacePoints(const Tpoint& point, const Tpoint& axis, F radiusAt, double zLow,
    double zHigh, double arc, double sigma, int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::normal_distribution<double> normal(0.0, 1.0);
    Tpoint e1, e2;
    frame(axis, e1, e2);
    Tpoints points;
    for (int i = 0; i < count; ++i) {
        const double z = zLow + (zHigh - zLow) * u(random);
        const double a = arc * u(random);
        const double r = radiusAt(z) + sigma * normal(random);
        points.push_back(point + axis * z + e1 * (r * std::cos(a)) + e2 * (r * std::sin(a)));
    }
    return points;
}

Tpoint unit(double x, double y, double z)
{
    const Tpoint p(x, y, z);
    return p / p.length();
}

// The angle between two axes, either sign.
double axisAngle(const Tpoint& a, const Tpoint& b)
{
    return std::acos(std::min(1.0, std::fabs(math::dot(a, b)) / (a.length() * b.length())));
}

double lineDistance(const Tpoint& linePoint, const Tpoint& direction, const Tpoint& p)
{
    const Tpoint d = p - linePoint;
    return math::cross(d, direction).length() / direction.length();
}

std::string quietly(const std::function<void()>& action)
{
    testing::internal::CaptureStdout();
    action();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(fitSphere3, StartsFromTheCentroidWhateverTheSphereHolds)
{
    Tpoints points;
    std::mt19937 random(1);
    std::normal_distribution<double> normal(0.0, 1.0);
    for (int i = 0; i < 300; ++i) {
        Tpoint d(normal(random), normal(random), normal(random));
        points.push_back(Tpoint(5, -4, 2) + d * (7.0 / d.length()));
    }
    math::Csphere3<double> sphere(Tpoint(1000, 1000, 1000), -3.0);
    quietly([&] { fitSphere3(points, sphere, 50, false); });
    EXPECT_NEAR(7.0, sphere.radius, 1e-9);
    EXPECT_NEAR(5.0, sphere.center.x, 1e-9);
    EXPECT_NEAR(-4.0, sphere.center.y, 1e-9);
    EXPECT_NEAR(2.0, sphere.center.z, 1e-9);
}

// The decomposition's exception leaves every driver before it copies back; no points leave the
// shape alone too.
TEST(fitShapesDrivers, AFailedOrEmptyFitLeavesTheShapeAsItWas)
{
    Tpoints bad = surfacePoints(
        Tpoint(0, 0, 0), Tpoint(0, 0, 1), [](double) { return 3.0; }, -5, 5, 2 * pi, 0.0, 50, 2);
    bad[17].y = nan;
    for (const bool empty : { false, true }) {
        SCOPED_TRACE(empty ? "no points" : "a NaN point");
        const Tpoints& points = empty ? Tpoints() : bad;
        math::Csphere3<double> sphere(Tpoint(1, 2, 3), 4.0);
        math::Ccylinder3<double> cylinder(
            math::Cline3<double>(Tpoint(1, 2, 3), Cdirec3<double>(0, 0, -1)), 4.0);
        Tcone cone { Tpoint(1, 2, 3), Cdirec3<double>(0, 0, -1), 4.0, -0.5 };
        quietly([&] {
            if (empty) {
                fitSphere3(points, sphere, 10, false);
                fitCylinder2(points, cylinder, 10, false);
                fitCone2(points, cone, 10, false);
            } else {
                EXPECT_THROW(fitSphere3(points, sphere, 10, false), math::CthrowMath);
                EXPECT_THROW(fitCylinder2(points, cylinder, 10, false), math::CthrowMath);
                EXPECT_THROW(fitCone2(points, cone, 10, false), math::CthrowMath);
            }
        });
        EXPECT_EQ(Tpoint(1, 2, 3), sphere.center);
        EXPECT_EQ(4.0, sphere.radius);
        EXPECT_EQ(Tpoint(1, 2, 3), cylinder.axis.point);
        EXPECT_EQ(-1.0, cylinder.axis.direction.z);
        EXPECT_EQ(4.0, cylinder.radius);
        EXPECT_EQ(Tpoint(1, 2, 3), cone.point);
        EXPECT_EQ(-1.0, cone.axis.z);
        EXPECT_EQ(-0.5, cone.psi);
    }
}

TEST(fitCylinder2, RecoversSampledCylinders)
{
    const Tpoint point(2, -1, 4);
    const Tpoint axis = unit(1, -2, -3); // comes back reversed, with z ≥ 0
    const double radius = 6.0;
    const struct
    {
        const char* name;
        double arc, sigma, angleTolerance, tolerance;
    } cases[] = {
        { "full arc", 2 * pi, 0.0, 1e-6, 1e-6 },
        { "partial arc", 2 * pi / 3, 0.0, 1e-6, 1e-6 },
        { "full arc, 1% noise", 2 * pi, 0.01 * radius, 1e-3, 1e-2 },
        { "partial arc, 1% noise", 2 * pi / 3, 0.01 * radius, 1e-3, 5e-2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto points = surfacePoints(
            point, axis, [&](double) { return radius; }, -8, 8, c.arc, c.sigma, 2000, 3);
        // A start 3° off the axis, 0.3 beside it, with a tenth too much radius.
        const Tpoint tilted = unit(axis.x + 0.05, axis.y, axis.z);
        math::Ccylinder3<double> cylinder(
            math::Cline3<double>(point + Tpoint(0.3, 0.1, 0), Cdirec3<double>(tilted)),
            radius * 1.1);
        quietly([&] { fitCylinder2(points, cylinder, 100, false); });
        const Tpoint found = cylinder.axis.direction;
        EXPECT_GE(found.z, 0.0);
        EXPECT_LT(axisAngle(axis, found), c.angleTolerance);
        EXPECT_NEAR(radius, cylinder.radius, c.tolerance);
        EXPECT_LT(lineDistance(cylinder.axis.point, found, point), c.tolerance);
    }
}

TEST(fitCone2, RecoversSampledCones)
{
    const Tpoint point(1, 2, -3);
    const double radius = 5.0, psi = 40.0 * pi / 180, t = std::tan(psi / 2);
    const struct
    {
        const char* name;
        Tpoint axis;
        double arc, sigma, angleTolerance, tolerance;
    } cases[] = {
        { "full arc", unit(0.2, -0.3, 1), 2 * pi, 0.0, 1e-6, 1e-6 },
        { "partial arc", unit(0.2, -0.3, 1), pi, 0.0, 1e-6, 1e-6 },
        { "full arc, 1% noise", unit(0.2, -0.3, 1), 2 * pi, 0.01 * radius, 1e-3, 2e-2 },
        { "partial arc, 1% noise", unit(0.2, -0.3, 1), pi, 0.01 * radius, 1e-3, 5e-2 },
        // Opening towards +z: the model ends with a negative angle, which the driver turns.
        { "opening upwards", unit(0.1, 0.2, -1), 2 * pi, 0.0, 1e-6, 1e-6 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto points = surfacePoints(
            point, c.axis, [&](double z) { return radius - z * t; }, -12, 3, c.arc, c.sigma, 6000,
            4);
        const Tpoint up = c.axis.z < 0 ? -c.axis : c.axis;
        const Tpoint tilted = unit(up.x + 0.03, up.y, up.z);
        Tcone cone { point + Tpoint(0.2, 0, 0), Cdirec3<double>(tilted), radius, 0.0 };
        const std::string out = quietly([&] { fitCone2(points, cone, 200, false); });
        EXPECT_NE(std::string::npos, out.find("D: "));
        EXPECT_NEAR(psi, cone.psi, c.angleTolerance);
        EXPECT_LT(axisAngle(c.axis, cone.axis), c.angleTolerance);
        EXPECT_GT(math::dot(c.axis, Tpoint(cone.axis)), 0.0); // the same orientation
        EXPECT_LT(lineDistance(cone.point, cone.axis, point), c.tolerance);
        // The axis point lies at the height of the lowest point, and the radius is the cone's
        // radius there.
        double lowest = std::numeric_limits<double>::infinity();
        for (const auto& p : points)
            lowest = std::min(lowest, math::dot(p - cone.point, Tpoint(cone.axis)));
        EXPECT_NEAR(0.0, lowest, 1e-9);
        const double height = math::dot(cone.point - point, c.axis);
        EXPECT_NEAR(radius - height * t, cone.radius, c.tolerance * 5);
    }
}

// The placement rules after the fit, on start values that the fit keeps (no iteration): a
// negative angle turns the axis round, and with no point below the centroid's level the axis
// point goes to the centroid's projection.
TEST(fitCone2, PlacesTheAxisPointAfterTheFit)
{
    const Tpoints ring = { Tpoint(3, 0, 0), Tpoint(-3, 0, 0), Tpoint(0, 3, 0), Tpoint(0, -3, 0) };
    const Tpoints column
        = { Tpoint(3, 0, 0), Tpoint(-3, 0, 0), Tpoint(0, 3, 2), Tpoint(0, -3, -4) };
    const struct
    {
        const char* name;
        const Tpoints* points;
        double psi;
        double axisZ; // of the result
        Tpoint point;
        double D;
    } cases[] = {
        { "no point below the centroid", &ring, 0.5, 1, Tpoint(0, 0, 0), -5 },
        { "negative angle", &ring, -0.5, -1, Tpoint(0, 0, 0), 5 },
        { "lowest point", &column, 0.5, 1, Tpoint(0, 0, -4), -9 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tcone cone { Tpoint(0, 0, 5), Cdirec3<double>(0, 0, 1), 2.0, c.psi };
        const std::string out = quietly([&] { fitCone2(*c.points, cone, 0, false); });
        EXPECT_EQ(0.5, cone.psi);
        EXPECT_EQ(c.axisZ, cone.axis.z);
        EXPECT_EQ(c.point, cone.point);
        EXPECT_NE(std::string::npos, out.find("D: " + std::to_string(c.D)));
        EXPECT_DOUBLE_EQ(2.0 - c.D * std::tan(0.25), cone.radius);
    }
}

// The cone at an opening angle of π: the radius is kept instead of dividing by tan(0).
TEST(fitCone2, AHalfTurnOpeningKeepsTheRadius)
{
    const Tpoints ring = { Tpoint(3, 0, 0), Tpoint(-3, 0, 0), Tpoint(0, 3, 1), Tpoint(0, -3, -1) };
    Tcone cone { Tpoint(0, 0, 5), Cdirec3<double>(0, 0, 1), 2.0, pi };
    quietly([&] { fitCone2(ring, cone, 0, false); });
    EXPECT_TRUE(std::isfinite(cone.radius));
}

TEST(InitCyl, SamplesEveryStepThPoint)
{
    // Even points on radius 5, odd points on radius 9, about the z axis.
    const auto inner = surfacePoints(
        Tpoint(0, 0, 0), Tpoint(0, 0, 1), [](double) { return 5.0; }, -50, 50, 2 * pi, 0, 1250, 5);
    const auto outer = surfacePoints(
        Tpoint(0, 0, 0), Tpoint(0, 0, 1), [](double) { return 9.0; }, -50, 50, 2 * pi, 0, 1250, 6);
    Tpoints points;
    for (int i = 0; i < 1250; ++i) {
        points.push_back(inner[i]);
        points.push_back(outer[i]);
    }
    math::Ccylinder3<double> cylinder;
    quietly([&] { InitCyl(points, cylinder); }); // step 2: the inner points only
    EXPECT_NEAR(5.0, cylinder.radius, 1e-3);
    points.resize(999); // step 1: all, 500 inner and 499 outer
    quietly([&] { InitCyl(points, cylinder); });
    EXPECT_NEAR((500 * 5.0 + 499 * 9.0) / 999, cylinder.radius, 0.05);
}

TEST(InitCyl, ChoosesTheCandidateWhosePointDistancesSpreadLeast)
{
    const struct
    {
        const char* name;
        Tpoints points;
        std::string message;
        Tpoint axis;
        double radius;
    } cases[] = {
        { "long cylinder: the first principal axis",
            surfacePoints(
                Tpoint(1, 1, 1), unit(1, 1, 0), [](double) { return 2.0; }, -40, 40, 2 * pi, 0,
                1500, 7),
            "InitCyl:: similar to Line1(line)!\n", unit(1, 1, 0), 2.0 },
        { "a band of an arc: the middle principal axis",
            surfacePoints(
                Tpoint(0, 0, 0), Tpoint(0, 0, 1), [](double) { return 10.0; }, -7, 7, 2 * pi / 3, 0,
                1500, 8),
            "InitCyl:: similar to Line2(plane)!\n", Tpoint(0, 0, 1), 10.0 },
        { "flat ring: the last principal axis",
            surfacePoints(
                Tpoint(0, 0, 0), Tpoint(0, 0, 1), [](double) { return 10.0; }, -0.5, 0.5, 2 * pi, 0,
                1500, 9),
            "InitCyl:: similar to Line3(plane x line)!\n", Tpoint(0, 0, 1), 10.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        math::Ccylinder3<double> cylinder;
        const std::string out = quietly([&] { InitCyl(c.points, cylinder); });
        EXPECT_EQ(c.message, out);
        // A start estimate: the principal axes of a random sample are near the axis, not on it.
        EXPECT_LT(axisAngle(c.axis, cylinder.axis.direction), 0.05);
        EXPECT_NEAR(c.radius, cylinder.radius, 0.01 * c.radius);
    }
}

TEST(InitCyl, EqualSpreadsGoToTheThirdCandidate)
{
    // The corners of a cube: every candidate line passes through the centre at distance √2
    // from every corner, so all three spreads are 0.
    Tpoints corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back(Tpoint(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
    math::Ccylinder3<double> cylinder;
    const std::string out = quietly([&] { InitCyl(corners, cylinder); });
    EXPECT_EQ("InitCyl:: similar to Line3(plane x line)!\n", out);
    EXPECT_NEAR(std::sqrt(2.0), cylinder.radius, 1e-12);
}

// Fewer than three points cannot give principal axes: the cylinder is invalid.
TEST(InitCyl, FewerThanThreePointsGiveAnInvalidCylinder)
{
    math::Ccylinder3<double> cylinder(
        math::Cline3<double>(Tpoint(1, 2, 3), Cdirec3<double>(0, 0, 1)), 4.0);
    InitCyl({ Tpoint(0, 0, 0), Tpoint(1, 0, 0) }, cylinder);
    EXPECT_TRUE(std::isnan(cylinder.radius));
    EXPECT_FALSE(cylinder.axis.point.isValid());
}

} // namespace

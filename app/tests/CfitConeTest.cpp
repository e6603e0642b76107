/*
 * Checks the cone model used in fitting. prepare derives the half-angle tangent t and the apex
 * height h from the radius and the full angle. Further tests cover foot points and normals on the
 * sheet, and how applyStep scales a seven-value step to keep the angle and radius valid. The last
 * test checks how initFit sets up the start axis. Unless a test gives another axis, every cone has
 * the z axis through the origin as its axis.
 */
#include "CfitCone.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

using kora3D::CfitCone;
using math::Cdirec3;
using math::Cpoint3;

namespace {

using Tpoint = Cpoint3<double>;

constexpr double pi = 3.14159265358979323846;

// prepare runs after construction and derives t = tan(angle / 2) and h = radius / t, which the
// tests read back.
CfitCone<Tpoint> cone(double radius, double angle)
{
    CfitCone<Tpoint> model(Tpoint(0, 0, 0), Cdirec3<double>(0, 0, 1), radius, angle);
    model.prepare();
    return model;
}

TEST(CfitCone, AnAngleOfZeroBecomesAThousandthOfADegree)
{
    // With angle zero, t would be 0 and radius / t unbounded. prepare uses π / 180000 instead,
    // which gives t ≈ 8.7e-6 and h ≈ 229000.
    auto model = cone(2.0, 0.0);
    EXPECT_EQ(1.7453292519943296e-5, model.angle);
    EXPECT_DOUBLE_EQ(std::tan(model.angle / 2), model.t);
    EXPECT_NEAR(2.0 / std::tan(model.angle / 2), model.h, 1e-9 * model.h);
    // So small an angle takes the cylinder's foot point.
    Tpoint f;
    // The radial part (3, 4) has length 5 and is scaled to the radius 2, giving (1.2, 1.6). z
    // stays at -7.
    model.getFootPoint(Tpoint(3, 4, -7), f);
    EXPECT_DOUBLE_EQ(1.2, f.x);
    EXPECT_DOUBLE_EQ(1.6, f.y);
    EXPECT_EQ(-7.0, f.z);
}

TEST(CfitCone, FootPointsOnTheSheetAndAtTheApex)
{
    const double angle = pi / 2; // half-angle 45°: radius 2 − z, apex at z = 2
    auto model = cone(2.0, angle);
    EXPECT_NEAR(2.0, model.h, 1e-12);
    // In the (radial, z) half-plane the sheet is the line radial + z = 2, and q drops onto it at a
    // right angle. For example, (3, 0) moves by (−0.5, −0.5) to (2.5, −0.5). A drop that lands
    // past the apex ends at the apex.
    const struct
    {
        const char* name;
        Tpoint q;
        Tpoint foot;
    } cases[] = {
        { "outside the sheet", Tpoint(3, 0, 0), Tpoint(2.5, 0, -0.5) },
        { "inside the sheet", Tpoint(0.5, 0, -1), Tpoint(1.75, 0, 0.25) },
        { "beyond the apex", Tpoint(0.5, 0, 3), Tpoint(0, 0, 2) },
        { "on the axis below the apex", Tpoint(0, 0, 0), Tpoint(0, 0, 0.5) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tpoint f;
        model.getFootPoint(c.q, f);
        EXPECT_NEAR(c.foot.x, f.x, 1e-12);
        EXPECT_NEAR(c.foot.y, f.y, 1e-12);
        EXPECT_NEAR(c.foot.z, f.z, 1e-12);
    }
    // The foot point is the nearest point of the sheet: a brute-force search along it.
    const Tpoint q(2.5, 1.0, -0.7);
    Tpoint f;
    model.getFootPoint(q, f);
    // rho is q's distance from the axis. The loop walks the line radial = 2 − z in steps of 1e-5
    // and keeps the smallest distance, which must match |q − f| to within 1e-6.
    const double rho = std::sqrt(q.x * q.x + q.y * q.y);
    double best = 1e300;
    for (double z = -5; z <= 2; z += 1e-5) {
        const double radial = 2.0 - z;
        best = std::min(best, std::hypot(rho - radial, q.z - z));
    }
    EXPECT_NEAR(best, (q - f).length(), 1e-6);
    Tpoint n;
    // The normal at the foot point must be parallel to q − f, so the cross product's squared
    // length is zero.
    model.getNormal(f, n);
    EXPECT_NEAR(0.0, math::dot(math::cross(n, q - f), math::cross(n, q - f)), 1e-18);
}

TEST(CfitCone, StepsAreHalvedUntilTheAngleStepIsAQuarterTurn)
{
    auto model = cone(2.0, 0.5);
    // Index 0 changes the angle, index 1 the radius relative to itself, and index 2 the origin's
    // x. Here the whole step is quartered: the angle becomes 0.5 + 0.5 = 1.0, the radius 2 · (1 +
    // 0.1) = 2.1 and origin x 0.05. The returned change is the length of the quartered step.
    const std::vector<double> step = { 2.0, 0.4, 0.2, 0, 0, 0, 0 };
    double length = 0;
    for (double v : step)
        length += v * v;
    EXPECT_DOUBLE_EQ(std::sqrt(length) / 4, model.applyStep(step));
    EXPECT_DOUBLE_EQ(1.0, model.angle);
    EXPECT_DOUBLE_EQ(2.1, model.radius);
    EXPECT_DOUBLE_EQ(0.05, model.origin.x);

    // The radius stays positive: halved until 1 + x1 > 0.
    auto other = cone(1.0, 0.5);
    // 1 + (−3) is −2. Halving gives −1.5, which makes −0.5, and halving again gives −0.75, which
    // makes 0.25, so the radius becomes 1 · 0.25.
    other.applyStep({ 0, -3.0, 0, 0, 0, 0, 0 });
    EXPECT_DOUBLE_EQ(0.25, other.radius);

    // A radius that is not positive before the step ends the halving after 60 rounds.
    auto flat = cone(-1.0, 0.5);
    // With radius −1, no halving of x1 = 0.5 makes the new radius positive. After 60 halvings the
    // step is about 4e-19, which shows in the returned change.
    const double change = flat.applyStep({ 0, 0.5, 0, 0, 0, 0, 0 });
    EXPECT_LT(change, 1e-17);
}

TEST(CfitCone, TheAngleStaysWithinHalfATurn)
{
    auto model = cone(2.0, 3.0);
    // 3.0 + 0.5 = 3.5 goes past π, so the angle is wrapped back by a full turn to about −2.78.
    model.applyStep({ 0.5, 0, 0, 0, 0, 0, 0 });
    EXPECT_NEAR(3.5 - 2 * pi, model.angle, 1e-15);
}

TEST(CfitCone, TheStartAxisWithinAThousandthOfZLeavesTheAnglesAtZero)
{
    const std::vector<Tpoint> points = { Tpoint(4, 0, 0), Tpoint(0, 4, 0), Tpoint(0, 0, 4) };
    const struct
    {
        Tpoint axis;
        bool zero;
    } cases[] = { { Tpoint(0.0005, 0, 1), true }, { Tpoint(0.002, 0, -1), false },
        { Tpoint(1, 1, 1), false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.axis.x);
        CfitCone<Tpoint> model(Tpoint(0, 0, 0), Cdirec3<double>(c.axis), 1.0, 0.0);
        testing::internal::CaptureStdout();
        // initFit prints its start angle to standard output, captured here, and leaves the axis
        // with z ≥ 0.
        model.initFit(points);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, out.find("START ANGLE: "));
        EXPECT_EQ(Tpoint(1, 1, 1), model.refPoint);
        // An axis within 1e-3 of z, such as 0.0005, keeps alpha and beta at zero. An x of 0.002 or
        // the diagonal does not, and then the rotation's third row must equal the axis.
        EXPECT_EQ(c.zero, model.alpha == 0.0 && model.beta == 0.0);
        EXPECT_GE(model.axis.z, 0.0);
        math::Cmatrix<double> R;
        model.getRotation(R);
        if (!c.zero) {
            EXPECT_NEAR(model.axis.x, R(2, 0), 1e-9);
            EXPECT_NEAR(model.axis.y, R(2, 1), 1e-9);
            EXPECT_NEAR(model.axis.z, R(2, 2), 1e-9);
        }
    }
}

} // namespace

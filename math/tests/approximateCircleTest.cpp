/*
 * Tests the circle fits of approximate: the algebraic least-squares fits in the plane
 * (fitCircleLsq and fitCircleLsqBeta), the iterative geometric fit in the plane and within a given
 * 3D plane (fitCircleGeom), and the 3D fit with a fixed radius (fitCircleGeomRfix). Parameter
 * structs carry an iteration limit and tolerances. The StdAbw variants also receive the standard
 * deviation of the residuals, preset to 7 or 0 so that a write is visible. An invalid result is
 * recognised by NaN in its fields. Test points come from testFit generators, with a Cnoise whose
 * second argument is 0 for exact points.
 */
#include "CthrowMath.h"
#include "approximate.h"
#include "geometric.h"
#include "testFit.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using A = math::approximate<double>;
using testFit::P2;
using testFit::P3;
using C2 = math::Ccircle2<double>;
using C3 = math::Ccircle3<double>;
using Plane = math::Cplane3<double>;
using D3 = math::Cdirec3<double>;

namespace {
// Brace-initialised parameters: the iteration limit comes first, then the tolerances; the
// fixed-radius set has one tolerance fewer.
const math::CqCircleGeom2D<double> kGeom2 { 50, 1e-9, 1e-9, 1e-9 };
const math::CqCircleGeom3D<double> kGeom3 { 50, 1e-9, 1e-9, 1e-9 };
const math::CqCircleGeomRfix3D<double> kRfix { 50, 1e-9, 1e-9 };

// Only the centre's x and the radius are checked for NaN.
void expectInvalid(C2 const& circle)
{
    EXPECT_TRUE(std::isnan(circle.center.x));
    EXPECT_TRUE(std::isnan(circle.radius));
}

// The invalid 3D circle also has NaN in its plane, so a failed fit overwrites the plane that was
// passed in.
void expectInvalid(C3 const& circle)
{
    EXPECT_TRUE(std::isnan(circle.center().x));
    EXPECT_TRUE(std::isnan(circle.plane().normal.x));
    EXPECT_TRUE(std::isnan(circle.plane().d));
    EXPECT_TRUE(std::isnan(circle.radius()));
}

void expectCircle(P2 const& center, double radius, C2 const& circle, double tol)
{
    ASSERT_TRUE(circle.isValid());
    EXPECT_NEAR(center.x, circle.center.x, tol);
    EXPECT_NEAR(center.y, circle.center.y, tol);
    EXPECT_NEAR(radius, circle.radius, tol);
}

void expectCircle(P3 const& center, double radius, C3 const& circle, double tol)
{
    ASSERT_TRUE(circle.isValid());
    EXPECT_NEAR(0, (circle.center() - center).length(), tol);
    EXPECT_NEAR(radius, circle.radius(), tol);
}

// The plane is the one that was passed in, to the last bit.
void expectPlane(Plane const& expected, C3 const& circle)
{
    EXPECT_EQ(expected.normal.x, circle.plane().normal.x);
    EXPECT_EQ(expected.normal.y, circle.plane().normal.y);
    EXPECT_EQ(expected.normal.z, circle.plane().normal.z);
    EXPECT_EQ(expected.d, circle.plane().d);
}

Plane planeThrough(P3 const& p, P3 const& n)
{
    return Plane(p, D3(n));
}
} // namespace

TEST(approximateCircle, TooFewPointsGiveTheInvalidCircle)
{
    const std::vector<P2> all2 = { P2(13, -4), P2(10, -1), P2(7, -4), P2(10, -7) };
    // Zero to three points: the algebraic fits need at least four and the geometric fit three, so
    // the pass with three points skips the geometric checks.
    for (std::size_t n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        const std::vector<P2> points(all2.begin(), all2.begin() + n);
        // Each fit starts from a valid unit circle, so NaN can only come from the refusal.
        C2 circle(P2(0, 0), 1);
        A::fitCircleLsq(points, circle);
        expectInvalid(circle);
        math::CqCircleLsqStdAbw<double> lsqDev { 7 };
        circle = C2(P2(0, 0), 1);
        A::fitCircleLsq(points, circle, lsqDev);
        expectInvalid(circle);
        EXPECT_TRUE(std::isnan(lsqDev.stdAbw));
        circle = C2(P2(0, 0), 1);
        A::fitCircleLsqBeta(points, circle);
        expectInvalid(circle);
        if (n == 3)
            continue; // enough for the geometric fits
        circle = C2(P2(0, 0), 1);
        A::fitCircleGeom(points, circle, kGeom2);
        expectInvalid(circle);
        // The parameter fields come back unchanged; only stdAbw is written.
        math::CqCircleGeom2DStdAbw<double> dev { 50, 1e-9, 1e-8, 1e-7, 7 };
        A::fitCircleGeom(points, circle, dev);
        expectInvalid(circle);
        EXPECT_TRUE(std::isnan(dev.stdAbw));
        EXPECT_EQ(50, dev.maxIter);
        EXPECT_EQ(1e-9, dev.tolR);
        EXPECT_EQ(1e-8, dev.tolX);
        EXPECT_EQ(1e-7, dev.tolY);
    }

    const std::vector<P3> all3 = { P3(3, 0, 2), P3(0, 3, 2), P3(-3, 0, 2) };
    const Plane plane(D3(0, 0, 1), -2);
    // With fewer than three points, every 3D fit, with or without a fixed radius, returns the
    // invalid circle and a NaN deviation.
    for (std::size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const std::vector<P3> points(all3.begin(), all3.begin() + n);
        // Normal (0, 0, 1) with d = -2 is the plane z = 2, which holds the three points, so the
        // start is consistent and only the point count fails.
        C3 circle(plane, P3(0, 0, 2), 3);
        A::fitCircleGeom(points, circle, kGeom3);
        expectInvalid(circle);
        circle = C3(plane, P3(0, 0, 2), 3);
        math::CqCircleGeom3DStdAbw<double> dev3 { 50, 1e-9, 1e-9, 1e-9, 7 };
        A::fitCircleGeom(points, circle, dev3);
        expectInvalid(circle);
        EXPECT_TRUE(std::isnan(dev3.stdAbw));
        circle = C3(plane, P3(0, 0, 2), 3);
        A::fitCircleGeomRfix(points, circle, kRfix);
        expectInvalid(circle);
        circle = C3(plane, P3(0, 0, 2), 3);
        math::CqCircleGeomRfix3DStdAbw<double> devR { 50, 1e-9, 1e-9, 7 };
        A::fitCircleGeomRfix(points, circle, devR);
        expectInvalid(circle);
        EXPECT_TRUE(std::isnan(devR.stdAbw));
    }
}

TEST(approximateCircle, RecoversExactCirclesInThePlaneAlsoFarFromTheOrigin)
{
    // An offset of 1e6 moves the circle far from the origin, where sums of squared coordinates
    // lose digits; the fits must still recover it to 1e-9.
    const double offsets[] = { 0, 1e6 };
    for (const double offset : offsets) {
        SCOPED_TRACE(offset);
        testFit::Cnoise exact(1, 0);
        const P2 center(offset + 10, offset - 4);
        const std::vector<P2> points = testFit::circle2(center, 3, 12, exact);
        C2 lsq;
        math::CqCircleLsqStdAbw<double> lsqDev;
        A::fitCircleLsq(points, lsq, lsqDev);
        expectCircle(center, 3, lsq, 1e-9);
        EXPECT_NEAR(0, lsqDev.stdAbw, 1e-9);
        C2 beta;
        A::fitCircleLsqBeta(points, beta);
        // fitCircleLsqBeta must return the same bits as fitCircleLsq.
        EXPECT_EQ(lsq.center.x, beta.center.x);
        EXPECT_EQ(lsq.center.y, beta.center.y);
        EXPECT_EQ(lsq.radius, beta.radius);

        C2 geom;
        math::CqCircleGeom2DStdAbw<double> dev { 50, 1e-9, 1e-9, 1e-9, 7 };
        A::fitCircleGeom(points, geom, dev);
        expectCircle(center, 3, geom, 1e-9);
        EXPECT_NEAR(0, dev.stdAbw, 1e-9);
        // StdAbwCircle2 computes the deviation for a circle already given; on exact points it is
        // near zero.
        EXPECT_NEAR(0, A::StdAbwCircle2(points, geom), 1e-9);

        // Half a circle.
        const std::vector<P2> arc = testFit::circle2(center, 3, 12, exact, testFit::kPi);
        // Points on half the circle still give the exact circle to both fits.
        A::fitCircleLsq(arc, lsq);
        expectCircle(center, 3, lsq, 1e-9);
        A::fitCircleGeom(arc, geom, kGeom2);
        expectCircle(center, 3, geom, 1e-9);
    }
}

// The algebraic fit is refused for points on a line within the precision of T: the circle
// through them cannot be told from the line, and the solver's answer was some circle marked
// valid.
TEST(approximateCircle, AlgebraicFitRefusesCollinearPoints)
{
    // The cases are a line through the origin, a line far out, a line bent by 1e-9 over a span of
    // 4, and four copies of one point, which have no spread at all.
    const struct
    {
        const char* name;
        std::vector<P2> points;
    } cases[] = {
        { "on a line", { P2(0, 0), P2(1, 1), P2(2, 2), P2(3, 3), P2(5, 5) } },
        { "on a line far out",
            { P2(1e6, 1e6), P2(1e6 + 1, 1e6 + 2), P2(1e6 + 2, 1e6 + 4), P2(1e6 + 3, 1e6 + 6) } },
        { "bent by 1e-9", { P2(0, 0), P2(1, 0), P2(2, 0), P2(3, 1e-9), P2(4, 0) } },
        { "identical", { P2(2, 2), P2(2, 2), P2(2, 2), P2(2, 2) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        C2 circle(P2(0, 0), 1);
        A::fitCircleLsq(c.points, circle);
        expectInvalid(circle);
    }

    // A shallow arc whose curvature the data still shows: radius 1000 over a chord of 2.
    testFit::Cnoise exact(1, 0);
    // With a span of 2e-3 rad, the arc rises about 1000 × (1 − cos 1e-3) ≈ 5e-4 above its chord,
    // far more than the 1e-9 bend refused above, and the fit must find the circle.
    const std::vector<P2> arc
        = testFit::circle2(P2(5, -990), 1000, 20, exact, 2e-3, testFit::kPi / 2 - 1e-3);
    C2 circle;
    A::fitCircleLsq(arc, circle);
    expectCircle(P2(5, -990), 1000, circle, 1e-6);
}

// The scale of the data does not enter: the sums are taken in units of the points' spread.
TEST(approximateCircle, AlgebraicFitWorksAtAnyScale)
{
    // Centre and radius scale together from 1e-6 to 1e6, and the tolerance of 1e-12 × scale keeps
    // the demand relative.
    const double scales[] = { 1e-6, 1, 1e6 };
    for (const double scale : scales) {
        SCOPED_TRACE(scale);
        testFit::Cnoise exact(1, 0);
        const std::vector<P2> points = testFit::circle2(P2(2, 3) * scale, 0.5 * scale, 8, exact);
        C2 circle;
        A::fitCircleLsq(points, circle);
        expectCircle(P2(2, 3) * scale, 0.5 * scale, circle, 1e-12 * scale);
    }
}

TEST(approximateCircle, NoisyCirclesAreRecoveredWithinTheirStatisticalError)
{
    const double sigma = 0.01;
    const int n = 400;
    // Standard errors of the radius and of each centre coordinate for points evenly around a
    // full circle with radial noise.
    const double radiusError = sigma / std::sqrt(double(n));
    // For n = 400 and sigma = 0.01, these are 0.01 / 20 = 5e-4 for the radius and 0.01 × sqrt(2 /
    // 400) ≈ 7.1e-4 for each coordinate; the checks allow five of them.
    const double centerError = sigma * std::sqrt(2.0 / n);
    const double offsets[] = { 0, 1e6 };
    for (const double offset : offsets) {
        SCOPED_TRACE(offset);
        testFit::Cnoise noise(23, sigma);
        const P2 center(offset + 1, offset - 2);
        const std::vector<P2> points = testFit::circle2(center, 5, n, noise);
        C2 geom;
        // stdAbw is preset to 0, and the estimate must lie within 15% of sigma, from 0.0085 to
        // 0.0115.
        math::CqCircleGeom2DStdAbw<double> dev { 50, 1e-9, 1e-9, 1e-9, 0 };
        A::fitCircleGeom(points, geom, dev);
        ASSERT_TRUE(geom.isValid());
        EXPECT_NEAR(center.x, geom.center.x, 5 * centerError);
        EXPECT_NEAR(center.y, geom.center.y, 5 * centerError);
        EXPECT_NEAR(5, geom.radius, 5 * radiusError);
        EXPECT_NEAR(sigma, dev.stdAbw, 0.15 * sigma);

        C2 lsq;
        // The algebraic fit must meet the same error bounds on the noisy data.
        A::fitCircleLsq(points, lsq);
        ASSERT_TRUE(lsq.isValid());
        EXPECT_NEAR(center.x, lsq.center.x, 5 * centerError);
        EXPECT_NEAR(center.y, lsq.center.y, 5 * centerError);
        EXPECT_NEAR(5, lsq.radius, 5 * radiusError);
    }
}

TEST(approximateCircle, StepLimitFollowsTheUnsignedCountRule)
{
    testFit::Cnoise noise(3, 0.05);
    const std::vector<P2> points = testFit::circle2(P2(1, 1), 2, 30, noise, 4.0);
    // The same points are lifted to z = 4, the plane given below, for the 3D fits.
    const std::vector<P3> points3 = [&] {
        std::vector<P3> out;
        for (const P2& p : points)
            out.emplace_back(p.x, p.y, 4);
        return out;
    }();
    const Plane plane(D3(0, 0, 1), -4);

    // One allowed step: the count reaches the limit and the result is invalid even though
    // nothing stopped earlier.
    C2 circle;
    A::fitCircleGeom(points, circle, { 1, 1e3, 1e3, 1e3 });
    expectInvalid(circle);
    C3 circle3(plane, P3(0, 0, 4), 1);
    A::fitCircleGeom(points3, circle3, { 1, 1e3, 1e3, 1e3 });
    expectInvalid(circle3);
    circle3 = C3(plane, P3(0, 0, 4), 2);
    A::fitCircleGeomRfix(points3, circle3, { 1, 1e3, 1e3 });
    expectInvalid(circle3);

    // No limit: one step, returned as it is.
    C2 converged;
    A::fitCircleGeom(points, converged, kGeom2);
    ASSERT_TRUE(converged.isValid());
    // With a limit of 0 and tolerances of 1e-12, the single step is returned valid, and its radius
    // differs from the converged one by more than 1e-9, so no further step was taken.
    A::fitCircleGeom(points, circle, { 0, 1e-12, 1e-12, 1e-12 });
    ASSERT_TRUE(circle.isValid());
    EXPECT_GT(std::fabs(circle.radius - converged.radius), 1e-9);
    circle3 = C3(plane, P3(0, 0, 4), 1);
    A::fitCircleGeom(points3, circle3, { 0, 1e-12, 1e-12, 1e-12 });
    EXPECT_TRUE(circle3.isValid());
    circle3 = C3(plane, P3(0, 0, 4), 2);
    A::fitCircleGeomRfix(points3, circle3, { 0, 1e-12, 1e-12 });
    EXPECT_TRUE(circle3.isValid());

    // A negative limit counts as a very large one.
    A::fitCircleGeom(points, circle, { -1, 1e-9, 1e-9, 1e-9 });
    // The huge limit lets the fit run to convergence, matching the result of the 50-step limit to
    // 1e-12.
    expectCircle(converged.center, converged.radius, circle, 1e-12);

    // Not enough steps to converge.
    A::fitCircleGeom(points, circle, { 2, 1e-15, 1e-15, 1e-15 });
    // Tolerances of 1e-15 are not met within two steps, and reaching the limit invalidates the
    // result.
    expectInvalid(circle);
}

// A step that is not finite (here from a point at the start centre) is no convergence: the
// result is invalid also when the count rule would return the step as it is.
TEST(approximateCircle, NonFiniteStepGivesTheInvalidCircle)
{
    const std::vector<P2> points = { P2(1, 0), P2(0, 1), P2(-1, 0), P2(0, -1), P2(0, 0) };
    C2 circle(P2(0, 0), 1);
    A::fitCircleGeom(points, circle, { 0, 1e-9, 1e-9, 1e-9 });
    expectInvalid(circle);
    circle = C2(P2(0, 0), 1);
    A::fitCircleGeom(points, circle, kGeom2);
    expectInvalid(circle);
}

TEST(approximateCircle, InSpaceWithoutRotationForNormalsAlongZ)
{
    testFit::Cnoise exact(1, 0);
    const std::vector<P2> flat = testFit::circle2(P2(3, -1), 2, 10, exact);
    std::vector<P3> points;
    for (const P2& p : flat)
        points.emplace_back(p.x, p.y, 2);
    // Both orientations of the plane z = 2.
    const Plane planes[] = { Plane(D3(0, 0, 1), -2), Plane(D3(0, 0, -1), 2) };
    for (const Plane& plane : planes) {
        SCOPED_TRACE(plane.normal.z);
        // The start centre lies off the plane, yet the fitted centre must have z exactly 2, so
        // with a normal along z no rotation round-off may enter.
        C3 circle(plane, P3(0, 0, 0), 1);
        A::fitCircleGeom(points, circle, kGeom3);
        expectCircle(P3(3, -1, 2), 2, circle, 1e-12);
        EXPECT_EQ(2, circle.center().z);
        expectPlane(plane, circle);

        circle = C3(plane, P3(0, 0, 0), 2);
        A::fitCircleGeomRfix(points, circle, kRfix);
        expectCircle(P3(3, -1, 2), 2, circle, 1e-12);
        EXPECT_EQ(2, circle.center().z);
        expectPlane(plane, circle);
    }
}

TEST(approximateCircle, InSpaceTheCentreLiesInTheInputPlane)
{
    const double offsets[] = { 0, 1e6 };
    // Three unit normals along none of the axes, so the fit must work in a rotated frame.
    const P3 normals[] = { testFit::unit(P3(1, 2, 2)), testFit::unit(P3(1, -1, 0)),
        testFit::unit(P3(0.2, 0.1, -1)) };
    for (const double offset : offsets)
        for (const P3& n : normals) {
            SCOPED_TRACE(std::to_string(offset) + " " + std::to_string(n.x));
            const P3 center(offset + 2, offset - 1, offset + 3);
            const Plane plane = planeThrough(center, n);

            // Exact points of the circle.
            testFit::Cnoise exact(1, 0);
            // With both noise sources exact, 16 points lie on the circle of radius 4 about the
            // centre.
            const std::vector<P3> points = testFit::circle3(center, n, 4, 16, exact, exact);
            C3 circle(plane, P3(0, 0, 0), 1);
            math::CqCircleGeom3DStdAbw<double> dev { 50, 1e-9, 1e-9, 1e-9, 7 };
            A::fitCircleGeom(points, circle, dev);
            expectCircle(center, 4, circle, 1e-9);
            expectPlane(plane, circle);
            EXPECT_NEAR(0, dev.stdAbw, 1e-9);
            EXPECT_NEAR(0, math::geometric<double>::distance(plane, circle.center()), 1e-9);

            // Points off the plane on one side: the centre still lies in the plane.
            testFit::Cnoise radial(31, 0.01);
            testFit::Cnoise offPlane(37, 0.02);
            // Forty points carry two seeded noises of 0.01 and 0.02, and then all of them are
            // shifted 0.05 along the normal.
            std::vector<P3> lifted = testFit::circle3(center, n, 4, 40, radial, offPlane);
            for (P3& p : lifted)
                p += n * 0.05;
            A::fitCircleGeom(lifted, circle, kGeom3);
            ASSERT_TRUE(circle.isValid());
            // The centre stays within 1e-9 of the input plane, while noise may move it within the
            // plane by up to 0.02.
            EXPECT_NEAR(0, math::geometric<double>::distance(plane, circle.center()), 1e-9);
            EXPECT_NEAR(0, (circle.center() - center).length(), 0.02);
            EXPECT_NEAR(4, circle.radius(), 0.01);
            expectPlane(plane, circle);
        }
}

TEST(approximateCircle, FixedRadiusIsKeptWithItsBestCentre)
{
    const P3 n = testFit::unit(P3(-1, 2, 3));
    const P3 center(1e6 + 5, 1e6 - 3, 1e6);
    const Plane plane = planeThrough(center, n);
    testFit::Cnoise exact(1, 0);
    const std::vector<P3> points = testFit::circle3(center, n, 3, 24, exact, exact);
    // Presets equal to, below and above the true radius 3.
    const double presets[] = { 3, 2.5, 4 };
    for (const double preset : presets) {
        SCOPED_TRACE(preset);
        C3 circle(plane, P3(0, 0, 0), preset);
        math::CqCircleGeomRfix3DStdAbw<double> dev { 50, 1e-10, 1e-10, 7 };
        A::fitCircleGeomRfix(points, circle, dev);
        ASSERT_TRUE(circle.isValid());
        EXPECT_EQ(preset, circle.radius());
        expectPlane(plane, circle);
        // The points lie evenly around the true centre: it is the best centre for any radius
        // below twice their distance from it.
        EXPECT_NEAR(0, (circle.center() - center).length(), 1e-9);
        // About the true centre, each of the 24 points is off by |3 − preset|; with n − 1 = 23 in
        // the denominator the deviation is |3 − preset| × sqrt(24/23), e.g. 0.5 × 1.0215 ≈ 0.511
        // for a preset of 2.5.
        EXPECT_NEAR(std::fabs(3 - preset) * std::sqrt(24.0 / 23), dev.stdAbw, 1e-9);
    }

    // A part of the circle only: the best centre for a smaller radius moves towards the points.
    std::vector<P3> arc(points.begin(), points.begin() + 8);
    // The first 8 of the 24 evenly spaced points lie 15° apart and span 105°.
    C3 circle(plane, P3(0, 0, 0), 2.5);
    A::fitCircleGeomRfix(arc, circle, kRfix);
    ASSERT_TRUE(circle.isValid());
    EXPECT_EQ(2.5, circle.radius());
    EXPECT_GT((circle.center() - center).length(), 0.1);
    EXPECT_NEAR(0, math::geometric<double>::distance(plane, circle.center()), 1e-9);
    C3 free(plane, P3(0, 0, 0), 1);
    // The free-radius fit recovers the true circle exactly from the same arc.
    A::fitCircleGeom(arc, free, kGeom3);
    expectCircle(center, 3, free, 1e-9);
}

TEST(approximateCircle, InvalidInputPlaneGivesTheInvalidCircle)
{
    testFit::Cnoise exact(1, 0);
    const std::vector<P3> points = testFit::circle3(P3(0, 0, 0), P3(0, 0, 1), 1, 8, exact, exact);
    // A default C3 has no valid plane, so the fit fails even though the points are exact.
    C3 circle;
    A::fitCircleGeom(points, circle, kGeom3);
    expectInvalid(circle);
    circle = C3();
    A::fitCircleGeomRfix(points, circle, kRfix);
    expectInvalid(circle);
}

TEST(approximateCircle, FloatFitsRecoverTheCircle)
{
    testFit::Cnoise exact(1, 0);
    // testFit::as converts the double points to float, and the tolerances widen to 1e-4.
    const auto points = testFit::as<float>(testFit::circle2(P2(10, -4), 3, 12, exact));
    math::Ccircle2<float> lsq;
    math::approximate<float>::fitCircleLsq(points, lsq);
    ASSERT_TRUE(lsq.isValid());
    EXPECT_NEAR(10, lsq.center.x, 1e-4);
    EXPECT_NEAR(-4, lsq.center.y, 1e-4);
    EXPECT_NEAR(3, lsq.radius, 1e-4);
    math::Ccircle2<float> geom;
    math::approximate<float>::fitCircleGeom(points, geom, { 50, 1e-5f, 1e-5f, 1e-5f });
    ASSERT_TRUE(geom.isValid());
    EXPECT_NEAR(10, geom.center.x, 1e-4);
    EXPECT_NEAR(3, geom.radius, 1e-4);

    const P3 n = testFit::unit(P3(1, 1, 1));
    const auto points3 = testFit::as<float>(testFit::circle3(P3(1, 2, 3), n, 2, 12, exact, exact));
    const math::Cplane3<float> plane(
        math::Cpoint3<float>(1, 2, 3), math::Cdirec3<float>(float(n.x), float(n.y), float(n.z)));
    math::Ccircle3<float> circle(plane, math::Cpoint3<float>(0, 0, 0), 1);
    math::approximate<float>::fitCircleGeom(points3, circle, { 50, 1e-5f, 1e-5f, 1e-5f });
    ASSERT_TRUE(circle.isValid());
    EXPECT_NEAR(1, circle.center().x, 1e-4);
    EXPECT_NEAR(2, circle.center().y, 1e-4);
    EXPECT_NEAR(3, circle.center().z, 1e-4);
    EXPECT_NEAR(2, circle.radius(), 1e-4);
}

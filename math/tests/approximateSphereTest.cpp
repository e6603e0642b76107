/*
 * Checks the sphere fits of math::approximate: the algebraic fitSphereLsq, the iterative geometric
 * fitSphereGeom, and fitSphereGeomRfix, which keeps a preset radius. It also checks StdAbwSphere,
 * which measures points against a given sphere. Each test generates points on a known sphere
 * through testFit, either exact or with radial noise. It then checks centre and radius with
 * expectSphere, or NaN results with expectInvalid. Settings structs carry a step limit and
 * tolerances; the StdAbw variants add a deviation output, preset to 7 where the test must see it
 * overwritten.
 */
#include "approximate.h"
#include "testFit.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

using A = math::approximate<double>;
using testFit::P3;
using S = math::Csphere3<double>;

namespace {
// Geometric settings: at most 50 steps and four tolerances of 1e-9. The fixed-radius settings have
// one tolerance fewer.
const math::CqSphereGeom<double> kGeom { 50, 1e-9, 1e-9, 1e-9, 1e-9 };
const math::CqSphereGeomRfix<double> kRfix { 50, 1e-9, 1e-9, 1e-9 };

void expectInvalid(S const& sphere)
{
    EXPECT_TRUE(std::isnan(sphere.center.x));
    EXPECT_TRUE(std::isnan(sphere.radius));
}

void expectSphere(P3 const& center, double radius, S const& sphere, double tol)
{
    ASSERT_TRUE(sphere.isValid());
    EXPECT_NEAR(0, (sphere.center - center).length(), tol);
    EXPECT_NEAR(radius, sphere.radius, tol);
}
} // namespace

// The algebraic fit's system is singular for fewer than four points; all three fits return the
// invalid sphere for them.
TEST(approximateSphere, FewerThanFourPointsGiveTheInvalidSphere)
{
    // Four points in general position; the loop uses the first n of them, for n from 0 to 3.
    const std::vector<P3> all = { P3(6, 2, 3), P3(1, 7, 3), P3(1, 2, 8), P3(-4, 2, 3) };
    for (std::size_t n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        const std::vector<P3> points(all.begin(), all.begin() + n);
        // Each fit starts from a valid sphere, so NaN afterwards shows that the fit overwrote it.
        S sphere(P3(0, 0, 0), 5);
        A::fitSphereLsq(points, sphere);
        expectInvalid(sphere);
        math::CqSphereLsqStdAbw<double> lsqDev { 7 };
        A::fitSphereLsq(points, sphere, lsqDev);
        EXPECT_TRUE(std::isnan(lsqDev.stdAbw));

        sphere = S(P3(0, 0, 0), 5);
        math::CqSphereGeomStdAbw<double> dev { 50, 1e-9, 1e-8, 1e-7, 1e-6, 7 };
        A::fitSphereGeom(points, sphere, dev);
        expectInvalid(sphere);
        EXPECT_TRUE(std::isnan(dev.stdAbw));
        // The settings part of dev must come back unchanged. Its four tolerances all differ, so
        // these checks also tie tolR to the first and tolZ to the fourth.
        EXPECT_EQ(50, dev.maxIter);
        EXPECT_EQ(1e-9, dev.tolR);
        EXPECT_EQ(1e-6, dev.tolZ);

        sphere = S(P3(0, 0, 0), 5);
        math::CqSphereGeomRfixStdAbw<double> devR { 50, 1e-9, 1e-9, 1e-9, 7 };
        A::fitSphereGeomRfix(points, sphere, devR);
        expectInvalid(sphere);
        EXPECT_TRUE(std::isnan(devR.stdAbw));
    }
}

TEST(approximateSphere, RecoversExactSpheresInsideAndOutsideTheOrigin)
{
    const struct
    {
        P3 center;
        double radius;
    } cases[] = {
        { P3(1, 2, 3), 5 }, // the origin inside
        { P3(20, 0, 0), 5 }, // the origin outside
        { P3(0, 0, 0), 2 }, // centred at the origin
        { P3(1e6 + 1, 1e6 - 2, 1e6 + 3), 5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.center.x);
        // Zero noise: the 40 points lie exactly on the sphere.
        testFit::Cnoise exact(1, 0);
        const std::vector<P3> points = testFit::sphere(c.center, c.radius, 40, exact);
        S lsq;
        math::CqSphereLsqStdAbw<double> lsqDev;
        A::fitSphereLsq(points, lsq, lsqDev);
        expectSphere(c.center, c.radius, lsq, 1e-9);
        EXPECT_NEAR(0, lsqDev.stdAbw, 1e-9);

        S geom;
        math::CqSphereGeomStdAbw<double> dev { 50, 1e-9, 1e-9, 1e-9, 1e-9, 7 };
        A::fitSphereGeom(points, geom, dev);
        expectSphere(c.center, c.radius, geom, 1e-9);
        EXPECT_NEAR(0, dev.stdAbw, 1e-9);
        // StdAbwSphere recomputes the deviation from the points and the fitted sphere, and it must
        // also be 0.
        EXPECT_NEAR(0, A::StdAbwSphere(points, geom), 1e-9);

        // Only a cap of the sphere.
        std::vector<P3> cap(points.begin(), points.begin() + 12);
        A::fitSphereLsq(cap, lsq);
        // Twelve of the 40 points must still fix the sphere, for both fits.
        expectSphere(c.center, c.radius, lsq, 1e-9);
        A::fitSphereGeom(cap, geom, kGeom);
        expectSphere(c.center, c.radius, geom, 1e-9);
    }
}

TEST(approximateSphere, NoisySpheresAreRecoveredWithinTheirStatisticalError)
{
    const double sigma = 0.01;
    const int n = 500;
    // Standard errors of the radius and of each centre coordinate for points spread evenly over
    // the sphere with radial noise.
    const double radiusError = sigma / std::sqrt(double(n));
    // With sigma 0.01 and n 500, the radius error is 0.01/√500 ≈ 4.5e-4 and the centre error is
    // 0.01·√(3/500) ≈ 7.7e-4. Both are checked at five times their size.
    const double centerError = sigma * std::sqrt(3.0 / n);
    const double offsets[] = { 0, 1e6 };
    for (const double offset : offsets) {
        SCOPED_TRACE(offset);
        testFit::Cnoise noise(41, sigma);
        const P3 center(offset + 1, offset, offset - 1);
        const std::vector<P3> points = testFit::sphere(center, 3, n, noise);
        S geom;
        // The last field, the deviation output, starts at 0 here.
        math::CqSphereGeomStdAbw<double> dev { 50, 1e-9, 1e-9, 1e-9, 1e-9, 0 };
        A::fitSphereGeom(points, geom, dev);
        ASSERT_TRUE(geom.isValid());
        EXPECT_NEAR(0, (geom.center - center).length(), 5 * centerError);
        EXPECT_NEAR(3, geom.radius, 5 * radiusError);
        // The fitted deviation must match the noise amplitude within 15 %.
        EXPECT_NEAR(sigma, dev.stdAbw, 0.15 * sigma);

        S lsq;
        A::fitSphereLsq(points, lsq);
        ASSERT_TRUE(lsq.isValid());
        EXPECT_NEAR(0, (lsq.center - center).length(), 5 * centerError);
        EXPECT_NEAR(3, lsq.radius, 5 * radiusError);
    }
}

TEST(approximateSphere, FixedRadiusIsKept)
{
    // The six axis points and the eight cube corners on the sphere: symmetric enough that the
    // true centre is the best one for any radius near the true one.
    const P3 center(1e6 + 2, 1e6, 1e6 - 5);
    std::vector<P3> points;
    // Six points at ±5 along each axis, plus eight corners at ±5/√3 ≈ 2.89 per coordinate. Each
    // corner sits at √(3·25/3) = 5 from the centre.
    for (int a = 0; a < 3; ++a)
        for (const double s : { -5.0, 5.0 }) {
            P3 p(0, 0, 0);
            p[a] = s;
            points.push_back(center + p);
        }
    const double c = 5 / std::sqrt(3.0);
    for (int k = 0; k < 8; ++k)
        points.push_back(center + P3(k & 1 ? c : -c, k & 2 ? c : -c, k & 4 ? c : -c));
    // Presets 5, 4.5 and 6: the radius must come back exactly as given. The centre starts at the
    // origin, about 1.7e6 away, and must still reach the true one.
    const double presets[] = { 5, 4.5, 6 };
    for (const double preset : presets) {
        SCOPED_TRACE(preset);
        S sphere(P3(0, 0, 0), preset);
        math::CqSphereGeomRfixStdAbw<double> dev { 50, 1e-9, 1e-9, 1e-9, 7 };
        A::fitSphereGeomRfix(points, sphere, dev);
        ASSERT_TRUE(sphere.isValid());
        EXPECT_EQ(preset, sphere.radius);
        EXPECT_NEAR(0, (sphere.center - center).length(), 1e-9);
        // Zero tolerance: the reported deviation must equal StdAbwSphere on the result exactly.
        EXPECT_NEAR(A::StdAbwSphere(points, sphere), dev.stdAbw, 0);
    }
    S sphere(P3(0, 0, 0), 5);
    A::fitSphereGeomRfix(points, sphere, kRfix);
    expectSphere(center, 5, sphere, 1e-9);
}

TEST(approximateSphere, StepLimitFollowsTheUnsignedCountRule)
{
    testFit::Cnoise noise(5, 0.05);
    std::vector<P3> points = testFit::sphere(P3(1, 1, 1), 2, 50, noise);
    points.resize(20); // a cap: the start is far from the result
    S sphere;
    // One step with tolerances of 1e3 is expected to give the invalid sphere, in both fits.
    A::fitSphereGeom(points, sphere, { 1, 1e3, 1e3, 1e3, 1e3 });
    expectInvalid(sphere);
    sphere = S(P3(0, 0, 0), 2);
    A::fitSphereGeomRfix(points, sphere, { 1, 1e3, 1e3, 1e3 });
    expectInvalid(sphere);

    S converged;
    A::fitSphereGeom(points, converged, kGeom);
    ASSERT_TRUE(converged.isValid());
    // A limit of 0 with tolerances of 1e-12 must still give a valid sphere. Its radius, however,
    // must differ from the converged fit by more than 1e-9.
    A::fitSphereGeom(points, sphere, { 0, 1e-12, 1e-12, 1e-12, 1e-12 });
    ASSERT_TRUE(sphere.isValid());
    EXPECT_GT(std::fabs(sphere.radius - converged.radius), 1e-9);
    sphere = S(P3(0, 0, 0), 2);
    A::fitSphereGeomRfix(points, sphere, { 0, 1e-12, 1e-12, 1e-12 });
    EXPECT_TRUE(sphere.isValid());

    // A limit of -1 must reach the same sphere as the 50-step fit, within 1e-12.
    A::fitSphereGeom(points, sphere, { -1, 1e-9, 1e-9, 1e-9, 1e-9 });
    expectSphere(converged.center, converged.radius, sphere, 1e-12);
}

TEST(approximateSphere, FloatFitsRecoverTheSphere)
{
    testFit::Cnoise exact(1, 0);
    // The exact double points are converted to float; the 1e-4 tolerances allow for float rounding
    // at radius 5.
    const auto points = testFit::as<float>(testFit::sphere(P3(1, 2, 3), 5, 40, exact));
    math::Csphere3<float> lsq;
    math::approximate<float>::fitSphereLsq(points, lsq);
    ASSERT_TRUE(lsq.isValid());
    EXPECT_NEAR(1, lsq.center.x, 1e-4);
    EXPECT_NEAR(3, lsq.center.z, 1e-4);
    EXPECT_NEAR(5, lsq.radius, 1e-4);
    math::Csphere3<float> geom;
    math::approximate<float>::fitSphereGeom(points, geom, { 50, 1e-5f, 1e-5f, 1e-5f, 1e-5f });
    ASSERT_TRUE(geom.isValid());
    EXPECT_NEAR(2, geom.center.y, 1e-4);
    EXPECT_NEAR(5, geom.radius, 1e-4);
}

/*
 * Checks the least-squares plane fits of math::approximate: fitPlaneGeom, with or without the
 * three deviations in CqPlaneGeomStdAbw, and the iterative fitPlaneGeomFast, which takes a pass
 * limit and a tolerance. Each test builds points whose plane is known, directly or through the
 * testFit helpers, and runs the fits. expectSamePlane then compares normal and offset while
 * ignoring the normal's sign. Inputs that cannot fix a plane must leave NaN in the normal and
 * offset, which expectInvalid checks. Several cases are repeated far from the origin to show that
 * large coordinates keep the accuracy.
 */
#include "approximate.h"
#include "testFit.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using A = math::approximate<double>;
using testFit::P3;
using Plane = math::Cplane3<double>;

namespace {
// Fast-fit settings for most calls below: at most 50 passes and a stopping tolerance of 1e-6.
// These are the two fields that the pass-limit test sets to {0, 0}.
const math::CqPlaneGeomFast<double> kFast { 50, 1e-6 };

// The fitted plane equals the expected one up to the normal's orientation.
void expectSamePlane(P3 const& normal, double d, Plane const& fitted, double tol)
{
    ASSERT_TRUE(fitted.isValid());
    EXPECT_NEAR(1, fitted.normal.length(), 1e-14);
    // A plane and its negation describe the same points, so a normal pointing away from the
    // expected one flips both normal and offset. Fitted (0, 0, -1) with d = 5, compared against
    // (0, 0, 1) with -5, gives sign -1 and matches.
    const double sign = math::dot(P3(fitted.normal), normal) < 0 ? -1 : 1;
    EXPECT_NEAR(0, (P3(fitted.normal) * sign - normal).length(), tol);
    // The offset's tolerance grows with |d|, so a plane 1e6 from the origin is held to a relative
    // rather than an absolute error.
    EXPECT_NEAR(d, fitted.d * sign, tol * (1 + std::fabs(d)));
}

// An invalid plane is recognised by NaN in its normal's x and in d; the other normal components
// are not checked.
void expectInvalid(Plane const& plane)
{
    EXPECT_TRUE(std::isnan(plane.normal.x));
    EXPECT_TRUE(std::isnan(plane.d));
}
} // namespace

TEST(approximatePlane, TooFewPointsGiveTheInvalidPlaneAndNaNDeviations)
{
    // Zero, one and two points: none of these fixes a plane.
    const std::vector<std::vector<P3>> inputs
        = { {}, { P3(1, 2, 3) }, { P3(1, 2, 3), P3(0, 0, 1) } };
    for (const auto& points : inputs) {
        SCOPED_TRACE(points.size());
        // Each fit starts from a valid plane, so NaN afterwards shows that the fit wrote the
        // invalid plane rather than leaving its input as it was.
        Plane plane(math::Cdirec3<double>(0, 0, 1), 0);
        A::fitPlaneGeom(points, plane);
        expectInvalid(plane);

        plane = Plane(math::Cdirec3<double>(0, 0, 1), 0);
        // Deviations are preset to 7 so that NaN afterwards shows they were overwritten.
        math::CqPlaneGeomStdAbw<double> dev { 7, 7, 7 };
        A::fitPlaneGeom(points, plane, dev);
        expectInvalid(plane);
        EXPECT_TRUE(std::isnan(dev.stdAbw1));
        EXPECT_TRUE(std::isnan(dev.stdAbw2));
        EXPECT_TRUE(std::isnan(dev.stdAbw3));

        plane = Plane(math::Cdirec3<double>(0, 0, 1), 0);
        A::fitPlaneGeomFast(points, plane, kFast);
        expectInvalid(plane);
    }
}

TEST(approximatePlane, ThreePointsGiveThePlaneThroughThem)
{
    const std::vector<P3> points = { P3(0, 0, 2), P3(1, 0, 2), P3(0, 1, 2) };
    // Three points fix the plane exactly, so both fits must match the three-point constructor bit
    // for bit. With no redundancy left, the deviations come back NaN.
    const Plane expected(points[0], points[1], points[2]);
    Plane plane;
    math::CqPlaneGeomStdAbw<double> dev { 7, 7, 7 };
    A::fitPlaneGeom(points, plane, dev);
    EXPECT_EQ(P3(expected.normal), P3(plane.normal));
    EXPECT_EQ(expected.d, plane.d);
    EXPECT_TRUE(std::isnan(dev.stdAbw1));
    EXPECT_TRUE(std::isnan(dev.stdAbw2));
    EXPECT_TRUE(std::isnan(dev.stdAbw3));
    Plane fast;
    A::fitPlaneGeomFast(points, fast, kFast);
    EXPECT_EQ(P3(expected.normal), P3(fast.normal));
    EXPECT_EQ(expected.d, fast.d);

    // Collinear points: the three-point plane's report and an invalid plane.
    testing::internal::CaptureStdout();
    // Three points on the x axis span no plane; the fit is expected to print to stdout, which is
    // captured so the output can be checked.
    A::fitPlaneGeom({ P3(0, 0, 0), P3(1, 0, 0), P3(2, 0, 0) }, plane);
    EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
    EXPECT_FALSE(plane.isValid());
}

TEST(approximatePlane, HorizontalPlaneGetsItsNormal)
{
    const std::vector<P3> points
        = { P3(0, 0, 5), P3(3, 0, 5), P3(0, 2, 5), P3(4, 4, 5), P3(-1, 2, 5) };
    Plane plane;
    A::fitPlaneGeom(points, plane);
    // Every point has z = 5, so with n·x + d = 0 the normal is (0, 0, 1) and d = -5.
    expectSamePlane(P3(0, 0, 1), -5, plane, 1e-15);
    Plane fast;
    A::fitPlaneGeomFast(points, fast, kFast);
    // The fast fit must hit this axis-aligned case exactly, including the normal's sign.
    EXPECT_EQ(P3(0, 0, 1), P3(fast.normal));
    EXPECT_EQ(-5, fast.d);
}

// The power iteration starts from the inertia tensor's row of largest norm: from (1, 1, 1) it
// never left the wall's own plane and returned an in-plane vector as the normal of x = y.
TEST(approximatePlane, WallXEqualsYGetsItsNormalFromBothFits)
{
    // A 5 by 4 grid with x = y = i - 1.5 and z climbing with both indices. All points lie on the
    // plane x = y through the origin, with normal (1, -1, 0)/√2 and d = 0.
    std::vector<P3> points;
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 4; ++k)
            points.emplace_back(i - 1.5, i - 1.5, 0.7 * k + 0.1 * i);
    const P3 normal = testFit::unit(P3(1, -1, 0));
    Plane plane;
    A::fitPlaneGeom(points, plane);
    expectSamePlane(normal, 0, plane, 1e-14);
    Plane fast;
    A::fitPlaneGeomFast(points, fast, kFast);
    expectSamePlane(normal, 0, fast, 1e-12);

    // The same wall moved to x = y + 3 and far from the origin.
    for (P3& p : points)
        p += P3(1e6 + 3, 1e6, 1e6);
    // The shift makes x - y = 3, and the 1e6 parts cancel in the dot product, so d = -3/√2 ≈
    // -2.12.
    const double d = -math::dot(normal, P3(1e6 + 3, 1e6, 1e6));
    A::fitPlaneGeom(points, plane);
    expectSamePlane(normal, d, plane, 1e-9);
    A::fitPlaneGeomFast(points, fast, kFast);
    expectSamePlane(normal, d, fast, 1e-9);
}

TEST(approximatePlane, RecoversExactPlanesAlsoFarFromTheOrigin)
{
    // Each normal is tried at the origin and again shifted by 1e6 on every axis.
    const double offsets[] = { 0, 1e6 };
    const P3 normals[] = { testFit::unit(P3(1, 2, 2)), testFit::unit(P3(-3, 0.5, 0.2)),
        testFit::unit(P3(0, 0, -1)) };
    for (const double offset : offsets)
        for (const P3& normal : normals) {
            SCOPED_TRACE(std::to_string(offset) + " " + std::to_string(normal.x));
            // Zero noise amplitude: every generated point lies on the plane, so the fit must
            // recover it up to rounding.
            testFit::Cnoise exact(5, 0);
            const P3 p(offset + 1, offset - 2, offset + 0.5);
            // 30 points on a square patch of half side 4 around p.
            const std::vector<P3> points = testFit::plane(p, normal, 4, 30, exact);
            const double d = -math::dot(normal, p);
            Plane plane;
            math::CqPlaneGeomStdAbw<double> dev;
            A::fitPlaneGeom(points, plane, dev);
            expectSamePlane(normal, d, plane, 1e-9);
            // Deviations run in ascending order: first the spread along the normal, which is zero
            // for exact points, then the two in-plane spreads.
            EXPECT_NEAR(0, dev.stdAbw1, 1e-7);
            EXPECT_LT(dev.stdAbw2, dev.stdAbw3);
            Plane plain;
            A::fitPlaneGeom(points, plain);
            // The overload without deviations must give the identical normal, not merely a close
            // one.
            EXPECT_EQ(P3(plane.normal), P3(plain.normal));
            Plane fast;
            A::fitPlaneGeomFast(points, fast, kFast);
            expectSamePlane(normal, d, fast, 1e-9);
        }
}

TEST(approximatePlane, NoisyPlanesAreRecoveredWithinTheirStatisticalError)
{
    const double sigma = 0.02;
    const int n = 500;
    const double halfSide = 5;
    // Standard errors of the plane's offset at the centroid and of its tilt for points spread
    // uniformly over the square (variance halfSide² / 3 per axis).
    const double offsetError = sigma / std::sqrt(double(n));
    // With sigma 0.02, n 500 and half side 5, the offset error is 0.02/√500 ≈ 8.9e-4 and the tilt
    // error is 0.02/(5·√166.7) ≈ 3.1e-4. The checks allow five times each.
    const double tiltError = sigma / (halfSide * std::sqrt(n / 3.0));
    const double offsets[] = { 0, 1e6 };
    for (const double offset : offsets) {
        SCOPED_TRACE(offset);
        testFit::Cnoise noise(17, sigma);
        const P3 normal = testFit::unit(P3(0.3, -0.4, 1));
        const P3 p(offset, offset + 2, offset - 1);
        const std::vector<P3> points = testFit::plane(p, normal, halfSide, n, noise);
        Plane plane;
        math::CqPlaneGeomStdAbw<double> dev;
        A::fitPlaneGeom(points, plane, dev);
        const double sign = math::dot(P3(plane.normal), normal) < 0 ? -1 : 1;
        EXPECT_NEAR(0, (P3(plane.normal) * sign - normal).length(), 5 * tiltError);
        // p lies on the true plane, so |n·p + d| is its distance from the fitted one.
        EXPECT_NEAR(0, std::fabs(math::dot(P3(plane.normal), p) + plane.d), 5 * offsetError);
        EXPECT_NEAR(sigma, dev.stdAbw1, 0.1 * sigma);
        // A uniform spread over ±5 gives an in-plane deviation of 5/√3 ≈ 2.89, checked within 0.5.
        EXPECT_NEAR(halfSide / std::sqrt(3.0), dev.stdAbw2, 0.1 * halfSide);
        EXPECT_NEAR(halfSide / std::sqrt(3.0), dev.stdAbw3, 0.1 * halfSide);
        EXPECT_LE(dev.stdAbw2, dev.stdAbw3);

        Plane fast;
        A::fitPlaneGeomFast(points, fast, kFast);
        ASSERT_TRUE(fast.isValid());
        const double fastSign = math::dot(P3(fast.normal), P3(plane.normal)) < 0 ? -1 : 1;
        EXPECT_NEAR(0, (P3(fast.normal) * fastSign - P3(plane.normal)).length(), 1e-6);
        // The fast fit must agree with the full fit. At offset 1e6, where d is of order 1e6, the
        // tolerance 1e-6·(1 + offset) grows to about 1.
        EXPECT_NEAR(plane.d, fast.d * fastSign, 1e-6 * (1 + offset));
    }
}

TEST(approximatePlane, FastFitRejectsIdenticalAndNonFinitePoints)
{
    // Five copies of one point have no spread and so prefer no direction; the fast fit must return
    // the invalid plane.
    const std::vector<P3> identical(5, P3(1, 2, 3));
    Plane plane(math::Cdirec3<double>(0, 0, 1), 0);
    A::fitPlaneGeomFast(identical, plane, kFast);
    expectInvalid(plane);

    std::vector<P3> withNaN = { P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0), P3(1, 1, 0) };
    // One NaN coordinate among otherwise coplanar points must also give the invalid plane.
    withNaN[2].y = testFit::kNaN;
    plane = Plane(math::Cdirec3<double>(0, 0, 1), 0);
    A::fitPlaneGeomFast(withNaN, plane, kFast);
    expectInvalid(plane);
}

TEST(approximatePlane, FastFitStopsAtItsPassLimit)
{
    // A long thin patch, slightly uneven: the iteration converges slowly from its start near the
    // normal. Two passes (the most that maxIter 0 allows) leave the start's error nearly as it
    // was; many passes reach the plane of the full eigen-decomposition. tol 0 never stops early.
    std::vector<P3> points;
    const P3 normal = testFit::unit(P3(1, 1, 4));
    P3 e1, e2;
    testFit::frame(normal, e1, e2);
    // Forty points: 39 units long along e1, in four rows 0.3 apart along e2. Their offsets along
    // the normal are -0.05, 0 or 0.05, taken from (7i) mod 3.
    for (int i = 0; i < 40; ++i)
        points.push_back(
            e1 * (i - 19.5) + e2 * (0.3 * (i % 4) - 0.45) + normal * (0.05 * ((i * 7) % 3 - 1)));
    Plane reference;
    A::fitPlaneGeom(points, reference);
    Plane few;
    // Settings {0, 0}: pass limit 0 and tolerance 0.
    A::fitPlaneGeomFast(points, few, { 0, 0 });
    Plane many;
    A::fitPlaneGeomFast(points, many, { 10000, 1e-14 });
    expectSamePlane(P3(reference.normal), reference.d, many, 1e-9);
    ASSERT_TRUE(few.isValid());
    // A gap of more than 1e-4 between the two normals shows that the few passes stopped well short
    // of convergence.
    EXPECT_GT((P3(few.normal) - P3(many.normal)).length(), 1e-4);
}

// The iterate is normalised after every product: ten products without it overflowed float for
// spreads whose tensor has an eigenvalue above about 7000, and the plane came out invalid.
TEST(approximatePlane, FastFitInFloatSurvivesLargeSpreads)
{
    // A 6 by 6 grid reaching 1000 by 750 on the plane z = 3.
    std::vector<math::Cpoint3<float>> points;
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 6; ++k)
            points.emplace_back(200.0f * i, 150.0f * k, 3.0f);
    math::Cplane3<float> plane;
    math::approximate<float>::fitPlaneGeomFast(points, plane, { 50, 1e-6f });
    ASSERT_TRUE(plane.isValid());
    // The float fast fit must land exactly on normal (0, 0, 1) with d = -3.
    EXPECT_EQ(0, plane.normal.x);
    EXPECT_EQ(0, plane.normal.y);
    EXPECT_EQ(1, plane.normal.z);
    EXPECT_EQ(-3, plane.d);

    math::Cplane3<float> full;
    math::CqPlaneGeomStdAbw<float> dev;
    math::approximate<float>::fitPlaneGeom(points, full, dev);
    // The full float fit is only required to have |normal.z| near 1, since its sign may go either
    // way, and a near-zero spread off the plane.
    EXPECT_NEAR(1, std::fabs(full.normal.z), 1e-6);
    EXPECT_NEAR(0, dev.stdAbw1, 1e-3);
}

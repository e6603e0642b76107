/*
 * Tests the line fits: fitLineGeom in 2D and 3D, with and without a deviation record, and the
 * algebraic fitLineLsq and fitLineLsqN. Points come from the testFit generators line2 and line3
 * with seeded Cnoise, or from small hand-made tables. The fits are checked on degenerate input, on
 * exact lines placed at the origin and at 1e6, and on noisy lines within their statistical error.
 * Float fits are checked against the double ones. Most checks compare lines through cross
 * products, so a flipped direction or a fitted point elsewhere on the line still passes.
 */
#include "approximate.h"
#include "testFit.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

using A = math::approximate<double>;
using testFit::P2;
using testFit::P3;
using L2 = math::Cline2<double>;
using L3 = math::Cline3<double>;

namespace {
// The fitted line lies on the expected one: parallel directions and the fitted point on it.
void expectSameLine(P3 const& point, P3 const& direction, L3 const& fitted, double tol)
{
    // ASSERT stops the helper at once, so an invalid line does not also report meaningless
    // geometry failures.
    ASSERT_TRUE(fitted.isValid());
    EXPECT_NEAR(1, fitted.direction.length(), 1e-14);
    // A zero cross product only requires parallel directions, so either sign of the fitted
    // direction is accepted.
    EXPECT_NEAR(0, math::cross(P3(fitted.direction), direction).length(), tol);
    // The fitted point may sit anywhere on the expected line. Only its offset across the direction
    // must vanish.
    EXPECT_NEAR(0, math::cross(fitted.point - point, direction).length(), tol);
}

// The 2D version uses the scalar cross product in place of the vector length.
void expectSameLine(P2 const& point, P2 const& direction, L2 const& fitted, double tol)
{
    ASSERT_TRUE(fitted.isValid());
    EXPECT_NEAR(1, fitted.direc.length(), 1e-14);
    EXPECT_NEAR(0, math::cross(P2(fitted.direc), direction), tol);
    EXPECT_NEAR(0, math::cross(fitted.point - point, direction), tol);
}

// Expected point and direction for the closed-form 2D cases, which are compared exactly.
struct TlineCase
{
    const char* name;
    std::vector<P2> points;
    P2 point;
    P2 direction;
};

// Only the x components are checked for NaN.
void expectInvalid(L2 const& line)
{
    EXPECT_TRUE(std::isnan(line.point.x));
    EXPECT_TRUE(std::isnan(line.direc.x));
}
} // namespace

// The records start at 7 so that a NaN in them must have been written by the fit itself.
TEST(approximateLine, TooFewPointsGiveTheInvalidLineAndNaNDeviations)
{
    const std::vector<std::vector<P2>> inputs2 = { {}, { P2(1, 2) } };
    for (const auto& points : inputs2) {
        SCOPED_TRACE(points.size());
        L2 line(P2(0, 0), math::Cdirec2<double>(1, 0));
        A::fitLineGeom(points, line);
        expectInvalid(line);

        line = L2(P2(0, 0), math::Cdirec2<double>(1, 0));
        math::CqLineGeom2DStdAbw<double> dev2 { 7, 7 };
        A::fitLineGeom(points, line, dev2);
        expectInvalid(line);
        EXPECT_TRUE(std::isnan(dev2.stdAbw1));
        EXPECT_TRUE(std::isnan(dev2.stdAbw2));

        line = L2(P2(0, 0), math::Cdirec2<double>(1, 0));
        // fitLineLsq returns NaN here and leaves the line invalid.
        EXPECT_TRUE(std::isnan(A::fitLineLsq(points, line)));
        expectInvalid(line);

        math::CqLineLsqNStdAbw<double> devN { 7 };
        A::fitLineLsqN(points, line, devN);
        expectInvalid(line);
        EXPECT_TRUE(std::isnan(devN.stdAbw));
    }

    const std::vector<std::vector<P3>> inputs3 = { {}, { P3(1, 2, 3) } };
    for (const auto& points : inputs3) {
        SCOPED_TRACE(points.size());
        L3 line(P3(0, 0, 0), P3(1, 0, 0));
        A::fitLineGeom(points, line);
        EXPECT_TRUE(std::isnan(line.point.x));
        EXPECT_TRUE(std::isnan(line.direction.x));

        math::CqLineGeom3DStdAbw<double> dev { 7, 7, 7 };
        line = L3(P3(0, 0, 0), P3(1, 0, 0));
        A::fitLineGeom(points, line, dev);
        EXPECT_TRUE(std::isnan(line.point.x));
        EXPECT_TRUE(std::isnan(line.direction.x));
        EXPECT_TRUE(std::isnan(dev.stdAbw1));
        EXPECT_TRUE(std::isnan(dev.stdAbw2));
        EXPECT_TRUE(std::isnan(dev.stdAbw3));
    }
}

// With two points the fit passes through the first point along the normalised difference: (3, 4) /
// 5 = (0.6, 0.8). The deviation records are still NaN.
TEST(approximateLine, TwoPointsGiveTheLineThroughThemAndNaNDeviations)
{
    const std::vector<P2> points2 = { P2(1, 1), P2(4, 5) };
    L2 line;
    A::fitLineGeom(points2, line);
    EXPECT_EQ(P2(1, 1), line.point);
    EXPECT_EQ(P2(0.6, 0.8), P2(line.direc));

    math::CqLineGeom2DStdAbw<double> dev2 { 7, 7 };
    A::fitLineGeom(points2, line, dev2);
    EXPECT_EQ(P2(0.6, 0.8), P2(line.direc));
    EXPECT_TRUE(std::isnan(dev2.stdAbw1));
    EXPECT_TRUE(std::isnan(dev2.stdAbw2));

    // The algebraic fit returns NaN for two points, yet it still sets the line through them.
    EXPECT_TRUE(std::isnan(A::fitLineLsq(points2, line)));
    EXPECT_EQ(P2(1, 1), line.point);
    EXPECT_EQ(P2(0.6, 0.8), P2(line.direc));

    const std::vector<P3> points3 = { P3(1, 1, 1), P3(1, 4, 5) };
    L3 line3;
    math::CqLineGeom3DStdAbw<double> dev3 { 7, 7, 7 };
    A::fitLineGeom(points3, line3, dev3);
    EXPECT_EQ(P3(1, 1, 1), line3.point);
    EXPECT_EQ(P3(0, 0.6, 0.8), P3(line3.direction));
    EXPECT_TRUE(std::isnan(dev3.stdAbw1));
    EXPECT_TRUE(std::isnan(dev3.stdAbw3));
}

// "vertical" has mean y (0 + 1 + 7) / 3 = 8 / 3. With no spread the direction comes out as (1, 0),
// and with equal spread in every direction it comes out as (0, 1). All comparisons here are exact.
TEST(approximateLine, ClosedForm2DFollowsTheAxesAndDegenerateCases)
{
    const TlineCase cases[] = {
        { "horizontal", { P2(0, 2), P2(1, 2), P2(5, 2) }, P2(2, 2), P2(1, 0) },
        { "vertical", { P2(3, 0), P2(3, 1), P2(3, 7) }, P2(3, 8.0 / 3), P2(0, 1) },
        { "identical points", { P2(4, 4), P2(4, 4), P2(4, 4) }, P2(4, 4), P2(1, 0) },
        { "isotropic", { P2(1, 0), P2(0, 1), P2(-1, 0), P2(0, -1) }, P2(0, 0), P2(0, 1) },
        { "diagonal", { P2(0, 0), P2(1, 1), P2(2, 2), P2(3, 3) }, P2(1.5, 1.5),
            P2(std::sqrt(0.5), std::sqrt(0.5)) },
        { "steep", { P2(0, 0), P2(1, -3), P2(2, -6) }, P2(1, -3),
            P2(1 / std::sqrt(10.0), -3 / std::sqrt(10.0)) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        L2 line;
        A::fitLineGeom(c.points, line);
        EXPECT_EQ(c.point, line.point);
        EXPECT_EQ(c.direction, P2(line.direc));
    }
}

// The deviations are checked against the spread across and along the expected line, summed
// point by point. A NaN or infinite coordinate once let the fit read the eigenvectors the helper
// had not filled; tiny data once lost its direction to the helper's absolute zero test.
TEST(approximateLine, RecordOverload2DReportsSpreadAcrossAndAlong)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    testFit::Cnoise exact(1, 0);
    struct Case
    {
        const char* name;
        std::vector<P2> points;
        bool valid;
        P2 point;
        P2 direction;
        // Each case lists its points, whether the fit must succeed, and the expected point and
        // direction.
        double scale; // the data's extent, for the tolerances
    };
    // "tiny spread" uses 500 points over a half length of 0.5e-9, so its scale of 1e-9 shrinks the
    // tolerances to match.
    const Case cases[] = {
        { "along x", { P2(0, 0), P2(2, 0), P2(4, 0), P2(6, 0) }, true, P2(3, 0), P2(1, 0), 6 },
        { "along y", { P2(0, 0), P2(0, 2), P2(0, 4), P2(0, 6) }, true, P2(0, 3), P2(0, 1), 6 },
        { "NaN coordinate", { P2(0, 0), P2(nan, 1), P2(2, 2) }, false, P2(), P2(), 1 },
        { "infinite coordinate", { P2(0, 0), P2(1, 1), P2(2, -inf) }, false, P2(), P2(), 1 },
        { "tiny spread", testFit::line2(P2(0, 0), P2(0.6, 0.8), 0.5e-9, 500, exact), true, P2(0, 0),
            P2(0.6, 0.8), 1e-9 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        L2 line;
        math::CqLineGeom2DStdAbw<double> dev { 7, 7 };
        A::fitLineGeom(c.points, line, dev);
        math::Cline2<float> linef;
        math::CqLineGeom2DStdAbw<float> devf { 7, 7 };
        math::approximate<float>::fitLineGeom(testFit::as<float>(c.points), linef, devf);
        if (!c.valid) {
            expectInvalid(line);
            EXPECT_TRUE(std::isnan(dev.stdAbw1));
            EXPECT_TRUE(std::isnan(dev.stdAbw2));
            EXPECT_TRUE(std::isnan(linef.point.x));
            EXPECT_TRUE(std::isnan(linef.direc.x));
            EXPECT_TRUE(std::isnan(devf.stdAbw1));
            EXPECT_TRUE(std::isnan(devf.stdAbw2));
            continue;
        }
        // Reference sums taken about the expected line: squared cross products measure spread
        // across it, squared dot products measure spread along it.
        double across = 0;
        double along = 0;
        for (const P2& p : c.points) {
            across += std::pow(math::cross(p - c.point, c.direction), 2);
            along += std::pow(math::dot(p - c.point, c.direction), 2);
        }
        // Both deviations are sample deviations with the divisor n - 1.
        const double n1 = double(c.points.size() - 1);
        ASSERT_TRUE(line.isValid());
        EXPECT_NEAR(1, line.direc.length(), 1e-14);
        EXPECT_NEAR(0, math::cross(P2(line.direc), c.direction), 1e-12);
        // The fitted direction must also point the same way as the expected one, not just be
        // parallel to it.
        EXPECT_GE(math::dot(P2(line.direc), c.direction), 0);
        EXPECT_NEAR(0, math::cross(line.point - c.point, c.direction), 1e-12 * c.scale);
        EXPECT_NEAR(std::sqrt(across / n1), dev.stdAbw1, 1e-12 * c.scale);
        EXPECT_NEAR(std::sqrt(along / n1), dev.stdAbw2, 1e-12 * c.scale);
        // For float only the direction and the spread along the line are checked, and with the
        // looser 1e-5 tolerance.
        EXPECT_NEAR(0, math::cross(P2(linef.direc.x, linef.direc.y), c.direction), 1e-5);
        EXPECT_NEAR(std::sqrt(along / n1), devf.stdAbw2, 1e-5 * c.scale);
    }
}

// The algebraic fit models a line as alpha·x + beta·y = 1 and returns the mean squared orthogonal
// distance.
TEST(approximateLine, AlgebraicFitFollowsItsModel)
{
    L2 line;
    // y = 2x + 1: exact points, mean squared distance 0.
    const std::vector<P2> slanted = { P2(-1, -1), P2(0.5, 2), P2(2, 5), P2(3, 7) };
    // The line's point comes out as the first input point (-1, -1), and its direction as (1, 2) /
    // sqrt(5).
    EXPECT_NEAR(0, A::fitLineLsq(slanted, line), 1e-14);
    EXPECT_NEAR(-1, line.point.x, 1e-14);
    EXPECT_NEAR(-1, line.point.y, 1e-14);
    EXPECT_EQ(P2(1 / std::sqrt(5.0), 2 / std::sqrt(5.0)), P2(line.direc));

    // A line through the origin has no form alpha·x + beta·y = 1.
    EXPECT_TRUE(std::isnan(A::fitLineLsq({ P2(1, 1), P2(2, 2), P2(3, 3) }, line)));
    expectInvalid(line);

    // x = 4: the point lies on the horizontal through the first point.
    EXPECT_NEAR(0, A::fitLineLsq({ P2(4, 2), P2(4, -1), P2(4, 6) }, line), 1e-14);
    EXPECT_NEAR(4, line.point.x, 1e-14);
    EXPECT_EQ(2, line.point.y);
    EXPECT_EQ(P2(0, 1), P2(line.direc));

    // Noisy points: the return value is the mean squared orthogonal distance of the points from
    // the returned line, and fitLineLsqN stores it.
    testFit::Cnoise noise(11, 0.2);
    const std::vector<P2> points = testFit::line2(P2(3, 4), P2(0.6, 0.8), 10, 40, noise);
    const double msd = A::fitLineLsq(points, line);
    double sum = 0;
    for (const P2& p : points) {
        const double d = math::cross(P2(line.direc), p - line.point);
        sum += d * d;
    }
    // This mean divides by n, not n - 1.
    EXPECT_NEAR(sum / points.size(), msd, 1e-12);
    math::CqLineLsqNStdAbw<double> dev { 7 };
    L2 lineN;
    A::fitLineLsqN(points, lineN, dev);
    // fitLineLsqN stores in its record exactly the value that fitLineLsq returns.
    EXPECT_EQ(msd, dev.stdAbw);
    EXPECT_EQ(line.point, lineN.point);
    // Without a record, fitLineLsqN gives the same line.
    A::fitLineLsqN(points, lineN);
    EXPECT_EQ(line.point, lineN.point);
    EXPECT_EQ(P2(line.direc), P2(lineN.direc));
}

TEST(approximateLine, RecoversExactLinesAlsoFarFromTheOrigin)
{
    // The same exact lines are fitted at the origin and shifted by 1e6, to expose cancellation in
    // raw sums.
    const double offsets[] = { 0, 1e6 };
    for (const double offset : offsets) {
        SCOPED_TRACE(offset);
        testFit::Cnoise exact(1, 0);
        const P3 p3(offset + 1, offset - 2, offset + 3);
        const P3 d3 = testFit::unit(P3(1, 2, -2));
        const std::vector<P3> points3 = testFit::line3(p3, d3, 5, 12, exact);
        L3 line3;
        A::fitLineGeom(points3, line3);
        expectSameLine(p3, d3, line3, 1e-9);
        math::CqLineGeom3DStdAbw<double> dev3;
        A::fitLineGeom(points3, line3, dev3);
        expectSameLine(p3, d3, line3, 1e-9);
        // Twelve points evenly over [-5, 5]: sum t² = 2·sum (5(2i - 11)/11)² for i < 6.
        double sumT2 = 0;
        for (int i = 0; i < 12; ++i) {
            const double t = -5 + 10.0 * i / 11;
            sumT2 += t * t;
        }
        // In 3D stdAbw1 is the spread along the line and stdAbw2 and stdAbw3 are across it. In 2D
        // the order is reversed: stdAbw1 is across and stdAbw2 is along.
        EXPECT_NEAR(std::sqrt(sumT2 / 11), dev3.stdAbw1, 1e-9);
        EXPECT_NEAR(0, dev3.stdAbw2, 1e-7);
        EXPECT_NEAR(0, dev3.stdAbw3, 1e-7);

        const P2 p2(offset + 2, offset - 1);
        const P2 d2(0.28, -0.96);
        const std::vector<P2> points2 = testFit::line2(p2, d2, 5, 12, exact);
        L2 line2;
        A::fitLineGeom(points2, line2);
        expectSameLine(p2, d2, line2, 1e-9);
        math::CqLineGeom2DStdAbw<double> dev2;
        A::fitLineGeom(points2, line2, dev2);
        expectSameLine(p2, d2, line2, 1e-9);
        EXPECT_NEAR(0, dev2.stdAbw1, 1e-7);
        EXPECT_NEAR(std::sqrt(sumT2 / 11), dev2.stdAbw2, 1e-9);

        // The algebraic fit forms its normal equations from centred sums: with raw sums the
        // products at 1e6 agree in all but their last digits and the line came out wrong.
        EXPECT_NEAR(0, A::fitLineLsq(points2, line2), 1e-9);
        expectSameLine(p2, d2, line2, 1e-9);
    }
}

// The direction's small component is taken from a form without cancellation; the textbook form
// ((Sxx - Syy) + root) / 2 gave it from rounding noise for nearly vertical lines.
TEST(approximateLine, ClosedForm2DResolvesNearlyVerticalLines)
{
    testFit::Cnoise exact(1, 0);
    // The unit direction has an x component of about 1e-9, which the fit must recover to within
    // 1e-15.
    const P2 d = P2(1e-9, 1) / P2(1e-9, 1).length();
    const std::vector<P2> points = testFit::line2(P2(0, 0), d, 10, 21, exact);
    L2 line;
    A::fitLineGeom(points, line);
    EXPECT_NEAR(1e-9, line.direc.x, 1e-15);
    EXPECT_NEAR(1, line.direc.y, 1e-15);
}

// The degenerate-direction test is relative to the spread: an absolute threshold turned every
// line of small extent vertical.
TEST(approximateLine, ClosedForm2DWorksAtSmallScale)
{
    // Points along (1, 2) spaced 1e-5 apart, far smaller than any fixed threshold of order one.
    const std::vector<P2> points = { P2(0, 0), P2(1e-5, 2e-5), P2(2e-5, 4e-5), P2(3e-5, 6e-5) };
    const P2 expected(1 / std::sqrt(5.0), 2 / std::sqrt(5.0));
    L2 line;
    A::fitLineGeom(points, line);
    expectSameLine(P2(0, 0), expected, line, 1e-12);
    // The direction is expected with a positive x component, not flipped to the other sign.
    EXPECT_GT(line.direc.x, 0);
    math::CqLineGeom2DStdAbw<double> dev;
    A::fitLineGeom(points, line, dev);
    expectSameLine(P2(0, 0), expected, line, 1e-12);
}

TEST(approximateLine, NoisyLinesAreRecoveredWithinTheirStatisticalError)
{
    const double sigma = 0.05;
    const int n = 400;
    const double halfLength = 10;
    // Standard errors of the centroid across the line and of the direction's angle for points
    // evenly spread over the length.
    const double pointError = sigma / std::sqrt(double(n));
    // With sigma 0.05, n 400 and half length 10, the centroid error is 0.05 / 20 = 0.0025 and the
    // angle error is 0.05 / (10 · sqrt(133.3)), about 4.3e-4. The checks allow five of each.
    const double angleError = sigma / (halfLength * std::sqrt(n / 3.0));
    const double offsets[] = { 0, 1e6 };
    for (const double offset : offsets) {
        SCOPED_TRACE(offset);
        testFit::Cnoise noise(7, sigma);
        const P3 p3(offset + 1, offset + 1, offset + 1);
        const P3 d3 = testFit::unit(P3(2, -1, 2));
        const std::vector<P3> points3 = testFit::line3(p3, d3, halfLength, n, noise);
        L3 line3;
        math::CqLineGeom3DStdAbw<double> dev3;
        A::fitLineGeom(points3, line3, dev3);
        EXPECT_NEAR(0, math::cross(P3(line3.direction), d3).length(), 5 * angleError);
        EXPECT_NEAR(0, math::cross(line3.point - p3, d3).length(), 5 * pointError);
        // The two deviations across the line must each estimate sigma to within 15 percent.
        EXPECT_NEAR(sigma, dev3.stdAbw2, 0.15 * sigma);
        EXPECT_NEAR(sigma, dev3.stdAbw3, 0.15 * sigma);
        L3 plain;
        A::fitLineGeom(points3, plain);
        // The overload without a record must give the same direction to within rounding.
        EXPECT_NEAR(0, math::cross(P3(plain.direction), P3(line3.direction)).length(), 1e-12);

        const P2 p2(offset - 3, offset + 2);
        const P2 d2(0.8, 0.6);
        const std::vector<P2> points2 = testFit::line2(p2, d2, halfLength, n, noise);
        L2 line2;
        math::CqLineGeom2DStdAbw<double> dev2;
        A::fitLineGeom(points2, line2, dev2);
        EXPECT_NEAR(0, math::cross(P2(line2.direc), d2), 5 * angleError);
        EXPECT_NEAR(0, math::cross(line2.point - p2, d2), 5 * pointError);
        EXPECT_NEAR(sigma, dev2.stdAbw1, 0.15 * sigma);
        // StdAbwLine2 of the fitted line must agree with the record's spread across, since both
        // are sample deviations of the distances across the line.
        EXPECT_NEAR(dev2.stdAbw1, A::StdAbwLine2(points2, line2), 1e-9);
        L2 plain2;
        A::fitLineGeom(points2, plain2);
        EXPECT_NEAR(0, math::cross(P2(plain2.direc), P2(line2.direc)), 1e-12);
    }
}

TEST(approximateLine, FloatFitsMatchTheDoubleOnes)
{
    testFit::Cnoise noise(3, 0.01);
    const std::vector<P3> points3
        = testFit::line3(P3(1, 2, 3), testFit::unit(P3(1, 1, 0)), 4, 30, noise);
    math::Cline3<float> line3f;
    math::approximate<float>::fitLineGeom(testFit::as<float>(points3), line3f);
    L3 line3;
    A::fitLineGeom(points3, line3);
    EXPECT_NEAR(0,
        math::cross(
            P3(line3f.direction.x, line3f.direction.y, line3f.direction.z), P3(line3.direction))
            .length(),
        1e-5);

    const std::vector<P2> points2 = testFit::line2(P2(1, 2), P2(0.6, -0.8), 4, 30, noise);
    math::Cline2<float> line2f;
    math::CqLineGeom2DStdAbw<float> devf;
    math::approximate<float>::fitLineGeom(testFit::as<float>(points2), line2f, devf);
    L2 line2;
    math::CqLineGeom2DStdAbw<double> dev;
    A::fitLineGeom(points2, line2, dev);
    // Components are compared directly, so the float and double fits must also choose the same
    // sign of direction.
    EXPECT_NEAR(line2.direc.x, line2f.direc.x, 1e-5);
    EXPECT_NEAR(line2.direc.y, line2f.direc.y, 1e-5);
    EXPECT_NEAR(dev.stdAbw1, devf.stdAbw1, 1e-5);
    // The float mean squared distance must match the double one to within 1e-5.
    const double msd = math::approximate<float>::fitLineLsq(testFit::as<float>(points2), line2f);
    EXPECT_NEAR(A::fitLineLsq(points2, line2), msd, 1e-5);
}

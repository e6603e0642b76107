/*
 * Tests StdAbwLine2, StdAbwCircle2 and StdAbwSphere against tables of small hand-worked cases,
 * each run under SCOPED_TRACE and compared through expectValue so that NaN and infinite results
 * can be expected too. For the line and the circle the result is the sample deviation of the
 * signed distances about their mean, NaN with fewer than two points. For the sphere the residuals
 * are taken from the radius with no mean removed. A last test checks accuracy when the distances
 * are huge next to their spread.
 */
#include "approximate.h"
#include "testFit.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

using A = math::approximate<double>;
using testFit::P2;
using testFit::P3;

namespace {
// One table row: a label for the trace, the input points and the value the deviation must match.
struct TdeviationCase
{
    const char* name;
    std::vector<P2> points;
    double expected; // NaN: the result must be NaN
};

// Chooses the comparison by the kind of expected value, because EXPECT_NEAR fails whenever either
// side is NaN and cannot compare infinities.
void expectValue(double expected, double actual, double tol = 1e-12)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << actual;
    else if (std::isinf(expected))
        EXPECT_EQ(expected, actual);
    else
        EXPECT_NEAR(expected, actual, tol);
}
} // namespace

TEST(approximateDeviation, Line2IsTheSampleDeviationOfTheSignedDistances)
{
    const math::Cline2<double> line(P2(0, 0), math::Cdirec2<double>(1, 0));
    // The line is the x axis, so each signed distance is the point's y. In "two points" the
    // distances 1 and -1 have mean 0 and squared sum 2, divided by n - 1 = 1, giving sqrt(2).
    // "alternating" gives 4 / 3.
    const TdeviationCase cases[] = {
        { "empty", {}, testFit::kNaN },
        { "one point", { P2(1, 2) }, testFit::kNaN },
        { "two points", { P2(0, 1), P2(5, -1) }, std::sqrt(2.0) },
        { "alternating", { P2(0, 1), P2(1, -1), P2(2, 1), P2(3, -1) }, std::sqrt(4.0 / 3) },
        // The mean is removed: a parallel line of points deviates by nothing.
        { "parallel", { P2(0, 2), P2(1, 2), P2(7, 2) }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectValue(c.expected, A::StdAbwLine2(c.points, line));
    }
}

TEST(approximateDeviation, Line2MeasuresAcrossASlantedLine)
{
    const math::Cline2<double> line(P2(1, 1), math::Cdirec2<double>(3, 4));
    // Unit normal of the direction (3, 4), which normalises to (0.6, 0.8).
    const P2 across(-0.8, 0.6);
    std::vector<P2> points;
    // Steps of 1.5 along the line with alternating offsets of -0.5 and +0.5 across it.
    for (int i = 0; i < 6; ++i)
        points.push_back(P2(1, 1) + P2(0.6, 0.8) * (i * 1.5) + across * (i % 2 ? 0.5 : -0.5));
    // Six distances of ±0.5 around their mean 0: sqrt(6·0.25 / 5).
    EXPECT_NEAR(std::sqrt(0.3), A::StdAbwLine2(points, line), 1e-14);
}

TEST(approximateDeviation, Circle2IsTheSampleDeviationOfTheCentreDistances)
{
    const math::Ccircle2<double> circle(P2(1, 1), 3);
    // In "two rings" the centre distances are 2, 4, 2, 4: mean 3, residuals of ±1, squared sum 4
    // over n - 1 = 3.
    const TdeviationCase cases[] = {
        { "empty", {}, testFit::kNaN },
        { "one point", { P2(4, 1) }, testFit::kNaN },
        { "on the circle", { P2(4, 1), P2(1, 4), P2(-2, 1), P2(1, -2) }, 0 },
        { "two rings", { P2(3, 1), P2(1, 5), P2(-1, 1), P2(1, -3) }, std::sqrt(4.0 / 3) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectValue(c.expected, A::StdAbwCircle2(c.points, circle));
        // The radius does not enter.
        expectValue(c.expected, A::StdAbwCircle2(c.points, math::Ccircle2<double>(P2(1, 1), 100)));
    }
}

TEST(approximateDeviation, SphereUsesTheRadiusAndRemovesNoMean)
{
    const math::Csphere3<double> sphere(P3(1, 2, 3), 5);
    // In "one point" the single residual is 1 - 5 = -4 over n - 1 = 0, which gives infinity. The
    // same point placed on the sphere gives 0 / 0, which is NaN.
    const struct
    {
        const char* name;
        std::vector<P3> points;
        double expected;
    } cases[] = {
        { "empty", {}, 0 },
        { "one point", { P3(1, 2, 4) }, std::numeric_limits<double>::infinity() },
        { "one point on the sphere", { P3(6, 2, 3) }, testFit::kNaN },
        { "on the sphere", { P3(6, 2, 3), P3(1, -3, 3), P3(1, 2, 8) }, 0 },
        // Distances 6 and 4 from the centre: residuals -1 and 1 over n - 1 = 1.
        { "around the sphere", { P3(7, 2, 3), P3(1, 2, -1) }, std::sqrt(2.0) },
        // Every point 1 outside: no mean is removed.
        { "all outside", { P3(7, 2, 3), P3(1, 8, 3), P3(1, 2, 9) }, std::sqrt(1.5) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double value = A::StdAbwSphere(c.points, sphere);
        expectValue(c.expected, value);
        // Any non-NaN result, including zero, must carry a positive sign bit.
        if (!std::isnan(value)) {
            EXPECT_FALSE(std::signbit(value));
        }
    }
}

// The deviations are taken around the known mean in a second pass: the one-pass form subtracts
// two sums of squared distances far larger than their spread and returned noise or NaN.
TEST(approximateDeviation, StaysAccurateForDistancesFarLargerThanTheirSpread)
{
    std::vector<math::Cpoint2<float>> points;
    for (int i = 0; i < 8; ++i)
        points.emplace_back(float(i), 1e4f + (i % 2 ? 1.0f : -1.0f));
    // Eight residuals of ±1 about the mean 1e4, over n - 1 = 7.
    const float expected = std::sqrt(8.0f / 7);
    const math::Cline2<float> line(math::Cpoint2<float>(0, 0), math::Cdirec2<float>(1, 0));
    EXPECT_NEAR(expected, math::approximate<float>::StdAbwLine2(points, line), 1e-5);

    // Radii of 1e9 ± 1 at eighth turns. The fitted circle's radius of 1 does not affect the centre
    // distances.
    std::vector<P2> ring;
    for (int i = 0; i < 8; ++i) {
        const double a = i * testFit::kPi / 4;
        const double rho = 1e9 + (i % 2 ? 1.0 : -1.0);
        ring.emplace_back(rho * std::cos(a), rho * std::sin(a));
    }
    EXPECT_NEAR(
        std::sqrt(8.0 / 7), A::StdAbwCircle2(ring, math::Ccircle2<double>(P2(0, 0), 1)), 1e-6);
}

/*
 * Checks kora3D::calcFitDeviation, the spread of the absolute point distances to a fitted plane,
 * sphere, cylinder, line or circle. A table of small cases with hand-worked expectations shows the
 * sample formula with an n − 1 divisor, and that one point or none gives NaN. A second test
 * compares 10000 points near a sphere against a two-pass mean-then-spread computation.
 */
#include "fitDeviation.h"

#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

using kora3D::calcFitDeviation;
using math::Cpoint3;

namespace {
using Tpoints = std::vector<Cpoint3<double>>;
}

TEST(fitDeviation, SpreadOfTheAbsoluteDistancesAroundTheirMean)
{
    const math::Cplane3<double> xy(Cpoint3<double>(0, 0, 0), math::Cdirec3<double>(0, 0, 1));
    const math::Csphere3<double> unit(Cpoint3<double>(1, 1, 1), 1.0);
    const math::Cline3<double> zAxis(Cpoint3<double>(0, 0, 0), math::Cdirec3<double>(0, 0, 1));
    const math::Ccylinder3<double> tube(zAxis, 2.0);
    const math::Ccircle3<double> ring(xy, Cpoint3<double>(0, 0, 0), 5.0);
    // A std::function wraps each call so that shapes of different types fit in one table.
    struct Tcase
    {
        const char* name;
        std::function<double(const Tpoints&)> deviation;
        Tpoints points;
        double expected;
        double tolerance;
    };
    // Worked cases: the line at 1, 2, 3 has mean 2 and squares summing to 2, divided by n − 1 = 2
    // gives 1; the cylinder cases are at distances 0 and 2; the circle at heights 3, 8 and 100
    // gives 0, so only the distance from the axis counts there.
    const Tcase cases[] = {
        // Distances 1 and 3 (signs do not count): mean 2, deviation sqrt(2).
        { "plane 1 and 3", [&](const Tpoints& p) { return calcFitDeviation(xy, p); },
            { { 5, 5, 1 }, { -2, 0, -3 } }, std::sqrt(2.0), 1e-15 },
        { "plane, all at one distance", [&](const Tpoints& p) { return calcFitDeviation(xy, p); },
            { { 0, 0, 2 }, { 1, 0, -2 }, { 4, 4, 2 } }, 0.0, 0.0 },
        // A radius 1 too small for every point misses all by the same amount.
        { "sphere too small", [&](const Tpoints& p) { return calcFitDeviation(unit, p); },
            { { 3, 1, 1 }, { 1, -1, 1 }, { 1, 1, 3 }, { -1, 1, 1 } }, 0.0, 1e-15 },
        { "cylinder 0 and 2", [&](const Tpoints& p) { return calcFitDeviation(tube, p); },
            { { 2, 0, 7 }, { 0, 4, -1 } }, std::sqrt(2.0), 1e-15 },
        { "line 1, 2, 3", [&](const Tpoints& p) { return calcFitDeviation(zAxis, p); },
            { { 1, 0, 0 }, { 0, 2, 9 }, { -3, 0, 1 } }, 1.0, 1e-15 },
        // Lifted off the circle's plane at the right distance from its axis: exact.
        { "circle lifted", [&](const Tpoints& p) { return calcFitDeviation(ring, p); },
            { { 5, 0, 3 }, { 0, -5, -8 }, { 3, 4, 100 } }, 0.0, 1e-15 },
        { "one point", [&](const Tpoints& p) { return calcFitDeviation(xy, p); }, { { 1, 1, 1 } },
            NAN, 0 },
        { "no point", [&](const Tpoints& p) { return calcFitDeviation(unit, p); }, {}, NAN, 0 },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        const double d = c.deviation(c.points);
        // NaN never compares equal, so the NaN cases are checked with isnan instead of
        // EXPECT_NEAR.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(d)) << d;
        else
            EXPECT_NEAR(c.expected, d, c.tolerance);
    }
}

TEST(fitDeviation, ManyPointsMatchTheTwoPassFormula)
{
    const math::Csphere3<double> sphere(Cpoint3<double>(10, -4, 2), 3.0);
    Tpoints points;
    std::vector<double> d;
    for (int i = 0; i < 10000; ++i) {
        // Radius 3 plus up to 0.001, scattered by (i·7919) mod 1000; e.g. i = 1 gives 919, so r =
        // 3.000919.
        const double r = 3.0 + 0.001 * ((i * 7919) % 1000) / 1000.0;
        const double a = i * 0.37, b = i * 0.11;
        points.emplace_back(10 + r * std::cos(a) * std::cos(b), -4 + r * std::sin(a) * std::cos(b),
            2 + r * std::sin(b));
        d.push_back(std::fabs(
            std::sqrt(math::dot(points.back() - sphere.center, points.back() - sphere.center))
            - 3.0));
    }
    double mean = 0, s = 0;
    for (double v : d)
        mean += v;
    mean /= double(d.size());
    for (double v : d)
        s += (v - mean) * (v - mean);
    // Reference: mean first, then the squared spread divided by n − 1, matched to 1e-12.
    EXPECT_NEAR(std::sqrt(s / double(d.size() - 1)), calcFitDeviation(sphere, points), 1e-12);
}

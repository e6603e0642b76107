/*
 * Checks math::Cspline against its own basis functions: sampled normal, rational, periodic and
 * derivative curves are compared with a direct basis-weighted sum of the control points or with
 * finite differences of it. It also covers the static helpers (curvature, polyline length,
 * control-point smoothing and fitting), shared ownership of the basis across copies, and the
 * CthrowSpline error codes and names thrown for bad input. Each test seeds its own std::mt19937,
 * so its random control polygons are the same on every run.
 */
#include "Cspline.h"

#include "CthrowSpline.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using math::Cspline;
using math::CsplineBasis;
using P3 = math::Cpoint3<double>;
using Tpoints = CbaseVecN<P3>;

namespace {

// Returns n points with each coordinate uniform in [-5, 5). Repeated calls continue the caller's
// generator stream, so two calls in one test give different polygons.
Tpoints polygon(std::mt19937& rng, int n)
{
    std::uniform_real_distribution<double> u(-5, 5);
    Tpoints p;
    for (int k = 0; k < n; ++k)
        p.push_back(P3(u(rng), u(rng), u(rng)));
    return p;
}

void expectSame(P3 const& a, P3 const& b, double tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The curve point at t through `CsplineBasis::basis` alone.
P3 curveAt(CsplineBasis const& B, Tpoints const& ctrl, double t)
{
    // N gets one slot per knot, which is more than the number of control points, so every N[j]
    // read by the sum below is in range.
    std::vector<double> N(B.getKnotVec().size());
    unsigned index = 0;
    B.basis(t, N, index);
    P3 p(0, 0, 0);
    for (size_t j = 0; j < ctrl.size(); ++j)
        p += ctrl[j] * N[j];
    return p;
}

// Requires call to throw CthrowSpline with error code id. An empty name skips the name check. Any
// other exception escapes to gtest, which fails the test.
template <class F> void expectSplineError(int id, std::string const& name, F call)
{
    try {
        call();
        ADD_FAILURE() << "nothing thrown";
    } catch (const math::CthrowSpline& e) {
        EXPECT_EQ(id, e.getError());
        if (!name.empty()) {
            EXPECT_EQ(name, e.getName());
        }
    }
}

} // namespace

TEST(Cspline, CurvesRunFromTheFirstToTheLastControlPoint)
{
    std::mt19937 rng(1);
    struct Tcase
    {
        const char* name;
        int order;
        CsplineBasis::enKnots kind;
        int npts;
        int nOut;
    };
    // The first case uses exactly as many points as the order. The 10,000-sample case checks a
    // long run of parameter steps.
    const Tcase cases[] = {
        { "k points, open", 4, CsplineBasis::OPEN_UNIFORM, 4, 7 },
        { "order 3, open", 3, CsplineBasis::OPEN_UNIFORM, 9, 50 },
        { "10,000 samples, chord length", 4, CsplineBasis::CHORD_LENGTH, 20, 10000 },
        { "order 2, chord length", 2, CsplineBasis::CHORD_LENGTH, 5, 33 },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        const Tpoints ctrl = polygon(rng, c.npts);
        Cspline s(c.order, c.kind);
        Tpoints out;
        s.makeNormalSpline3d(ctrl, c.nOut, out);
        ASSERT_EQ(size_t(c.nOut), out.size());
        // Exact equality: the end samples must be evaluated at the ends of the knot range with no
        // rounding drift.
        EXPECT_EQ(ctrl.front().x, out.front().x);
        EXPECT_EQ(ctrl.front().y, out.front().y);
        EXPECT_EQ(ctrl.back().x, out.back().x);
        EXPECT_EQ(ctrl.back().y, out.back().y);
        EXPECT_EQ(ctrl.back().z, out.back().z);
        // every sample is the curve at start + i·step
        const CsplineBasis& B = *s.getBasis();
        // Both knot kinds here start at 0, so sample i lies at i·last/(nOut−1); for nOut 7 the
        // step is last/6.
        const double last = B.getKnotVec().back();
        // The stride nOut/20 keeps the 10,000-sample case to about 20 checks; for nOut 7 it is
        // max(1, 0) = 1, so every inner sample is checked.
        for (int i = 1; i + 1 < c.nOut; i += std::max(1, c.nOut / 20))
            expectSame(curveAt(B, ctrl, i * (last / (c.nOut - 1))), out[size_t(i)], 1e-12);
    }
}

TEST(Cspline, SampleCountsAndErrors)
{
    std::mt19937 rng(2);
    const Tpoints ctrl = polygon(rng, 6);
    Cspline s;
    // out starts with three junk points, which shows that the call resizes the output rather than
    // appending to it.
    Tpoints out(3, P3(9, 9, 9));
    s.makeNormalSpline3d(ctrl, 1, out);
    ASSERT_EQ(1u, out.size());
    // A single sample is the curve's start, the first control point.
    EXPECT_EQ(ctrl[0].x, out[0].x);
    s.makeNormalSpline3d(ctrl, 0, out);
    EXPECT_TRUE(out.empty());

    Tpoints kept(2, P3(1, 2, 3));
    // A negative sample count is rejected before out is touched, so kept keeps its two points.
    expectSplineError(math::CthrowSpline::ERR_INVALID_ARGUMENT,
        "makeNormalSpline3d: ", [&] { s.makeNormalSpline3d(ctrl, -1, kept); });
    EXPECT_EQ(2u, kept.size());
    // Three points are too few for the default order.
    const Tpoints three(ctrl.begin(), ctrl.begin() + 3);
    expectSplineError(math::CthrowSpline::ERR_INVALID_CTRLPTS,
        "makeNormalSpline3d: ", [&] { s.makeNormalSpline3d(three, 5, kept); });
    Tpoints d1, d2;
    expectSplineError(math::CthrowSpline::ERR_INVALID_CTRLPTS,
        "makeDerivativeSpline3d: ", [&] { s.makeDerivativeSpline3d(three, d1, d2, 5, kept); });
    // Five weights for six control points is a weight-count mismatch.
    expectSplineError(math::CthrowSpline::ERR_INVALID_CTRLWGHT, "makeRationalSpline3d: ", [&] {
        s.makeRationalSpline3d(ctrl, std::vector<double>(5, 1.0), 5, kept);
    });
    // Order 1 is refused by the constructor itself.
    expectSplineError(math::CthrowSpline::ERR_INVALID_ORDER, "", [] { Cspline(1); });
    EXPECT_EQ(2u, kept.size()); // the checks change nothing
    // Weights summing to 0 fail during the evaluation: the output is already resized.
    expectSplineError(math::CthrowSpline::ERR_INVALID_DIVISION, "",
        [&] { s.makeRationalSpline3d(ctrl, std::vector<double>(6, 0.0), 5, kept); });
    // The size 5 is proof that the output was resized before the zero-weight division failed.
    EXPECT_EQ(5u, kept.size());
}

TEST(Cspline, RationalWithUnitWeightsIsNormal)
{
    std::mt19937 rng(3);
    // The generator stream runs on across kinds, so each kind gets a different polygon.
    for (auto kind : { CsplineBasis::OPEN_UNIFORM, CsplineBasis::CHORD_LENGTH }) {
        SCOPED_TRACE(int(kind));
        const Tpoints ctrl = polygon(rng, 8);
        Cspline s(4, kind);
        Tpoints normal, rational;
        s.makeNormalSpline3d(ctrl, 101, normal);
        s.makeRationalSpline3d(ctrl, std::vector<double>(8, 1.0), 101, rational);
        for (size_t i = 0; i < normal.size(); ++i)
            expectSame(normal[i], rational[i], 1e-12);
        // Weights pull the curve: a heavy middle point brings the curve nearer to it.
        std::vector<double> h(8, 1.0);
        h[4] = 50;
        s.makeRationalSpline3d(ctrl, h, 101, rational);
        // Start values for the running minimum; any real distance is smaller.
        double nearNormal = 1e300, nearRational = 1e300;
        for (size_t i = 0; i < normal.size(); ++i) {
            nearNormal = std::min(nearNormal, (normal[i] - ctrl[4]).length());
            nearRational = std::min(nearRational, (rational[i] - ctrl[4]).length());
        }
        // Closest approach over the 101 samples: with weight 50 on point 4, the rational curve
        // passes nearer to that point.
        EXPECT_LT(nearRational, nearNormal);
    }
}

TEST(Cspline, PeriodicCurvesRunOverTheInnerRange)
{
    std::mt19937 rng(4);
    const Tpoints ctrl = polygon(rng, 7);
    Cspline s(3, CsplineBasis::PERIODIC_UNIFORM);
    Tpoints out;
    s.makeNormalSpline3d(ctrl, 11, out);
    const CsplineBasis& B = *s.getBasis();
    // Seven points of order 3 give a last knot of 9. The samples run from 2 to 2 + 10·0.5 = 7, so
    // the curve covers the inner range only.
    EXPECT_EQ(9.0, B.getKnotVec().back());
    for (int i = 0; i < 11; ++i)
        expectSame(curveAt(B, ctrl, 2 + i * 0.5), out[size_t(i)], 1e-12);
}

// Finite differences of the curve through `CsplineBasis::basis`, each stencil inside one knot
// span, five points wide: exact for the first and second derivative of degree 4 and below.
TEST(Cspline, DerivativesMatchFiniteDifferences)
{
    std::mt19937 rng(5);
    for (int order : { 2, 3, 4, 5 }) {
        for (auto kind : { CsplineBasis::OPEN_UNIFORM, CsplineBasis::CHORD_LENGTH }) {
            SCOPED_TRACE(testing::Message() << "order " << order << " kind " << int(kind));
            const Tpoints ctrl = polygon(rng, 9);
            Cspline s(order, kind);
            Tpoints out, d1, d2, normal;
            const int nOut = 41;
            s.makeDerivativeSpline3d(ctrl, d1, d2, nOut, out);
            s.makeNormalSpline3d(ctrl, nOut, normal);
            ASSERT_EQ(size_t(nOut), d1.size());
            ASSERT_EQ(size_t(nOut), d2.size());
            const CsplineBasis& B = *s.getBasis();
            const std::vector<double>& x = B.getKnotVec();
            const double last = x.back();
            // The step is 0.1% of the parameter range, so the five-point stencils fit inside most
            // spans.
            const double h = 1e-3 * last;
            for (int i = 0; i < nOut; ++i) {
                SCOPED_TRACE(i);
                expectSame(normal[size_t(i)], out[size_t(i)], 1e-12);
                // The last sample uses last itself, so that i·step rounding cannot place it past
                // the final knot.
                const double t = i == nOut - 1 ? last : i * (last / (nOut - 1));
                // the span of t (from the right; the last knot belongs to the last span)
                double a = x.front(), b = last;
                // Repeated knots are skipped by x[j] < x[j+1]. The last span that holds t wins. At
                // t == last, the final non-empty span ending at last is accepted.
                for (size_t j = 0; j + 1 < x.size(); ++j) {
                    if (x[j] < x[j + 1] && x[j] <= t
                        && (t < x[j + 1] || (t == last && x[j + 1] == last))) {
                        a = x[j];
                        b = x[j + 1];
                    }
                }
                P3 f[5];
                int dir = 0; // 0 central, 1 forward, -1 backward
                // Central differences need t ± 2h inside the span; otherwise a forward stencil
                // needs t + 4h, and failing that a backward one is used. Keeping all five points
                // on one polynomial piece makes the formulas exact.
                if (t - 2 * h >= a && t + 2 * h <= b)
                    dir = 0;
                else if (t + 4 * h <= b)
                    dir = 1;
                else
                    dir = -1;
                const double offs[3][5]
                    = { { -2, -1, 0, 1, 2 }, { 0, 1, 2, 3, 4 }, { 0, -1, -2, -3, -4 } };
                const int row = dir == 0 ? 0 : (dir == 1 ? 1 : 2);
                for (int m = 0; m < 5; ++m)
                    f[m] = curveAt(B, ctrl, std::min(last, t + offs[row][m] * h));
                P3 first, second;
                if (dir == 0) {
                    // These are the standard five-point central formulas for the first and second
                    // derivative.
                    first = (f[0] - f[1] * 8 + f[3] * 8 - f[4]) * (1 / (12 * h));
                    second = (f[0] * -1 + f[1] * 16 - f[2] * 30 + f[3] * 16 - f[4])
                        * (1 / (12 * h * h));
                } else {
                    // A backward stencil mirrors the offsets, which flips the sign of the first
                    // derivative only; the second derivative divides by h², which is the same for
                    // either direction.
                    const double sgn = dir;
                    first = (f[0] * -25 + f[1] * 48 - f[2] * 36 + f[3] * 16 - f[4] * 3)
                        * (sgn / (12 * h));
                    second = (f[0] * 35 - f[1] * 104 + f[2] * 114 - f[3] * 56 + f[4] * 11)
                        * (1 / (12 * h * h));
                }
                // The 1e-6 tolerance absorbs rounding error, which dividing by h and h² enlarges.
                expectSame(first, d1[size_t(i)], 1e-6);
                expectSame(second, d2[size_t(i)], 1e-6);
            }
        }
    }
}

// With order 2 the window at the last knot holds the last two functions.
TEST(Cspline, OrderTwoDerivativeAtTheEnd)
{
    // Order 2 is piecewise linear. At the end, d1 equals the last edge (1,2,0)−(1,0,0) = (0,2,0),
    // which shows that the last span has unit length.
    Cspline s(2, CsplineBasis::OPEN_UNIFORM);
    const Tpoints ctrl { P3(0, 0, 0), P3(1, 0, 0), P3(1, 2, 0) };
    Tpoints out, d1, d2;
    s.makeDerivativeSpline3d(ctrl, d1, d2, 5, out);
    expectSame(P3(1, 2, 0), out.back(), 0);
    expectSame(P3(0, 2, 0), d1.back(), 0);
    const Tpoints two { P3(0, 0, 0), P3(3, 4, 0) };
    // With two points the single segment has d1 = (3,4,0), and the middle of three samples is the
    // midpoint (1.5,2,0).
    s.makeDerivativeSpline3d(two, d1, d2, 3, out);
    expectSame(P3(3, 4, 0), out.back(), 0);
    expectSame(P3(3, 4, 0), d1.back(), 1e-15);
    expectSame(P3(1.5, 2, 0), out[1], 1e-15);
}

TEST(Cspline, CopiesShareTheBasis)
{
    Cspline a;
    // No basis exists until the first evaluation. Loki::GetImpl exposes the raw pointer behind
    // getBasis.
    EXPECT_TRUE(Loki::GetImpl(a.getBasis()) == nullptr);
    std::mt19937 rng(6);
    Tpoints out;
    a.makeNormalSpline3d(polygon(rng, 5), 3, out);
    Cspline b(a);
    Cspline c;
    c = a;
    EXPECT_EQ(Loki::GetImpl(a.getBasis()), Loki::GetImpl(b.getBasis()));
    EXPECT_EQ(Loki::GetImpl(a.getBasis()), Loki::GetImpl(c.getBasis()));
    const CsplineBasis* before = Loki::GetImpl(a.getBasis());
    // Evaluating a new six-point polygon gives a a new basis, while b still holds the old one.
    a.makeNormalSpline3d(polygon(rng, 6), 3, out);
    EXPECT_NE(before, Loki::GetImpl(a.getBasis()));
    EXPECT_EQ(before, Loki::GetImpl(b.getBasis()));
    // b's basis is still the one built for five points: 9 knots.
    EXPECT_EQ(10u, b.getBasis()->getKnotVec().size() + 1);
}

TEST(Cspline, Helpers)
{
    // Exact derivatives of a circle of radius 2: (−2 sin, 2 cos), (−2 cos, −2 sin).
    Tpoints d1, d2;
    for (int i = 0; i < 8; ++i) {
        const double a = i * 0.7;
        d1.push_back(P3(-2 * std::sin(a), 2 * std::cos(a), 0));
        d2.push_back(P3(-2 * std::cos(a), -2 * std::sin(a), 0));
    }
    // A zero first derivative yields curvature 0 instead of a division by zero.
    d1.push_back(P3(0, 0, 0));
    d2.push_back(P3(1, 0, 0));
    // A zero second derivative means a straight curve, so curvature 0.
    d1.push_back(P3(1, 0, 0));
    d2.push_back(P3(0, 0, 0));
    // The preset 42 shows that the output is replaced and resized to one value per derivative
    // pair.
    std::vector<double> k { 42 };
    Cspline::getCurvature(d1, d2, k);
    ASSERT_EQ(10u, k.size());
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(0.5, k[size_t(i)], 1e-12);
    EXPECT_EQ(0.0, k[8]);
    EXPECT_EQ(0.0, k[9]);

    // Fewer than two points have length 0.
    EXPECT_EQ(0.0, Cspline::getSplineLength(Tpoints { P3(1, 1, 1) }));
    EXPECT_EQ(0.0, Cspline::getSplineLength(Tpoints()));
    // This polyline has three unit edges: 1 + 1 + 1 = 3.
    EXPECT_EQ(3.0,
        Cspline::getSplineLength(Tpoints { P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0), P3(0, 1, 0) }));
}

TEST(Cspline, SmoothControlPoints)
{
    std::mt19937 rng(7);
    Tpoints nine = polygon(rng, 9);
    const Tpoints nineBefore = nine;
    Cspline::smoothControlPoints(nine, 5, 10);
    for (size_t i = 0; i < 9; ++i)
        expectSame(nineBefore[i], nine[i], 0);

    Tpoints line;
    for (int i = 0; i < 15; ++i)
        line.push_back(P3(2.0 * i, -1.0 * i, 0.5 * i));
    const Tpoints lineBefore = line;
    // Evenly spaced collinear points are reproduced by the smoothing, up to rounding.
    Cspline::smoothControlPoints(line, 3, 1);
    for (size_t i = 0; i < line.size(); ++i)
        expectSame(lineBefore[i], line[i], 1e-12);

    Tpoints noisy = polygon(rng, 30);
    const Tpoints start = noisy;
    Cspline::smoothControlPoints(noisy, 4, 0.3);
    bool moved = false;
    for (size_t i = 0; i < noisy.size(); ++i) {
        const double d = (noisy[i] - start[i]).length();
        // The third argument caps how far any point may move, here 0.3.
        EXPECT_LE(d, 0.3 + 1e-12);
        // The first and last three points, matching the window of 4, stay exactly in place.
        if (i < 3 || i + 3 >= noisy.size()) {
            EXPECT_EQ(0.0, d);
        }
        moved = moved || d > 0;
    }
    EXPECT_TRUE(moved);
    Tpoints untouched = start;
    // A cap of 0 leaves every point exactly where it was.
    Cspline::smoothControlPoints(untouched, 4, 0);
    for (size_t i = 0; i < untouched.size(); ++i)
        expectSame(start[i], untouched[i], 0);
}

TEST(Cspline, GenerateControlPointsRecoversAKnownCurve)
{
    std::mt19937 rng(8);
    const Tpoints ctrl = polygon(rng, 7);
    Cspline s(4, CsplineBasis::OPEN_UNIFORM);
    Tpoints data;
    // 200 samples of a known order-4, seven-point curve; fitting them must give back the original
    // polygon to 1e-9.
    s.makeNormalSpline3d(ctrl, 200, data);
    Tpoints fitted;
    Cspline::generateControlPoints(4, 7, data, fitted);
    ASSERT_EQ(7u, fitted.size());
    for (size_t i = 0; i < 7; ++i)
        expectSame(ctrl[i], fitted[i], 1e-9);

    expectSplineError(math::CthrowSpline::ERR_INVALID_CTRLPTS,
        "generateControlPoints: ", [&] { Cspline::generateControlPoints(4, 3, data, fitted); });
    expectSplineError(math::CthrowSpline::ERR_INVALID_FITCTRLPTS, "generateControlPoints: ", [&] {
        // Six data points cannot determine seven control points.
        Cspline::generateControlPoints(4, 7, Tpoints(6, P3(0, 0, 0)), fitted);
    });
    Tpoints one;
    // Order 1 is accepted by this static fit, although the Cspline constructor rejects it.
    Cspline::generateControlPoints(1, 1, Tpoints { P3(1, 2, 3) }, one);
    ASSERT_EQ(1u, one.size());
    expectSame(P3(1, 2, 3), one[0], 1e-12);
}

// How the scan-data processing uses the curve: a line resampled to exactly n points.
TEST(Cspline, ResamplesAScanLine)
{
    Tpoints line;
    for (int i = 0; i < 20; ++i)
        line.push_back(P3(0.5 * i, 1 + 0.25 * i, -3 + 0.1 * i * i * 0.01));
    // n = 2 gives just the two endpoints.
    for (int n : { 2, 7, 55 }) {
        SCOPED_TRACE(n);
        Cspline s(4, CsplineBasis::CHORD_LENGTH);
        Tpoints out, d1, d2;
        s.makeDerivativeSpline3d(line, d1, d2, n, out);
        ASSERT_EQ(size_t(n), out.size());
        ASSERT_EQ(size_t(n), d1.size());
        ASSERT_EQ(size_t(n), d2.size());
        expectSame(line.front(), out.front(), 0);
        // The derivative path reaches the last point within 1e-12, while the plain path below must
        // hit it exactly.
        expectSame(line.back(), out.back(), 1e-12);
        Tpoints plain;
        s.makeNormalSpline3d(line, n, plain);
        expectSame(line.back(), plain.back(), 0);
    }
}

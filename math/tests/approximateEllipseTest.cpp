#include "approximate.h"
#include "testFit.h"

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

using testFit::kNaN;
using testFit::kPi;
using testFit::P2;
using E = math::Cellipse2<double>;
using A = math::approximate<double>;

namespace {

const E truth(3, -1, 4, 2, 0.4);

// n points of the ellipse at parameter angles spread over the full turn, moved along the
// ellipse's normal by noise; `scale` shrinks the set about the centre.
std::vector<P2> sample(E const& e, int n, testFit::Cnoise& noise, double scale = 1)
{
    std::vector<P2> points;
    const double c = std::cos(e.angle);
    const double s = std::sin(e.angle);
    for (int i = 0; i < n; ++i) {
        const double t = 0.1 + 2 * kPi * i / n;
        double u = e.a * std::cos(t);
        double v = e.b * std::sin(t);
        // The outward normal in the ellipse's frame.
        const double nu = std::cos(t) / e.a;
        const double nv = std::sin(t) / e.b;
        const double len = std::hypot(nu, nv);
        const double off = noise();
        u += off * nu / len;
        v += off * nv / len;
        points.emplace_back(e.cx + scale * (c * u - s * v), e.cy + scale * (s * u + c * v));
    }
    return points;
}

// The start near the truth: centre off by 0.1, axes by 0.2, angle by 0.05 (all times scale).
E nearStart(double scale = 1)
{
    return E(truth.cx + 0.1 * scale, truth.cy - 0.1 * scale, (truth.a + 0.2) * scale,
        (truth.b - 0.2) * scale, truth.angle + 0.05);
}

// The difference of two angles of an axis pair, which repeats every pi.
double angleDiff(double a, double b)
{
    return std::remainder(a - b, kPi);
}

void expectEllipse(E const& expected, E const& actual, double tol)
{
    ASSERT_TRUE(actual.isValid());
    EXPECT_NEAR(expected.cx, actual.cx, tol);
    EXPECT_NEAR(expected.cy, actual.cy, tol);
    EXPECT_NEAR(expected.a, actual.a, tol);
    EXPECT_NEAR(expected.b, actual.b, tol);
    EXPECT_NEAR(0, angleDiff(expected.angle, actual.angle), tol);
    EXPECT_GE(actual.a, actual.b);
    EXPECT_EQ(std::sin(actual.angle), actual.sinAngle);
    EXPECT_EQ(std::cos(actual.angle), actual.cosAngle);
}

math::CqEllipseGeom<double> geom(int maxIter, double tol)
{
    return { maxIter, tol, tol, tol, tol, tol };
}

math::CqEllipseGeomLM<double> lm(int maxIter, double tol)
{
    return { maxIter, tol, tol, tol, tol, tol, 0 };
}

using Fit = std::function<void(std::vector<P2> const&, E&, int, double)>;

void runGeom(std::vector<P2> const& points, E& e, int maxIter, double tol)
{
    A::fitEllipseGeom(points, e, geom(maxIter, tol));
}

void runLM(std::vector<P2> const& points, E& e, int maxIter, double tol)
{
    auto q = lm(maxIter, tol);
    A::fitEllipseGeomLM(points, e, q);
}

struct CfitCase
{
    const char* name;
    Fit fit;
};

const CfitCase fits[] = { { "Gauss-Newton", runGeom }, { "damped", runLM } };

} // namespace

TEST(approximateEllipse, ExactSamplesGiveTheEllipse)
{
    testFit::Cnoise exact(1, 0);
    const std::vector<P2> points = sample(truth, 100, exact);
    for (CfitCase const& f : fits) {
        SCOPED_TRACE(f.name);
        E e = nearStart();
        f.fit(points, e, 100, 1e-12);
        expectEllipse(truth, e, 1e-9);
        EXPECT_LT(A::StdAbwEllipse(points, e), 1e-9);
    }
}

TEST(approximateEllipse, AnInvalidStartIsComputed)
{
    testFit::Cnoise exact(2, 0);
    const std::vector<P2> points = sample(truth, 100, exact);
    for (CfitCase const& f : fits) {
        SCOPED_TRACE(f.name);
        E e;
        f.fit(points, e, 100, 1e-12);
        expectEllipse(truth, e, 1e-9);
    }
}

// The angle's eigenvalue grows with the square of the data's size: scaled by 1e-6 it falls
// within the absolute cut-off, and the start angle is kept.
TEST(approximateEllipse, TinyDataKeepsItsStartAngle)
{
    const double scale = 1e-6;
    testFit::Cnoise exact(3, 0);
    const std::vector<P2> points = sample(truth, 100, exact, scale);
    for (CfitCase const& f : fits) {
        SCOPED_TRACE(f.name);
        E e = nearStart(scale);
        f.fit(points, e, 100, 1e-12);
        ASSERT_TRUE(e.isValid());
        EXPECT_NEAR(0.05, angleDiff(e.angle, truth.angle), 1e-6);
    }
}

TEST(approximateEllipse, NoisySamplesGiveTheAxes)
{
    for (unsigned seed = 4; seed < 8; ++seed) {
        SCOPED_TRACE(seed);
        testFit::Cnoise noise(seed, 0.01);
        const std::vector<P2> points = sample(truth, 200, noise);
        for (CfitCase const& f : fits) {
            SCOPED_TRACE(f.name);
            E e = nearStart();
            f.fit(points, e, 100, 1e-10);
            ASSERT_TRUE(e.isValid());
            EXPECT_NEAR(truth.a, e.a, 0.01);
            EXPECT_NEAR(truth.b, e.b, 0.01);
        }
    }
}

// A start with a < b describes the same ellipse as its swapped form turned by a quarter turn:
// after one step both give one result.
TEST(approximateEllipse, AStartWithTheShorterAxisFirstIsSwapped)
{
    testFit::Cnoise exact(8, 0);
    const std::vector<P2> points = sample(truth, 100, exact);
    const E start = nearStart();
    const E swapped(start.cx, start.cy, start.b, start.a, start.angle + kPi / 2);
    for (CfitCase const& f : fits) {
        SCOPED_TRACE(f.name);
        E plain = start;
        f.fit(points, plain, 0, 1e-12);
        E turned = swapped;
        f.fit(points, turned, 0, 1e-12);
        ASSERT_TRUE(turned.isValid());
        EXPECT_NEAR(plain.cx, turned.cx, 1e-12);
        EXPECT_NEAR(plain.cy, turned.cy, 1e-12);
        EXPECT_NEAR(plain.a, turned.a, 1e-12);
        EXPECT_NEAR(plain.b, turned.b, 1e-12);
        // Turned back by exactly a quarter turn, not by a multiple of pi.
        EXPECT_NEAR(plain.angle, turned.angle, 1e-12);
    }
}

TEST(approximateEllipse, StepLimitsAndRecords)
{
    testFit::Cnoise exact(9, 0);
    const std::vector<P2> points = sample(truth, 100, exact);
    const std::vector<P2> three(points.begin(), points.begin() + 3);
    for (CfitCase const& f : fits) {
        SCOPED_TRACE(f.name);
        E e = nearStart();
        f.fit(points, e, 1, 1e-12);
        EXPECT_TRUE(std::isnan(e.cx)) << "maxIter 1";

        // maxIter 0: exactly one iteration, which brings the start nearer.
        E once = nearStart();
        f.fit(points, once, 0, 1e-12);
        ASSERT_TRUE(once.isValid());
        EXPECT_LT(A::StdAbwEllipse(points, once), A::StdAbwEllipse(points, nearStart()));
        E twice = nearStart();
        f.fit(points, twice, 2, 0);
        EXPECT_TRUE(std::isnan(twice.cx)) << "bounds 0 run into the limit";

        E few = nearStart();
        f.fit(three, few, 100, 1e-12);
        EXPECT_TRUE(std::isnan(few.cx)) << "three points";
    }

    auto q = lm(100, 1e-12);
    q.stdAbw = 5;
    E few = nearStart();
    A::fitEllipseGeomLM(three, few, q);
    EXPECT_TRUE(std::isnan(q.stdAbw));

    math::CqEllipseGeomStdAbw<double> r { 100, 1e-12, 1e-12, 1e-12, 1e-12, 1e-12, 5 };
    E good = nearStart();
    A::fitEllipseGeom(points, good, r);
    EXPECT_EQ(A::StdAbwEllipse(points, good), r.stdAbw);
    r.maxIter = 1;
    E failed = nearStart();
    A::fitEllipseGeom(points, failed, r);
    EXPECT_TRUE(std::isnan(r.stdAbw));
}

// The four ends of the axes of the start itself: the gradient is exactly zero, no trial lowers
// the deviation, and the damped fit returns the start after one iteration.
TEST(approximateEllipse, DampedFitReturnsAStartThatNoTrialImproves)
{
    const E start(1, 2, 4, 2, 0);
    const std::vector<P2> points { P2(5, 2), P2(-3, 2), P2(1, 4), P2(1, 0) };
    auto q = lm(10, 1e-12);
    E e = start;
    A::fitEllipseGeomLM(points, e, q);
    expectEllipse(start, e, 0);
    EXPECT_EQ(A::StdAbwEllipse(points, start), q.stdAbw);
    // With one iteration allowed, that one iteration reaches the limit.
    q = lm(1, 1e-12);
    e = start;
    A::fitEllipseGeomLM(points, e, q);
    EXPECT_TRUE(std::isnan(e.cx));
}

// The contact point of the centre is an end of the shorter axis, so a point there is an
// ordinary point of the fit.
TEST(approximateEllipse, APointAtTheStartCentreKeepsTheFitFinite)
{
    testFit::Cnoise exact(10, 0);
    std::vector<P2> points = sample(truth, 60, exact);
    const E start = nearStart();
    points.insert(points.begin() + 5, P2(start.cx, start.cy));
    for (CfitCase const& f : fits) {
        SCOPED_TRACE(f.name);
        E e = start;
        f.fit(points, e, 200, 1e-10);
        ASSERT_TRUE(e.isValid());
        EXPECT_TRUE(std::isfinite(A::StdAbwEllipse(points, e)));
    }
}

TEST(approximateEllipse, DeviationOfPointsFromAnEllipse)
{
    const E e(0, 0, 2, 1, 0);
    struct Case
    {
        const char* name;
        std::vector<P2> points;
        double expected; // NaN: not finite
    };
    const Case cases[] = {
        { "none", {}, 0 },
        { "one off", { P2(3, 0) }, kNaN },
        { "one on", { P2(2, 0) }, kNaN },
        // Distances 1, 1 and 0.5 from the ends of the axes: sqrt(2.25 / 2).
        { "three", { P2(3, 0), P2(0, 2), P2(0, -1.5) }, std::sqrt(2.25 / 2) },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        const double d = A::StdAbwEllipse(c.points, e);
        if (std::isnan(c.expected))
            EXPECT_FALSE(std::isfinite(d));
        else
            EXPECT_DOUBLE_EQ(c.expected, d);
    }
}

TEST(approximateEllipse, FloatFitsMeetTheExactCase)
{
    testFit::Cnoise exact(11, 0);
    const std::vector<math::Cpoint2<float>> points = testFit::as<float>(sample(truth, 100, exact));
    const E s = nearStart();
    for (int lmFit = 0; lmFit < 2; ++lmFit) {
        SCOPED_TRACE(lmFit);
        math::Cellipse2<float> e(float(s.cx), float(s.cy), float(s.a), float(s.b), float(s.angle));
        math::CqEllipseGeomLM<float> q { 100, 1e-5f, 1e-5f, 1e-5f, 1e-5f, 1e-5f, 0 };
        if (lmFit)
            math::approximate<float>::fitEllipseGeomLM(points, e, q);
        else
            math::approximate<float>::fitEllipseGeom(
                points, e, math::CqEllipseGeom<float> { 100, 1e-5f, 1e-5f, 1e-5f, 1e-5f, 1e-5f });
        ASSERT_TRUE(e.isValid());
        EXPECT_NEAR(truth.cx, e.cx, 1e-4);
        EXPECT_NEAR(truth.cy, e.cy, 1e-4);
        EXPECT_NEAR(truth.a, e.a, 1e-4);
        EXPECT_NEAR(truth.b, e.b, 1e-4);
        EXPECT_NEAR(0, angleDiff(truth.angle, e.angle), 1e-4);
    }
}

// A point at the centre of the start circle once made the start system divide by zero. The
// points come in pairs p, -p, so the circle's centre is exactly the origin.
TEST(approximateEllipse, APointAtTheCircleCentreIsLeftOutOfTheStartValues)
{
    const double c = std::cos(0.4);
    const double s = std::sin(0.4);
    std::vector<P2> points;
    for (int i = 0; i < 25; ++i) {
        const double t = 0.1 + 0.06 * i;
        const double u = 4 * std::cos(t);
        const double v = 2 * std::sin(t);
        points.emplace_back(c * u - s * v, s * u + c * v);
        points.emplace_back(-(c * u - s * v), -(s * u + c * v));
    }
    points.emplace_back(0, 0);
    math::Ccircle2<double> circle;
    A::fitCircleLsq(points, circle);
    ASSERT_EQ(0.0, circle.center.x);
    ASSERT_EQ(0.0, circle.center.y);
    for (CfitCase const& f : fits) {
        SCOPED_TRACE(f.name);
        E e;
        f.fit(points, e, 100, 1e-10);
        ASSERT_TRUE(e.isValid());
        EXPECT_NEAR(4, e.a, 0.2);
        EXPECT_NEAR(2, e.b, 0.3);
    }
}

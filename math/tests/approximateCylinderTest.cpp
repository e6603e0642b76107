/*
 * Tests the cylinder fits of approximate: the geometric fit with a free radius (fitCylinderGeom)
 * and with a fixed radius (fitCylinderGeomRfix), the workers they are built on, which Cworkers
 * exposes, the start values of initValCylinder, and the deviation measures sqDevCylinder and
 * StdAbwCylinder. Each test builds a Csample with sample(), starts a fit from perturbed() and
 * judges the result by angleTo and offAxis, since any point on the true axis is a correct answer.
 * An invalid cylinder is recognised by NaN in its axis point, direction and radius. The tests show
 * one coordinate of the axis point held fixed, chosen from the start direction, and large point
 * sets fitted first on every k-th point.
 */
#include "approximate.h"
#include "testFit.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

using testFit::P3;
using Cyl = math::Ccylinder3<double>;
using A = math::approximate<double>;

namespace {

const double kInf = std::numeric_limits<double>::infinity();

// Opens the workers to the tests.
template <class T> struct Cworkers : math::approximate<T>
{
    using math::approximate<T>::fitCylinderGeomX;
    using math::approximate<T>::fitCylinderGeomY;
    using math::approximate<T>::fitCylinderGeomZ;
    using math::approximate<T>::fitCylinderGeomRfixZ;
};

// A cylinder of radius r around the line (p, d) and points on it: `count` points on a 180° arc
// at positions spread over a length of 10 along the axis, moved radially by noise.
struct Csample
{
    P3 p;
    // Unit length: sample() normalises the direction it is given.
    P3 d;
    double r;
    std::vector<P3> points;
};

Csample sample(P3 p, P3 d, double r, int count, testFit::Cnoise& noise)
{
    Csample s { p, testFit::unit(d), r, {} };
    P3 e1, e2;
    testFit::frame(s.d, e1, e2);
    for (int i = 0; i < count; ++i) {
        // Positions along the axis by the golden-ratio sequence, independent of the angle.
        const double t = -5 + 10 * std::fmod(0.5 + 0.6180339887498949 * i, 1.0);
        // The angles run from 0 to pi in count − 1 equal steps, pi/7 apart for 8 points.
        const double a = testFit::kPi * i / (count - 1);
        // The noise changes only the point's distance from the axis.
        const double rho = r + noise();
        s.points.push_back(p + s.d * t + e1 * (rho * std::cos(a)) + e2 * (rho * std::sin(a)));
    }
    return s;
}

// The start: the direction turned by 0.05 rad, the axis point moved by 0.1 in a direction of no
// symmetry with the axes and the radius by 0.1.
Cyl perturbed(Csample const& s)
{
    P3 e1, e2;
    testFit::frame(s.d, e1, e2);
    const P3 d = s.d * std::cos(0.05) + e1 * std::sin(0.05);
    const P3 offset = testFit::unit(P3(0.07, -0.05, 0.03)) * 0.1;
    return Cyl(math::Cline3<double>(s.p + offset, math::Cdirec3<double>(d)), s.r + 0.1);
}

// The same tolerance fills all seven tolerance fields; rfix fills the six of the fixed-radius
// parameters.
math::CqCylinderGeom<double> geom(int maxIter, double tol)
{
    return { maxIter, tol, tol, tol, tol, tol, tol, tol };
}

math::CqCylinderGeomRfix<double> rfix(int maxIter, double tol)
{
    return { maxIter, tol, tol, tol, tol, tol, tol };
}

// The angle between the axes up to sign, and the distance of the fitted axis point from the
// true axis.
double angleTo(Csample const& s, Cyl const& c)
{
    // With both directions of unit length, the cross product's length is the sine of the angle,
    // the same for d and −d; for an unfitted start from perturbed() it is about sin 0.05 ≈ 0.05.
    return math::cross(s.d, P3(c.axis.direction)).length();
}

double offAxis(Csample const& s, Cyl const& c)
{
    // The point-to-line distance |(q − p) × d|, using the unit sample direction d.
    return math::cross(c.axis.point - s.p, s.d).length();
}

void expectSame(Cyl const& expected, Cyl const& actual, double tol)
{
    for (unsigned k = 0; k < 3; ++k) {
        EXPECT_NEAR(expected.axis.point[k], actual.axis.point[k], tol);
        EXPECT_NEAR(expected.axis.direction[k], actual.axis.direction[k], tol);
    }
    EXPECT_NEAR(expected.radius, actual.radius, tol);
}

void expectIdentical(Cyl const& expected, Cyl const& actual)
{
    for (unsigned k = 0; k < 3; ++k) {
        EXPECT_EQ(expected.axis.point[k], actual.axis.point[k]);
        EXPECT_EQ(expected.axis.direction[k], actual.axis.direction[k]);
    }
    EXPECT_EQ(expected.radius, actual.radius);
}

bool isInvalid(Cyl const& c)
{
    // All three fields must be NaN; a single NaN field does not count.
    return std::isnan(c.axis.point.x) && std::isnan(c.axis.direction.x) && std::isnan(c.radius);
}

} // namespace

TEST(approximateCylinder, SevenPointsGiveTheInvalidCylinderAndEightRun)
{
    testFit::Cnoise noise(1, 0);
    const Csample s = sample(P3(1, 2, 3), P3(0.2, 0.3, 1), 2, 8, noise);
    // Empty, seven and eight points: below eight, both fits return the invalid cylinder and a NaN
    // deviation, and at eight the exact sample is recovered.
    for (size_t n : { size_t(0), size_t(7), size_t(8) }) {
        SCOPED_TRACE(n);
        const std::vector<P3> points(s.points.begin(), s.points.begin() + long(n));
        Cyl free = perturbed(s);
        // stdAbw is preset to 0; it must become NaN below eight points and near zero at eight.
        math::CqCylinderGeomStdAbw<double> q { 50, 1e-12, 1e-12, 1e-12, 1e-12, 1e-12, 1e-12, 1e-12,
            0 };
        A::fitCylinderGeom(points, free, q);
        Cyl fixed = perturbed(s);
        math::CqCylinderGeomRfixStdAbw<double> qr { 50, 1e-12, 1e-12, 1e-12, 1e-12, 1e-12, 1e-12,
            0 };
        A::fitCylinderGeomRfix(points, fixed, qr);
        EXPECT_EQ(n < 8, isInvalid(free));
        EXPECT_EQ(n < 8, isInvalid(fixed));
        EXPECT_EQ(n < 8, std::isnan(q.stdAbw));
        EXPECT_EQ(n < 8, std::isnan(qr.stdAbw));
        if (n == 8) {
            EXPECT_LT(angleTo(s, free), 1e-9);
            EXPECT_NEAR(2, free.radius, 1e-9);
            EXPECT_LT(q.stdAbw, 1e-9);
        }
    }
}

TEST(approximateCylinder, StartDirectionSelectsTheHeldCoordinate)
{
    const double nan = testFit::kNaN;
    struct Case
    {
        P3 d;
        unsigned held;
    };
    // The held coordinate is the largest component of the start direction, and on ties the later
    // axis wins: (1, 1, 0.5) holds y and (1, 1, 1) holds z.
    const Case cases[]
        = { { P3(1, 1, 1), 2 }, { P3(1, 0.5, 1), 2 }, { P3(0.5, 1, 1), 2 }, { P3(1, 1, 0.5), 1 },
              { P3(0.5, 1, 0.5), 1 }, { P3(1, 0.5, 0.5), 0 }, { P3(nan, 0, 1), 0 } };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d.x << " " << c.d.y << " " << c.d.z);
        testFit::Cnoise noise(2, 0);
        const bool valid = !std::isnan(c.d.x);
        // In the NaN case, the sample itself lies along z, so only the start direction is bad.
        const Csample s = sample(P3(0.5, -1, 2), valid ? c.d : P3(0, 0, 1), 2, 60, noise);
        Cyl start = perturbed(s);
        // The start direction as passed, not normalised.
        static_cast<P3&>(start.axis.direction) = c.d;
        const Cyl before = start;
        A::fitCylinderGeom(s.points, start, geom(30, 1e-12));
        if (!valid) {
            // NaN spreads into the system, which the solver refuses: the invalid cylinder.
            EXPECT_TRUE(isInvalid(start));
            continue;
        }
        for (unsigned k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            // The held coordinate keeps its exact bits, while the other two must move.
            if (k == c.held)
                EXPECT_EQ(before.axis.point[k], start.axis.point[k]);
            else
                EXPECT_NE(before.axis.point[k], start.axis.point[k]);
        }
        EXPECT_LT(angleTo(s, start), 1e-9);
        EXPECT_LT(offAxis(s, start), 1e-9);
    }
}

TEST(approximateCylinder, EveryVariantHoldsItsCoordinateExactly)
{
    testFit::Cnoise noise(3, 0.01);
    const Csample s = sample(P3(0.3, 0.2, -0.4), P3(0.2, -0.4, 1), 2, 100, noise);
    using W = Cworkers<double>;
    // The workers are indexed by the coordinate they hold, and the second argument, 1, is the step
    // over the points.
    void (*workers[3])(std::vector<P3> const&, unsigned, math::CqCylinderGeom<double> const&, Cyl&)
        = { &W::fitCylinderGeomX, &W::fitCylinderGeomY, &W::fitCylinderGeomZ };
    for (unsigned held = 0; held < 3; ++held) {
        SCOPED_TRACE(held);
        Cyl c = perturbed(s);
        const Cyl before = c;
        workers[held](s.points, 1, geom(50, 1e-12), c);
        EXPECT_EQ(before.axis.point[held], c.axis.point[held]);
        EXPECT_LT(angleTo(s, c), 1e-2);
        // The worker returns the direction at unit length to 1e-15.
        EXPECT_NEAR(1, P3(c.axis.direction).length(), 1e-15);
    }
}

TEST(approximateCylinder, LargeSetsRefineOnASubsampleFirst)
{
    using W = Cworkers<double>;
    testFit::Cnoise noise(4, 0.01);
    const Csample s = sample(P3(1, 1, 1), P3(0.1, 0.2, 1), 2, 15000, noise);
    const auto q = geom(4, 1e-14);

    // Step k on the points equals step 1 on those with index k - 1, 2k - 1, ...
    struct Case
    {
        size_t n;
        unsigned step;
    };
    // 10001 points are stepped by 2 and 15000 points by 3.
    for (Case const& c : { Case { 10001, 2 }, Case { 15000, 3 } }) {
        SCOPED_TRACE(c.n);
        const std::vector<P3> points(s.points.begin(), s.points.begin() + long(c.n));
        std::vector<P3> every;
        // For step 2 the indices are 1, 3, 5, …; for step 3 they are 2, 5, 8, ….
        for (size_t i = c.step - 1; i < c.n; i += c.step)
            every.push_back(points[i]);
        Cyl stepped = perturbed(s);
        W::fitCylinderGeomZ(points, c.step, q, stepped);
        Cyl direct = perturbed(s);
        W::fitCylinderGeomZ(every, 1, q, direct);
        // The stepped worker must equal, bit for bit, the worker run on the picked points.
        expectIdentical(direct, stepped);

        // The public fit: that pass, then one over all points.
        Cyl twoPasses = stepped;
        W::fitCylinderGeomZ(points, 1, q, twoPasses);
        Cyl fitted = perturbed(s);
        A::fitCylinderGeom(points, fitted, q);
        expectIdentical(twoPasses, fitted);
    }

    // 10000 points: one pass over all of them.
    const std::vector<P3> points(s.points.begin(), s.points.begin() + 10000);
    Cyl onePass = perturbed(s);
    W::fitCylinderGeomZ(points, 1, q, onePass);
    Cyl fitted = perturbed(s);
    A::fitCylinderGeom(points, fitted, q);
    expectIdentical(onePass, fitted);
}

TEST(approximateCylinder, ZeroIterationsReturnTheStartWithAUnitDirection)
{
    testFit::Cnoise noise(5, 0);
    const Csample s = sample(P3(1, 0, 0), P3(1, 2, 3), 2, 20, noise);
    Cyl start = perturbed(s);
    // The start direction has length sqrt(0.25 + 1 + 9) ≈ 3.2 and is not normalised.
    static_cast<P3&>(start.axis.direction) = P3(0.5, 1, 3);
    Cyl free = start;
    A::fitCylinderGeom(s.points, free, geom(0, 1e-12));
    Cyl fixed = start;
    A::fitCylinderGeomRfix(s.points, fixed, rfix(0, 1e-12));
    // With zero iterations, both fits return the start point and radius untouched, and the
    // direction normalised exactly as Cdirec3 normalises it.
    math::Cdirec3<double> unit(P3(0.5, 1, 3));
    for (Cyl const* c : { &free, &fixed }) {
        for (unsigned k = 0; k < 3; ++k) {
            EXPECT_EQ(start.axis.point[k], c->axis.point[k]);
            EXPECT_EQ(unit[k], c->axis.direction[k]);
        }
        EXPECT_EQ(start.radius, c->radius);
    }
}

TEST(approximateCylinder, RecoversSyntheticCylinders)
{
    struct Case
    {
        const char* name;
        double sigma;
        bool fixedRadius;
        double angleTol;
        double radiusTol;
        double axisTol;
    };
    // The fixed-radius cases check the radius by equality, so their radius tolerance is not read.
    const Case cases[] = {
        { "exact", 0, false, 1e-9, 1e-9, 1e-9 },
        { "exact, fixed radius", 0, true, 1e-9, 0, 1e-9 },
        { "noisy", 0.01, false, 1e-3, 0.005, 0.02 },
        { "noisy, fixed radius", 0.01, true, 1e-3, 0, 0.02 },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Six seeds, each giving its own random direction and axis point.
        for (unsigned seed = 10; seed < 16; ++seed) {
            SCOPED_TRACE(seed);
            testFit::Cnoise noise(seed, c.sigma);
            // The direction is drawn from the cube [-1, 1]^3 by the same generator that adds the
            // noise, and sample() normalises it.
            const P3 d(noise.uniform(-1, 1), noise.uniform(-1, 1), noise.uniform(-1, 1));
            const Csample s
                = sample(P3(noise.uniform(-3, 3), noise.uniform(-3, 3), 1), d, 2, 200, noise);
            Cyl cyl = perturbed(s);
            if (c.fixedRadius) {
                cyl.radius = 2;
                A::fitCylinderGeomRfix(s.points, cyl, rfix(100, 1e-13));
                EXPECT_EQ(2.0, cyl.radius);
            } else {
                A::fitCylinderGeom(s.points, cyl, geom(100, 1e-13));
                EXPECT_NEAR(2, cyl.radius, c.radiusTol);
            }
            EXPECT_LT(angleTo(s, cyl), c.angleTol);
            EXPECT_LT(offAxis(s, cyl), c.axisTol);
            // The fitted direction must have unit length to 1e-15.
            EXPECT_NEAR(1, P3(cyl.axis.direction).length(), 1e-15);
        }
    }
}

TEST(approximateCylinder, FloatFitsMatchTheExactCase)
{
    testFit::Cnoise noise(21, 0);
    const Csample s = sample(P3(0.5, 0.5, 0.5), P3(0.3, -0.2, 1), 2, 200, noise);
    const Cyl start = perturbed(s);
    const std::vector<math::Cpoint3<float>> points = testFit::as<float>(s.points);
    math::Ccylinder3<float> cyl(
        math::Cline3<float>(math::Cpoint3<float>(float(start.axis.point.x),
                                float(start.axis.point.y), float(start.axis.point.z)),
            math::Cdirec3<float>(float(start.axis.direction.x), float(start.axis.direction.y),
                float(start.axis.direction.z))),
        float(start.radius));
    // Seven tolerances of 1e-6f, close to float precision, and an iteration limit of 100.
    math::CqCylinderGeom<float> q { 100, 1e-6f, 1e-6f, 1e-6f, 1e-6f, 1e-6f, 1e-6f, 1e-6f };
    math::approximate<float>::fitCylinderGeom(points, cyl, q);
    const P3 d(cyl.axis.direction.x, cyl.axis.direction.y, cyl.axis.direction.z);
    const Cyl asDouble(
        math::Cline3<double>(
            P3(cyl.axis.point.x, cyl.axis.point.y, cyl.axis.point.z), math::Cdirec3<double>(d)),
        cyl.radius);
    // Converted to double, the float result must lie within 1e-4 of the true axis and radius.
    EXPECT_LT(angleTo(s, asDouble), 1e-4);
    EXPECT_LT(offAxis(s, asDouble), 1e-4);
    EXPECT_NEAR(2, cyl.radius, 1e-4);
}

// A point on the current axis once made the whole fit NaN; it now adds zero rows.
TEST(approximateCylinder, APointOnTheAxisAddsNothingToTheStep)
{
    testFit::Cnoise noise(6, 0);
    const Csample s = sample(P3(1, -1, 0.5), P3(0.4, 0.1, 1), 2, 50, noise);
    const Cyl start = perturbed(s);
    std::vector<P3> withAxisPoint = s.points;
    // The start axis point itself is inserted among the others at index 17.
    withAxisPoint.insert(withAxisPoint.begin() + 17, start.axis.point);
    Cyl plain = start;
    A::fitCylinderGeom(s.points, plain, geom(1, 1e-12));
    Cyl extra = start;
    A::fitCylinderGeom(withAxisPoint, extra, geom(1, 1e-12));
    ASSERT_TRUE(extra.isValid());
    // One step with that point and one step without it must agree to 1e-12.
    expectSame(plain, extra, 1e-12);
    Cyl fixed = start;
    // The fixed-radius fit must stay valid with that point too.
    A::fitCylinderGeomRfix(withAxisPoint, fixed, rfix(1, 1e-12));
    EXPECT_TRUE(fixed.isValid());
}

TEST(approximateCylinder, StartValuesTakeTheFirstCandidateOfLeastVariance)
{
    // Points around the z axis through their centroid (0, 0, 1).
    std::vector<P3> around;
    for (int i = 0; i < 8; ++i)
        for (int z = 0; z < 3; ++z) {
            const double a = testFit::kPi * i / 4;
            around.push_back(P3(1.5 * std::cos(a), 1.5 * std::sin(a), z));
        }
    Cyl c;
    A::initValCylinder(around, c);
    // The start direction is exactly z, the radius is 1.5 and the axis point sits at the
    // centroid's height.
    EXPECT_EQ(0.0, c.axis.direction.x);
    EXPECT_EQ(0.0, c.axis.direction.y);
    EXPECT_EQ(1.0, c.axis.direction.z);
    EXPECT_NEAR(1.5, c.radius, 1e-12);
    EXPECT_NEAR(1, c.axis.point.z, 1e-15);

    // Distance 1 from the x axis, the y axis and sqrt(2) from the z axis: three candidates of
    // variance 0, and the first wins.
    const std::vector<P3> square { P3(1, 1, 0), P3(-1, 1, 0), P3(1, -1, 0), P3(-1, -1, 0) };
    A::initValCylinder(square, c);
    EXPECT_EQ(1.0, c.axis.direction.x);
    EXPECT_EQ(0.0, c.axis.direction.y);
    EXPECT_EQ(1.0, c.radius);

    // No points: unchanged.
    const Cyl before = c;
    A::initValCylinder({}, c);
    expectIdentical(before, c);
}

TEST(approximateCylinder, DeviationsOfPointsFromACylinder)
{
    const Cyl unitZ(math::Cline3<double>(P3(0, 0, 0), math::Cdirec3<double>(0, 0, 1)), 1);
    testFit::Cnoise exact(7, 0);
    testFit::Cnoise noisy(7, 0.01);
    // 2000 points of radius 1 about the z axis, once exact and once with noise 0.01, so the
    // squared deviation of the noisy set is about 0.01² = 1e-4.
    const Csample onSurface = sample(P3(0, 0, 0), P3(0, 0, 1), 1, 2000, exact);
    const Csample near = sample(P3(0, 0, 0), P3(0, 0, 1), 1, 2000, noisy);
    struct Case
    {
        const char* name;
        std::vector<P3> points;
        double sqDev;
        double stdAbw;
        double tol;
    };
    // One point at distance 2 from the axis is off radius 1 by 1, so its squared deviation is 1,
    // while the standard deviation is infinite, as a division by n − 1 = 0 would give; for a point
    // on the surface the standard deviation is 0 / 0, NaN.
    const Case cases[] = {
        { "empty", {}, testFit::kNaN, 0, 0 },
        { "one point off the surface", { P3(2, 0, 5) }, 1, kInf, 0 },
        { "one point on the surface", { P3(0, 1, 5) }, 0, testFit::kNaN, 0 },
        { "exact", onSurface.points, 0, 0, 1e-12 },
        { "noisy", near.points, 1e-4, 0.01, 0.001 },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        const double sq = A::sqDevCylinder(c.points, unitZ);
        const double sd = A::StdAbwCylinder(c.points, unitZ);
        // For the noisy case the tolerance on the squared deviation is 0.001² + 0.001 × 0.02 =
        // 2.1e-5; for the exact case it is about 2e-14.
        if (std::isnan(c.sqDev))
            EXPECT_TRUE(std::isnan(sq));
        else
            EXPECT_NEAR(c.sqDev, sq, c.tol * c.tol + c.tol * 0.02);
        if (std::isnan(c.stdAbw))
            EXPECT_TRUE(std::isnan(sd));
        else if (std::isinf(c.stdAbw))
            EXPECT_EQ(c.stdAbw, sd);
        else
            EXPECT_NEAR(c.stdAbw, sd, c.tol);
    }
}

// Step 0 would divide the point count by zero; it counts as step 1.
TEST(approximateCylinder, WorkerStepZeroUsesEveryPoint)
{
    testFit::Cnoise noise(12, 0.01);
    const Csample s = sample(P3(0, 1, 0), P3(0.1, 0.1, 1), 2, 40, noise);
    Cyl zero = perturbed(s);
    Cworkers<double>::fitCylinderGeomRfixZ(s.points, 0, rfix(5, 1e-12), zero);
    Cyl one = perturbed(s);
    Cworkers<double>::fitCylinderGeomRfixZ(s.points, 1, rfix(5, 1e-12), one);
    ASSERT_TRUE(one.isValid());
    expectIdentical(one, zero);
}

/*
 * Checks the 3D intersect overloads of math::geometric: sphere and line, box and line, three
 * planes, two planes, plane and line, two lines, and the least-squares point of a line set. The
 * typed fixture runs the closed-form cases for both float and double, with tol() as tolerance and
 * helpers that cast double literals to T. Sentinel values such as (9, 9, 9) show which outputs
 * each overload writes on failure. Random cases compare against independent slab or brute-force
 * references, in double only.
 */
#include "geometric.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The closed-form intersections run on one table for both T: double within 1e-12, float within
// 1e-5.
template <class T> struct Cintersect3D : public testing::Test
{
    using G = math::geometric<T>;
    using P3 = math::Cpoint3<T>;
    using D3 = math::Cdirec3<T>;
    using L3 = math::Cline3<T>;
    using Pl = math::Cplane3<T>;
    static double tol() { return std::is_same<T, double>::value ? 1e-12 : 1e-5; }

    static P3 p(double x, double y, double z) { return P3(T(x), T(y), T(z)); }
    static L3 line(P3 const& a, double dx, double dy, double dz)
    {
        return L3(a, D3(T(dx), T(dy), T(dz)));
    }
    static Pl plane(double nx, double ny, double nz, double d)
    {
        return Pl(D3(T(nx), T(ny), T(nz)), T(d));
    }
    // Compares component-wise with the type's tolerance. It is also used on directions, which
    // convert to P3.
    static void expectPoint(P3 const& expected, P3 const& actual)
    {
        EXPECT_NEAR(expected.x, actual.x, tol());
        EXPECT_NEAR(expected.y, actual.y, tol());
        EXPECT_NEAR(expected.z, actual.z, tol());
    }
};

using Types = testing::Types<float, double>;
TYPED_TEST_SUITE(Cintersect3D, Types);

TYPED_TEST(Cintersect3D, SphereAndLineGiveBothParametersOrNaN)
{
    using F = TestFixture;
    struct Case
    {
        double y;
        bool meets;
        double t1;
        double t2;
    };
    // The unit sphere meets a line from (5, y, 0) along +x. At y = 0 the line crosses x = ±1 at t
    // = −6 and −4, smaller first. At y = 1 it touches at t = −5, given twice. At y = 2 it misses:
    // false is returned and both parameters become NaN.
    const Case cases[] = { { 0, true, -6, -4 }, { 2, false, kNaN, kNaN }, { 1, true, -5, -5 } };
    const math::Csphere3<TypeParam> sphere(F::p(0, 0, 0), 1);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.y);
        // Sentinel 7 shows that the parameters are overwritten even on a miss.
        std::pair<TypeParam, TypeParam> t(7, 7);
        EXPECT_EQ(c.meets, F::G::intersect(sphere, F::line(F::p(5, c.y, 0), 1, 0, 0), t));
        if (c.meets) {
            EXPECT_NEAR(c.t1, t.first, F::tol());
            EXPECT_NEAR(c.t2, t.second, F::tol());
        } else {
            EXPECT_TRUE(std::isnan(t.first));
            EXPECT_TRUE(std::isnan(t.second));
        }
    }
}

TYPED_TEST(Cintersect3D, BoxAndLineGiveTheFarthestFacePointsInFaceOrder)
{
    using F = TestFixture;
    using P3 = typename F::P3;
    const double r = 1 / std::sqrt(2.0);
    const double s = 1 / std::sqrt(3.0);
    struct Case
    {
        const char* name;
        typename F::L3 line;
        bool meets;
        P3 first;
        P3 second;
    };
    // In these cases the first point is the one farther along the line's direction. A miss returns
    // false and leaves both points unwritten.
    const Case cases[] = {
        { "along x", F::line(F::p(0, 0.2, 0.3), 1, 0, 0), true, F::p(1, 0.2, 0.3),
            F::p(-1, 0.2, 0.3) },
        { "misses", F::line(F::p(0, 5, 0), 1, 0, 0), false, P3(), P3() },
        { "diagonal", F::line(F::p(0, 0, 0), s, s, s), true, F::p(1, 1, 1), F::p(-1, -1, -1) },
        // Touches the edge x = y = 1 at z = 0 only: one distinct point, given twice.
        { "edge", F::line(F::p(1, 1, 0), r, -r, 0), true, F::p(1, 1, 0), F::p(1, 1, 0) },
        // Along the edge x = y = 1: the two corners at its ends.
        { "along an edge", F::line(F::p(1, 1, 0), 0, 0, 1), true, F::p(1, 1, 1), F::p(1, 1, -1) },
    };
    const math::CboundingBox3<TypeParam> box(F::p(-1, -1, -1), F::p(1, 1, 1));
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::pair<P3, P3> points(F::p(9, 9, 9), F::p(9, 9, 9));
        ASSERT_EQ(c.meets, F::G::intersect(box, c.line, points));
        if (c.meets) {
            F::expectPoint(c.first, points.first);
            F::expectPoint(c.second, points.second);
        } else {
            F::expectPoint(F::p(9, 9, 9), points.first);
            F::expectPoint(F::p(9, 9, 9), points.second);
        }
    }
}

// A line crossing a face computed as a + t·d could land just outside that face and be dropped.
TEST(Cintersect3D, BoxAndLineKeepEveryCrossingLine)
{
    using G = math::geometric<double>;
    using P3 = math::Cpoint3<double>;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1, 1);
    // The box has unequal sides and is placed off the origin.
    const math::CboundingBox3<double> box(P3(-0.3, -1.7, 0.1), P3(2.9, 0.6, 1.3));
    for (int k = 0; k < 500; ++k) {
        SCOPED_TRACE(k);
        // A line through a point inside the box, and the slab method as the reference.
        const P3 inside(-0.3 + 3.2 * (u(rng) + 1) / 2, -1.7 + 2.3 * (u(rng) + 1) / 2,
            0.1 + 1.2 * (u(rng) + 1) / 2);
        const math::Cline3<double> line(inside, math::Cdirec3<double>(u(rng), u(rng), u(rng)));
        double enter = -1e300;
        double leave = 1e300;
        // Slab method: on each axis, find the parameters where the line hits the two faces. Entry
        // is the largest of the lower ones and exit the smallest of the upper ones. Each line
        // passes through an interior point, so the call must return true.
        for (unsigned a = 0; a < 3; ++a) {
            const double t1 = (box.min[a] - inside[a]) / line.direction[a];
            const double t2 = (box.max[a] - inside[a]) / line.direction[a];
            enter = std::max(enter, std::min(t1, t2));
            leave = std::min(leave, std::max(t1, t2));
        }
        std::pair<P3, P3> points;
        ASSERT_TRUE(G::intersect(box, line, points));
        const P3 a = line.pointAt(enter);
        const P3 b = line.pointAt(leave);
        // Either order of the two points is accepted, each within 1e-12 of the slab points.
        const bool direct
            = (points.first - a).length() < 1e-12 && (points.second - b).length() < 1e-12;
        const bool swapped
            = (points.first - b).length() < 1e-12 && (points.second - a).length() < 1e-12;
        EXPECT_TRUE(direct || swapped);
    }
}

TYPED_TEST(Cintersect3D, ThreePlanesMeetInOnePoint)
{
    using F = TestFixture;
    typename F::P3 p = F::p(9, 9, 9);
    // Planes n·p + d = 0 with d = −1, −2 and −3 are x = 1, y = 2 and z = 3.
    ASSERT_TRUE(
        F::G::intersect(F::plane(1, 0, 0, -1), F::plane(0, 1, 0, -2), F::plane(0, 0, 1, -3), p));
    F::expectPoint(F::p(1, 2, 3), p);
    // Two identical planes: false, nothing written.
    typename F::P3 q = F::p(9, 9, 9);
    // Two identical planes leave a line rather than a point, so the call returns false and q stays
    // unwritten.
    EXPECT_FALSE(
        F::G::intersect(F::plane(1, 0, 0, -1), F::plane(1, 0, 0, -1), F::plane(0, 0, 1, -3), q));
    F::expectPoint(F::p(9, 9, 9), q);
}

TYPED_TEST(Cintersect3D, TwoPlanesGiveTheirLineUnlessParallel)
{
    using F = TestFixture;
    typename F::L3 line(F::p(9, 9, 9), typename F::D3(1, 0, 0));
    // z = 0 and x = 0 meet along y. The direction here equals n1 × n2 = (0, 0, 1) × (1, 0, 0) =
    // (0, 1, 0), with the origin as the point.
    ASSERT_TRUE(F::G::intersect(F::plane(0, 0, 1, 0), F::plane(1, 0, 0, 0), line));
    F::expectPoint(F::p(0, 1, 0), line.direction);
    F::expectPoint(F::p(0, 0, 0), line.point);
    // Oblique planes: the point lies on both and nearest the origin.
    const typename F::Pl a = F::plane(1, 1, 0, -2);
    const typename F::Pl b = F::plane(0, 1, 1, 3);
    ASSERT_TRUE(F::G::intersect(a, b, line));
    // The returned point lies on both planes and is orthogonal to the direction, so it is the
    // line's point nearest the origin.
    EXPECT_NEAR(0, F::G::distance(a, line.point), 10 * F::tol());
    EXPECT_NEAR(0, F::G::distance(b, line.point), 10 * F::tol());
    EXPECT_NEAR(0, math::dot(line.point, static_cast<typename F::P3 const&>(line.direction)),
        10 * F::tol());

    typename F::L3 untouched(F::p(9, 9, 9), typename F::D3(1, 0, 0));
    // Parallel and antiparallel planes give false and leave the line unwritten.
    EXPECT_FALSE(F::G::intersect(F::plane(0, 0, 1, 0), F::plane(0, 0, 1, -5), untouched));
    EXPECT_FALSE(F::G::intersect(F::plane(0, 0, 1, 0), F::plane(0, 0, -1, -5), untouched));
    F::expectPoint(F::p(9, 9, 9), untouched.point);
}

TYPED_TEST(Cintersect3D, PlaneAndLineGiveThePointOrXNaN)
{
    using F = TestFixture;
    const typename F::Pl plane = F::plane(0, 0, 1, 0);
    typename F::P3 p = F::p(9, 9, 9);
    // A line from (0, 0, 5) going straight down hits z = 0 at the origin.
    ASSERT_TRUE(F::G::intersect(plane, F::line(F::p(0, 0, 5), 0, 0, -1), p));
    F::expectPoint(F::p(0, 0, 0), p);
    // Parallel: x = NaN, the other coordinates unchanged.
    p = F::p(9, 8, 7);
    EXPECT_FALSE(F::G::intersect(plane, F::line(F::p(0, 0, 5), 1, 0, 0), p));
    EXPECT_TRUE(std::isnan(p.x));
    EXPECT_EQ(TypeParam(8), p.y);
    EXPECT_EQ(TypeParam(7), p.z);
    // A direction at 2^-23 to the plane still counts as parallel; a little more does not.
    const TypeParam g = TypeParam(0x1p-23);
    typename F::L3 flat(F::p(0, 0, 1), typename F::D3(1, 0, 0));
    flat.direction.z = g;
    EXPECT_FALSE(F::G::intersect(plane, flat, p));
    flat.direction.z = g * TypeParam(1.5);
    EXPECT_TRUE(F::G::intersect(plane, flat, p));
    // NaN input is not detected: true with a NaN point.
    typename F::L3 invalid(F::p(0, 0, 5), typename F::D3());
    EXPECT_TRUE(F::G::intersect(plane, invalid, p));
    EXPECT_TRUE(std::isnan(p.x));
}

TYPED_TEST(Cintersect3D, TwoLinesMeetOrGiveTheirMidpoint)
{
    using F = TestFixture;
    typename F::P3 p = F::p(9, 9, 9);
    TypeParam dist = 9;
    const typename F::L3 xAxis = F::line(F::p(0, 0, 0), 1, 0, 0);
    // The x axis and the line along y through (0, 3, 0) cross at the origin, so the call returns
    // true with dist 0.
    EXPECT_TRUE(F::G::intersect(xAxis, F::line(F::p(0, 3, 0), 0, 1, 0), p, dist));
    F::expectPoint(F::p(0, 0, 0), p);
    EXPECT_EQ(TypeParam(0), dist);

    // The x axis and the line through (0, 0, 1) along y are skew, nearest at (0, 0, 0) and (0, 0,
    // 1). The call gives false, the midpoint (0, 0, 0.5) and dist 1. The overload without dist
    // writes the same point.
    EXPECT_FALSE(F::G::intersect(xAxis, F::line(F::p(0, 0, 1), 0, 1, 0), p, dist));
    F::expectPoint(F::p(0, 0, 0.5), p);
    EXPECT_NEAR(1, dist, F::tol());
    p = F::p(9, 9, 9);
    EXPECT_FALSE(F::G::intersect(xAxis, F::line(F::p(0, 0, 1), 0, 1, 0), p));
    F::expectPoint(F::p(0, 0, 0.5), p);

    // Parallel and antiparallel: false, nothing written.
    p = F::p(9, 9, 9);
    dist = 9;
    EXPECT_FALSE(F::G::intersect(xAxis, F::line(F::p(0, 1, 0), -1, 0, 0), p, dist));
    F::expectPoint(F::p(9, 9, 9), p);
    EXPECT_EQ(TypeParam(9), dist);
}

// A skew pair against the nearest points found by brute force over both parameters.
TEST(Cintersect3D, SkewLinesGiveTheNearestPointsMidpoint)
{
    using P3 = math::Cpoint3<double>;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-2, 2);
    for (int k = 0; k < 20; ++k) {
        SCOPED_TRACE(k);
        const math::Cline3<double> l1(
            P3(u(rng), u(rng), u(rng)), math::Cdirec3<double>(u(rng), u(rng), u(rng)));
        const math::Cline3<double> l2(
            P3(u(rng), u(rng), u(rng)), math::Cdirec3<double>(u(rng), u(rng), u(rng)));
        // Coarse grid, then a local refinement by halving the grid step.
        double bt = 0, bs = 0, best = 1e300, step = 0.1;
        // The grid spans parameters from −10 to 10 on both lines, so it assumes the nearest pair
        // lies in that range.
        for (int i = -100; i <= 100; ++i)
            for (int j = -100; j <= 100; ++j) {
                const double d = (l1.pointAt(i * step) - l2.pointAt(j * step)).length();
                if (d < best) {
                    best = d;
                    bt = i * step;
                    bs = j * step;
                }
            }
        // Sixty halvings starting from 0.1, each searching the 5 × 5 parameter pairs around the
        // current best.
        for (int round = 0; round < 60; ++round) {
            step /= 2;
            const double t0 = bt, s0 = bs;
            for (int i = -2; i <= 2; ++i)
                for (int j = -2; j <= 2; ++j) {
                    const double d
                        = (l1.pointAt(t0 + i * step) - l2.pointAt(s0 + j * step)).length();
                    if (d < best) {
                        best = d;
                        bt = t0 + i * step;
                        bs = s0 + j * step;
                    }
                }
        }
        P3 p;
        double dist;
        // These pairs are reported as not meeting. dist must match the brute-force gap, and p must
        // be the midpoint of the nearest pair.
        EXPECT_FALSE(math::geometric<double>::intersect(l1, l2, p, dist));
        EXPECT_NEAR(best, dist, 1e-9);
        const P3 mid = (l1.pointAt(bt) + l2.pointAt(bs)) / 2.0;
        EXPECT_NEAR(0, (mid - p).length(), 1e-6);
    }
}

TYPED_TEST(Cintersect3D, LineSetGivesTheLeastSquaresPoint)
{
    using F = TestFixture;
    using L3 = typename F::L3;
    typename F::P3 p = F::p(9, 9, 9);
    TypeParam dist = 9;
    // Three lines along the axes, each through a point on its own axis, all pass through the
    // origin. The result is therefore the origin, with dist near zero.
    const std::vector<L3> axes { F::line(F::p(3, 0, 0), 1, 0, 0), F::line(F::p(0, -2, 0), 0, 1, 0),
        F::line(F::p(0, 0, 7), 0, 0, 1) };
    ASSERT_TRUE(F::G::intersect(axes, p, dist));
    F::expectPoint(F::p(0, 0, 0), p);
    EXPECT_NEAR(0, dist, F::tol());

    // Lines through (1, 2, 3) along random directions.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<L3> through;
    for (int k = 0; k < 6; ++k) {
        const double t = 4 * u(rng);
        const typename F::D3 d(TypeParam(u(rng)), TypeParam(u(rng)), TypeParam(u(rng)));
        // Each stored point is (1, 2, 3) shifted along the line's own direction, so every line
        // still passes through (1, 2, 3).
        through.push_back(L3(F::p(1, 2, 3) + d * TypeParam(t), d));
    }
    ASSERT_TRUE(F::G::intersect(through, p, dist));
    EXPECT_NEAR(0, (p - F::p(1, 2, 3)).length(), 100 * F::tol());
}

// Parallel lines along a direction other than an axis once gave a huge point and true.
TYPED_TEST(Cintersect3D, LineSetRefusesTooFewAndParallelLines)
{
    using F = TestFixture;
    using L3 = typename F::L3;
    const double s = 1 / std::sqrt(3.0);
    struct Case
    {
        const char* name;
        std::vector<L3> lines;
        const char* printed;
    };
    // Two lines give false without printing. Sets of parallel lines, along an axis or a diagonal,
    // print "not solved" to stdout and return false. In every case p and dist stay unwritten.
    const Case cases[] = {
        { "two lines", { F::line(F::p(0, 0, 0), 1, 0, 0), F::line(F::p(0, 0, 0), 0, 1, 0) }, "" },
        { "parallel to x",
            { F::line(F::p(0, 0, 0), 1, 0, 0), F::line(F::p(0, 1, 0), 1, 0, 0),
                F::line(F::p(0, 0, 1), -1, 0, 0) },
            "not solved\n" },
        { "parallel to the diagonal",
            { F::line(F::p(0, 0, 0), s, s, s), F::line(F::p(1, 0, 0), s, s, s),
                F::line(F::p(0, 2, 0), -s, -s, -s) },
            "not solved\n" },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        typename F::P3 p = F::p(9, 9, 9);
        TypeParam dist = 9;
        // stdout is captured so that the printed message is part of what each case checks.
        testing::internal::CaptureStdout();
        const bool result = F::G::intersect(c.lines, p, dist);
        EXPECT_EQ(std::string(c.printed), testing::internal::GetCapturedStdout());
        EXPECT_FALSE(result);
        F::expectPoint(F::p(9, 9, 9), p);
        EXPECT_EQ(TypeParam(9), dist);
    }
}

} // namespace

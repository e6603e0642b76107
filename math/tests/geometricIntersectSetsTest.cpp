#include "geometric.h"

#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using G = math::geometric<double>;
using P3 = math::Cpoint3<double>;
using P2 = math::Cpoint2<double>;
using S3 = math::Csphere3<double>;
using C2 = math::Ccircle2<double>;

namespace {

std::vector<S3> fourSpheres()
{
    return { S3(P3(5, 0, 0), 5), S3(P3(-5, 0, 0), 5), S3(P3(0, 5, 0), 5), S3(P3(0, 0, 5), 5) };
}

} // namespace

TEST(CintersectSets, SpheresMeetInTheirCommonPoint)
{
    for (bool flag : { false, true }) {
        SCOPED_TRACE(flag);
        P3 p(9, 9, 9);
        ASSERT_TRUE(G::intersect(fourSpheres(), p, flag));
        EXPECT_LT(p.length(), 1e-6);
    }
    std::vector<math::Csphere3<float>> spheres;
    for (S3 const& s : fourSpheres())
        spheres.emplace_back(
            math::Cpoint3<float>(float(s.center.x), float(s.center.y), float(s.center.z)),
            float(s.radius));
    math::Cpoint3<float> q(9, 9, 9);
    ASSERT_TRUE(math::geometric<float>::intersect(spheres, q, false));
    EXPECT_LT(q.length(), 1e-4f);
}

TEST(CintersectSets, SpherePreconditionsGiveFalseWithXNaN)
{
    struct Case
    {
        const char* name;
        std::vector<S3> spheres;
        bool flag;
        bool converges;
    };
    std::vector<S3> three = fourSpheres();
    three.pop_back();
    // Four centres in the plane z = 0 (the sphere (0,0,5) moved to (0,-5,0)).
    std::vector<S3> coplanar = three;
    coplanar.push_back(S3(P3(0, -5, 0), 5));
    const Case cases[] = {
        { "three without the flag", three, false, false },
        { "three with the flag", three, true, true },
        { "coplanar with the flag", coplanar, true, false },
        { "none with the flag", {}, true, false },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        P3 p(9, 9, 9);
        EXPECT_EQ(c.converges, G::intersect(c.spheres, p, c.flag));
        EXPECT_EQ(c.converges, !std::isnan(p.x));
    }
}

double sphereScore(std::vector<S3> const& spheres, P3 const& x)
{
    double sum = 0;
    for (S3 const& s : spheres) {
        const double e = (x - s.center).length() - s.radius;
        sum += e * e;
    }
    return sum;
}

// Spheres through a known point, centres and point in the unit cube: the scale matters because
// the stop threshold is absolute. The search is local: a set of few spheres can hold a second
// minimum that the start (the mean of the centres) leads into. Such a result must be a true
// minimum of the sum of squares, not a point where the search merely stopped.
TEST(CintersectSets, RandomConsistentSpheresGiveTheirPoint)
{
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> u(0, 1);
    std::uniform_int_distribution<int> count(5, 20);
    int recovered = 0;
    for (int k = 0; k < 30; ++k) {
        SCOPED_TRACE(k);
        const P3 target(u(rng), u(rng), u(rng));
        std::vector<S3> spheres;
        const int n = count(rng);
        for (int i = 0; i < n; ++i) {
            const P3 c(u(rng), u(rng), u(rng));
            spheres.push_back(S3(c, (target - c).length()));
        }
        P3 p;
        ASSERT_TRUE(G::intersect(spheres, p, true));
        if ((p - target).length() < 1e-6) {
            ++recovered;
            continue;
        }
        const double score = sphereScore(spheres, p);
        EXPECT_GT(score, 1e-6);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz)
                    EXPECT_LE(score, sphereScore(spheres, p + P3(dx, dy, dz) * 1e-3) + 1e-12);
    }
    // With this seed one set of five spheres holds a second minimum.
    EXPECT_GE(recovered, 29);
}

TEST(CintersectSets, CirclesMeetInTheirCommonPoint)
{
    const std::vector<C2> circles { C2(P2(1, 0), 1), C2(P2(-1, 0), 1), C2(P2(0, 1), 1) };
    for (bool flag : { false, true }) {
        SCOPED_TRACE(flag);
        P2 p(9, 9);
        ASSERT_TRUE(G::intersect(circles, p, flag));
        EXPECT_LT(p.length(), 1e-6);
    }
    // Random consistent sets in the unit square.
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> u(0, 1);
    for (int k = 0; k < 20; ++k) {
        SCOPED_TRACE(k);
        const P2 target(u(rng), u(rng));
        std::vector<C2> set;
        for (int i = 0; i < 6; ++i) {
            const P2 c(u(rng), u(rng));
            set.push_back(C2(c, (target - c).length()));
        }
        P2 p;
        ASSERT_TRUE(G::intersect(set, p, true));
        EXPECT_LT((p - target).length(), 1e-6);
    }
}

// The start point on a centre makes the step NaN; that once counted as converged.
TEST(CintersectSets, CirclePreconditionsAndNaNStepsGiveFalseWithXNaN)
{
    struct Case
    {
        const char* name;
        std::vector<C2> circles;
        bool flag;
    };
    const Case cases[] = {
        { "two without the flag", { C2(P2(1, 0), 1), C2(P2(-1, 0), 1) }, false },
        { "collinear with the flag", { C2(P2(1, 0), 1), C2(P2(-1, 0), 1), C2(P2(3, 0), 2) }, true },
        { "start on a centre", { C2(P2(-1, 0), 1), C2(P2(1, 0), 1), C2(P2(0, 0), 1) }, false },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        P2 p(9, 9);
        EXPECT_FALSE(G::intersect(c.circles, p, c.flag));
        EXPECT_TRUE(std::isnan(p.x));
    }
}

// A set that never settles once hung its caller; the passes are now bounded. These three
// circles have no common point, and the damped steps keep circling without end.
TEST(CintersectSets, UnsettledSetsEndAfterBoundedPasses)
{
    const std::vector<C2> circles { C2(P2(0.8, -0.3), 0.2), C2(P2(-0.4, 0.1), 0.1),
        C2(P2(-0.8, 0.8), 0.6) };
    P2 p(9, 9);
    EXPECT_FALSE(G::intersect(circles, p, false));
    EXPECT_TRUE(std::isnan(p.x));
}

/*
 * Checks that geometric<double>::project moves points onto a plane, a 3D line or a 2D line. Each
 * case checks an exact worked case, then a seeded random set. The vector overload must agree with
 * projecting each point singly, return false on an empty vector, and leave every point unchanged
 * when a 2D intersection fails.
 */
#include "geometric.h"

#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using G = math::geometric<double>;
using P3 = math::Cpoint3<double>;
using D3 = math::Cdirec3<double>;
using P2 = math::Cpoint2<double>;
using D2 = math::Cdirec2<double>;

namespace {
std::vector<P3> randomPoints3(unsigned seed, int n)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-10, 10);
    std::vector<P3> points;
    for (int i = 0; i < n; ++i)
        points.emplace_back(u(rng), u(rng), u(rng));
    return points;
}
} // namespace

TEST(geometricProject, OntoAPlaneEndsOnThePlane)
{
    P3 p(5, 5, 3);
    // The plane holds points with z = 1, so (5, 5, 3) drops 2 along the normal.
    G::project(math::Cplane3<double>(D3(0, 0, 1), -1), p);
    EXPECT_EQ(P3(5, 5, 1), p);

    const math::Cplane3<double> tilted(P3(1, -2, 0.5), D3(1, 2, -2));
    const std::vector<P3> original = randomPoints3(3, 30);
    std::vector<P3> points = original;
    G::project(tilted, points);
    ASSERT_EQ(original.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        P3 single = original[i];
        G::project(tilted, single);
        // Exact equality: the vector and single-point overloads must produce identical values.
        EXPECT_EQ(single.x, points[i].x);
        EXPECT_EQ(single.y, points[i].y);
        EXPECT_EQ(single.z, points[i].z);
        EXPECT_NEAR(0, G::distance(tilted, points[i]), 1e-13);
        // The point moved along the normal by its signed distance.
        const P3 moved = original[i] - points[i];
        // A zero cross product means the displacement is parallel to the normal.
        EXPECT_NEAR(0, math::cross(moved, tilted.normal).length(), 1e-13);
        // The component of the move along the normal equals the signed distance of the original
        // point.
        EXPECT_NEAR(G::distance(tilted, original[i]), math::dot(moved, tilted.normal), 1e-13);
    }
}

TEST(geometricProject, OntoA3DLineGivesTheFoot)
{
    const math::Cline3<double> line(P3(1, 1, 1), D3(1, 0, 0));
    P3 p(5, 4, -3);
    // The foot keeps x = 5 and takes the line's y = 1 and z = 1.
    G::project(line, p);
    EXPECT_EQ(P3(5, 1, 1), p);

    const math::Cline3<double> slanted(P3(1, 2, 3), D3(-1, 2, 2));
    const std::vector<P3> original = randomPoints3(5, 20);
    std::vector<P3> points = original;
    EXPECT_TRUE(G::project(slanted, points));
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(0, G::distance(slanted, points[i]), 1e-13);
        // The residual from the foot is perpendicular to the direction, as a foot must be.
        EXPECT_NEAR(0, math::dot(original[i] - points[i], slanted.direction), 1e-13);
    }

    std::vector<P3> none;
    EXPECT_FALSE(G::project(slanted, none));
    std::vector<P3> one { P3(0, 0, 0) };
    EXPECT_TRUE(G::project(line, one));
    // Projecting the origin onto the x-parallel line through (1, 1, 1) keeps x = 0.
    EXPECT_EQ(P3(0, 1, 1), one[0]);
}

TEST(geometricProject, OntoA2DLineGivesTheFoot)
{
    const math::Cline2<double> line(P2(0, 1), D2::posX);
    P2 p(3, 5);
    G::project(line, p);
    EXPECT_EQ(P2(3, 1), p);

    // Built here from two Cpoint2 values rather than a Cdirec2.
    const math::Cline2<double> slanted(P2(1, -2), P2(4, 2));
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> u(-10, 10);
    std::vector<P2> points;
    for (int i = 0; i < 20; ++i)
        points.emplace_back(u(rng), u(rng));
    std::vector<P2> feet = points;
    EXPECT_TRUE(G::project(slanted, feet));
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        P2 single = points[i];
        G::project(slanted, single);
        // Compared within tolerance, unlike the exact checks in the 3D plane test.
        EXPECT_NEAR(single.x, feet[i].x, 1e-12);
        EXPECT_NEAR(single.y, feet[i].y, 1e-12);
        EXPECT_NEAR(0, G::distance(slanted, feet[i]), 1e-12);
    }

    std::vector<P2> none;
    EXPECT_FALSE(G::project(slanted, none));
}

TEST(geometricProject, OntoA2DLineStopsWhenAnIntersectionFails)
{
    // A direction far from unit length makes the perpendicular look parallel to it.
    math::Cline2<double> line(P2(0, 0), D2::posX);
    line.direc.x = 1e-8;
    std::vector<P2> points { P2(1, 1), P2(2, 2) };
    // Both points keep their coordinates, including the first, so a failure leaves the whole
    // vector unchanged.
    EXPECT_FALSE(G::project(line, points));
    EXPECT_EQ(P2(1, 1), points[0]);
    EXPECT_EQ(P2(2, 2), points[1]);
}

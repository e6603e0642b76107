/*
 * Tests CcvxHull2D for int, float and double. The hull of a point set must come out as its corners
 * only, counter-clockwise, with edge points, duplicates and points with NaN or infinite
 * coordinates dropped, and empty when fewer than three non-collinear points remain. Input sets are
 * built on an integer grid and mapped into T by Tmap, and expectHull compares the result corner by
 * corner with testHull::bruteHull of the same grid. The cases aim at exactness: random sets,
 * nearly collinear runs whose cross products need more bits than T holds, and coordinates near the
 * ends of the type's range.
 */
#include "CcvxHull2D.h"

#include "testHull.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using math::CcvxHull2D;

namespace {

using testHull::bruteHull;
using testHull::orient;
using testHull::randomSet;
using testHull::Tgrid;

// Grid points placed at origin + unit·grid in T: an affine map with one positive scale keeps
// every orientation, so the exact grid hull maps onto the expected hull.
template <class T> struct Tmap
{
    // ox and oy are where grid point (0, 0) lands in T.
    T ox;
    T oy;
    T unit;
    T x(Tgrid const& g) const { return T(ox + T(unit * T(g.first))); }
    T y(Tgrid const& g) const { return T(oy + T(unit * T(g.second))); }
};

template <class T> void expectHull(std::vector<Tgrid> const& grid, Tmap<T> const& map)
{
    std::vector<Cvector2<T>> in;
    for (const Tgrid& g : grid)
        in.emplace_back(map.x(g), map.y(g));
    // The hull is built from the mapped points, while the expected hull is computed exactly on the
    // grid and then mapped the same way.
    const CcvxHull2D<T> hull(in);
    const std::vector<Tgrid> expected = bruteHull(grid);
    const auto& got = hull.points();
    // Counts are compared first, so the corner loop stays within both lists.
    ASSERT_EQ(expected.size(), got.size());
    for (size_t k = 0; k < got.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "corner " << k);
        EXPECT_EQ(map.x(expected[k]), got[k].x);
        EXPECT_EQ(map.y(expected[k]), got[k].y);
    }
}

template <class T> class CcvxHull2DTyped : public testing::Test
{
};
using Types = testing::Types<int, float, double>;
TYPED_TEST_SUITE(CcvxHull2DTyped, Types);

} // namespace

TYPED_TEST(CcvxHull2DTyped, GivesTheCornersOfSmallSets)
{
    using T = TypeParam;
    struct Tcase
    {
        const char* name;
        std::vector<Tgrid> in;
        std::vector<Tgrid> hull;
    };
    // Expected hulls start at the lowest point, leftmost among equals, and run counter-clockwise;
    // edge points such as (1, 0) and repeated points are dropped, and sets with no area give an
    // empty hull.
    const Tcase cases[] = {
        { "square with an inner and an edge point",
            { { 0, 0 }, { 2, 0 }, { 1, 1 }, { 2, 2 }, { 0, 2 }, { 1, 0 } },
            { { 0, 0 }, { 2, 0 }, { 2, 2 }, { 0, 2 } } },
        { "clockwise input", { { 0, 2 }, { 2, 2 }, { 2, 0 }, { 0, 0 } },
            { { 0, 0 }, { 2, 0 }, { 2, 2 }, { 0, 2 } } },
        { "two lowest points", { { 1, 0 }, { 0, 0 }, { 2, 0 }, { 1, 1 } },
            { { 0, 0 }, { 2, 0 }, { 1, 1 } } },
        { "duplicates of the pivot", { { 0, 0 }, { 0, 0 }, { 3, 1 }, { 0, 0 }, { 1, 3 } },
            { { 0, 0 }, { 3, 1 }, { 1, 3 } } },
        { "collinear", { { 0, 0 }, { 1, 1 }, { 3, 3 }, { 2, 2 } }, {} },
        { "vertical line", { { 5, 0 }, { 5, 9 }, { 5, 4 } }, {} },
        { "one point repeated", { { 1, 1 }, { 1, 1 }, { 1, 1 } }, {} },
        { "two points", { { 0, 0 }, { 1, 0 } }, {} },
        { "no points", {}, {} },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Cvector2<T>> in;
        for (const Tgrid& g : c.in)
            in.emplace_back(T(g.first), T(g.second));
        const CcvxHull2D<T> hull(in);
        ASSERT_EQ(c.hull.size(), hull.points().size());
        for (size_t k = 0; k < c.hull.size(); ++k) {
            EXPECT_EQ(T(c.hull[k].first), hull.points()[k].x);
            EXPECT_EQ(T(c.hull[k].second), hull.points()[k].y);
        }
    }
    // A default-constructed hull has no points.
    EXPECT_TRUE(CcvxHull2D<T>().points().empty());
}

// 1000 random sets on a small grid, where every product is exact in every T.
TYPED_TEST(CcvxHull2DTyped, MatchesTheBruteForceHullOfRandomSets)
{
    using T = TypeParam;
    // A fixed seed, so every run sees the same sets.
    std::mt19937 rng(55);
    for (int run = 0; run < 1000; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        const std::vector<Tgrid> grid = randomSet(rng, 50);
        std::vector<Cvector2<T>> in;
        for (const Tgrid& g : grid)
            in.emplace_back(T(g.first), T(g.second));
        const CcvxHull2D<T> hull(in);
        const auto& h = hull.points();
        // Convex and counter-clockwise (every turn strictly left), every input point inside or
        // on the boundary.
        for (size_t k = 0; k < h.size(); ++k) {
            // Casting back to int64_t is exact because the inputs are small grid integers.
            const Tgrid a(int64_t(h[k].x), int64_t(h[k].y));
            const Tgrid b(int64_t(h[(k + 1) % h.size()].x), int64_t(h[(k + 1) % h.size()].y));
            const Tgrid c(int64_t(h[(k + 2) % h.size()].x), int64_t(h[(k + 2) % h.size()].y));
            // orient > 0 is a strict left turn, so no corner is collinear with its neighbours;
            // orient >= 0 for every input point keeps each point on the left of, or on, every
            // edge.
            ASSERT_GT(orient(a, b, c), 0) << "corner " << k;
            for (const Tgrid& p : grid)
                ASSERT_GE(orient(a, b, p), 0) << "edge " << k;
        }
        // Unit scale at the origin reproduces the grid values themselves.
        expectHull(grid, Tmap<T> { 0, 0, 1 });
    }
}

// Runs of points within one unit of long lines: the products of the differences carry more
// bits than T (float: up to 2^46, double: up to 2^102), so rounded cross products get the signs
// of these nearly collinear triples wrong. Every coordinate and difference is an exact integer.
TYPED_TEST(CcvxHull2DTyped, IsExactForNearlyCollinearPoints)
{
    using T = TypeParam;
    if constexpr (std::is_floating_point_v<T>) {
        // Base stays within bound/4 and t·d within 1000 · bound/2048 < bound/2, so every
        // coordinate stays below bound = 2^22 for float and 2^50 for double, inside T's 24- and
        // 53-bit significands; every difference stays below 2^23 or 2^51 and is exact too.
        const int64_t bound = std::is_same_v<T, float> ? int64_t(1) << 22 : int64_t(1) << 50;
        std::mt19937_64 rng(7);
        std::uniform_int_distribution<int64_t> base(-bound / 4, bound / 4);
        std::uniform_int_distribution<int64_t> dir(-bound / 2048, bound / 2048);
        std::uniform_int_distribution<int64_t> step(-1000, 1000);
        std::uniform_int_distribution<int64_t> jitter(-1, 1);
        for (int run = 0; run < 200; ++run) {
            SCOPED_TRACE(testing::Message() << "run " << run);
            std::vector<Tgrid> grid;
            // Four lines of 25 points each, every point moved off its line by at most one unit in
            // x and in y.
            for (int line = 0; line < 4; ++line) {
                const Tgrid p0(base(rng), base(rng));
                const Tgrid d(dir(rng), dir(rng));
                for (int k = 0; k < 25; ++k) {
                    const int64_t t = step(rng);
                    grid.emplace_back(p0.first + t * d.first + jitter(rng),
                        p0.second + t * d.second + jitter(rng));
                }
            }
            expectHull(grid, Tmap<T> { 0, 0, 1 });
        }
    }
}

TYPED_TEST(CcvxHull2DTyped, IsExactForLargeCoordinates)
{
    using T = TypeParam;
    std::vector<Tmap<T>> maps;
    if constexpr (std::is_integral_v<T>) {
        // 32-bit products overflowed beyond about 16,000; these reach the ends of int.
        maps = { { 1000000, -1000000, 1 }, { 0, 0, 21000000 }, { 2147483547, -2147483548, 1 } };
    } else if constexpr (std::is_same_v<T, float>) {
        // The squares of the float scales, 2^238 and 2^-240, already lie outside float's range of
        // about 2^128 down to 2^-149, so cross products of differences cannot be formed directly
        // in float.
        maps = { { T(1e6), T(-1e6), 1 }, { 0, 0, T(0x1p119) }, { 0, 0, T(0x1p-120) } };
    } else {
        // Likewise for double: 2^1980 and 2^-2000 lie beyond its limits of about 2^1024 and
        // 2^-1074.
        maps = { { 1e6, -1e6, 1 }, { 0, 0, 0x1p990 }, { 0, 0, 0x1p-1000 } };
    }
    // All maps draw from one generator, so each map gets its own 50 random sets.
    std::mt19937 rng(3);
    for (const Tmap<T>& map : maps) {
        SCOPED_TRACE(testing::Message() << "unit " << map.unit);
        for (int run = 0; run < 50; ++run) {
            SCOPED_TRACE(testing::Message() << "run " << run);
            expectHull(randomSet(rng, 100), map);
        }
    }
}

TYPED_TEST(CcvxHull2DTyped, LeavesOutPointsWithoutCoordinates)
{
    using T = TypeParam;
    if constexpr (std::is_floating_point_v<T>) {
        const T nan = std::numeric_limits<T>::quiet_NaN();
        const T inf = std::numeric_limits<T>::infinity();
        // Points with NaN in either coordinate or an infinite coordinate are dropped, so the four
        // finite corners remain and (2, -inf) adds no corner below them.
        const CcvxHull2D<T> hull({ { nan, 0 }, { 0, 0 }, { 4, 0 }, { 0, nan }, { 4, 4 }, { inf, 1 },
            { 0, 4 }, { nan, nan }, { 2, -inf } });
        const std::vector<math::Cpoint2<T>> expected { { 0, 0 }, { 4, 0 }, { 4, 4 }, { 0, 4 } };
        ASSERT_EQ(expected.size(), hull.points().size());
        for (size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(expected[k].x, hull.points()[k].x);
            EXPECT_EQ(expected[k].y, hull.points()[k].y);
        }
        // Dropping the NaN point leaves two points, too few for a hull.
        EXPECT_TRUE(CcvxHull2D<T>({ { nan, 0 }, { 0, 0 }, { 1, 1 } }).points().empty());
    }
}

// The polygon constructions: convex polygon, minimum enclosing rectangle, reduction to n
// vertices and staircase contour.
#include "Cpolygon2.h"
#include "testHull.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using math::Cpoint2;
using math::Cpolygon2;

namespace {

// Builds a point vector of T from double pairs, so one literal table serves float and double; NaN
// literals pass through the cast as NaN.
template <class T>
std::vector<Cpoint2<T>> pts(std::initializer_list<std::pair<double, double>> list)
{
    std::vector<Cpoint2<T>> v;
    for (const auto& p : list)
        v.emplace_back(T(p.first), T(p.second));
    return v;
}

// Exactly the same coordinates in the same order.
template <class T>
void expectSame(std::vector<Cpoint2<T>> const& expected, std::vector<Cpoint2<T>> const& actual)
{
    // The ASSERT ends the helper on a size mismatch before the loop could index past the shorter
    // vector; exact comparison means vertex order and start vertex both count.
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "vertex " << k);
        EXPECT_EQ(expected[k].x, actual[k].x);
        EXPECT_EQ(expected[k].y, actual[k].y);
    }
}

template <class T> T rectArea(std::vector<Cpoint2<T>> const& c)
{
    // Takes corners 0, 1 and 2 as consecutive, so the area is the product of two adjacent sides;
    // the list needs at least three corners.
    return (c[1] - c[0]).length() * (c[2] - c[1]).length();
}

// The smallest enclosing rectangle has a side on a hull edge: try every edge direction.
double bruteMinRectArea(std::vector<Cpoint2<double>> const& hull)
{
    // For each edge with unit direction u, s = dot(p, u) is the coordinate along the edge and t =
    // cross(u, p) the one across it, so their ranges give the rectangle aligned with that edge; a
    // zero-length edge would make u NaN, and an empty hull returns infinity.
    double best = std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < hull.size(); ++k) {
        const Cpoint2<double> d = hull[(k + 1) % hull.size()] - hull[k];
        const Cpoint2<double> u = d / d.length();
        double lo = std::numeric_limits<double>::infinity(), hi = -lo, lo2 = lo, hi2 = -lo;
        for (const auto& p : hull) {
            const double s = dot(p, u);
            const double t = cross(u, p);
            lo = std::min(lo, s);
            hi = std::max(hi, s);
            lo2 = std::min(lo2, t);
            hi2 = std::max(hi2, t);
        }
        best = std::min(best, (hi - lo) * (hi2 - lo2));
    }
    return best;
}

// An empty fixture; TYPED_TEST_SUITE runs each typed test once with float and once with double.
template <class T> class Cpolygon2ConstructTyped : public testing::Test
{
};
using Types = testing::Types<float, double>;
TYPED_TEST_SUITE(Cpolygon2ConstructTyped, Types);

} // namespace

TYPED_TEST(Cpolygon2ConstructTyped, ConvexPolyOfSmallSets)
{
    using T = TypeParam;
    using P = Cpolygon2<T>;
    // Each case holds the input, the optimize flag, the expected vertices in order and the
    // expected type; an empty expected list with eUnknown is the result for a set with fewer than
    // four points that are not NaN.
    struct Tcase
    {
        const char* name;
        std::vector<Cpoint2<T>> in;
        bool optimize;
        std::vector<Cpoint2<T>> out;
        typename P::enType type;
    };
    // Without optimize the edge point (1, 0) stays between (0, 0) and (2, 0), with it that point
    // goes; the optimized result starts at the smallest x, (-1, 1), not at the lowest point (1,
    // -1), and the interior (1, 0) is dropped.
    const Tcase cases[] = {
        { "triangle", pts<T>({ { 0, 0 }, { 4, 0 }, { 0, 4 } }), true, {}, P::eUnknown },
        { "edge point kept", pts<T>({ { 0, 0 }, { 1, 0 }, { 2, 0 }, { 2, 2 }, { 0, 2 } }), false,
            pts<T>({ { 0, 0 }, { 1, 0 }, { 2, 0 }, { 2, 2 }, { 0, 2 } }), P::eConvex },
        { "edge point dropped", pts<T>({ { 0, 0 }, { 1, 0 }, { 2, 0 }, { 2, 2 }, { 0, 2 } }), true,
            pts<T>({ { 0, 0 }, { 2, 0 }, { 2, 2 }, { 0, 2 } }), P::eConvex },
        // The pivot is the leftmost of the two lowest points; the other one is not at angle π.
        { "two lowest points", pts<T>({ { 1, 0 }, { 0, 0 }, { 2, 0 }, { 1, 1 } }), false,
            pts<T>({ { 0, 0 }, { 1, 0 }, { 2, 0 }, { 1, 1 } }), P::eConvex },
        { "two lowest points optimized", pts<T>({ { 1, 0 }, { 0, 0 }, { 2, 0 }, { 1, 1 } }), true,
            pts<T>({ { 0, 0 }, { 2, 0 }, { 1, 1 } }), P::eConvex },
        { "optimize starts at the smallest x",
            pts<T>({ { 1, -1 }, { 3, 0 }, { 1, 2 }, { -1, 1 }, { 1, 0 } }), true,
            pts<T>({ { -1, 1 }, { 1, -1 }, { 3, 0 }, { 1, 2 } }), P::eConvex },
        { "collinear optimized to one vertex", pts<T>({ { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 } }),
            true, pts<T>({ { 0, 0 } }), P::eTooFewPoints },
        { "NaN points left out",
            pts<T>({ { 0, 0 }, { NAN, 1 }, { 2, 0 }, { 2, 2 }, { 1, NAN }, { 0, 2 } }), false,
            pts<T>({ { 0, 0 }, { 2, 0 }, { 2, 2 }, { 0, 2 } }), P::eConvex },
        // A repeated point between two turns would stop the scan from removing them.
        { "repeated points",
            pts<T>({ { 0, 0 }, { 0, 0 }, { 4, 0 }, { 3, 1 }, { 3, 1 }, { 4, 4 }, { 4, 0 }, { 0, 4 },
                { 0, 4 } }),
            false, pts<T>({ { 0, 0 }, { 4, 0 }, { 4, 4 }, { 0, 4 } }), P::eConvex },
        { "one point repeated", pts<T>({ { 1, 2 }, { 1, 2 }, { 1, 2 }, { 1, 2 } }), false,
            pts<T>({ { 1, 2 } }), P::eTooFewPoints },
        { "NaN points do not count", pts<T>({ { 0, 0 }, { NAN, 1 }, { 2, 0 }, { 2, 2 } }), false,
            {}, P::eUnknown },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        // convexPoly is static and returns a new polygon whose points and type are compared.
        const P poly = P::convexPoly(c.in, c.optimize);
        expectSame(c.out, poly.points());
        EXPECT_EQ(c.type, poly.type());
    }
}

TYPED_TEST(Cpolygon2ConstructTyped, ConvexPolyOfASquareAndItsCentreInAnyOrder)
{
    using T = TypeParam;
    // The centre (1, 1) is interior; every order of the five points must give the same square,
    // starting at (0, 0) and running counter-clockwise.
    std::vector<Cpoint2<T>> in = pts<T>({ { 0, 0 }, { 2, 0 }, { 2, 2 }, { 0, 2 }, { 1, 1 } });
    // Starting from sorted order, next_permutation visits all 5! = 120 orders once and returns
    // false after the last.
    std::vector<int> order { 0, 1, 2, 3, 4 };
    do {
        std::vector<Cpoint2<T>> v;
        for (int k : order)
            v.push_back(in[k]);
        SCOPED_TRACE(
            testing::Message() << order[0] << order[1] << order[2] << order[3] << order[4]);
        const Cpolygon2<T> poly = Cpolygon2<T>::convexPoly(v, true);
        expectSame(pts<T>({ { 0, 0 }, { 2, 0 }, { 2, 2 }, { 0, 2 } }), poly.points());
        EXPECT_EQ(Cpolygon2<T>::eConvex, poly.type());
        // The convex test works at once.
        EXPECT_TRUE(poly.pointIsIn(Cpoint2<T>(1, 1)));
        // (2, 1) lies on the right edge and counts as inside.
        EXPECT_TRUE(poly.pointIsIn(Cpoint2<T>(2, 1)));
        EXPECT_FALSE(poly.pointIsIn(Cpoint2<T>(2.5, 1)));
        EXPECT_FALSE(poly.pointIsIn(Cpoint2<T>(1, -0.5)));
    } while (std::next_permutation(order.begin(), order.end()));
    // The member form uses the polygon's vertices and optimizes.
    const Cpolygon2<T> square(in);
    expectSame(pts<T>({ { 0, 0 }, { 2, 0 }, { 2, 2 }, { 0, 2 } }), square.convexPoly().points());
}

// Random sets: the optimized convex polygon has the corners of the brute-force hull (as a cycle)
// and contains exactly the points inside it.
TYPED_TEST(Cpolygon2ConstructTyped, ConvexPolyMatchesTheBruteForceHull)
{
    using T = TypeParam;
    // A fixed seed, so a failing run number reproduces the same set.
    std::mt19937 rng(150);
    for (int run = 0; run < 300; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        // The generated pairs are converted to T; the brute-force hull works on the pairs
        // themselves.
        const auto grid = testHull::randomSet(rng, 50);
        std::vector<Cpoint2<T>> in;
        for (const auto& g : grid)
            in.emplace_back(T(g.first), T(g.second));
        const Cpolygon2<T> poly = Cpolygon2<T>::convexPoly(in, true);
        const auto hull = testHull::bruteHull(grid);
        // Fewer than four input points give no vertices; an empty brute-force hull expects fewer
        // than three vertices.
        if (grid.size() < 4) {
            EXPECT_EQ(0u, poly.size());
            continue;
        }
        if (hull.empty()) {
            EXPECT_GT(3u, poly.size());
            continue;
        }
        // The lambda is called at once, so a size mismatch prints the polygon's vertices and the
        // input set.
        ASSERT_EQ(hull.size(), poly.size()) << [&] {
            std::string s;
            for (const auto& p : poly.points())
                s += std::to_string(p.x) + "," + std::to_string(p.y) + " ";
            s += "| ";
            for (const auto& p : grid)
                s += std::to_string(p.first) + "," + std::to_string(p.second) + " ";
            return s;
        }();
        // Rotate the brute-force cycle to start where the polygon starts.
        const auto& v = poly.points();
        // Finds the polygon's first vertex in the brute-force cycle; after rotating by that shift,
        // vertex k must equal hull[(k + shift) % size].
        size_t shift = 0;
        while (shift < hull.size()
            && !(T(hull[shift].first) == v[0].x && T(hull[shift].second) == v[0].y))
            ++shift;
        ASSERT_LT(shift, hull.size());
        for (size_t k = 0; k < hull.size(); ++k) {
            EXPECT_EQ(T(hull[(k + shift) % hull.size()].first), v[k].x);
            EXPECT_EQ(T(hull[(k + shift) % hull.size()].second), v[k].y);
        }
        // Samples a 35x35 grid with step 3 over [-51, 51]; a point is inside when orient is
        // non-negative for each hull edge, so points on an edge count as inside, as pointIsIn must
        // agree.
        for (int y = -51; y <= 51; y += 3) {
            for (int x = -51; x <= 51; x += 3) {
                bool inside = true;
                for (size_t k = 0; k < hull.size(); ++k)
                    inside = inside
                        && testHull::orient(hull[k], hull[(k + 1) % hull.size()], { x, y }) >= 0;
                EXPECT_EQ(inside, poly.pointIsIn(Cpoint2<T>(T(x), T(y)))) << x << ", " << y;
            }
        }
    }
}

TYPED_TEST(Cpolygon2ConstructTyped, MinimumEnclosingRectOfTypicalPolygons)
{
    using T = TypeParam;
    // Float rounding of the sine and cosine corners needs a looser tolerance.
    const T tol = std::is_same_v<T, float> ? T(1e-4) : T(1e-9);

    // A square of side 2 turned by 30°: its own corners, area 4.
    std::vector<Cpoint2<T>> turned;
    // Corners at 30°, 120°, 210° and 300°, each sqrt(2) from (5, 3): a square with diagonal
    // 2·sqrt(2), so side 2 and area 4.
    const double a = 3.141592653589793 / 6;
    for (int k = 0; k < 4; ++k) {
        const double t = a + k * 3.141592653589793 / 2;
        turned.emplace_back(
            T(5 + std::sqrt(2.0) * std::cos(t)), T(3 + std::sqrt(2.0) * std::sin(t)));
    }
    Cpolygon2<T> square(turned);
    // preprocess classifies the polygon; this test and the next one expect a four-corner rectangle
    // from a convex polygon and an empty result for the simple, the preprocessed three-vertex and
    // the unclassified polygon.
    square.preprocess();
    ASSERT_EQ(Cpolygon2<T>::eConvex, square.type());
    const auto rect = square.minimumEnclosingRect();
    ASSERT_EQ(4u, rect.size());
    EXPECT_NEAR(4, rectArea(rect), 4 * tol);
    for (const auto& c : rect) {
        // Each returned corner must match a corner of the turned square within 4 * tol, so the
        // rectangle is the square itself.
        const bool isCorner = std::any_of(turned.begin(), turned.end(), [&](Cpoint2<T> const& q) {
            return std::fabs(q.x - c.x) < 4 * tol && std::fabs(q.y - c.y) < 4 * tol;
        });
        EXPECT_TRUE(isCorner) << c.x << ", " << c.y;
    }

    // A rectangle keeps its vertices.
    const Cpolygon2<T> axis(math::Crect2<T>(1, 2, 3, 4));
    expectSame(axis.points(), axis.minimumEnclosingRect());

    struct Tcase
    {
        const char* name;
        Cpolygon2<T> poly;
    };
    Cpolygon2<T> lShape(pts<T>({ { 0, 0 }, { 4, 0 }, { 4, 2 }, { 2, 2 }, { 2, 4 }, { 0, 4 } }));
    lShape.preprocess();
    ASSERT_EQ(Cpolygon2<T>::eSimple, lShape.type());
    Cpolygon2<T> triangle(pts<T>({ { 0, 0 }, { 4, 0 }, { 0, 4 } }));
    triangle.preprocess();
    const Tcase empty[] = {
        { "simple", lShape },
        { "triangle", triangle },
        { "not classified", Cpolygon2<T>(turned) },
    };
    for (const Tcase& c : empty) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.poly.minimumEnclosingRect().empty());
    }
}

// Zero-length edges give NaN cosines; the walk still ends.
TYPED_TEST(Cpolygon2ConstructTyped, MinimumEnclosingRectEndsOnDuplicateVertices)
{
    using T = TypeParam;
    // A convex classification over a vertex list with repeats.
    struct Cconvex : Cpolygon2<T>
    {
        // The derived type calls buildThetaTable from its constructor instead of preprocess, so
        // the repeated vertices stay in the list while the type checked below is eConvex.
        explicit Cconvex(std::vector<Cpoint2<T>> const& v)
            : Cpolygon2<T>(v)
        {
            this->buildThetaTable();
        }
    };
    // The edges (0,0)-(0,0) and (4,4)-(4,4) have zero length; only four corners are required.
    const Cconvex dup(pts<T>({ { 0, 0 }, { 0, 0 }, { 4, 0 }, { 4, 4 }, { 4, 4 }, { 0, 4 } }));
    ASSERT_EQ(Cpolygon2<T>::eConvex, dup.type());
    EXPECT_EQ(4u, dup.minimumEnclosingRect().size());

    // Four copies of one point: every corner collapses onto (1, 2).
    const Cconvex point(pts<T>({ { 1, 2 }, { 1, 2 }, { 1, 2 }, { 1, 2 } }));
    const auto rect = point.minimumEnclosingRect();
    ASSERT_EQ(4u, rect.size());
    for (const auto& c : rect) {
        EXPECT_EQ(T(1), c.x);
        EXPECT_EQ(T(2), c.y);
    }
}

TEST(Cpolygon2Construct, MinimumEnclosingRectMatchesEveryEdgeDirection)
{
    // Y is scaled by 0.3, which gives flat hulls, and n runs from 4 to 43 over the runs.
    std::mt19937 rng(4150);
    std::uniform_real_distribution<double> coord(-10, 10);
    for (int run = 0; run < 200; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        std::vector<Cpoint2<double>> in;
        const int n = 4 + run % 40;
        for (int k = 0; k < n; ++k)
            in.emplace_back(coord(rng), 0.3 * coord(rng));
        const Cpolygon2<double> hull = Cpolygon2<double>::convexPoly(in, true);
        // Hulls under four vertices are skipped, matching the empty result for the triangle.
        if (hull.size() < 4)
            continue;
        const auto rect = hull.minimumEnclosingRect();
        ASSERT_EQ(4u, rect.size());
        const double expected = bruteMinRectArea(hull.points());
        EXPECT_NEAR(expected, rectArea(rect), 1e-9 * expected);
        // counter-clockwise, and every vertex inside (with a rounding margin)
        for (size_t k = 0; k < 4; ++k) {
            // cross(b - a, p - a) >= 0 puts each hull vertex on the left of each rectangle edge,
            // inside a counter-clockwise rectangle.
            const auto& a = rect[k];
            const auto& b = rect[(k + 1) % 4];
            for (const auto& p : hull.points())
                EXPECT_GE(cross(b - a, p - a), -1e-9);
        }
    }
}

TYPED_TEST(Cpolygon2ConstructTyped, SimplifiedToRemovesTheSmallestTriangles)
{
    using T = TypeParam;
    // Each case simplifies the unpreprocessed input to n vertices and expects the result type
    // eUnknown.
    struct Tcase
    {
        const char* name;
        std::vector<Cpoint2<T>> in;
        unsigned n;
        std::vector<Cpoint2<T>> out;
    };
    // Worked case for the changing neighbours: the triangle areas at (1,0.1), (2,0.3) and (3,0.1)
    // are 0.05, 0.2 and 0.05, and the tie drops (1,0.1); then (2,0.3) has 0.35 and (3,0.1) 0.05,
    // so (3,0.1) goes, and finally (2,0.3) with 0.6 between (0,0) and (4,0).
    const Tcase cases[] = {
        { "flat vertex", pts<T>({ { 0, 0 }, { 2, 0.01 }, { 4, 0 }, { 4, 4 }, { 0, 4 } }), 4,
            pts<T>({ { 0, 0 }, { 4, 0 }, { 4, 4 }, { 0, 4 } }) },
        { "tie goes to the earliest",
            pts<T>({ { 0, 0 }, { 2, 0 }, { 4, 0 }, { 4, 4 }, { 2, 4 }, { 0, 4 } }), 5,
            pts<T>({ { 0, 0 }, { 4, 0 }, { 4, 4 }, { 2, 4 }, { 0, 4 } }) },
        { "both midpoints", pts<T>({ { 0, 0 }, { 2, 0 }, { 4, 0 }, { 4, 4 }, { 2, 4 }, { 0, 4 } }),
            4, pts<T>({ { 0, 0 }, { 4, 0 }, { 4, 4 }, { 0, 4 } }) },
        // the first vertex is judged with the last one as its neighbour
        { "first vertex", pts<T>({ { 2, 0.001 }, { 4, 0 }, { 4, 4 }, { 0, 4 }, { 0, 0 } }), 4,
            pts<T>({ { 4, 0 }, { 4, 4 }, { 0, 4 }, { 0, 0 } }) },
        { "neighbours change after a removal",
            pts<T>({ { 0, 0 }, { 1, 0.1 }, { 2, 0.3 }, { 3, 0.1 }, { 4, 0 }, { 2, 5 } }), 3,
            pts<T>({ { 0, 0 }, { 4, 0 }, { 2, 5 } }) },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        Cpolygon2<T> poly(c.in);
        poly.preprocess();
        const Cpolygon2<T> raw(c.in);
        const Cpolygon2<T> s = raw.simplifiedTo(c.n);
        expectSame(c.out, s.points());
        EXPECT_EQ(Cpolygon2<T>::eUnknown, s.type());
    }

    // The regular hexagon: four of its vertices, in order.
    std::vector<Cpoint2<T>> hex;
    // All six vertex triangles of the regular hexagon have equal area; the four kept vertices must
    // appear in the hexagon's order, which the search checks by starting each lookup after the
    // previous match.
    for (int k = 0; k < 6; ++k)
        hex.emplace_back(
            T(std::cos(k * 3.141592653589793 / 3)), T(std::sin(k * 3.141592653589793 / 3)));
    Cpolygon2<T> hexagon(hex);
    hexagon.preprocess();
    const Cpolygon2<T> four = hexagon.simplifiedTo(4);
    ASSERT_EQ(4u, four.size());
    size_t from = 0;
    for (const auto& p : four.points()) {
        const auto& v = hexagon.points();
        const auto it = std::find_if(v.begin() + from, v.end(),
            [&](Cpoint2<T> const& q) { return q.x == p.x && q.y == p.y; });
        ASSERT_NE(v.end(), it);
        from = size_t(it - v.begin()) + 1;
    }
    // For n of 0, 2, 6 and 7 the hexagon comes back unchanged and still eConvex.
    for (unsigned n : { 0u, 2u, 6u, 7u }) {
        SCOPED_TRACE(n);
        const Cpolygon2<T> copy = hexagon.simplifiedTo(n);
        expectSame(hexagon.points(), copy.points());
        EXPECT_EQ(Cpolygon2<T>::eConvex, copy.type());
    }
    // A two-vertex polygon simplified to 1 gives no vertices.
    EXPECT_EQ(0u, Cpolygon2<T>(pts<T>({ { 0, 0 }, { 1, 0 } })).simplifiedTo(1).size());
}

TYPED_TEST(Cpolygon2ConstructTyped, ContourPolyFollowsTheStaircases)
{
    using T = TypeParam;
    struct Tcase
    {
        const char* name;
        std::vector<Cpoint2<T>> in;
        std::vector<Cpoint2<T>> out;
    };
    // contourPoly must ignore input order and NaN points and give no vertices when fewer than
    // three valid points remain; the results start at the highest point, (1, 1) ahead of (0, 1) in
    // the square, and the square case lists (1, 0) twice and ends back at (1, 1).
    const Tcase cases[] = {
        { "five points", pts<T>({ { 0, 1 }, { 1, 0 }, { 1.5, 0.9 }, { 2, 2 }, { 3, 1 } }),
            pts<T>({ { 2, 2 }, { 0, 1 }, { 1, 0 }, { 1.5, 0.9 }, { 3, 1 } }) },
        // ties with both running extremes list (1, 0) twice
        { "unit square and centre",
            pts<T>({ { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 }, { 0.5, 0.5 } }),
            pts<T>({ { 1, 1 }, { 0, 1 }, { 0, 0 }, { 1, 0 }, { 1, 0 }, { 1, 1 } }) },
        { "input order does not matter",
            pts<T>({ { 3, 1 }, { 2, 2 }, { 1.5, 0.9 }, { 1, 0 }, { 0, 1 } }),
            pts<T>({ { 2, 2 }, { 0, 1 }, { 1, 0 }, { 1.5, 0.9 }, { 3, 1 } }) },
        { "NaN points left out",
            pts<T>(
                { { 0, 1 }, { NAN, 0 }, { 1, 0 }, { 1.5, 0.9 }, { 2, 2 }, { 3, NAN }, { 3, 1 } }),
            pts<T>({ { 2, 2 }, { 0, 1 }, { 1, 0 }, { 1.5, 0.9 }, { 3, 1 } }) },
        { "two points", pts<T>({ { 0, 0 }, { 1, 1 } }), {} },
        { "two points and a NaN", pts<T>({ { 0, 0 }, { 1, 1 }, { NAN, 2 } }), {} },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        // contourPoly is static and its result keeps the type eUnknown.
        const Cpolygon2<T> poly = Cpolygon2<T>::contourPoly(c.in);
        expectSame(c.out, poly.points());
        EXPECT_EQ(Cpolygon2<T>::eUnknown, poly.type());
    }
}

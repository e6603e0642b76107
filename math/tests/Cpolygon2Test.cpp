/*
 * Tests the two-dimensional polygon template for float and double. After preprocess, the polygon
 * has a type, and pointIsIn answers in one of three ways depending on it: a rectangle test, a
 * convex search over a table of angles, or a winding-number test. A probe subclass exposes the
 * protected rectangle, angle centre and angle table, so the tests can check what preprocessing
 * stored. A new or edited polygon reports eUnknown until preprocess runs, and each vertex edit
 * drops the type again. Further checks cover signed area, bounds, equality and read-only queries
 * from many threads.
 */
#include "Cpolygon2.h"

#include <cmath>
#include <limits>
#include <list>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Reads the protected state and steps of the polygon.
template <class T> struct Cprobe : math::Cpolygon2<T>
{
    using Base = math::Cpolygon2<T>;
    using Base::Base;
    using Base::theta;
    // These return references to the base's protected members, so they show the state as of the
    // latest call on this object.
    math::Crect2<T> const& rect() const { return this->m_rect; }
    math::Cpoint2<T> const& thetaCenter() const { return this->m_thetaCenter; }
    std::vector<typename Base::TthetaPoint> const& thetaTable() const { return this->m_thetaTable; }
};

// Builds a vertex list from double pairs, converting each coordinate to T, so one literal table
// serves both the float and the double run; an empty list gives an empty vector.
template <class T>
std::vector<math::Cpoint2<T>> pts(std::initializer_list<std::pair<double, double>> list)
{
    std::vector<math::Cpoint2<T>> v;
    for (const auto& p : list)
        v.emplace_back(T(p.first), T(p.second));
    return v;
}

// Every second corner of a regular pentagon of radius 10 about (5, 5): a star drawn in one stroke.
template <class T> struct TinCase
{
    math::Cpoint2<T> p;
    bool in;
};

// SCOPED_TRACE prints the point, because every case shares the one EXPECT line below.
template <class T>
void expectContains(math::Cpolygon2<T> const& poly, std::initializer_list<TinCase<T>> cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.p.x << ", " << c.p.y << ")");
        EXPECT_EQ(c.in, poly.pointIsIn(c.p));
    }
}

// Angles start at 90 degrees and step by 144 degrees, so the vertices sit at 90, 234, 18, 162 and
// 306 degrees; the first is (5, 15). Coordinates are rounded to T, so the float and double stars
// differ slightly.
template <class T> std::vector<math::Cpoint2<T>> star()
{
    std::vector<math::Cpoint2<T>> v;
    for (int k = 0; k < 5; ++k) {
        const double a = 3.141592653589793 / 2 + k * 2 * (2 * 3.141592653589793 / 5);
        v.emplace_back(T(5 + 10 * std::cos(a)), T(5 + 10 * std::sin(a)));
    }
    return v;
}

template <class T> class Cpolygon2Typed : public testing::Test
{
};
using Types = testing::Types<float, double>;
// Every TYPED_TEST below runs once with T = float and once with T = double.
TYPED_TEST_SUITE(Cpolygon2Typed, Types);

} // namespace

TYPED_TEST(Cpolygon2Typed, ClassifiesTheTypicalShapes)
{
    using T = TypeParam;
    using Poly = math::Cpolygon2<T>;
    struct Tcase
    {
        const char* name;
        std::vector<math::Cpoint2<T>> vertices;
        typename Poly::enType type;
        unsigned size; // after preprocess
    };
    // The square with an edge midpoint has 5 vertices but size 4 after preprocess, so the
    // collinear middle vertex is dropped there. The back-and-forth collinear case keeps all 4, and
    // the clockwise square still comes out as a rectangle.
    const Tcase cases[] = {
        { "square", pts<T>({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }), Poly::eRectangle, 4 },
        { "square clockwise", pts<T>({ { 0, 0 }, { 0, 10 }, { 10, 10 }, { 10, 0 } }),
            Poly::eRectangle, 4 },
        { "square with an edge midpoint",
            pts<T>({ { 0, 0 }, { 5, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }), Poly::eRectangle, 4 },
        { "triangle", pts<T>({ { 0, 0 }, { 4, 0 }, { 0, 4 } }), Poly::eConvex, 3 },
        { "hexagon", pts<T>({ { 2, 0 }, { 1, 2 }, { -1, 2 }, { -2, 0 }, { -1, -2 }, { 1, -2 } }),
            Poly::eConvex, 6 },
        { "tilted square", pts<T>({ { 0, 0 }, { 3, 1 }, { 2, 4 }, { -1, 3 } }), Poly::eConvex, 4 },
        { "notched pentagon", pts<T>({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 }, { 3, 5 } }),
            Poly::eSimple, 5 },
        { "star", star<T>(), Poly::eSelfIntersecting, 5 },
        { "bow tie", pts<T>({ { 0, 0 }, { 10, 10 }, { 10, 0 }, { 0, 10 } }),
            Poly::eSelfIntersecting, 4 },
        { "collinear", pts<T>({ { 0, 0 }, { 1, 0 }, { 2, 0 } }), Poly::eDegenerated, 3 },
        { "collinear back and forth", pts<T>({ { 0, 0 }, { 2, 2 }, { 1, 1 }, { 3, 3 } }),
            Poly::eDegenerated, 4 },
        { "two points", pts<T>({ { 0, 0 }, { 1, 1 } }), Poly::eTooFewPoints, 2 },
        { "empty", pts<T>({}), Poly::eTooFewPoints, 0 },
    };
    // Construction alone leaves eUnknown and isPreprocessed false; the expected type appears only
    // after preprocess.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Poly poly(c.vertices);
        EXPECT_EQ(Poly::eUnknown, poly.type());
        EXPECT_FALSE(poly.isPreprocessed());
        poly.preprocess();
        EXPECT_EQ(c.type, poly.type());
        EXPECT_TRUE(poly.isPreprocessed());
        EXPECT_EQ(c.size, poly.size());
        // Area is checked only from three vertices up. The clockwise inputs have negative area
        // before preprocess (see the area test), so a non-negative area here shows that preprocess
        // put them in counter-clockwise order.
        if (c.size >= 3) {
            EXPECT_GE(poly.area(), T(0)) << "vertices run counter-clockwise";
        }
    }
}

TYPED_TEST(Cpolygon2Typed, RectangleKeepsItsEdgesInside)
{
    using T = TypeParam;
    using P = math::Cpoint2<T>;
    // The second list starts at a different corner and runs clockwise; both must give the same
    // stored rectangle.
    for (const auto& vertices : { pts<T>({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }),
             pts<T>({ { 10, 10 }, { 10, 0 }, { 0, 0 }, { 0, 10 } }) }) {
        Cprobe<T> poly(vertices);
        poly.preprocess();
        EXPECT_EQ(math::Cpolygon2<T>::eRectangle, poly.type());
        EXPECT_TRUE(poly.rect() == math::Crect2<T>(0, 0, 10, 10));
        EXPECT_TRUE(poly.boundingRect() == math::Crect2<T>(0, 0, 10, 10));
        // The rectangle path counts the right edge at x = 10 and the corner (0, 0) as inside. The
        // unclassified winding test below leaves the right edge out.
        EXPECT_TRUE(poly.pointIsIn(P(10, 5)));
        EXPECT_TRUE(poly.pointIsIn(P(0, 0)));
        EXPECT_TRUE(poly.pointIsIn(P(5, 5)));
        EXPECT_FALSE(poly.pointIsIn(P(10.5, 5)));
    }
}

TYPED_TEST(Cpolygon2Typed, WindingTestCountsTheLowerAndLeftEdgesOnly)
{
    using T = TypeParam;
    using P = math::Cpoint2<T>;
    // Both orientations give the same half-open answer.
    for (const auto& vertices : { pts<T>({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }),
             pts<T>({ { 0, 0 }, { 0, 10 }, { 10, 10 }, { 10, 0 } }) }) {
        const math::Cpolygon2<T> poly(vertices);
        ASSERT_EQ(math::Cpolygon2<T>::eUnknown, poly.type());
        // With no preprocess the type stays eUnknown and the winding test answers. Points on the
        // left edge (x = 0) and the lower edge (y = 0) are inside; points on the right edge (x =
        // 10) and the upper edge (y = 10) are outside.
        expectContains<T>(poly,
            { { P(0, 5), true }, { P(5, 0), true }, { P(10, 5), false }, { P(5, 10), false },
                { P(5, 5), true }, { P(0, 0), true }, { P(10, 10), false }, { P(-1, 5), false },
                { P(5, T(-0.5)), false } });
    }
}

TYPED_TEST(Cpolygon2Typed, ConvexTestIncludesTheEdges)
{
    using T = TypeParam;
    using P = math::Cpoint2<T>;
    Cprobe<T> tri(pts<T>({ { 0, 0 }, { 4, 0 }, { 0, 4 } }));
    tri.preprocess();
    ASSERT_EQ(math::Cpolygon2<T>::eConvex, tri.type());
    // (0 + 4 + 0) / 3 = 4/3 on each axis, which is the triangle's centroid.
    EXPECT_NEAR(4.0 / 3, tri.thetaCenter().x, 1e-6);
    EXPECT_NEAR(4.0 / 3, tri.thetaCenter().y, 1e-6);
    ASSERT_EQ(3u, tri.thetaTable().size());
    // The table is ordered by pseudo-angle seen from (4/3, 4/3). (4, 0) lies below right at about
    // 27, (0, 0) lies at 135, and (0, 4) lies above left at about 243.
    EXPECT_EQ(P(4, 0), tri.thetaTable()[0].point);
    EXPECT_EQ(P(0, 0), tri.thetaTable()[1].point);
    EXPECT_EQ(P(0, 4), tri.thetaTable()[2].point);

    // Edges count as inside. (2, 2) on the hypotenuse x + y = 4 is in, while (2.1, 2.1) is out.
    // Near the acute corner, (3.9, 0.05) has x + y = 3.95 and is in, while (3.9, 0.2) has 4.1 and
    // is out.
    expectContains<T>(tri,
        { { P(2, 2), true }, { P(T(2.1), T(2.1)), false }, { P(1, 1), true }, { P(0, 0), true },
            { P(4, 0), true }, { P(0, 2), true }, { P(2, 0), true }, { P(T(-0.1), 1), false },
            { P(1, T(-0.1)), false }, { P(5, 0), false }, { P(0, 5), false },
            { P(T(4.0 / 3), T(4.0 / 3)), true }, { P(-1, -1), false }, { P(T(3.9), T(0.05)), true },
            { P(T(3.9), T(0.2)), false } });
}

// The convex binary search and the winding test agree away from the edges.
TYPED_TEST(Cpolygon2Typed, ConvexTestAgreesWithTheWindingTest)
{
    using T = TypeParam;
    using P = math::Cpoint2<T>;
    // Eight points on an ellipse with radii 7 and 4 about (3, -2), starting at 0.3 rad so no edge
    // is parallel to an axis.
    std::vector<P> octagon;
    for (int k = 0; k < 8; ++k) {
        const double a = 0.3 + k * 2 * 3.141592653589793 / 8;
        octagon.emplace_back(T(3 + 7 * std::cos(a)), T(-2 + 4 * std::sin(a)));
    }
    const math::Cpolygon2<T> winding(octagon);
    math::Cpolygon2<T> convex(octagon);
    convex.preprocess();
    ASSERT_EQ(math::Cpolygon2<T>::eConvex, convex.type());
    // The fixed seed makes the run repeatable. The sampling box (-5..11, -7..3) encloses the
    // ellipse's box (-4..10, -6..2), so points fall both inside and outside.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> x(-5, 11), y(-7, 3);
    int inside = 0;
    for (int i = 0; i < 5000; ++i) {
        const P p(T(x(rng)), T(y(rng)));
        SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ")");
        EXPECT_EQ(winding.pointIsIn(p), convex.pointIsIn(p));
        inside += convex.pointIsIn(p) ? 1 : 0;
    }
    // At least 1000 inside hits show that the agreement was tested on inside points as well as
    // outside ones.
    EXPECT_GT(inside, 1000);
}

TYPED_TEST(Cpolygon2Typed, NotchedAndSelfIntersectingPolygonsUseTheWindingNumber)
{
    using T = TypeParam;
    using P = math::Cpoint2<T>;
    // The fifth vertex (3, 5) cuts a triangular notch into the left side. At y = 1 the notch
    // reaches only to x = 0.6, so (1, 1) is inside, while (1, 5) falls in the notch and is
    // outside.
    math::Cpolygon2<T> notched(pts<T>({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 }, { 3, 5 } }));
    notched.preprocess();
    ASSERT_EQ(math::Cpolygon2<T>::eSimple, notched.type());
    EXPECT_FALSE(notched.pointIsIn(P(1, 5)));
    EXPECT_TRUE(notched.pointIsIn(P(5, 5)));
    EXPECT_TRUE(notched.pointIsIn(P(1, 1)));

    // With the winding-number rule, the inner pentagon, wound twice, counts as inside; an even-odd
    // rule would leave it out.
    math::Cpolygon2<T> pentagram(star<T>());
    pentagram.preprocess();
    ASSERT_EQ(math::Cpolygon2<T>::eSelfIntersecting, pentagram.type());
    EXPECT_TRUE(pentagram.pointIsIn(P(5, 5))); // winding number 2
    EXPECT_TRUE(pentagram.pointIsIn(P(5, 13))); // a tip
    EXPECT_FALSE(pentagram.pointIsIn(P(5, 16)));
}

TYPED_TEST(Cpolygon2Typed, DegeneratedAndSmallPolygonsContainNothing)
{
    using T = TypeParam;
    using P = math::Cpoint2<T>;
    math::Cpolygon2<T> line(pts<T>({ { 0, 0 }, { 1, 0 }, { 2, 0 } }));
    line.preprocess();
    // Three collinear vertices enclose nothing, so not even a vertex tests as inside.
    ASSERT_EQ(math::Cpolygon2<T>::eDegenerated, line.type());
    EXPECT_FALSE(line.pointIsIn(P(1, 0)));
    EXPECT_FALSE(line.pointIsIn(P(0, 0)));

    math::Cpolygon2<T> two(pts<T>({ { 0, 0 }, { 1, 1 } }));
    two.preprocess();
    ASSERT_EQ(math::Cpolygon2<T>::eTooFewPoints, two.type());
    // With fewer than three vertices the member bounding rectangle is NaN rather than the box of
    // the two points.
    EXPECT_TRUE(std::isnan(two.boundingRect().left()));
    EXPECT_TRUE(std::isnan(two.boundingRect().right()));
    EXPECT_FALSE(two.pointIsIn(P(0.5f, 0.5f)));
    EXPECT_FALSE(two.isValid());

    // A rectangle classification does not outlive the vertices it was made for.
    math::Cpolygon2<T> rect(math::Crect2<T>(0, 0, 2, 1));
    // Two removals leave two of the four corners, below three. (1, 0.5) was inside the rectangle
    // before.
    rect.remove(0u);
    rect.remove(0u);
    EXPECT_FALSE(rect.pointIsIn(P(1, 0.5f)));
}

// Pins a mended fault: the convex test answered true for a NaN point. No classification
// contains a point with a NaN or infinite coordinate.
TYPED_TEST(Cpolygon2Typed, NonFinitePointsAreOutsideInEveryPath)
{
    using T = TypeParam;
    using P = math::Cpoint2<T>;
    const T nan = std::numeric_limits<T>::quiet_NaN();
    const T inf = std::numeric_limits<T>::infinity();
    const P queries[]
        = { P(nan, 1), P(1, nan), P(nan, nan), P(inf, 1), P(-inf, 1), P(1, inf), P(1, -inf) };
    std::vector<math::Cpolygon2<T>> polygons;
    // Together these cover the unclassified winding fallback and the convex, rectangle, simple and
    // self-intersecting types.
    polygons.emplace_back(pts<T>({ { 0, 0 }, { 4, 0 }, { 0, 4 } })); // not classified
    polygons.emplace_back(pts<T>({ { 0, 0 }, { 4, 0 }, { 0, 4 } }));
    polygons.back().preprocess(); // convex
    polygons.emplace_back(pts<T>({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }));
    polygons.back().preprocess(); // rectangle
    polygons.emplace_back(pts<T>({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 }, { 3, 5 } }));
    polygons.back().preprocess(); // simple
    polygons.emplace_back(star<T>());
    polygons.back().preprocess(); // self-intersecting
    for (const auto& poly : polygons) {
        // The enum is streamed as a number so that a failure names the path taken.
        SCOPED_TRACE(testing::Message() << "type " << poly.type());
        for (const P& q : queries) {
            SCOPED_TRACE(testing::Message() << "(" << q.x << ", " << q.y << ")");
            EXPECT_FALSE(poly.pointIsIn(q));
        }
    }
}

TYPED_TEST(Cpolygon2Typed, ChangingTheVerticesDropsTheClassification)
{
    using T = TypeParam;
    using P = math::Cpoint2<T>;
    using Poly = math::Cpolygon2<T>;
    Poly poly(pts<T>({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }));
    poly.preprocess();
    ASSERT_EQ(Poly::eRectangle, poly.type());
    // Adding a vertex resets the type. pointIsIn still answers without a new preprocess, through
    // the winding test.
    poly.add(P(-5, 5));
    EXPECT_EQ(Poly::eUnknown, poly.type());
    // Now a house shape lying on its side; the winding test answers for it.
    EXPECT_TRUE(poly.pointIsIn(P(-2, 5)));
    // The roof edge from (0, 10) to (-5, 5) passes y = 6 at x = -4, so (-4, 9) is above it and
    // outside. (10, 5) lies on the right edge, which the winding rule leaves out.
    EXPECT_FALSE(poly.pointIsIn(P(-4, 9)));
    EXPECT_FALSE(poly.pointIsIn(P(10, 5)));

    poly.preprocess();
    EXPECT_EQ(Poly::eConvex, poly.type());
    poly.add(T(20), T(20));
    EXPECT_EQ(Poly::eUnknown, poly.type());
    poly.preprocess();
    EXPECT_EQ(Poly::eSelfIntersecting, poly.type());
    EXPECT_TRUE(poly.remove(P(20, 20)));
    EXPECT_EQ(Poly::eUnknown, poly.type());
    // No vertex at (20, 20) is left, so remove reports false.
    EXPECT_FALSE(poly.remove(P(20, 20)));
    poly.preprocess();
    // A failing remove by index leaves the type unchanged, as the eConvex check shows; the
    // succeeding remove(0u) resets it.
    EXPECT_FALSE(poly.remove(99u));
    EXPECT_EQ(Poly::eConvex, poly.type());
    EXPECT_TRUE(poly.remove(0u));
    EXPECT_EQ(Poly::eUnknown, poly.type());

    // 5 vertices minus one removed is 4, and the list form appends 2 more, giving 6.
    poly.add(pts<T>({ { 1, 1 }, { 2, 2 } }));
    EXPECT_EQ(6u, poly.size());
    // clear reports eTooFewPoints at once instead of eUnknown.
    poly.clear();
    EXPECT_EQ(Poly::eTooFewPoints, poly.type());
    EXPECT_EQ(0u, poly.size());

    poly.set(pts<T>({ { 0, 0 }, { 1, 0 }, { 0, 1 } }));
    EXPECT_EQ(Poly::eUnknown, poly.type());
    poly.preprocess();
    // Assigning a vertex vector replaces the points and drops the type that the preprocess above
    // set.
    poly = pts<T>({ { 0, 0 }, { 2, 0 }, { 0, 2 } });
    EXPECT_EQ(Poly::eUnknown, poly.type());
    EXPECT_EQ(3u, poly.points().size());
}

TYPED_TEST(Cpolygon2Typed, SetFromARectangleIsClassifiedAtOnce)
{
    using T = TypeParam;
    using P = math::Cpoint2<T>;
    math::Cpolygon2<T> poly;
    poly.set(math::Crect2<T>(0, 0, 2, 1));
    EXPECT_EQ(math::Cpolygon2<T>::eRectangle, poly.type());
    // The corners start at top-left and run (left, top), (left, bottom), (right, bottom), (right,
    // top).
    const std::vector<P> expected = pts<T>({ { 0, 0 }, { 0, 1 }, { 2, 1 }, { 2, 0 } });
    EXPECT_EQ(expected, poly.points());
    // (2, 1) is the far corner; the rectangle path includes its edges.
    EXPECT_TRUE(poly.pointIsIn(P(2, 1)));
    EXPECT_TRUE(poly.boundingRect() == math::Crect2<T>(0, 0, 2, 1));
    // The constructor taking a rectangle classifies at once too, even for a 1-by-1 rectangle.
    const math::Cpolygon2<T> built(math::Crect2<T>(1, 1, 1, 1));
    EXPECT_EQ(math::Cpolygon2<T>::eRectangle, built.type());
}

TYPED_TEST(Cpolygon2Typed, PseudoAngleGrowsClockwise)
{
    using T = TypeParam;
    using P = math::Cpoint2<T>;
    struct Tcase
    {
        P p;
        T theta;
    };
    // theta gives values in (0, 360] that grow clockwise, with y growing upward. (1, -1) gives 45,
    // (0, -1) gives 90, (-1, 0) gives 180 and (0, 1) gives 270. The positive x-axis gives 360, not
    // 0. Only direction counts, so (3, 0) matches (1, 0), and p equal to the centre maps to 360.
    // These directions give exact values, so EXPECT_EQ can compare them.
    const Tcase cases[] = { { P(1, 0), 360 }, { P(0, 1), 270 }, { P(-1, 0), 180 }, { P(0, -1), 90 },
        { P(1, 1), 315 }, { P(-1, 1), 225 }, { P(-1, -1), 135 }, { P(1, -1), 45 }, { P(0, 0), 360 },
        { P(3, 0), 360 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.p.x << ", " << c.p.y << ")");
        EXPECT_EQ(c.theta, Cprobe<T>::theta(P(0, 0), c.p));
    }
    // Only the offset from the centre counts: (2, 2) from (5, 5) gives the same 315 as (1, 1) from
    // the origin.
    EXPECT_EQ(T(315), Cprobe<T>::theta(P(5, 5), P(7, 7)));
    // Just below the positive x-axis the value starts just above 0, so the scale wraps from 360 to
    // near 0 there.
    EXPECT_GT(Cprobe<T>::theta(P(0, 0), P(1, -0.001f)), T(0));
    EXPECT_LT(Cprobe<T>::theta(P(0, 0), P(1, -0.001f)), T(1));
}

TYPED_TEST(Cpolygon2Typed, MeasuresAreaCentreAndBounds)
{
    using T = TypeParam;
    using P = math::Cpoint2<T>;
    const math::Cpolygon2<T> ccw(pts<T>({ { 0, 0 }, { 4, 0 }, { 4, 2 }, { 0, 2 } }));
    // The area is signed. The counter-clockwise 4-by-2 rectangle gives +8, the same corners
    // clockwise give -8, and two vertices give 0. The rectangle's centre is (2, 1).
    EXPECT_EQ(T(8), ccw.area());
    EXPECT_EQ(P(2, 1), ccw.center());
    const math::Cpolygon2<T> cw(pts<T>({ { 0, 0 }, { 0, 2 }, { 4, 2 }, { 4, 0 } }));
    EXPECT_EQ(T(-8), cw.area());
    EXPECT_EQ(T(0), math::Cpolygon2<T>(pts<T>({ { 0, 0 }, { 4, 4 } })).area());
    // An empty polygon's centre has NaN coordinates.
    EXPECT_TRUE(std::isnan(math::Cpolygon2<T>().center().x));

    // The static form takes the smaller y as top: the points (3, -1) and (-2, 5) give left -2, top
    // -1, right 3 and bottom 5.
    const math::Crect2<T> box = math::Cpolygon2<T>::boundingRect(pts<T>({ { 3, -1 }, { -2, 5 } }));
    EXPECT_EQ(T(-2), box.left());
    EXPECT_EQ(T(-1), box.top());
    EXPECT_EQ(T(3), box.right());
    EXPECT_EQ(T(5), box.bottom());
    // With no points, the static form returns its inverted starting box (left = max, right =
    // -max), not the NaN rectangle that the member form gives.
    const math::Crect2<T> empty = math::Cpolygon2<T>::boundingRect({});
    EXPECT_EQ(std::numeric_limits<T>::max(), empty.left());
    EXPECT_EQ(-std::numeric_limits<T>::max(), empty.right());
    EXPECT_TRUE(ccw.boundingRect() == math::Crect2<T>(0, 0, 4, 2));

    const std::list<P> asList { P(0, 0), P(1, 0), P(0, 1) };
    // The constructor also accepts a std::list of points.
    EXPECT_EQ(3u, math::Cpolygon2<T>(asList).size());
}

TYPED_TEST(Cpolygon2Typed, EqualityIsPerVertexInOrder)
{
    using T = TypeParam;
    // Vertices are compared pairwise in stored order. A rotation of the same triangle, its
    // reverse, and a shorter list all compare unequal.
    const math::Cpolygon2<T> a(pts<T>({ { 0, 0 }, { 1, 0 }, { 0, 1 } }));
    EXPECT_TRUE(a == math::Cpolygon2<T>(pts<T>({ { 0, 0 }, { 1, 0 }, { 0, 1 } })));
    EXPECT_TRUE(a != math::Cpolygon2<T>(pts<T>({ { 1, 0 }, { 0, 1 }, { 0, 0 } })));
    EXPECT_TRUE(a != math::Cpolygon2<T>(pts<T>({ { 0, 0 }, { 0, 1 }, { 1, 0 } })));
    EXPECT_TRUE(a != math::Cpolygon2<T>(pts<T>({ { 0, 0 }, { 1, 0 } })));
    const math::Cpolygon2<T> copy = a;
    EXPECT_TRUE(copy == a);
}

// The workbench tests every point of a cloud against one polygon from many threads at once.
TYPED_TEST(Cpolygon2Typed, ConcurrentPointTestsAgreeWithASingleThread)
{
    using T = TypeParam;
    using P = math::Cpoint2<T>;
    // The first polygon stays unclassified and uses the winding fallback. The others are
    // preprocessed before any thread starts, so the threads only call the const pointIsIn.
    std::vector<math::Cpolygon2<T>> polygons;
    polygons.emplace_back(pts<T>({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 }, { 3, 5 } }));
    for (const auto& v : { pts<T>({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }),
             pts<T>({ { 2, 0 }, { 9, 3 }, { 7, 9 }, { -1, 6 } }),
             pts<T>({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 }, { 3, 5 } }) }) {
        polygons.emplace_back(v);
        polygons.back().preprocess();
    }
    polygons.emplace_back(star<T>());
    polygons.back().preprocess();

    // A grid through the vertices and edges, plus random points.
    std::vector<P> queries;
    // The step of 0.5 from -3 to 16 in x and from -6 to 16 in y puts query points on the integer
    // vertices and edges of the listed polygons.
    for (int i = -6; i <= 32; ++i) {
        for (int j = -12; j <= 32; ++j)
            queries.emplace_back(T(i * 0.5), T(j * 0.5));
    }
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-6, 16);
    for (int i = 0; i < 4000; ++i)
        queries.emplace_back(T(u(rng)), T(u(rng)));

    for (const auto& poly : polygons) {
        SCOPED_TRACE(testing::Message() << "type " << poly.type());
        // The single-threaded answers are computed first and serve as the reference for every
        // thread.
        std::vector<char> reference(queries.size());
        for (size_t i = 0; i < queries.size(); ++i)
            reference[i] = poly.pointIsIn(queries[i]);

        const unsigned threads = 8;
        std::vector<std::vector<char>> results(threads, std::vector<char>(queries.size()));
        std::vector<std::thread> workers;
        for (unsigned t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                // Each thread walks the queries from its own offset, several rounds.
                for (int round = 0; round < 5; ++round) {
                    for (size_t k = 0; k < queries.size(); ++k) {
                        // The start offset t * 977 has threads query different points at the same
                        // time; the modulo wraps so every index is visited each round.
                        const size_t i = (k + t * 977) % queries.size();
                        results[t][i] = poly.pointIsIn(queries[i]);
                    }
                }
            });
        }
        // Every thread must be joined before results is read.
        for (auto& w : workers)
            w.join();
        for (unsigned t = 0; t < threads; ++t)
            EXPECT_EQ(reference, results[t]) << "thread " << t;
    }
}

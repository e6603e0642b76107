/*
 * Checks the distance overloads of math::geometric for spheres, planes, lines, cylinders, points,
 * 2D lines and rotated ellipses. Single-point forms are pinned to hand-computed values, and each
 * vector form is compared entry by entry against its single form. Ellipse results are checked
 * against ellipseDistanceReference, an independent minimisation over the curve parameter. That
 * reference works in the ellipse's own axis-aligned frame, so callers first shift and rotate
 * points into that frame.
 */
#include "geometric.h"

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using G = math::geometric<double>;
using P3 = math::Cpoint3<double>;
using D3 = math::Cdirec3<double>;
using P2 = math::Cpoint2<double>;
using D2 = math::Cdirec2<double>;

namespace {
const double pi = 3.141592653589793;

// A cloud with points on, inside and outside the shapes below, and far away.
std::vector<P3> samplePoints3()
{
    // The fixed seed keeps every run on the same 55 points: the five listed ones plus 50 drawn
    // from the cube [-5, 5]³.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-5, 5);
    std::vector<P3> points { P3(0, 0, 1), P3(3, 0, 0), P3(2, 0, 7), P3(0, 0, 0), P3(1e3, -2e3, 5) };
    for (int i = 0; i < 50; ++i)
        points.emplace_back(u(rng), u(rng), u(rng));
    return points;
}

// The distance of (u, v) to the axis-aligned ellipse with semi-axes a and b, by dense sampling
// of the angle parameter and a golden-section refinement in long double.
double ellipseDistanceReference(double a, double b, double u, double v)
{
    using LD = long double;
    // Returns the squared distance from the curve point at parameter t to (u, v). Squaring leaves
    // the minimiser in the same place and avoids a square root per sample.
    auto sq = [&](LD t) {
        const LD dx = a * std::cos(t) - u;
        const LD dy = b * std::sin(t) - v;
        return dx * dx + dy * dy;
    };
    // The bracket built below assumes the true minimum lies within one step of 2π/20000 of the
    // best sample.
    const int samples = 20000;
    const LD step = 2 * 3.14159265358979323846L / samples;
    int best = 0;
    for (int i = 1; i < samples; ++i) {
        // Strict less-than keeps the first of equal samples, so of two mirror-image minima the one
        // with the smaller parameter wins.
        if (sq(i * step) < sq(best * step))
            best = i;
    }
    // For best = 0 the bracket starts at -step, which is harmless because cos and sin are
    // periodic.
    LD lo = (best - 1) * step;
    LD hi = (best + 1) * step;
    // g is about 0.618. Each pass drops the part beyond the worse interior probe, shrinking the
    // bracket by the factor g, so 200 passes take it far below long double resolution.
    const LD g = (std::sqrt(5.0L) - 1) / 2;
    for (int i = 0; i < 200; ++i) {
        const LD m1 = hi - g * (hi - lo);
        const LD m2 = lo + g * (hi - lo);
        if (sq(m1) < sq(m2))
            hi = m2;
        else
            lo = m1;
    }
    // The midpoint of the final bracket is taken as the minimiser, and only the final square root
    // is rounded back to double.
    return static_cast<double>(std::sqrt(sq((lo + hi) / 2)));
}

double ellipseDistance(math::Cellipse2<double> const& e, P2 const& p)
{
    // out.at(0) throws rather than reading past the end if the vector form returns no entry.
    std::vector<double> out;
    G::distance(e, std::vector<P2> { p }, out);
    return out.at(0);
}
} // namespace

TEST(geometricDistance, SphereIsSignedAndNegativeInside)
{
    const math::Csphere3<double> sphere(P3(0, 0, 0), 2);
    // The result is signed, as centre distance minus radius. (0, 0, 1) is 1 from the centre,
    // giving 1 − 2 = −1, and the centre itself gives −2.
    EXPECT_EQ(-1.0, G::distance(sphere, P3(0, 0, 1)));
    EXPECT_EQ(1.0, G::distance(sphere, P3(3, 0, 0)));
    EXPECT_EQ(0.0, G::distance(sphere, P3(0, 2, 0)));
    EXPECT_EQ(-2.0, G::distance(sphere, P3(0, 0, 0)));
}

TEST(geometricDistance, PlaneIsSignedOnTheNormalsSide)
{
    // With normal (0, 0, 1) and offset −1 the value is n·p + d, so z = 3 gives 2 and z = 0 gives
    // −1. A default plane yields NaN.
    const math::Cplane3<double> plane(D3(0, 0, 1), -1);
    EXPECT_EQ(2.0, G::distance(plane, P3(5, 5, 3)));
    EXPECT_EQ(-1.0, G::distance(plane, P3(5, 5, 0)));
    EXPECT_TRUE(std::isnan(G::distance(math::Cplane3<double>(), P3(0, 0, 0))));
}

TEST(geometricDistance, CylinderAndLineMeasureFromTheAxis)
{
    const math::Cline3<double> axis(P3(0, 0, 0), D3(0, 0, 1));
    const math::Ccylinder3<double> cylinder(axis, 1);
    // Cylinder values are axis distance minus radius, so (2, 0, 7) gives 2 − 1 = 1 and a point on
    // the axis gives −1. The line form is the plain axis distance, for example √(9 + 16) = 5 for
    // (−3, 4, −7).
    EXPECT_DOUBLE_EQ(1.0, G::distance(cylinder, P3(2, 0, 7)));
    EXPECT_DOUBLE_EQ(-1.0, G::distance(cylinder, P3(0, 0, 3)));
    EXPECT_DOUBLE_EQ(2.0, G::distance(axis, P3(2, 0, 7)));
    EXPECT_DOUBLE_EQ(5.0, G::distance(axis, P3(-3, 4, -7)));

    // For one point, the vector form must yield exactly one entry, equal to the single form.
    std::vector<double> out;
    G::distance(cylinder, std::vector<P3> { P3(2, 0, 7) }, out);
    ASSERT_EQ(1u, out.size());
    EXPECT_DOUBLE_EQ(1.0, out[0]);
}

// The vector forms give the single forms' values for every point, entry i for point i.
TEST(geometricDistance, VectorFormsAgreeWithSingleForms)
{
    const std::vector<P3> points = samplePoints3();
    const math::Csphere3<double> sphere(P3(1, -1, 2), 2.5);
    const math::Cplane3<double> plane(P3(1, 2, 3), D3(1, -2, 0.5));
    const math::Cline3<double> line(P3(1, 2, 3), D3(-1, 2, 2));
    const math::Ccylinder3<double> cylinder(line, 1.5);
    const P3 origin(0.5, 0.25, -1);

    std::vector<double> sphereOut, planeOut, lineOut, cylinderOut, pointOut;
    G::distance(sphere, points, sphereOut);
    G::distance(plane, points, planeOut);
    G::distance(line, points, lineOut);
    G::distance(cylinder, points, cylinderOut);
    G::distance(origin, points, pointOut);
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        // Line and cylinder vector forms may differ from the single forms by rounding, so they get
        // a tolerance that grows with the point's distance from origin. Sphere, plane and
        // point-set results must match exactly.
        const double scale = 1e-12 * (1 + (points[i] - origin).length());
        EXPECT_EQ(G::distance(sphere, points[i]), sphereOut.at(i));
        EXPECT_EQ(G::distance(plane, points[i]), planeOut.at(i));
        EXPECT_NEAR(G::distance(line, points[i]), lineOut.at(i), scale);
        EXPECT_NEAR(G::distance(cylinder, points[i]), cylinderOut.at(i), scale);
        EXPECT_EQ((points[i] - origin).length(), pointOut.at(i));
        // Line distances are unsigned, unlike the sphere, plane and cylinder forms.
        EXPECT_GE(lineOut[i], 0.0);
    }
}

TEST(geometricDistance, OutputVectorSizingFollowsEachForm)
{
    const std::vector<P3> none;
    const std::vector<P3> two { P3(0, 0, 0), P3(1, 1, 1) };
    // Each case wraps one vector overload. keepsOutputOnEmptyInput records which forms leave a
    // stale output untouched when given no points.
    struct Tcase
    {
        const char* name;
        void (*call)(std::vector<P3> const&, std::vector<double>&);
        bool keepsOutputOnEmptyInput;
    };
    const Tcase cases[] = {
        { "sphere",
            [](std::vector<P3> const& p, std::vector<double>& o) {
                G::distance(math::Csphere3<double>(P3(0, 0, 0), 1), p, o);
            },
            false },
        { "plane",
            [](std::vector<P3> const& p, std::vector<double>& o) {
                G::distance(math::Cplane3<double>(D3(0, 0, 1), 0), p, o);
            },
            false },
        { "line",
            [](std::vector<P3> const& p, std::vector<double>& o) {
                G::distance(math::Cline3<double>(P3(0, 0, 0), D3(0, 0, 1)), p, o);
            },
            false },
        { "cylinder",
            [](std::vector<P3> const& p, std::vector<double>& o) {
                G::distance(
                    math::Ccylinder3<double>(math::Cline3<double>(P3(0, 0, 0), D3(0, 0, 1)), 1), p,
                    o);
            },
            true },
        { "point set",
            [](std::vector<P3> const& p, std::vector<double>& o) {
                G::distance(P3(0, 0, 0), p, o);
            },
            true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stale 9s show whether a call clears, keeps or resizes the output. An empty input clears
        // sphere, plane and line results but leaves cylinder and point-set results at three
        // entries.
        std::vector<double> out { 9, 9, 9 };
        c.call(none, out);
        EXPECT_EQ(c.keepsOutputOnEmptyInput ? 3u : 0u, out.size());
        // Whether the output starts larger or empty, it ends with one entry per input point, so
        // the forms resize rather than append.
        out.assign(5, 9);
        c.call(two, out);
        EXPECT_EQ(2u, out.size());
        out.clear();
        c.call(two, out);
        EXPECT_EQ(2u, out.size());
    }

    // The 2D forms.
    std::vector<double> out { 9, 9, 9 };
    // The 2D line and ellipse forms both clear the output on empty input.
    G::distance(math::Cline2<double>(P2(0, 0), D2::posX), std::vector<P2> {}, out);
    EXPECT_TRUE(out.empty());
    out.assign(4, 9);
    G::distance(math::Cellipse2<double>(0, 0, 2, 1, 0), std::vector<P2> {}, out);
    EXPECT_TRUE(out.empty());
    // A later one-point call then gives a single entry.
    G::distance(math::Cellipse2<double>(0, 0, 2, 1, 0), std::vector<P2> { P2(4, 0) }, out);
    EXPECT_EQ(1u, out.size());
}

TEST(geometricDistance, Line2IsPositiveOnTheLeft)
{
    // Positive means left of the direction: along +x, (0, 2) gives +2 and (0, −2) gives −2.
    const math::Cline2<double> line(P2(0, 0), D2::posX);
    EXPECT_EQ(2.0, G::distance(line, P2(0, 2)));
    EXPECT_EQ(-2.0, G::distance(line, P2(0, -2)));
    EXPECT_EQ(0.0, G::distance(line, P2(5, 0)));

    // Built from two points, the direction is along (3, 4). For (0, 2) the offset from the start
    // is (−1, 4), and the cross product is 3·4 − 4·(−1) = 16 > 0, so the point is left and
    // positive. For (10, −1) the offset is (9, 1), giving 3·1 − 4·9 = −33 < 0.
    const math::Cline2<double> slanted(P2(1, -2), P2(4, 2));
    std::vector<P2> points { P2(0, 2), P2(-3, 7), P2(4, 2), P2(10, -1) };
    std::vector<double> out;
    G::distance(slanted, points, out);
    ASSERT_EQ(points.size(), out.size());
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(G::distance(slanted, points[i]), out[i], 1e-13);
    }
    EXPECT_NEAR(0.0, out[2], 1e-13);
    EXPECT_GT(out[0], 0.0);
    EXPECT_LT(out[3], 0.0);
}

TEST(geometricDistance, TwoLines2AreZeroUnlessParallel)
{
    struct Tcase
    {
        const char* name;
        math::Cline2<double> l1, l2;
        double distance;
    };
    // Non-parallel lines give 0. Parallel lines give the unsigned gap, whatever the directions or
    // which line lies below. In the slanted pair, the line through (2, 0) lies √2 from y = x.
    const Tcase cases[] = {
        { "crossing", { P2(0, 0), D2::posX }, { P2(5, 9), D2(0.6, 0.8) }, 0 },
        { "parallel", { P2(0, 0), D2::posX }, { P2(7, 3), D2::posX }, 3 },
        { "antiparallel", { P2(0, 0), D2::posX }, { P2(-7, 3), D2::negX }, 3 },
        { "below", { P2(2, 3), D2::posX }, { P2(0, 0), D2::posX }, 3 },
        { "slanted", { P2(0, 0), D2(1, 1) }, { P2(2, 0), D2(-1, -1) }, std::sqrt(2.0) },
        { "same line", { P2(0, 0), D2::posY }, { P2(0, 5), D2::negY }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.distance, G::distance(c.l1, c.l2), 1e-14);
    }
}

TEST(geometricDistance, EllipseMatchesTheGivenValues)
{
    struct Tcase
    {
        double angle;
        P2 p;
        double distance;
    };
    // Points inside count as positive, so this distance is unsigned. For (1, 0) with a = 2 and b =
    // 1, the squared distance in c = cos t is 3c² − 4c + 2. It is least at c = 2/3, giving √(2/3)
    // ≈ 0.8165 rather than the 1 to the vertex.
    const Tcase cases[] = {
        { 0, P2(4, 0), 2 },
        { 0, P2(0, 3), 2 },
        { pi / 2, P2(0, 4), 2 },
        { 0, P2(-2, 0), 0 },
        { 0, P2(0, -1), 0 },
        { 0, P2(1, 0), 0.816496580927726 },
        { pi, P2(-4, 0), 2 },
        { 0, P2(0, 0.5), 0.5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " (" << c.p.x << ", " << c.p.y << ")");
        EXPECT_NEAR(
            c.distance, ellipseDistance(math::Cellipse2<double>(0, 0, 2, 1, c.angle), c.p), 1e-12);
    }
    std::vector<float> out;
    // 1.5707964f stands for π/2 in float, so the major axis is turned onto y and (0, 4) lies 2
    // beyond the vertex (0, 2).
    math::geometric<float>::distance(math::Cellipse2<float>(0, 0, 2, 1, 1.5707964f),
        std::vector<math::Cpoint2<float>> { { 0, 4 } }, out);
    EXPECT_NEAR(2.0f, out.at(0), 1e-6f);
}

// Pins a mended fault: the point at the centre (start point undefined) and points on the
// evolute (zero Newton determinant) gave NaN.
TEST(geometricDistance, EllipseAtTheCentreAndOnTheEvoluteIsFinite)
{
    // At the centre, the nearest curve points are the ends of the minor axis, so the result is the
    // smaller semi-axis whichever of a and b it is. A circle gives its radius.
    EXPECT_NEAR(1.0, ellipseDistance(math::Cellipse2<double>(3, 4, 2, 1, 0.3), P2(3, 4)), 1e-15);
    EXPECT_NEAR(1.0, ellipseDistance(math::Cellipse2<double>(3, 4, 1, 2, 0.3), P2(3, 4)), 1e-15);
    EXPECT_NEAR(2.0, ellipseDistance(math::Cellipse2<double>(0, 0, 2, 2, 0), P2(0, 0)), 1e-15);
    // The centre of curvature at the vertex (a, 0) is (a - b²/a, 0); at (0, b) it is
    // (0, b - a²/b). Points there and on the evolute between them.
    const double a = 2, b = 1;
    const math::Cellipse2<double> e(0, 0, a, b, 0);
    // With a = 2 and b = 1, the two cusps are (1.5, 0) and (0, −3), and the last point is the
    // evolute at parameter 0.7.
    const P2 evolute[] = { P2(a - b * b / a, 0), P2(0, b - a * a / b), P2(0.5, 0), P2(0, -2),
        P2((a * a - b * b) / a * std::pow(std::cos(0.7), 3),
            -(a * a - b * b) / b * std::pow(std::sin(0.7), 3)) };
    for (const P2& p : evolute) {
        SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ")");
        const double d = ellipseDistance(e, p);
        EXPECT_TRUE(std::isfinite(d));
        // Each result must be finite and agree with the reference to within 1e-12.
        EXPECT_NEAR(ellipseDistanceReference(a, b, p.x, p.y), d, 1e-12);
    }
}

// Pins a mended fault: four Newton steps from the ray start diverge for many points inside an
// eccentric ellipse (a distance of hundreds for a point 0.7 from the curve).
TEST(geometricDistance, EllipseMatchesABruteForceReference)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> angle(-pi, pi);
    struct Tshape
    {
        double a, b, range;
    };
    // Each shape gives a, b and the half-width of the square around the centre that points are
    // drawn from. {3, 2, 30} reaches points far outside the curve.
    const Tshape shapes[]
        = { { 2, 1, 1.5 }, { 2, 1, 6 }, { 1, 3, 4 }, { 5, 1, 6 }, { 1, 1, 3 }, { 3, 2, 30 } };
    for (const auto& s : shapes) {
        std::uniform_real_distribution<double> coord(-s.range, s.range);
        for (int i = 0; i < 40; ++i) {
            const double rot = angle(rng);
            // The centre (10, −20) and a random rotation keep both translation and rotation in
            // play.
            const math::Cellipse2<double> e(10, -20, s.a, s.b, rot);
            const P2 p(10 + coord(rng), -20 + coord(rng));
            SCOPED_TRACE(testing::Message() << "a " << s.a << " b " << s.b << " angle " << rot
                                            << " (" << p.x << ", " << p.y << ")");
            // (u, v) is the offset from the centre rotated by −rot, which is the point in the
            // ellipse's own frame where the reference works.
            const double u = std::cos(rot) * (p.x - 10) + std::sin(rot) * (p.y + 20);
            const double v = std::cos(rot) * (p.y + 20) - std::sin(rot) * (p.x - 10);
            EXPECT_NEAR(ellipseDistanceReference(s.a, s.b, u, v), ellipseDistance(e, p), 1e-12);
        }
    }
}

TEST(geometricDistance, EllipseWithNaNGivesNaN)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN in the point, a default ellipse or a NaN semi-axis each propagate to a NaN result.
    EXPECT_TRUE(std::isnan(ellipseDistance(math::Cellipse2<double>(0, 0, 2, 1, 0), P2(nan, 1))));
    EXPECT_TRUE(std::isnan(ellipseDistance(math::Cellipse2<double>(), P2(1, 1))));
    EXPECT_TRUE(std::isnan(ellipseDistance(math::Cellipse2<double>(0, 0, nan, 1, 0), P2(1, 1))));
}

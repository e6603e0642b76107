/*
 * Tests the minimum bounding box of point clouds, its scan-line overload, the centroid, the
 * principal axes and the extent of points projected onto a line. boxesOf converts one double cloud
 * to four point types, runs getMinimumBoundingBox on each and widens the corners back to double,
 * so a single check covers every type. Random clouds come from seeded generators so each run sees
 * the same points. ConeThread pins OpenMP to one thread where scan-line and flat results must
 * match exactly. TlogRecorder captures the warnings that empty input produces.
 */
#include "minBoundingBox.h"

#include "CglPointC.h"
#include "geometric.h"
#include "testLogTexts.h"
#include "testPoint3.h"

#include <cmath>
#include <functional>
#include <limits>
#include <omp.h>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using kora3D::calcCentroid;
using kora3D::calcPrincipalAxes;
using kora3D::getLineExtent;
using kora3D::getMinimumBoundingBox;
using kora3D::TscanLines;
using math::Cpoint3;
using testPoint3::expectPoint;

namespace {

using Tpoints = std::vector<Cpoint3<double>>;

// One thread for the scope, so that parallel sums add in index order.
class ConeThread
{
public:
    // Saves the current maximum thread count so the destructor can restore it.
    ConeThread()
        : m_old(omp_get_max_threads())
    {
        // With one thread, the parallel sums add in index order, so the scan-line and flat forms
        // give bit-equal results.
        omp_set_num_threads(1);
    }
    ~ConeThread() { omp_set_num_threads(m_old); }

private:
    int m_old;
};

// Copies coordinates only; a coloured point type keeps whatever colour its default constructor
// gives, and float types round each value.
template <class P> std::vector<P> as(const Tpoints& points)
{
    std::vector<P> out;
    for (const auto& p : points) {
        P q;
        q.x = static_cast<decltype(q.x)>(p.x);
        q.y = static_cast<decltype(q.y)>(p.y);
        q.z = static_cast<decltype(q.z)>(p.z);
        out.push_back(q);
    }
    return out;
}

template <class P> Tpoints boxOf(const Tpoints& points)
{
    // The corners come back in the point type's coordinate precision (float for the float types)
    // and are widened afterwards, so float rounding stays visible to the checks.
    std::vector<Cpoint3<kora3D::Tcoord<P>>> corners;
    getMinimumBoundingBox(as<P>(points), corners);
    Tpoints out;
    for (const auto& c : corners)
        out.emplace_back(c.x, c.y, c.z);
    return out;
}

// The box of `points` for all four point types.
std::vector<std::pair<const char*, Tpoints>> boxesOf(const Tpoints& points)
{
    // Each pair names the point type for SCOPED_TRACE, so a failure tells which of the four
    // conversions went wrong.
    return { { "Cpoint3<double>", boxOf<Cpoint3<double>>(points) },
        { "CglPointC<double>", boxOf<CglPointC<double, unsigned char>>(points) },
        { "Cpoint3<float>", boxOf<Cpoint3<float>>(points) },
        { "CglPointC<float>", boxOf<CglPointC<float, unsigned char>>(points) } };
}

// Returns n evenly spaced points, both ends included, and needs n ≥ 2 because of the division by n
// − 1. For example, n = 7 gives steps of 1/6 of the way.
Tpoints segment(const Cpoint3<double>& from, const Cpoint3<double>& to, int n)
{
    Tpoints points;
    for (int i = 0; i < n; ++i)
        points.push_back(from + (to - from) * (double(i) / (n - 1)));
    return points;
}

} // namespace

TEST(minBoundingBox, AxisAlignedBoxComesOutExactlyInCornerOrder)
{
    // Zero tolerance: an axis-aligned box must come out exactly. Corners 0–3 lie at x = 4 and
    // corners 4–7 at x = 0, each group running through (y, z) = (2,1), (0,1), (0,0), (2,0).
    const Tpoints input { { 0, 0, 0 }, { 4, 0, 0 }, { 0, 2, 0 }, { 4, 2, 0 }, { 0, 0, 1 },
        { 4, 0, 1 }, { 0, 2, 1 }, { 4, 2, 1 } };
    const Tpoints expected { { 4, 2, 1 }, { 4, 0, 1 }, { 4, 0, 0 }, { 4, 2, 0 }, { 0, 2, 1 },
        { 0, 0, 1 }, { 0, 0, 0 }, { 0, 2, 0 } };
    for (const auto& box : boxesOf(input)) {
        SCOPED_TRACE(box.first);
        testPoint3::expectPoints(expected, box.second, 0.0);
    }
}

TEST(minBoundingBox, DegenerateSetsGiveTheirOwnExtent)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> u(-1, 1);
    // A tilted rectangle 6 x 2 in a plane, far from the origin.
    const Cpoint3<double> origin(1e3, -2e3, 500);
    // e1 and e2 are orthonormal (dot product (−1 + 1 + 0)/√12 = 0), so the coefficients 3u and u
    // in [−3, 3] and [−1, 1] span a 6 × 2 rectangle.
    const Cpoint3<double> e1 = Cpoint3<double>(1, 1, 0) / std::sqrt(2.0);
    const Cpoint3<double> e2 = Cpoint3<double>(-1, 1, 2) / std::sqrt(6.0);
    Tpoints planar;
    for (int i = 0; i < 200; ++i)
        planar.push_back(origin + e1 * (3 * u(random)) + e2 * u(random));
    struct Tcase
    {
        const char* name;
        Tpoints points;
        double tolerance;
        std::function<void(const Tpoints&)> check;
    };
    const Tcase cases[] = {
        { "three equal points", { { 1, 2, 3 }, { 1, 2, 3 }, { 1, 2, 3 } }, 0,
            [](const Tpoints& c) {
                for (const auto& p : c)
                    expectPoint(Cpoint3<double>(1, 2, 3), p, 0);
            } },
        { "one point", { { -5, 7, 0.5 } }, 0,
            [](const Tpoints& c) {
                for (const auto& p : c)
                    expectPoint(Cpoint3<double>(-5, 7, 0.5), p, 0);
            } },
        { "two points", { { 1, 1, 1 }, { 3, 5, -1 } }, 1e-6,
            [](const Tpoints& c) {
                for (int k = 0; k < 4; ++k) {
                    // The expected order for two points puts the second input point at corners 0–3
                    // and the first at corners 4–7.
                    expectPoint(Cpoint3<double>(3, 5, -1), c[k], 1e-5);
                    expectPoint(Cpoint3<double>(1, 1, 1), c[k + 4], 1e-5);
                }
            } },
        { "collinear", segment({ 10, 20, 30 }, { 11, 22, 33 }, 7), 1e-9,
            [](const Tpoints& c) {
                // Corners 0 to 3 at one end, 4 to 7 at the other.
                const bool forward = c[0].x > c[4].x;
                const Cpoint3<double> hi
                    = forward ? Cpoint3<double>(11, 22, 33) : Cpoint3<double>(10, 20, 30);
                const Cpoint3<double> lo
                    = forward ? Cpoint3<double>(10, 20, 30) : Cpoint3<double>(11, 22, 33);
                for (int k = 0; k < 4; ++k) {
                    expectPoint(hi, c[k], 1e-5);
                    expectPoint(lo, c[k + 4], 1e-5);
                }
            } },
        { "planar", planar, 1e-9,
            [&](const Tpoints& c) {
                // The plane's normal; every corner must lie within 1e-3 of the plane through
                // origin.
                const Cpoint3<double> n = math::cross(e1, e2);
                for (const auto& p : c)
                    EXPECT_NEAR(0, math::dot(p - origin, n), 1e-3);
                // Flat: each corner has its twin across u2; 2, 3, 4, 5 run round a rectangle.
                expectPoint(c[0], c[3], 1e-3);
                expectPoint(c[1], c[2], 1e-3);
                const Cpoint3<double> a = c[3] - c[2], b = c[4] - c[3], d = c[5] - c[4];
                // The cosine of the angle between adjacent sides must be near zero, i.e. the sides
                // are perpendicular.
                EXPECT_NEAR(0, math::dot(a, b) / (a.length() * b.length()), 1e-4);
                expectPoint(c[2] - c[3], d, 1e-3);
                // The side along e1 is close to 6 with 200 random samples, so more than 5 marks it
                // as the long side.
                EXPECT_GT(b.length(), 5.0); // the long side runs along u0
            } },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& box : boxesOf(c.points)) {
            SCOPED_TRACE(box.first);
            // ASSERT rather than EXPECT, because the checks index c[0] to c[7].
            ASSERT_EQ(8u, box.second.size());
            for (const auto& p : box.second)
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            c.check(box.second);
        }
    }
}

TEST(minBoundingBox, EmptyAndNaNInputsWarnAndThrowNothing)
{
    TlogRecorder log;
    std::vector<Cpoint3<float>> corners(3, Cpoint3<float>(1, 1, 1));
    // The corners vector starts with three entries, to show that an empty input clears it rather
    // than leaving old contents.
    getMinimumBoundingBox(std::vector<Cpoint3<float>>(), corners);
    EXPECT_TRUE(corners.empty());
    EXPECT_EQ(std::vector<std::string> { "EMPTY ptVec in getMinimumBoundingBox" },
        testLog::texts(log, ClogDefs::LT_WARNING));

    // A NaN coordinate makes the covariance non-finite: the decomposition fails, the box does not.
    log.entries.clear();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Tpoints withNaN { { 0, 0, 0 }, { 1, nan, 0 }, { 2, 1, 0 }, { 3, 0, 1 } };
    std::vector<Cpoint3<double>> box;
    EXPECT_NO_THROW(getMinimumBoundingBox(withNaN, box));
    EXPECT_EQ(8u, box.size());
    // Exactly one warning, from the failed decomposition; the box still has all eight corners.
    EXPECT_EQ(1u, testLog::texts(log, ClogDefs::LT_WARNING).size());
}

TEST(minBoundingBox, ScanLineFormsEqualTheFlatForms)
{
    const ConeThread oneThread;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> u(-10, 10);
    TscanLines lines(6);
    Tpoints flat;
    for (int l = 0; l < 6; ++l)
        for (int i = 0; l % 2 == 0 && i < 20 + l; ++i) { // odd lines stay empty
            const Cpoint3<double> p(u(random), 0.3 * u(random), l + 0.01 * u(random));
            lines[l].push_back(p);
            flat.push_back(p);
        }
    Tpoints fromLines, fromFlat;
    getMinimumBoundingBox(lines, fromLines);
    getMinimumBoundingBox(flat, fromFlat);
    // Zero tolerance relies on oneThread, which keeps the additions in the same order for both
    // forms.
    testPoint3::expectPoints(fromFlat, fromLines, 0.0);
    expectPoint(calcCentroid(flat), calcCentroid(lines), 0.0);

    // One and two points over all lines, behind empty lines.
    for (std::size_t n : { 1u, 2u }) {
        SCOPED_TRACE(n);
        TscanLines few(4);
        Tpoints fewFlat;
        for (std::size_t i = 0; i < n; ++i) {
            few[1 + 2 * i].push_back(flat[i]);
            fewFlat.push_back(flat[i]);
        }
        getMinimumBoundingBox(few, fromLines);
        getMinimumBoundingBox(fewFlat, fromFlat);
        testPoint3::expectPoints(fromFlat, fromLines, 0.0);
    }

    TlogRecorder log;
    Tpoints corners(2);
    // A scan-line set with no lines logs the plain EMPTY warning, and one whose three lines are
    // all empty logs ALL EMPTY. Both clear the corners.
    getMinimumBoundingBox(TscanLines(), corners);
    EXPECT_TRUE(corners.empty());
    corners.resize(2);
    getMinimumBoundingBox(TscanLines(3), corners);
    EXPECT_TRUE(corners.empty());
    EXPECT_EQ((std::vector<std::string> { "EMPTY ptVec in getMinimumBoundingBox",
                  "ALL EMPTY ptVec in getMinimumBoundingBox" }),
        testLog::texts(log, ClogDefs::LT_WARNING));
    // The centroid of nothing comes out as the origin, for both the scan-line and the flat form.
    expectPoint(Cpoint3<double>(0, 0, 0), calcCentroid(TscanLines(3)), 0.0);
    expectPoint(Cpoint3<double>(0, 0, 0), calcCentroid(Tpoints()), 0.0);
}

TEST(minBoundingBox, PrincipalAxesAreOrthonormalBySpreadAndNeedThreePoints)
{
    // Prefilled 2 × 5 with 7s; a two-point input must leave both the shape and the values
    // untouched.
    math::Cmatrix<double> axes(2, 5, 7.0);
    calcPrincipalAxes(Tpoints { { 0, 0, 0 }, { 1, 1, 1 } }, axes);
    ASSERT_EQ(2u, axes.m());
    ASSERT_EQ(5u, axes.n());
    for (double v : axes)
        EXPECT_EQ(7.0, v);

    // Spread 10 along (1, 1, 0), 3 along (0, 0, 1), 1 along (1, -1, 0).
    std::mt19937 random(3);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<CglPointC<float, unsigned char>> points;
    for (int i = 0; i < 500; ++i) {
        const double a = 10 * u(random), b = 3 * u(random), c = u(random);
        // Each point is a·(1,1,0)/√2 + c·(1,−1,0)/√2 + b·(0,0,1), so the spreads are 10, 3 and 1
        // along the three expected axes, and the rows must follow that order.
        points.emplace_back(
            float((a + c) / std::sqrt(2.0)), float((a - c) / std::sqrt(2.0)), float(b));
    }
    calcPrincipalAxes(points, axes);
    ASSERT_EQ(3u, axes.m());
    const Cpoint3<double> expected[3] = { Cpoint3<double>(1, 1, 0) / std::sqrt(2.0),
        Cpoint3<double>(0, 0, 1), Cpoint3<double>(1, -1, 0) / std::sqrt(2.0) };
    for (unsigned k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const Cpoint3<double> row(axes(k, 0), axes(k, 1), axes(k, 2));
        EXPECT_NEAR(1.0, row.length(), 1e-12);
        // fabs because an eigenvector may come out with either sign.
        EXPECT_NEAR(1.0, std::fabs(math::dot(row, expected[k])), 1e-2);
    }
}

TEST(minBoundingBox, LineExtentKeepsTheEarliestPointAndLiesOnTheLine)
{
    const math::Cline3<double> line(Cpoint3<double>(1, 1, 0), math::Cdirec3<double>(1, 0, 0));
    // Projected onto the x-line through (1,1,0), the points fall at x = 5, −2, 5, −2, 0. The
    // extremes are tied, so the earliest points (−2, 9, 9) and (5, 3, 0) give first (−2, 1, 0) and
    // last (5, 1, 0).
    const Tpoints points { { 5, 3, 0 }, { -2, 9, 9 }, { 5, -4, 1 }, { -2, 0, 0 }, { 0, 0, 0 } };
    Cpoint3<double> first, last;
    getLineExtent(points, line, first, last);
    expectPoint(Cpoint3<double>(-2, 1, 0), first, 1e-15);
    expectPoint(Cpoint3<double>(5, 1, 0), last, 1e-15);
    // Ties: two points whose projections differ but lie at the same position t along the line;
    // the earlier one gives both results.
    const math::Cline3<double> slanted(
        Cpoint3<double>(0.1, 0.2, 0.3), math::Cdirec3<double>(1, 1, 1));
    // Returns the position along the line as the dot product of the direction with the projected
    // point, together with the projected point itself.
    const auto position = [&](Cpoint3<double> p) {
        math::geometric<double>::project(slanted, p);
        return std::make_pair(math::dot<double>(slanted.direction, p), p);
    };
    bool found = false;
    // Searches for two adjacent doubles whose projections differ in x but whose dot products round
    // to the same position.
    for (int k = 1; k < 100000 && !found; ++k) {
        const Cpoint3<double> a(k * 0.001, 0, 0);
        const Cpoint3<double> b(std::nextafter(a.x, 1e9), 0, 0);
        const auto pa = position(a), pb = position(b);
        if (pa.first != pb.first || pa.second.x == pb.second.x)
            continue;
        found = true;
        for (const bool aFirst : { true, false }) {
            SCOPED_TRACE(aFirst);
            const Tpoints tied = aFirst ? Tpoints { a, b } : Tpoints { b, a };
            const Cpoint3<double> earliest = aFirst ? pa.second : pb.second;
            getLineExtent(tied, slanted, first, last);
            // Both inputs sit at the same position, so first and last both come from whichever
            // point was given first.
            EXPECT_EQ(earliest.x, first.x);
            EXPECT_EQ(earliest.x, last.x);
        }
        // Both results lie on the line.
        EXPECT_NEAR(0, math::geometric<double>::distance(slanted, first), 1e-12);
    }
    EXPECT_TRUE(found);
    Cpoint3<double> untouchedFirst(7, 7, 7), untouchedLast(8, 8, 8);
    // Empty input leaves both outputs as they were.
    getLineExtent(Tpoints(), line, untouchedFirst, untouchedLast);
    expectPoint(Cpoint3<double>(7, 7, 7), untouchedFirst, 0);
    expectPoint(Cpoint3<double>(8, 8, 8), untouchedLast, 0);
}

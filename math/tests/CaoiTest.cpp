/*
 * Tests Caoi, which rasterises one or more polygons into a pixel rectangle with a bit mask and a
 * row-ordered list of inside pixels, for float and double. Polygons are added or set, calculate()
 * builds the raster, pointIsIn() reads the mask, and pointIsExactIn() tests the polygons
 * themselves. Cprobe exposes the protected rectangle and mask, so expectConsistent can check that
 * the list, the mask and the exact test agree. The tests also check that any change to the
 * polygons drops the calculated state until calculate() runs again, that a failed calculate keeps
 * the old pixel list, and that bad indices throw CthrowMath without changing anything.
 */
#include "Caoi.h"

#include "Cimage.h"
#include "CthrowMath.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using math::Caoi;
using math::Cpoint2;
using math::Cpolygon2;
using math::CthrowMath;

namespace {

// Reads the pixel rectangle and the mask.
template <class T> struct Cprobe : Caoi<T>
{
    using Caoi<T>::Caoi;
    // Reaches the protected m_pixelRect and m_mask through inheritance; the inherited constructors
    // let a probe be built exactly like a Caoi.
    math::Crect2<int> const& pixelRect() const { return this->m_pixelRect; }
    std::vector<bool> const& mask() const { return this->m_mask; }
};

// Used wherever a test needs an image of a given size.
Cimage gray(int width, int height)
{
    return Cimage(CimgDefs::IMG_GRAY, width, height, true);
}

// Converts double coordinate pairs to T, so one vertex list serves both float and double; vertices
// keep the listed order.
template <class T> Cpolygon2<T> poly(std::initializer_list<std::pair<double, double>> list)
{
    std::vector<Cpoint2<T>> v;
    for (const auto& p : list)
        v.emplace_back(T(p.first), T(p.second));
    return Cpolygon2<T>(v);
}

// Corners go (x0, y0), (x1, y0), (x1, y1), (x0, y1), the order every rectangle case uses.
template <class T> Cpolygon2<T> square(double x0, double y0, double x1, double y1)
{
    return poly<T>({ { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } });
}

// The pixels of the rectangle [l, r] × [t, b] that pass test, row by row.
template <class F> std::vector<std::pair<int, int>> pixels(int l, int t, int r, int b, F test)
{
    std::vector<std::pair<int, int>> v;
    // Rows outer, columns inner, with both bounds inclusive; this gives the row order that Caoi's
    // point list is compared against.
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x)
            if (test(x, y))
                v.emplace_back(x, y);
    return v;
}

// Copies the calculated pixel list into pairs, so it compares directly with the output of
// pixels().
template <class T> std::vector<std::pair<int, int>> listed(Caoi<T> const& aoi)
{
    std::vector<std::pair<int, int>> v;
    for (const Cpoint2<int>& p : aoi.points())
        v.emplace_back(p.x, p.y);
    return v;
}

// Every pixel list is the mask's true bits in row order and agrees with the exact test of the
// polygons at the pixel's coordinates.
template <class T> void expectConsistent(Cprobe<T> const& aoi)
{
    const auto& r = aoi.pixelRect();
    // Inside the pixel rectangle the expected pixels are those the exact polygon test accepts; for
    // the 0..10 square that is all 121.
    const auto expected = pixels(r.left(), r.top(), r.right(), r.bottom(),
        [&](int x, int y) { return aoi.pointIsExactIn(T(x), T(y)); });
    EXPECT_EQ(expected, listed(aoi));
    // The mask test scans one pixel beyond each side of the rectangle, so every pixel just outside
    // it must also report false.
    const auto fromMask = pixels(r.left() - 1, r.top() - 1, r.right() + 1, r.bottom() + 1,
        [&](int x, int y) { return aoi.pointIsIn(x, y); });
    EXPECT_EQ(expected, fromMask);
}

template <class T> class CaoiTyped : public testing::Test
{
};
using Types = testing::Types<float, double>;
// Each TYPED_TEST below runs once with T = float and once with T = double.
TYPED_TEST_SUITE(CaoiTyped, Types);

} // namespace

TYPED_TEST(CaoiTyped, RasterisesPolygonsIntoPixels)
{
    using T = TypeParam;
    struct Tcase
    {
        const char* name;
        std::vector<Cpolygon2<T>> polys;
        std::vector<int> rect; // left, top, right, bottom
        size_t count;
    };
    // Expected counts: the square holds 11 × 11 = 121; the triangle with x + y ≤ 4 holds 5 + 4 + 3
    // + 2 + 1 = 15; the half-pixel square covers only x, y in {1, 2}, yet its rectangle widens
    // outward to 0..3; the overlapping 5 × 5 squares share the 3 × 3 block 2..4; the negative
    // square holds x in {-3, -2, -1} and y in {-2..1}, 3 × 4 = 12, inside the rectangle -4..-1 by
    // -2..2; the L keeps 4 × 2 + 2 × 2 = 12.
    const Tcase cases[] = {
        { "square", { square<T>(0, 0, 10, 10) }, { 0, 0, 10, 10 }, 121 },
        { "triangle", { poly<T>({ { 0, 0 }, { 4, 0 }, { 0, 4 } }) }, { 0, 0, 4, 4 }, 15 },
        { "half-pixel square", { square<T>(0.5, 0.5, 2.5, 2.5) }, { 0, 0, 3, 3 }, 4 },
        { "overlapping squares", { square<T>(0, 0, 4, 4), square<T>(2, 2, 6, 6) }, { 0, 0, 6, 6 },
            25 + 25 - 9 },
        { "negative coordinates", { square<T>(-3.5, -2, -1, 1.5) }, { -4, -2, -1, 2 }, 12 },
        // a non-convex L (winding test: left and bottom edges inside, right and top outside)
        { "L shape", { poly<T>({ { 0, 0 }, { 4, 0 }, { 4, 2 }, { 2, 2 }, { 2, 4 }, { 0, 4 } }) },
            { 0, 0, 4, 4 }, 12 },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        Cprobe<T> aoi;
        for (const auto& p : c.polys)
            aoi.add(p);
        // calculate() must succeed before points(), pixelRect() and mask() describe these
        // polygons.
        ASSERT_TRUE(aoi.calculate());
        EXPECT_TRUE(aoi.isCalculate());
        const auto& r = aoi.pixelRect();
        EXPECT_EQ(c.rect, (std::vector<int> { r.left(), r.top(), r.right(), r.bottom() }));
        EXPECT_EQ(c.count, aoi.points().size());
        // right and bottom are inclusive, so the mask holds (width + 1) × (height + 1) bits, one
        // per pixel of the rectangle: 121 for the 0..10 square.
        EXPECT_EQ(size_t(r.width() + 1) * size_t(r.height() + 1), aoi.mask().size());
        expectConsistent(aoi);
        // each pixel once
        const auto v = listed(aoi);
        // Overlapping polygons must not list a shared pixel twice, so a set built from the list
        // must be as large as the list.
        const std::set<std::pair<int, int>> unique(v.begin(), v.end());
        EXPECT_EQ(v.size(), unique.size());
    }
}

TYPED_TEST(CaoiTyped, SquareListsItsPixelsInRowOrder)
{
    using T = TypeParam;
    // Edges at x or y = 10 count as inside, while 11 and -1 are outside, matching the 121-pixel
    // case.
    Cprobe<T> aoi(square<T>(0, 0, 10, 10));
    ASSERT_TRUE(aoi.calculate());
    EXPECT_EQ(pixels(0, 0, 10, 10, [](int, int) { return true; }), listed(aoi));
    EXPECT_TRUE(aoi.pointIsIn(10, 10));
    EXPECT_TRUE(aoi.pointIsIn(Cpoint2<int>(0, 0)));
    EXPECT_FALSE(aoi.pointIsIn(11, 5));
    EXPECT_FALSE(aoi.pointIsIn(5, -1));
    // getBoundingRect() keeps the polygons' T coordinates rather than the pixel rectangle, and
    // each polygon entry carries its own rect.
    const math::Crect2<T> bound = aoi.getBoundingRect();
    EXPECT_EQ(T(0), bound.left());
    EXPECT_EQ(T(10), bound.bottom());
    EXPECT_EQ(T(10), aoi.getPolygons()[0].rect.right());

    // Corners at 0.5 and 2.5 admit only pixels 1 and 2 in each direction, listed row by row.
    Cprobe<T> half(square<T>(0.5, 0.5, 2.5, 2.5));
    ASSERT_TRUE(half.calculate());
    EXPECT_EQ((std::vector<std::pair<int, int>> { { 1, 1 }, { 2, 1 }, { 1, 2 }, { 2, 2 } }),
        listed(half));
    EXPECT_TRUE(half.pointIsIn(1, 1));
    EXPECT_FALSE(half.pointIsIn(0, 1));
}

TYPED_TEST(CaoiTyped, SetReplacesThePolygons)
{
    using T = TypeParam;
    // A bare list of four corners; set() must turn it into one polygon that rasterises like the
    // explicit square.
    math::CpntN2<T> corners;
    corners.points() = { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
    Caoi<T> aoi(square<T>(20, 20, 30, 30));
    aoi.add(square<T>(40, 40, 50, 50));
    // Replaces both earlier squares, so exactly one polygon remains, with its flag set.
    aoi.set(corners);
    EXPECT_EQ(1u, aoi.nPolygons());
    EXPECT_TRUE(aoi.getPolygons()[0].flag);
    ASSERT_TRUE(aoi.calculate());
    Caoi<T> direct(square<T>(0, 0, 10, 10));
    ASSERT_TRUE(direct.calculate());
    EXPECT_EQ(listed(direct), listed(aoi));
}

TYPED_TEST(CaoiTyped, FramesAnImage)
{
    using T = TypeParam;
    Caoi<T> aoi;
    // setStd frames the image with corners at 0 and width - 1, height - 1, so a 640 × 480 image
    // gives 639 and 479.
    aoi.setStd(gray(640, 480));
    ASSERT_EQ(1u, aoi.nPolygons());
    EXPECT_EQ((std::vector<Cpoint2<T>> { { 0, 0 }, { 639, 0 }, { 639, 479 }, { 0, 479 } }),
        aoi.getPolygon(0).points());
    EXPECT_FALSE(aoi.isInImg(gray(640, 480))); // not calculated yet
    ASSERT_TRUE(aoi.calculate());
    // 640 × 480 = 307200 pixels, the whole image.
    EXPECT_EQ(307200u, aoi.points().size());
    EXPECT_TRUE(aoi.isInImg(gray(640, 480)));
    // Only an image of the framed size passes: one column fewer fails, and so does an RGB image
    // one row short.
    EXPECT_FALSE(aoi.isInImg(gray(639, 480)));
    EXPECT_FALSE(aoi.isInImg(Cimage(CimgDefs::IMG_RGB, 640, 479, true)));

    // An empty image leaves no polygon, so calculate() fails and the Aoi is invalid.
    aoi.setStd(Cimage());
    EXPECT_EQ(0u, aoi.nPolygons());
    EXPECT_FALSE(aoi.calculate());
    EXPECT_FALSE(aoi.isValid());
}

TYPED_TEST(CaoiTyped, RefusesUnusablePolygonsAndKeepsTheOldRaster)
{
    using T = TypeParam;
    struct Tcase
    {
        const char* name;
        std::vector<Cpolygon2<T>> extra;
    };
    // A vertex at 1e12 leaves the int range: no pixel rectangle, and no allocation for it.
    const Tcase cases[] = {
        { "two vertices", { poly<T>({ { 0, 0 }, { 1, 1 } }) } },
        { "no vertices", { Cpolygon2<T>() } },
        { "vertex at 1e12", { poly<T>({ { 0, 0 }, { 1e12, 0 }, { 0, 5 } }) } },
        { "vertex at -3e9", { poly<T>({ { -3e9, 0 }, { 1, 0 }, { 0, 5 } }) } },
        { "infinite vertex", { poly<T>({ { 0, 0 }, { 1e39 * 1e300, 0 }, { 0, 5 } }) } },
    };
    // Each case is fewer than three vertices, or a vertex outside int: -3e9 lies below
    // -2147483648, and 1e39 * 1e300 overflows double to infinity before the cast to T.
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a calculated 0..3 square of 4 × 4 = 16 pixels, then adds an
        // unusable polygon.
        Cprobe<T> aoi(square<T>(0, 0, 3, 3));
        ASSERT_TRUE(aoi.calculate());
        for (const auto& p : c.extra)
            aoi.add(p);
        // The failed calculate clears the calculated flag, so the mask test answers false, while
        // the pixel list, the pixel rectangle and the bounding rectangle stay as the square left
        // them.
        EXPECT_FALSE(aoi.calculate());
        EXPECT_FALSE(aoi.isCalculate());
        EXPECT_FALSE(aoi.pointIsIn(1, 1));
        EXPECT_EQ(16u, aoi.points().size());
        EXPECT_EQ(3, aoi.pixelRect().right());
        EXPECT_EQ(T(3), aoi.getBoundingRect().right());
    }
    // A Caoi with no polygons cannot be calculated and lists no pixels.
    Caoi<T> empty;
    EXPECT_FALSE(empty.calculate());
    EXPECT_FALSE(empty.pointIsIn(0, 0));
    EXPECT_TRUE(empty.points().empty());
}

TYPED_TEST(CaoiTyped, ChangesMakeThePixelTestFalseUntilRecalculated)
{
    using T = TypeParam;
    Caoi<T> aoi(square<T>(0, 0, 4, 4));
    ASSERT_TRUE(aoi.calculate());
    ASSERT_TRUE(aoi.pointIsIn(2, 2));
    // Appending (8, 2) to the square makes it reach x = 8 for the exact test at once.
    aoi.add(T(8), T(2), 0u);
    // Changing a polygon's vertices resets its type to eUnknown.
    EXPECT_EQ(Cpolygon2<T>::eUnknown, aoi.getPolygon(0).type());
    // The mask test answers false over the whole area, even inside the old square, until
    // calculate() runs again.
    for (int y = -1; y <= 5; ++y)
        for (int x = -1; x <= 9; ++x)
            EXPECT_FALSE(aoi.pointIsIn(x, y)) << x << ", " << y;
    EXPECT_TRUE(aoi.pointIsExactIn(T(6), T(2)));
    // isInImg also needs a calculated raster.
    EXPECT_FALSE(aoi.isInImg(gray(100, 100)));
    ASSERT_TRUE(aoi.calculate());
    EXPECT_TRUE(aoi.pointIsIn(6, 2));

    struct Tstep
    {
        const char* name;
        void (*change)(Caoi<T>&);
    };
    // Each step is one kind of change, and every one must drop the calculated state; removing (4,
    // 4) by value succeeds because it is a corner of the square.
    const Tstep steps[] = {
        { "add polygon", [](Caoi<T>& a) { a.add(square<T>(10, 10, 11, 11)); } },
        { "add vertex", [](Caoi<T>& a) { a.add(Cpoint2<T>(1, 1), 1u); } },
        { "remove polygon", [](Caoi<T>& a) { a.removePoly(0); } },
        { "remove vertex", [](Caoi<T>& a) { a.removePoint(0, 0); } },
        { "remove equal vertex",
            [](Caoi<T>& a) { EXPECT_TRUE(a.removePoint(0, Cpoint2<T>(4, 4))); } },
        { "clear", [](Caoi<T>& a) { a.clear(); } },
    };
    for (const Tstep& s : steps) {
        SCOPED_TRACE(s.name);
        Caoi<T> a(square<T>(0, 0, 4, 4));
        ASSERT_TRUE(a.calculate());
        s.change(a);
        EXPECT_FALSE(a.isCalculate());
        EXPECT_FALSE(a.pointIsIn(2, 2));
    }

    Caoi<T> a(square<T>(0, 0, 4, 4));
    ASSERT_TRUE(a.calculate());
    // A removal by value that finds no equal vertex returns false and leaves the raster
    // calculated.
    EXPECT_FALSE(a.removePoint(0, Cpoint2<T>(7, 7)));
    EXPECT_TRUE(a.isCalculate());
}

TYPED_TEST(CaoiTyped, AddStartsPolygonsByIndex)
{
    using T = TypeParam;
    Caoi<T> aoi;
    // Index 0 on an empty Aoi starts polygon 0, and later calls with the same index append
    // vertices to it.
    aoi.add(T(0), T(0), 0u);
    aoi.add(T(3), T(0), 0u);
    aoi.add(Cpoint2<T>(0, 3), 0u);
    // Index 1, one past the last polygon, starts a new polygon holding a single vertex.
    aoi.add(T(5), T(5), 1u);
    ASSERT_EQ(2u, aoi.nPolygons());
    EXPECT_EQ(3u, aoi.getPolygon(0).size());
    EXPECT_EQ(1u, aoi.getPolygon(1).size());
    // One polygon with a single vertex makes the whole Aoi invalid; removing that polygon restores
    // validity.
    EXPECT_FALSE(aoi.isValid());
    aoi.removePoly(1);
    EXPECT_TRUE(aoi.isValid());
}

TYPED_TEST(CaoiTyped, IndexErrorsNameTheIndexAndTheBounds)
{
    using T = TypeParam;
    struct Tcase
    {
        const char* name;
        void (*call)(Caoi<T>&);
        int id;
        std::vector<std::string> params;
        std::string text;
    };
    // Parameters are the bad index, then min, then max; the message text is checked only where a
    // case gives one.
    const Tcase cases[] = {
        { "add beyond the next polygon", [](Caoi<T>& a) { a.add(T(1), T(1), 2u); }, 33,
            { "2", "0", "0" }, "Polygonindex 2 des Aoi ungueltig. (min: 0, max: 0)" },
        { "vertex index past the end", [](Caoi<T>& a) { a.removePoint(0, 7); }, 34,
            { "7", "0", "3" }, "Punktindex 7 des Polygons ungueltig. (min: 0, max: 3)" },
        { "negative vertex index", [](Caoi<T>& a) { a.removePoint(0, -1); }, 34, { "-1", "0", "3" },
            "" },
        { "negative polygon index", [](Caoi<T>& a) { a.removePoly(-1); }, 33, { "-1", "0", "0" },
            "" },
        { "polygon index of a vertex", [](Caoi<T>& a) { a.removePoint(1, 0); }, 33,
            { "1", "0", "0" }, "" },
        { "polygon index of a point", [](Caoi<T>& a) { a.removePoint(3, Cpoint2<T>(0, 0)); }, 33,
            { "3", "0", "0" }, "" },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        // Crect2(0, 0, 2, 2) gives one polygon of four vertices, so valid vertex indices are 0..3
        // and the only valid polygon index is 0.
        Caoi<T> aoi(math::Cpolygon2<T>(math::Crect2<T>(0, 0, 2, 2)));
        ASSERT_TRUE(aoi.calculate());
        try {
            c.call(aoi);
            // Reached only if the call returned without throwing.
            ADD_FAILURE() << "nothing thrown";
        } catch (const CthrowMath& ex) {
            EXPECT_EQ(c.id, ex.getError());
            EXPECT_EQ(c.params, ex.getParameter());
            if (!c.text.empty()) {
                EXPECT_EQ(c.text, std::string(ex.what()));
            }
        }
        // nothing changed
        EXPECT_EQ(1u, aoi.nPolygons());
        EXPECT_EQ(4u, aoi.getPolygon(0).size());
        EXPECT_TRUE(aoi.isCalculate());
    }

    // An Aoi with no polygons also rejects index 0, and its exact message, bounds included, is
    // pinned.
    Caoi<T> empty;
    try {
        empty.removePoly(0);
        ADD_FAILURE() << "nothing thrown";
    } catch (const CthrowMath& ex) {
        EXPECT_EQ(33, ex.getError());
        EXPECT_EQ(
            "Polygonindex 0 des Aoi ungueltig. (min: 0, max: 4294967295)", std::string(ex.what()));
    }
}

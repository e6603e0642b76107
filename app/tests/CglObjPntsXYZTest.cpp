/*
 * Tests the data side of point-cloud objects without drawing. This covers the drawStep rule,
 * setPoints taking over the caller's vector, and colour and selection bookkeeping through a Tview
 * helper that selects by window x ranges. It also covers deletion of selected points, and the box,
 * centre and info text with non-finite or huge coordinates. A final test checks that parallel
 * clear and reverse leave the mask and count consistent. Unselected points show the object colour,
 * (0, 0, 255) unless set; selected points show (255, 0, 0).
 */
#include "CglObjPntsXYZ.h"

#include "Carray.h"
#include "CglObjPntsXYZC.h"
#include "Cpolygon2.h"
#include "testLogRecorder.h"
#include "testSelectionView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <omp.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using P3f = math::Cpoint3<float>;
using PCf = CglPointC<float, unsigned char>;
using PCd = CglPointC<double, unsigned char>;

bool sameColor(const Trgb& c, int r, int g, int b)
{
    return c.r == r && c.g == g && c.b == b;
}

// Counts the log entries that are warning messages at level 300 with exactly this text.
std::size_t warnings(const TlogRecorder& log, const std::string& text)
{
    std::size_t n = 0;
    for (const auto& e : log.entries)
        n += e.code == ClogDefs::LN_MESSAGE && e.type == ClogDefs::LT_WARNING && e.level == 300
            && e.text == text;
    return n;
}

// n points along x at window x 5, 15, 25, ... (point i at ((i + 0.5) · 10 / 50 − 1, 0, −1)).
template <class T> std::vector<T> row(std::size_t n)
{
    std::vector<T> v;
    for (std::size_t i = 0; i < n; ++i) {
        T p;
        // Point i sits at x = (i + 0.5) · 0.2 - 1, so point 0 is at -0.9 and point 3 at -0.3,
        // window x 5 and 35.
        p.x = static_cast<decltype(p.x)>((i + 0.5) * 0.2 - 1);
        p.y = 0;
        p.z = -1;
        v.push_back(p);
    }
    return v;
}

// Point i gets colour (10 + i, 20 + i, 30 + i), so r - 10 recovers its original index after
// reordering.
std::vector<PCf> colouredRow(std::size_t n)
{
    std::vector<PCf> v;
    for (std::size_t i = 0; i < n; ++i)
        v.emplace_back(static_cast<float>((i + 0.5) * 0.2 - 1), 0.f, -1.f,
            static_cast<unsigned char>(10 + i), static_cast<unsigned char>(20 + i),
            static_cast<unsigned char>(30 + i));
    return v;
}

} // namespace

TEST(CglObjPntsXYZ, DrawStepThinsOnlyAboveFiveMillionPoints)
{
    const struct
    {
        std::size_t n;
        int step;
    } cases[] = { { 0, 1 }, { 1, 1 }, { 5000000, 1 }, { 5000001, 1 }, { 7000000, 1 },
        { 10000000, 2 }, { 14999999, 2 }, { 15000000, 3 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(CglObjPntsXYZ<P3f>::drawStepFor(c.n), c.step);
    }
}

TEST(CglObjPntsXYZ, ConstructsAsAnEmptyPointObject)
{
    CglObjPntsXYZC<PCf> o;
    EXPECT_EQ(o.getName(), "CglPntObject");
    EXPECT_EQ(o.kind, CglObjectBase::OBJ_POINTS);
    EXPECT_EQ(o.drawStep, 1);
    EXPECT_EQ(o.pointSize, 2.0f);
    o.setPointSize(5);
    EXPECT_EQ(o.pointSize, 5.0f);
    EXPECT_TRUE(o.points.empty());
}

TEST(CglObjPntsXYZ, SetPointsTakesTheVectorAndColoursThePoints)
{
    const unsigned char rgb[3] = { 1, 2, 3 };
    CglObjPntsXYZ<P3f> plain;
    plain.setColor(rgb);
    auto source = row<P3f>(4);
    plain.setPoints(source);
    // The source is left empty, and colors and selectionMask get one entry per point.
    EXPECT_TRUE(source.empty());
    ASSERT_EQ(plain.points.size(), 4u);
    ASSERT_EQ(plain.colors.size(), 4u);
    EXPECT_EQ(plain.selectionMask, std::vector<bool>(4, false));
    for (const Trgb& c : plain.colors)
        EXPECT_TRUE(sameColor(c, 1, 2, 3));

    CglObjPntsXYZC<PCf> coloured;
    coloured.setColor(rgb);
    auto csource = colouredRow(3);
    coloured.setPoints(csource);
    EXPECT_TRUE(csource.empty());
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(sameColor(coloured.colors[i], 10 + i, 20 + i, 30 + i));
}

TEST(CglObjPntsXYZ, ReverseSelectionSwapsHighlightAndObjectColour)
{
    Tview view;
    CglObjPntsXYZ<P3f> o;
    auto pts = row<P3f>(10);
    o.setPoints(pts);
    view.select(o, 30, 40); // point 3 at x 35
    view.select(o, 70, 80); // point 7 at x 75
    EXPECT_EQ(o.selectedCount, 2u);
    o.reverseSelection();
    EXPECT_EQ(o.selectedCount, 8u);
    for (std::size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // Reversal unselects points 3 and 7, which return to the object colour, and highlights the
        // other eight.
        EXPECT_EQ(o.selectionMask[i], i != 3 && i != 7);
        if (i == 3 || i == 7)
            EXPECT_TRUE(sameColor(o.colors[i], 0, 0, 255));
        else
            EXPECT_TRUE(sameColor(o.colors[i], 255, 0, 0));
    }
}

TEST(CglObjPntsXYZ, DeleteSelectionMovesBackPointsForwardWithTheirColours)
{
    Tview view;
    CglObjPntsXYZC<PCf> o;
    auto pts = colouredRow(5);
    o.setPoints(pts);
    view.select(o, 10, 20); // P1
    EXPECT_EQ(o.selectedCount, 1u);
    o.deleteSelection();
    ASSERT_EQ(o.points.size(), 4u);
    // Deleting P1 moves the last point, P4, into its slot, so the order becomes 0, 4, 2, 3.
    const int order[4] = { 0, 4, 2, 3 };
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(o.points[k].r, 10 + order[k]);
        EXPECT_TRUE(sameColor(o.colors[k], 10 + order[k], 20 + order[k], 30 + order[k]));
    }
    EXPECT_EQ(o.selectionMask, std::vector<bool>(4, false));
    EXPECT_EQ(o.selectedCount, 0u);
    // The info text is recomputed after deletion and reports the new count.
    EXPECT_EQ(o.getInfo().substr(0, 10), "points: 4\n");
}

TEST(CglObjPntsXYZ, DeleteSelectionTableAgainstAStableReference)
{
    // Which points survive: exactly the unselected ones, each with its own colour.
    const std::vector<std::vector<int>> selections { {}, { 0 }, { 4 }, { 0, 1, 2 }, { 2, 3, 4 },
        { 0, 2, 4 }, { 1, 3 } };
    for (const auto& sel : selections) {
        SCOPED_TRACE(testing::Message() << sel.size());
        Tview view;
        CglObjPntsXYZC<PCf> o;
        auto pts = colouredRow(5);
        o.setPoints(pts);
        for (int s : sel)
            view.select(o, s * 10.f, s * 10.f + 10.f);
        o.deleteSelection();
        std::vector<int> kept;
        for (std::size_t k = 0; k < o.points.size(); ++k) {
            kept.push_back(o.points[k].r - 10);
            // Each colour must stay with its point through the moves.
            EXPECT_EQ(o.colors[k].r, o.points[k].r);
        }
        // Sorting is needed because deletion reorders the survivors.
        std::sort(kept.begin(), kept.end());
        std::vector<int> expected;
        for (int i = 0; i < 5; ++i)
            if (std::find(sel.begin(), sel.end(), i) == sel.end())
                expected.push_back(i);
        EXPECT_EQ(kept, expected);
    }
}

TEST(CglObjPntsXYZ, DeletingEveryPointLeavesAnEmptyCloudAndWarns)
{
    TlogRecorder log;
    Tview view;
    CglObjPntsXYZ<P3f> o;
    auto pts = row<P3f>(3);
    o.setPoints(pts);
    view.select(o, 0, 100);
    EXPECT_EQ(o.selectedCount, 3u);
    o.deleteSelection();
    EXPECT_TRUE(o.points.empty());
    EXPECT_TRUE(o.colors.empty());
    EXPECT_TRUE(o.selectionMask.empty());
    EXPECT_EQ(o.selectedCount, 0u);
    // Emptying the cloud warns once from calcObjParam; deleting again from an empty cloud adds no
    // warning.
    EXPECT_EQ(warnings(log, "EMPTY CglPntObject::calcObjParam()"), 1u);
    o.deleteSelection(); // an empty cloud stays untouched
    EXPECT_EQ(warnings(log, "EMPTY CglPntObject::calcObjParam()"), 1u);
}

TEST(CglObjPntsXYZ, DeleteSelectionFirstGivesEveryPointAColour)
{
    Tview view;
    CglObjPntsXYZ<P3f> o;
    auto pts = row<P3f>(4);
    o.setPoints(pts);
    // One colour is given for four points, and setColors empties the source.
    std::vector<Trgb> given { { 9, 9, 9 } }; // shorter than the cloud
    o.setColors(given);
    EXPECT_TRUE(given.empty());
    view.select(o, 0, 10); // P0; recolours all
    o.selectionMask.assign(4, false);
    // Two colours for four points: P2 and P3 have none until deleteSelection pads the list.
    std::vector<Trgb> again { { 1, 1, 1 }, { 2, 2, 2 } };
    o.setColors(again);
    o.selectionMask[0] = true;
    o.deleteSelection();
    ASSERT_EQ(o.colors.size(), 3u);
    // After padding, P3 carries the object colour into P0's slot, P1 keeps (2, 2, 2) and P2 has
    // the padded blue.
    EXPECT_TRUE(sameColor(o.colors[0], 0, 0, 255)); // P3 took P0's place, with the added colour
    EXPECT_TRUE(sameColor(o.colors[1], 2, 2, 2));
    EXPECT_TRUE(sameColor(o.colors[2], 0, 0, 255));
}

TEST(CglObjPntsXYZ, GetSelectedPointsReturnsDoublesInIndexOrder)
{
    Tview view;
    CglObjPntsXYZC<PCf> o;
    auto pts = colouredRow(6);
    o.setPoints(pts);
    view.select(o, 40, 60);
    view.select(o, 10, 20);
    // The single preset entry is gone afterwards: the output is replaced, not appended to.
    std::vector<math::Cpoint3<double>> out { math::Cpoint3<double>(7, 7, 7) };
    o.getSelectedPoints(out);
    ASSERT_EQ(out.size(), 3u);
    // The expected values are rounded through float because the source coordinates are float; the
    // output is in index order 1, 4, 5 although 4 and 5 were selected first.
    EXPECT_DOUBLE_EQ(out[0].x, static_cast<float>(1.5 * 0.2 - 1));
    EXPECT_DOUBLE_EQ(out[1].x, static_cast<float>(4.5 * 0.2 - 1));
    EXPECT_DOUBLE_EQ(out[2].x, static_cast<float>(5.5 * 0.2 - 1));
    EXPECT_DOUBLE_EQ(out[2].z, -1.0);
}

TEST(CglObjPntsXYZ, ClearSelectionReplacesGivenColoursByTheObjectColour)
{
    Tview view;
    CglObjPntsXYZ<P3f> o;
    auto pts = row<P3f>(3);
    o.setPoints(pts);
    view.select(o, 0, 20);
    EXPECT_EQ(o.selectedCount, 2u);
    std::vector<Trgb> given(3, Trgb { 7, 8, 9 });
    o.setColors(given);
    EXPECT_TRUE(sameColor(o.colors[2], 7, 8, 9));
    // Clearing also drops the colours given by setColors, in favour of the object colour.
    o.clearSelection();
    EXPECT_EQ(o.selectedCount, 0u);
    EXPECT_EQ(o.selectionMask, std::vector<bool>(3, false));
    for (const Trgb& c : o.colors)
        EXPECT_TRUE(sameColor(c, 0, 0, 255));
}

TEST(CglObjPntsXYZ, EqualPointsGiveZeroExtentsAndTheirInfoText)
{
    CglObjPntsXYZ<math::Cpoint3<double>> o;
    std::vector<math::Cpoint3<double>> pts(3, math::Cpoint3<double>(1, 2, 3));
    o.setPoints(pts);
    // Equal points give zero extents, and all eight box corners coincide with the point.
    EXPECT_EQ(o.getInfo(), "points: 3\ndx: 0.000000\ndy: 0.000000\ndz: 0.000000");
    for (const auto& c : o.boxCorners) {
        EXPECT_EQ(c.x, 1);
        EXPECT_EQ(c.y, 2);
        EXPECT_EQ(c.z, 3);
    }
    EXPECT_EQ(o.center.x, 1);
    EXPECT_EQ(o.orientedBox.size(), 8u);
}

TEST(CglObjPntsXYZ, CalcObjParamComputesBoxCentreAndInfo)
{
    CglObjPntsXYZ<PCd> o;
    // The centre is the mean of the points: x = (0 + 4 + 4 + 0) / 4 = 2 and z = 1 / 4 = 0.25, not
    // the box midpoint 0.5.
    std::vector<PCd> pts { PCd(0, 0, 0), PCd(4, 0, 0), PCd(4, 2, 0), PCd(0, 2, 1) };
    o.setPoints(pts);
    EXPECT_EQ(o.minPoint.x, 0);
    EXPECT_EQ(o.maxPoint.x, 4);
    EXPECT_EQ(o.maxPoint.y, 2);
    EXPECT_EQ(o.maxPoint.z, 1);
    EXPECT_DOUBLE_EQ(o.center.x, 2);
    EXPECT_DOUBLE_EQ(o.center.z, 0.25);
    EXPECT_EQ(o.boxCorners[6].x, 4);
    EXPECT_EQ(o.boxCorners[6].z, 1);
    EXPECT_EQ(o.getInfo(), "points: 4\ndx: 4.000000\ndy: 2.000000\ndz: 1.000000");
    EXPECT_EQ(o.orientedBox.size(), 8u);

    // Huge extents still give the whole text.
    std::vector<PCd> wide { PCd(-1e300, 0, 0), PCd(1e300, 0, 0) };
    o.setPoints(wide);
    // An extent of 2e300 printed with %f has 301 digits plus the 7 characters ".000000".
    EXPECT_EQ(o.getInfo().size(),
        std::string("points: 2\ndx: ").size() + 301 + 7
            + std::string("\ndy: 0.000000\ndz: 0.000000").size());
}

// A NaN first point made the whole box NaN, an infinite one made it infinite: both spoilt the
// scene's extents. Only points whose three coordinates are finite make the box; a cloud without
// one has the invalid (NaN) box, which the scene leaves out.
TEST(CglObjPntsXYZ, NonFinitePointsStayOutOfTheBox)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    CglObjPntsXYZ<PCd> o;
    std::vector<PCd> pts { PCd(nan, 0, 0), PCd(1, 2, 3), PCd(0, inf, 0), PCd(-1, 0, 5),
        PCd(7, 7, -inf) };
    o.setPoints(pts);
    // Only (1, 2, 3) and (-1, 0, 5) are fully finite, giving min (-1, 0, 3) and max (1, 2, 5).
    EXPECT_EQ(o.minPoint, math::Cpoint3<double>(-1, 0, 3));
    EXPECT_EQ(o.maxPoint, math::Cpoint3<double>(1, 2, 5));
    EXPECT_EQ(o.boxCorners[2], math::Cpoint3<double>(1, 2, 5));

    std::vector<PCd> none { PCd(nan, nan, nan), PCd(inf, 0, 0) };
    o.setPoints(none);
    // Without a fully finite point, the box stays NaN.
    EXPECT_TRUE(std::isnan(o.minPoint.x));
    EXPECT_TRUE(std::isnan(o.maxPoint.z));
}

// A float cloud read from values near 1e308 (infinite in float) showed the extents "nan", and
// one whose x reached ±1e308 showed 0 for every axis, the points with an infinite x being left
// out. Each extent is now the cloud's own, "inf" where it overflows; the box stays finite.
TEST(CglObjPntsXYZ, InfoShowsEveryExtentAndInfWhereItOverflows)
{
    const float finf = std::numeric_limits<float>::infinity(); // a float read from 1e308
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto info = [](auto points) {
        CglObjPntsXYZ<typename decltype(points)::value_type> o;
        o.setPoints(points);
        return o.getInfo();
    };
    const std::string huge = std::to_string(1e308 - 0.9e308); // the C locale's "%lf"
    struct Tcase
    {
        const char* name;
        std::string info;
        std::string expected;
    };
    // Each extent ignores NaN values on its own axis: in the NaN case x spans 1 to 4 (3), y 0 to 2
    // (2) and z 0 to 5 (5). An axis with no number shows nan, and 1e308 - (-1e308) overflows to
    // inf.
    const Tcase cases[] = {
        { "float, all beyond its range",
            info(std::vector<P3f> { { finf, finf, finf }, { finf, finf, finf } }),
            "points: 2\ndx: inf\ndy: inf\ndz: inf" },
        { "float, x at both ends beyond its range",
            info(std::vector<PCf> {
                PCf(finf, 1, 1, 0, 0, 0), PCf(-finf, 2, 2, 0, 0, 0), PCf(0, 1.5f, 1, 0, 0, 0) }),
            "points: 3\ndx: inf\ndy: 1.000000\ndz: 1.000000" },
        { "double near the largest",
            info(std::vector<math::Cpoint3<double>> {
                { 1e308, 1e308, 1e308 }, { 0.9e308, 0.9e308, 0.9e308 } }),
            "points: 2\ndx: " + huge + "\ndy: " + huge + "\ndz: " + huge },
        { "double from -1e308 to 1e308",
            info(std::vector<PCd> { PCd(1e308, 1, 1), PCd(-1e308, 2, 2) }),
            "points: 2\ndx: inf\ndy: 1.000000\ndz: 1.000000" },
        { "NaN coordinates left out",
            info(std::vector<PCd> { PCd(nan, 0, 0), PCd(1, 2, 3), PCd(4, nan, 5) }),
            "points: 3\ndx: 3.000000\ndy: 2.000000\ndz: 5.000000" },
        { "an axis without a number", info(std::vector<PCd> { PCd(nan, 0, 0), PCd(nan, 1, 2) }),
            "points: 2\ndx: nan\ndy: 1.000000\ndz: 2.000000" },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.info, c.expected);
    }

    // The box still holds only the points whose coordinates are all finite.
    CglObjPntsXYZ<PCf> o;
    std::vector<PCf> pts { PCf(finf, 1, 1, 0, 0, 0), PCf(0, 1.5f, 1, 0, 0, 0) };
    o.setPoints(pts);
    EXPECT_EQ(o.minPoint, math::Cpoint3<double>(0, 1.5, 1));
    EXPECT_EQ(o.maxPoint, math::Cpoint3<double>(0, 1.5, 1));
}

TEST(CglObjPntsXYZ, EmptyCloudWarnsAndKeepsItsDerivedData)
{
    TlogRecorder log;
    CglObjPntsXYZ<P3f> o;
    // Calling calcObjParam on an empty object warns and leaves the info text and the NaN box as
    // they were.
    o.calcObjParam();
    EXPECT_EQ(warnings(log, "EMPTY CglPntObject::calcObjParam()"), 1u);
    EXPECT_EQ(o.getInfo(), "no object info");
    EXPECT_TRUE(std::isnan(o.minPoint.x));
}

TEST(CglObjPntsXYZ, AddedColourEntriesGetTheUnselectedColourAtOnce)
{
    const unsigned char rgb[3] = { 5, 6, 7 };
    CglObjPntsXYZ<P3f> plain;
    plain.setColor(rgb);
    // Points written directly get their colour entries at the next calcObjParam: the object colour
    // for plain points, and the point's own colour (11, 21, 31 for point 1) for coloured ones.
    plain.points = row<P3f>(3); // a driver writes the points directly
    plain.calcObjParam();
    ASSERT_EQ(plain.colors.size(), 3u);
    EXPECT_TRUE(sameColor(plain.colors[2], 5, 6, 7));

    CglObjPntsXYZC<PCf> coloured;
    coloured.points = colouredRow(2);
    coloured.calcObjParam();
    EXPECT_TRUE(sameColor(coloured.colors[1], 11, 21, 31));
}

TEST(CglObjPntsXYZ, SelectedCountFollowsEveryOperation)
{
    Tview view;
    CglObjPntsXYZ<P3f> o;
    auto pts = row<P3f>(10);
    o.setPoints(pts);
    EXPECT_EQ(o.selectedCount, 0u);
    // [0, 50] selects points 0 to 4; deselecting [20, 30] drops point 2 (4 left), reversal gives
    // 6, and deletion leaves 4 points with none selected.
    view.select(o, 0, 50);
    EXPECT_EQ(o.selectedCount, 5u);
    view.select(o, 20, 30, false);
    EXPECT_EQ(o.selectedCount, 4u);
    o.reverseSelection();
    EXPECT_EQ(o.selectedCount, 6u);
    o.deleteSelection();
    EXPECT_EQ(o.selectedCount, 0u);
    EXPECT_EQ(o.points.size(), 4u);
    view.select(o, 0, 100);
    EXPECT_EQ(o.selectedCount, 4u);
    o.clearSelection();
    EXPECT_EQ(o.selectedCount, 0u);
    view.select(o, 0, 100);
    auto fresh = row<P3f>(2);
    o.setPoints(fresh);
    EXPECT_EQ(o.selectedCount, 0u);
}

TEST(CglObjPntsXYZ, ParallelClearAndReverseLeaveNoBitBehind)
{
    // The current dynamic setting is saved, then eight fixed threads make the parallel loops split
    // the mask. For n = 1001, the 501 even indices are selected, so reversal must leave 1001 / 2 =
    // 500.
    const bool dynamic = omp_get_dynamic();
    omp_set_dynamic(0);
    omp_set_num_threads(8);
    for (std::size_t n : { 1000u, 1001u }) {
        SCOPED_TRACE(n);
        CglObjPntsXYZ<P3f> o;
        auto pts = row<P3f>(n);
        o.setPoints(pts);
        for (std::size_t i = 0; i < n; i += 2)
            o.selectionMask[i] = true;
        o.reverseSelection();
        EXPECT_EQ(o.selectedCount, n / 2);
        o.clearSelection();
        EXPECT_EQ(std::count(o.selectionMask.begin(), o.selectionMask.end(), true), 0);
        EXPECT_EQ(o.selectedCount, 0u);
        for (const Trgb& c : o.colors)
            ASSERT_TRUE(sameColor(c, 0, 0, 255));
    }
    // Resets the thread count and dynamic setting so later tests run under normal OpenMP settings.
    omp_set_num_threads(omp_get_num_procs());
    omp_set_dynamic(dynamic);
}

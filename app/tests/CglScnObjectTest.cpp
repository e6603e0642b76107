/*
 * Tests CglScnObject without drawing. After updateScanData the object holds per-line masks and
 * colours parallel to its scan lines, plus extents, an info string and a selected count that each
 * selection operation keeps in step with the masks. Point i of a line sits at window x 5 + 10 i,
 * so a Tview selection range in window pixels picks chosen points. Before the first updateScanData
 * every operation is expected to leave the object untouched, and lines changed afterwards are
 * fitted by the next operation.
 */
#include "CglScnObject.h"

#include "Carray.h"
#include "Cpolygon2.h"
#include "testLogRecorder.h"
#include "testSelectionView.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Tpoint = math::Cpoint3<double>;
using Tline = scan::CscanData::Tline;

const unsigned char kOwn[3] = { 10, 20, 30 };

// Point i of a line at window x 5 + 10 i; y tells the lines apart.
Tpoint at(int i, double y = 0)
{
    // For example, i = 1 gives x = -0.7, which is window x 15, so the range 12..18 takes P1 alone.
    return Tpoint((i + 0.5) * 0.2 - 1, y, -1);
}

Tline lineOf(int n, double y = 0)
{
    Tline line;
    for (int i = 0; i < n; ++i)
        line.push_back(at(i, y));
    return line;
}

// An object whose scan data holds `lines`, in the colour kOwn, after `updateScanData`.
void fill(CglScnObject& o, const scan::CscanData::Tlines& lines)
{
    o.setColor(kOwn);
    o.scanData.scnVecData() = lines;
    o.updateScanData();
}

Trgb own()
{
    return Trgb { kOwn[0], kOwn[1], kOwn[2] };
}

Trgb highlight(const CglScnObject& o)
{
    return Trgb { o.highlightColor[0], o.highlightColor[1], o.highlightColor[2] };
}

bool sameColour(const Trgb& a, const Trgb& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

int warnings(const TlogRecorder& log, const std::string& text)
{
    int n = 0;
    for (const auto& e : log.entries)
        n += e.code == ClogDefs::LN_MESSAGE && e.type == ClogDefs::LT_WARNING && e.level == 300
            && e.text == text;
    return n;
}

} // namespace

TEST(CglScnObject, NewObjectIsEmptyScanData)
{
    CglScnObject o;
    EXPECT_EQ("CglScnObject", o.name);
    EXPECT_EQ(CglObjectBase::OBJ_SCAN, o.kind);
    EXPECT_EQ(nullptr, o.lines);
    EXPECT_TRUE(o.scanData.scnVecData().empty());
}

TEST(CglScnObject, ExtentsAndInfoCoverAllLines)
{
    CglScnObject o;
    fill(o,
        { { Tpoint(1, 2, 3), Tpoint(-1, 5, 0) }, {},
            { Tpoint(4, -2, 1), Tpoint(0, 0, 7), Tpoint(2, 2, 2) } });
    EXPECT_EQ("points: 5", o.info);
    EXPECT_EQ(Tpoint(-1, -2, 0), o.minPoint);
    EXPECT_EQ(Tpoint(4, 5, 7), o.maxPoint);
    // The centre is the mean of the five points, not the middle of the box: x = (1 - 1 + 4 + 0 +
    // 2) / 5 = 6/5, whereas the box middle would be 1.5.
    EXPECT_DOUBLE_EQ(6.0 / 5, o.center.x);
    EXPECT_DOUBLE_EQ(7.0 / 5, o.center.y);
    EXPECT_EQ(8u, o.orientedBox.size());
    EXPECT_EQ(Tpoint(-1, -2, 0), o.boxCorners[4]);
    EXPECT_EQ(Tpoint(4, 5, 7), o.boxCorners[2]);
    ASSERT_EQ(3u, o.lineMasks.size());
    // The empty line still gets a mask, of size 0, so masks and colours stay indexed by line.
    EXPECT_EQ(0u, o.lineMasks[1].size());
    EXPECT_EQ(3u, o.lineColors[2].size());
    EXPECT_TRUE(sameColour(own(), o.lineColors[2][1]));
}

// A NaN first point made the whole box NaN, an infinite one made it infinite: both spoilt the
// scene's extents. Non-finite points stay out of the box.
TEST(CglScnObject, NonFinitePointsStayOutOfTheBox)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    CglScnObject o;
    fill(o, { { Tpoint(nan, 0, 0), Tpoint(1, 2, 3) }, { Tpoint(-inf, 9, 9), Tpoint(-1, 0, 5) } });
    // Non-finite points still count in the info; only the box leaves them out, taking its bounds
    // from (1, 2, 3) and (-1, 0, 5).
    EXPECT_EQ("points: 4", o.info);
    EXPECT_EQ(Tpoint(-1, 0, 3), o.minPoint);
    EXPECT_EQ(Tpoint(1, 2, 5), o.maxPoint);
}

TEST(CglScnObject, NoLinesWarnAndKeepTheInfo)
{
    TlogRecorder log;
    CglScnObject o;
    fill(o, {});
    // With no lines at all, calcObjParam logs one warning and leaves the info as it was.
    EXPECT_EQ(1, warnings(log, "EMPTY CglScnObject::calcObjParam()"));
    EXPECT_EQ("no object info", o.info);
}

TEST(CglScnObject, AllEmptyLinesGiveTheOriginAndNoPoints)
{
    CglScnObject o;
    fill(o, { {}, {} });
    // The lines exist but hold no point to bound, so the box collapses to the origin.
    EXPECT_EQ(Tpoint(0, 0, 0), o.minPoint);
    EXPECT_EQ(Tpoint(0, 0, 0), o.maxPoint);
    EXPECT_EQ("points: 0", o.info);
}

TEST(CglScnObject, DeleteSelectionKeepsTheOthersInTheObjectColour)
{
    CglScnObject o;
    fill(o, { lineOf(5), lineOf(2, 0.5) });
    o.scanData.scnVecNormals() = scan::CscanData::Tlines { lineOf(5), lineOf(2) };
    // Sets the top bit and bits 30 and 28 of the cloud state; after the delete only the top bit
    // may remain.
    o.scanData.scnCloudInfo().state = 0x80000000u | (1u << 30) | (1u << 28);
    Tview view;
    view.select(o, 12, 18); // P1 of both lines
    EXPECT_EQ(2u, o.selectedCount);
    o.deleteSelection();
    const Tline& first = o.scanData.scnVecData()[0];
    // P1 is removed by moving the line's last point, P4, into its place, so the order is not kept:
    // {P0, P4, P2, P3}.
    EXPECT_EQ((Tline { at(0), at(4), at(2), at(3) }), first);
    EXPECT_EQ((Tline { at(0, 0.5) }), o.scanData.scnVecData()[1]);
    EXPECT_EQ(0u, o.selectedCount);
    EXPECT_EQ("points: 5", o.info);
    for (std::size_t l = 0; l < 2; ++l) {
        ASSERT_EQ(o.scanData.scnVecData()[l].size(), o.lineColors[l].size());
        ASSERT_EQ(o.scanData.scnVecData()[l].size(), o.lineMasks[l].size());
        for (std::size_t k = 0; k < o.lineColors[l].size(); ++k) {
            EXPECT_TRUE(sameColour(own(), o.lineColors[l][k]));
            EXPECT_FALSE(o.lineMasks[l][k]);
        }
    }
    // Normals and quality values would belong to other points now.
    EXPECT_TRUE(o.scanData.scnVecNormals().empty());
    EXPECT_EQ(0x80000000u, o.scanData.scnCloudInfo().state);
}

TEST(CglScnObject, ReverseSelectionOnAFreshObjectSelectsEveryPoint)
{
    CglScnObject o;
    fill(o, { lineOf(3), {}, lineOf(2, 0.5) });
    o.reverseSelection();
    // 3 + 0 + 2 points; the empty middle line contributes none.
    EXPECT_EQ(5u, o.selectedCount);
    for (std::size_t l = 0; l < 3; ++l)
        for (std::size_t k = 0; k < o.lineColors[l].size(); ++k) {
            EXPECT_TRUE(o.lineMasks[l][k]);
            EXPECT_TRUE(sameColour(highlight(o), o.lineColors[l][k]));
        }
}

TEST(CglScnObject, SelectedPointsComeLineByLine)
{
    CglScnObject o;
    fill(o, { lineOf(4, 0.25), lineOf(4, -0.25) });
    Tview view;
    view.select(o, 12, 38); // P1 to P3 of both
    // out starts with a point that is not in the result, so getSelectedPoints replaces its
    // contents rather than appending.
    std::vector<Tpoint> out { Tpoint(9, 9, 9) };
    o.getSelectedPoints(out);
    EXPECT_EQ((std::vector<Tpoint> { at(1, 0.25), at(2, 0.25), at(3, 0.25), at(1, -0.25),
                  at(2, -0.25), at(3, -0.25) }),
        out);
}

TEST(CglScnObject, OperationsBeforeUpdateScanDataDoNothing)
{
    Tview view;
    const std::vector<std::pair<const char*, std::function<void(CglScnObject&)>>> operations = {
        { "setColor", [](CglScnObject& o) { o.setColor(kOwn); } },
        { "clearSelection", [](CglScnObject& o) { o.clearSelection(); } },
        { "reverseSelection", [](CglScnObject& o) { o.reverseSelection(); } },
        { "deleteSelection", [](CglScnObject& o) { o.deleteSelection(); } },
        { "setSelection", [&view](CglScnObject& o) { view.select(o, 0, 100); } },
        { "calcObjParam", [](CglScnObject& o) { o.calcObjParam(); } },
    };
    for (const auto& op : operations) {
        SCOPED_TRACE(op.first);
        CglScnObject o;
        o.scanData.scnVecData() = scan::CscanData::Tlines { lineOf(3) };
        op.second(o);
        EXPECT_EQ(3u, o.scanData.scnVecData()[0].size());
        // Without masks or colours the operations have nothing to act on, and the line keeps all 3
        // points.
        EXPECT_TRUE(o.lineMasks.empty());
        EXPECT_TRUE(o.lineColors.empty());
        EXPECT_EQ(0u, o.selectedCount);
        EXPECT_EQ("no object info", o.info);
        std::vector<Tpoint> out { Tpoint(9, 9, 9) };
        o.getSelectedPoints(out);
        // Before updateScanData, out keeps its one starting point, unlike after it, where the list
        // is replaced.
        EXPECT_EQ(1u, out.size());
    }
}

TEST(CglScnObject, SelectedCountFollowsEveryOperation)
{
    CglScnObject o;
    fill(o, { lineOf(5), lineOf(3, 0.5) });
    Tview view;
    struct Tstep
    {
        const char* what;
        std::function<void()> run;
        std::size_t count;
    };
    const Tstep steps[] = {
        { "select P0 to P2", [&] { view.select(o, 0, 28); }, 6 },
        { "deselect P2", [&] { view.select(o, 22, 28, false); }, 4 },
        { "reverse", [&] { o.reverseSelection(); }, 4 },
        { "delete", [&] { o.deleteSelection(); }, 0 },
        { "reverse the rest", [&] { o.reverseSelection(); }, 4 },
        { "clear", [&] { o.clearSelection(); }, 0 },
        { "select all", [&] { view.select(o, 0, 100); }, 4 },
        { "update", [&] { o.updateScanData(); }, 0 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        EXPECT_EQ(step.count, o.selectedCount);
        std::vector<Tpoint> out;
        o.getSelectedPoints(out);
        EXPECT_EQ(step.count, out.size());
    }
}

TEST(CglScnObject, LinesChangedWithoutUpdateAreFittedByTheNextOperation)
{
    CglScnObject o;
    fill(o, { lineOf(2) });
    o.reverseSelection();
    o.scanData.scnVecData()[0].push_back(at(2));
    o.scanData.scnVecData().push_back(lineOf(1, 0.5));
    o.setColor(kOwn);
    ASSERT_EQ(2u, o.lineMasks.size());
    ASSERT_EQ(3u, o.lineMasks[0].size());
    EXPECT_FALSE(o.lineMasks[0][2]);
    EXPECT_EQ(2u, o.selectedCount);
    EXPECT_TRUE(sameColour(own(), o.lineColors[0][2]));
    EXPECT_TRUE(sameColour(highlight(o), o.lineColors[0][1]));
    ASSERT_EQ(1u, o.lineColors[1].size());
    // A line shortened behind the object's back drops its selection with its points.
    o.scanData.scnVecData()[0].resize(1);
    o.reverseSelection();
    EXPECT_EQ(1u, o.selectedCount); // P0 of line 0 deselected, P0 of line 1 selected
}

/*
 * Tests that Cscandata_pc processes a CscanData in place: its point lines, normals, per-point info
 * bytes and the state bits in scnCloudInfo(). makeData builds data with one operation and one
 * object holding the given records. Each record names a range of point lines with a view point and
 * a source point, which the per-record operations (normals, cleaning, reordering, quality, sensor
 * data) walk through. Other operations work line by line: thinning, smoothing, derivatives,
 * curvature and edges. Several tests check that a failing call changes nothing, and the last tests
 * pin the spline, plane fit and ray intersection behaviour of the mathematics library that the
 * processing relies on.
 */
#include "scn/Cscandata_pc.h"

#include "Cline3.h"
#include "Cplane3.h"
#include "CprogressObject.h"
#include "Cspline.h"
#include "approximate.h"
#include "geometric.h"
#include "testFiles.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using scan::CscanData;
using scan::Cscandata_pc;
using scan::CscanDataDefs;
using testFiles::expectThrow;
using P3 = math::Cpoint3<double>;
using Tline = CscanDataDefs::Tline;
using Tlines = CscanDataDefs::Tlines;

namespace {

// The state bits as these tests expect them: BIT31 once point coordinates were rewritten, BIT30
// while normals are present, and BIT28 while quality values fill the point info.
const std::uint32_t BIT31 = 1u << 31, BIT30 = 1u << 30, BIT28 = 1u << 28;

// A record covers the point lines [first, end). Normals are turned towards the view point; quality
// and reordering measure from the source point.
CscanDataDefs::TscanLine record(
    std::uint32_t first, std::uint32_t end, P3 view = P3(0, 0, 0), P3 source = P3(0, 0, 0))
{
    CscanDataDefs::TscanLine r;
    r.firstLine = first;
    r.endLine = end;
    r.viewPoint = view;
    r.sourcePoint = source;
    return r;
}

// Scan data with the lines and one operation "Measure()" whose one object holds the records.
CscanData makeData(Tlines const& lines, std::vector<CscanDataDefs::TscanLine> const& records)
{
    CscanData data;
    data.createOperation("Measure()", 0);
    data.createObject(0, 0, 0);
    data.scnVecData() = lines;
    // The records go into the last operation's last object, which here is the only one.
    data.scnScriptInfo().back().objects.back().scanLines = records;
    return data;
}

Tline pointsOnX(std::vector<double> const& xs)
{
    Tline line;
    for (double x : xs)
        line.push_back(P3(x, 0, 0));
    return line;
}

// n points on the x axis from 0 to length.
Tline straight(int n, double length)
{
    // n must be at least 2, otherwise the step divides by zero.
    Tline line;
    for (int i = 0; i < n; ++i)
        line.push_back(P3(length * i / (n - 1), 0, 0));
    return line;
}

void expectNear(P3 const& a, P3 const& b, double tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Counts the steps of a progress object.
struct Tsteps : CprogressObject::CprogressHandler
{
    int count = 0;
    void changeProgress() override { ++count; }
};

} // namespace

TEST(Cscandata_pc, ScalesIntoTheUnitCube)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Tcase
    {
        const char* name;
        Tlines lines;
        P3 offset;
        double factor;
        P3 centroid;
    };
    // The offset is the box minimum and the factor is 1 over the largest box side. For (1, 2, 3)
    // and (3, 6, 4) the sides are 2, 4 and 1, so the factor is 1/4.
    const Tcase cases[] = {
        { "two points", { { P3(1, 2, 3), P3(3, 6, 4) } }, P3(1, 2, 3), 0.25, P3(2, 4, 3.5) },
        // The box started at 100000 and 0, so these coordinates gave a wrong box.
        { "negative and large", { { P3(-5, 200000, 0) }, { P3(5, 200010, 1) } }, P3(-5, 200000, 0),
            0.1, P3(0, 200005, 0.5) },
        // A range of 0 gave an infinite factor and NaN points.
        { "one point", { { P3(7, -8, 9) } }, P3(7, -8, 9), 1, P3(7, -8, 9) },
        { "two equal points", { { P3(2, 2, 2) }, {}, { P3(2, 2, 2) } }, P3(2, 2, 2), 1,
            P3(2, 2, 2) },
        { "empty", { {}, {} }, P3(100000, 100000, 100000), inf, P3(0, 0, 0) },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        CscanData data = makeData(c.lines, {});
        Cscandata_pc pc(data, nullptr);
        pc.calcScalingFactors();
        double x, y, z, f;
        pc.getScalingFactors(x, y, z, f);
        EXPECT_EQ(c.offset, P3(x, y, z));
        EXPECT_EQ(c.factor, f);
        P3 centroid, lo, hi;
        pc.getMass(centroid);
        pc.getBoundingBox(lo, hi);
        EXPECT_EQ(c.offset, lo);
        // Only the "empty" case has an empty first line and exactly two lines. There the box keeps
        // its starting corners, and the centroid of no points is NaN.
        if (data.scnVecData()[0].empty() && data.scnVecData().size() == 2) {
            EXPECT_TRUE(std::isnan(centroid.x));
            EXPECT_EQ(P3(0, 0, 0), hi);
        } else {
            expectNear(c.centroid, centroid, 1e-9);
        }
        // scalePointCloud sets the state to BIT31 alone.
        pc.scalePointCloud();
        EXPECT_EQ(BIT31, data.scnCloudInfo().state);
        for (const Tline& line : data.scnVecData())
            for (const P3& p : line) {
                EXPECT_GE(p.x, 0);
                EXPECT_LE(std::max({ p.x, p.y, p.z }), 1.0);
                // With a zero-size box the factor is 1 and every point sits at the offset, so
                // every point scales to the origin.
                if (c.factor == 1) {
                    EXPECT_EQ(P3(0, 0, 0), p);
                }
            }
    }
    CscanData data = makeData({ { P3(1, 2, 3), P3(3, 6, 4) } }, {});
    Cscandata_pc pc(data, nullptr);
    pc.calcScalingFactors();
    P3 p(3, 6, 4);
    // (3, 6, 4) minus (1, 2, 3) is (2, 4, 1); times 0.25 this gives (0.5, 1, 0.25).
    pc.scalePT(p);
    EXPECT_EQ(P3(0.5, 1, 0.25), p);
}

TEST(Cscandata_pc, NormalsAreFittedAtEvenPositionsAndMeanedBetween)
{
    // A grid on a sphere of radius 5 whose top is at the origin, a line of 4 points on it and
    // a line of one point.
    Tlines lines;
    // A sphere of radius 5 centred at (0, 0, -5).
    auto onSphere = [](double x, double y) { return P3(x, y, std::sqrt(25 - x * x - y * y) - 5); };
    for (int j = -4; j <= 4; ++j) {
        Tline row;
        for (int i = -4; i <= 4; ++i)
            row.push_back(onSphere(0.5 * i, 0.5 * j));
        lines.push_back(row);
    }
    lines.push_back(
        { onSphere(0, 0.1), onSphere(0.6, 0.1), onSphere(1.2, 0.1), onSphere(1.8, 0.1) });
    lines.push_back({ P3(100, 100, 100) });
    // One record covers all 11 lines and looks from above.
    CscanData data = makeData(lines, { record(0, 11, P3(0, 0, 10)) });
    data.scnVecNormals().resize(2); // shorter than the point lines: it grows
    Cscandata_pc pc(data, nullptr);
    // Neighbours are taken within 1.2 of a point.
    pc.calcNormals(1.2);
    const Tlines& normals = data.scnVecNormals();
    ASSERT_EQ(11u, normals.size());
    const Tline& n = normals[9];
    ASSERT_EQ(4u, n.size());
    // The fitted normals at positions 0 and 2 come out with unit length.
    EXPECT_NEAR(1.0, n[0].length(), 1e-12);
    EXPECT_NEAR(1.0, n[2].length(), 1e-12);
    EXPECT_GT(n[0].z, 0.99); // towards the view point above
    // The sphere's normal at (1.2, 0.1) tilts by about 1.2 / 5 = 0.24 against the one at (0, 0.1),
    // so the two fits must differ.
    EXPECT_GT((n[0] - n[2]).length(), 0.05);
    // An odd position holds the exact mean of the fitted normals on both sides of it.
    EXPECT_EQ((n[0] + n[2]) * 0.5, n[1]);
    // The last odd position has no even one after it, so it copies the one before.
    EXPECT_EQ(n[2], n[3]);
    ASSERT_EQ(1u, normals[10].size());
    // The lone far point has no neighbours and gets a zero normal.
    EXPECT_EQ(P3(0, 0, 0), normals[10][0]);
    EXPECT_EQ(BIT30, data.scnCloudInfo().state);
}

TEST(Cscandata_pc, NormalNeedsMoreThanFiveNeighbours)
{
    // Six points of the plane z = 0.1x + 0.2y around the origin; the object's two other records
    // lie far away, so each point's neighbours are the points of its own line.
    Tline six;
    const double xy[6][2]
        = { { 0, 0 }, { 0.3, 0 }, { 0, 0.3 }, { -0.3, 0.1 }, { 0.1, -0.3 }, { 0.2, 0.2 } };
    for (const auto& q : xy)
        six.push_back(P3(q[0], q[1], 0.1 * q[0] + 0.2 * q[1]));
    Tline five(six.begin(), six.begin() + 5);
    const Tline far = { P3(50, 50, 50), P3(51, 50, 50) };
    const P3 view(0, 0, -10);
    P3 expected(-0.1, -0.2, 1);
    // The plane z = 0.1 x + 0.2 y has normal (-0.1, -0.2, 1). Negated, it points down towards the
    // view point.
    expected = expected / -expected.length(); // faces the view point below
    struct Tcase
    {
        const char* name;
        Tline line;
        bool fitted;
    };
    // All six points lie within 1.0 of each other. Five of them give no fit, six do, and six
    // points in one spot fit no plane.
    const Tcase cases[] = { { "5 neighbours", five, false }, { "6 neighbours", six, true },
        { "6 identical points", Tline(6, P3(1, 1, 1)), false } };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        CscanData data = makeData(
            { c.line, far, far }, { record(0, 1, view), record(1, 2, view), record(2, 3, view) });
        Cscandata_pc pc(data, nullptr);
        pc.calcNormals(1.0);
        const Tline& n = data.scnVecNormals()[0];
        ASSERT_EQ(c.line.size(), n.size());
        if (c.fitted) {
            expectNear(expected, n[0], 1e-6);
            // The normal points into the half space that contains the view point.
            EXPECT_GT(dot(n[0], view - c.line[0]), 0);
        } else {
            for (const P3& v : n)
                EXPECT_EQ(P3(0, 0, 0), v);
        }
    }
}

// On a line of odd length the last even position was not fitted, so the position before it
// averaged a fitted normal with a zero one and came out half as long.
TEST(Cscandata_pc, EveryNormalOfAFlatPlaneIsItsNormalWhateverTheLineLength)
{
    // Line lengths from 2 to 7 cover both even and odd counts.
    for (int n = 2; n <= 7; ++n) {
        SCOPED_TRACE(n);
        Tlines lines;
        for (int j = 0; j < 5; ++j) {
            Tline row;
            for (int i = 0; i < n; ++i)
                row.push_back(P3(0.2 * i, 0.2 * j, 0));
            lines.push_back(row);
        }
        CscanData data = makeData(lines, { record(0, 5, P3(0, 0, 10)) });
        Cscandata_pc pc(data, nullptr);
        pc.calcNormals(0.7);
        for (const Tline& row : data.scnVecNormals()) {
            ASSERT_EQ(static_cast<size_t>(n), row.size());
            for (const P3& normal : row)
                expectNear(P3(0, 0, 1), normal, 1e-9);
        }
    }
}

TEST(Cscandata_pc, NormalsOfAWallAlongXEqualsY)
{
    Tlines lines;
    for (int j = 0; j < 5; ++j) {
        Tline row;
        for (int i = 0; i < 6; ++i)
            row.push_back(P3(0.2 * i, 0.2 * i, 0.2 * j));
        lines.push_back(row);
    }
    // The view point (5, -5, 0) lies on the side of (1, -1, 0), which decides the sign of the
    // normal.
    CscanData data = makeData(lines, { record(0, 5, P3(5, -5, 0)) });
    Cscandata_pc pc(data, nullptr);
    pc.calcNormals(0.7);
    const P3 wall = P3(1, -1, 0) / std::sqrt(2.0);
    // Only the fitted even positions are compared.
    for (const Tline& row : data.scnVecNormals())
        for (size_t k = 0; k + 1 < row.size(); k += 2)
            expectNear(wall, row[k], 1e-9);
}

TEST(Cscandata_pc, LineOperations)
{
    struct Tcase
    {
        const char* name;
        std::function<void()> check;
    };
    const Tcase cases[] = {
        { "cleanPointCloud(100, 500)",
            [] {
                const Tlines lines
                    = { { P3(600, 0, 0), P3(0, 600, 0) }, { P3(50, 0, 0), P3(0, 0, 50) },
                          { P3(50, 0, 0), P3(0, 600, 0) }, { P3(1, 1, 1) } };
                CscanData data = makeData(lines, { record(0, 4) });
                data.scnVecNormals() = lines;
                // One info row per line, which must follow the point lines.
                data.scnVecDataInfo() = CscanData::Tinfo { { 1, 2 }, { 3, 4 }, { 5, 6 }, { 7 } };
                data.scnCloudInfo().state = BIT30 | BIT28;
                Cscandata_pc pc(data, nullptr);
                pc.cleanPointCloud(100, 500);
                // Lines are emptied, not removed, so the records' line indices stay valid; only
                // the third line survives.
                const Tlines expected = { {}, {}, lines[2], {} };
                EXPECT_EQ(expected, data.scnVecData());
                EXPECT_EQ(expected, data.scnVecNormals());
                const CscanData::Tinfo info = { {}, {}, { 5, 6 }, {} };
                EXPECT_EQ(info, data.scnVecDataInfo());
                // BIT31 is added, while the normal and quality bits stay.
                EXPECT_EQ(BIT31 | BIT30 | BIT28, data.scnCloudInfo().state);
            } },
        { "reOrderScanline sorts, orients and joins",
            [] {
                // Seen from (0, 10, 0), points at y = 5 meet y = 0 at twice their z.
                const Tline a = { P3(0, 5, 2.5), P3(0, 5, 3.5), P3(0, 5, 4.5) }; // [5, 9]
                const Tline b = { P3(0, 5, 1.5), P3(0, 5, 0.5) }; // [1, 3], reversed
                const Tline parallel = { P3(1, 10, 0), P3(2, 10, 0) };
                for (double gap : { 0.5, 2.0 }) {
                    SCOPED_TRACE(gap);
                    // The record's source point (0, 10, 0) is where the lines are projected from.
                    CscanData data
                        = makeData({ parallel, a, b }, { record(0, 3, P3(), P3(0, 10, 0)) });
                    data.scnVecNormals() = data.scnVecData();
                    data.scnCloudInfo().state = BIT30 | BIT28;
                    Cscandata_pc pc(data, nullptr);
                    // b is reversed to rise like a, and the lines are ordered by their projections
                    // onto y = 0. With a gap of 2.0, b and a, whose projections lie 2 apart, are
                    // joined. The parallel line, whose rays never meet y = 0, comes after them.
                    pc.adjustPointCloud(gap);
                    Tline bUp = b;
                    Cscandata_pc::swapVector(bUp);
                    Tlines expected = { bUp, a, parallel };
                    if (gap > 1) {
                        expected[0].insert(expected[0].end(), a.begin(), a.end());
                        // The joined line takes the first slot, and an empty line fills the freed
                        // slot at the end.
                        expected = Tlines { expected[0], parallel, {} };
                    }
                    EXPECT_EQ(expected, data.scnVecData());
                    // The normals are dropped, and the state keeps only BIT31.
                    EXPECT_TRUE(data.scnVecNormals().empty());
                    EXPECT_EQ(BIT31, data.scnCloudInfo().state);
                }
            } },
        { "thinPointCloud",
            [] {
                const Tlines lines = { straight(4, 100), straight(6, 0.01), straight(20, 19) };
                CscanData data = makeData(lines, {});
                Cscandata_pc pc(data, nullptr);
                // Resampled lines get max(5, length / distance) points cut to an integer;
                // ResamplesThroughAChordLengthSpline pins the same rule.
                pc.thinPointCloud(2);
                const Tlines& out = data.scnVecData();
                // A line of four points is left as it is.
                EXPECT_EQ(lines[0], out[0]);
                // A line of length 0.01 still gets the minimum of five points.
                EXPECT_EQ(5u, out[1].size());
                EXPECT_EQ(9u, out[2].size()); // 19 / 2 cut to an integer
                EXPECT_EQ(BIT31, data.scnCloudInfo().state);
            } },
        { "smoothPointCloud",
            [] {
                Tline zigzag;
                for (int i = 0; i < 12; ++i)
                    zigzag.push_back(P3(i, i % 2, 0));
                const Tline nine(zigzag.begin(), zigzag.begin() + 9);
                CscanData data = makeData({ nine, zigzag }, {});
                Cscandata_pc pc(data, nullptr);
                // The nine-point line comes back unchanged, while the twelve-point zigzag is
                // smoothed.
                pc.smoothPointCloud(3, 10);
                EXPECT_EQ(nine, data.scnVecData()[0]);
                EXPECT_NE(zigzag, data.scnVecData()[1]);
                EXPECT_EQ(BIT31, data.scnCloudInfo().state);
            } },
        { "splitLine",
            [] {
                Tline line = pointsOnX({ 0, 1, 2, 10, 11 });
                // parts is replaced, not appended to.
                Tlines parts = { Tline(3) };
                // A gap wider than 5 between neighbouring points starts a new part; from 2 to 10
                // the gap is 8.
                Cscandata_pc::splitLine(line, parts, 5);
                EXPECT_EQ((Tlines { pointsOnX({ 0, 1, 2 }), pointsOnX({ 10, 11 }) }), parts);
                line = pointsOnX({ 0, 1, 2, 10 });
                Cscandata_pc::splitLine(line, parts, 5);
                EXPECT_EQ((Tlines { pointsOnX({ 0, 1, 2 }), pointsOnX({ 10 }) }), parts);
                line = pointsOnX({ 4 });
                Cscandata_pc::splitLine(line, parts, 5);
                // A single point gives one part holding that point.
                EXPECT_EQ(Tlines { line }, parts);
            } },
        { "swapVector",
            [] {
                Tline line = pointsOnX({ 1, 2, 3 });
                Cscandata_pc::swapVector(line);
                EXPECT_EQ(pointsOnX({ 3, 2, 1 }), line);
            } },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        c.check();
    }
}

// The normal and point-info lines ran out of step with resampled or reordered point lines, and
// a later calcQuality or calcEdges read and wrote out of range.
TEST(Cscandata_pc, ReorderingAndResamplingDropThePointFeatures)
{
    const std::vector<std::pair<const char*, std::function<void(Cscandata_pc&)>>> ops = {
        { "adjust", [](Cscandata_pc& pc) { pc.adjustPointCloud(0.1); } },
        { "thin", [](Cscandata_pc& pc) { pc.thinPointCloud(0.25); } },
        { "derivatives", [](Cscandata_pc& pc) { pc.calcDerivatives(0.25); } },
    };
    for (const auto& op : ops) {
        SCOPED_TRACE(op.first);
        Tlines lines;
        for (int j = 0; j < 4; ++j) {
            Tline row;
            // Line j has 8 + j points, so the lines differ in length.
            for (int i = 0; i < 8 + j; ++i)
                row.push_back(P3(0.3 * i, 1 + 0.1 * j * i * i, 0.3 * j));
            lines.push_back(row);
        }
        CscanData data = makeData(lines, { record(0, 4, P3(0, 0, 10), P3(0, -10, 5)) });
        Cscandata_pc pc(data, nullptr);
        // Normals and quality are computed first, so BIT30 and BIT28 are both set.
        pc.calcNormals(1.0);
        pc.calcQuality();
        ASSERT_EQ(BIT30 | BIT28, data.scnCloudInfo().state);
        op.second(pc);
        EXPECT_TRUE(data.scnVecNormals().empty());
        EXPECT_TRUE(data.scnVecDataInfo().empty());
        EXPECT_EQ(0u, data.scnCloudInfo().state & (BIT30 | BIT28));
        // The later operations must rebuild the info rows to the new line lengths.
        pc.calcQuality();
        pc.calcDerivatives(0);
        pc.calcCurvature();
        pc.calcEdges(0.5);
        ASSERT_EQ(data.scnVecData().size(), data.scnVecDataInfo().size());
        for (size_t i = 0; i < data.scnVecData().size(); ++i)
            EXPECT_EQ(data.scnVecData()[i].size(), data.scnVecDataInfo()[i].size());
    }
}

TEST(Cscandata_pc, RecordRangePastTheLinesFailsBeforeAnyChange)
{
    const std::vector<std::pair<const char*, std::function<void(Cscandata_pc&)>>> ops = {
        { "calcNormals", [](Cscandata_pc& pc) { pc.calcNormals(1); } },
        { "adjustPointCloud", [](Cscandata_pc& pc) { pc.adjustPointCloud(1); } },
        { "cleanPointCloud", [](Cscandata_pc& pc) { pc.cleanPointCloud(1, 2); } },
        { "calcQuality", [](Cscandata_pc& pc) { pc.calcQuality(); } },
        { "getSensorData",
            [](Cscandata_pc& pc) {
                Tlines out;
                pc.getSensorData(-1, out);
            } },
    };
    for (const auto& op : ops) {
        SCOPED_TRACE(op.first);
        // The second record asks for lines [2, 4), but there are only three lines.
        const Tlines lines = { straight(3, 1), { P3(5, 5, 5) }, straight(6, 2) };
        CscanData data = makeData(lines, { record(0, 2), record(2, 4) });
        data.scnVecNormals() = lines;
        data.scnCloudInfo().state = BIT30;
        Cscandata_pc pc(data, nullptr);
        // The range is checked before any line, normal or state bit is touched.
        expectThrow<CthrowBase>([&] { op.second(pc); }, CthrowBase::ERR_DATAFORMAT);
        EXPECT_EQ(lines, data.scnVecData());
        EXPECT_EQ(lines, data.scnVecNormals());
        EXPECT_TRUE(data.scnVecDataInfo().empty());
        EXPECT_EQ(BIT30, data.scnCloudInfo().state);
    }
}

// Point counts beyond the int range were converted to int without a check.
TEST(Cscandata_pc, ResamplingCountOutOfRangeFailsBeforeAnyChange)
{
    for (bool derivatives : { false, true }) {
        SCOPED_TRACE(derivatives ? "calcDerivatives" : "thinPointCloud");
        // At 1e-12 the first line would get 1000 points and the second 19 / 1e-12, about 1.9e13,
        // which is beyond int. All lines are checked before the first one is changed.
        const Tlines lines = { straight(6, 1e-9), straight(20, 19) };
        CscanData data = makeData(lines, {});
        data.scnVecNormals() = lines;
        Cscandata_pc pc(data, nullptr);
        expectThrow<CthrowBase>(
            [&] {
                if (derivatives)
                    pc.calcDerivatives(1e-12);
                else
                    pc.thinPointCloud(1e-12);
            },
            CthrowBase::ERR_RANGE);
        EXPECT_EQ(lines, data.scnVecData());
        EXPECT_EQ(lines, data.scnVecNormals());
        EXPECT_EQ(0u, data.scnCloudInfo().state);
        EXPECT_TRUE(pc.getDeriv1().empty());
        EXPECT_FALSE(pc.getCloudInfo().derivatives);
    }
}

TEST(Cscandata_pc, DerivativesAndCurvature)
{
    const Tlines lines = { straight(3, 2), straight(20, 19), straight(20, 3) };
    CscanData data = makeData(lines, {});
    Cscandata_pc pc(data, nullptr);

    // calcCurvature prints its error to stdout instead of throwing, so stdout is captured.
    testing::internal::CaptureStdout();
    pc.calcCurvature();
    EXPECT_EQ("*Error*:calcCurvature: calculate derivatives first!\n",
        testing::internal::GetCapturedStdout());
    EXPECT_TRUE(pc.getCurvature().empty());
    EXPECT_FALSE(pc.getCloudInfo().curvature);

    // Running twice shows that the derivative lists are replaced, one per line, not appended.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        pc.calcDerivatives(0);
        ASSERT_EQ(3u, pc.getDeriv1().size());
        ASSERT_EQ(3u, pc.getDeriv2().size());
    }
    // The three-point line is not resampled, and its derivatives are zero.
    EXPECT_EQ(lines[0], data.scnVecData()[0]);
    EXPECT_EQ(Tline(3, P3(0, 0, 0)), pc.getDeriv1()[0]);
    EXPECT_EQ(Tline(3, P3(0, 0, 0)), pc.getDeriv2()[0]);
    // The line of length 19 gets 19 points; the line of length 3 gets the minimum of five.
    EXPECT_EQ(19u, data.scnVecData()[1].size());
    EXPECT_EQ(5u, data.scnVecData()[2].size());
    EXPECT_EQ(19u, pc.getDeriv1()[1].size());
    // Resampling for derivatives does not set BIT31.
    EXPECT_EQ(0u, data.scnCloudInfo().state & BIT31);
    EXPECT_TRUE(pc.getCloudInfo().derivatives);

    pc.calcCurvature();
    pc.calcCurvature();
    ASSERT_EQ(3u, pc.getCurvature().size());
    EXPECT_EQ(19u, pc.getCurvature()[1].size());
    pc.calcEdges(0);
    EXPECT_TRUE(pc.getCloudInfo().edges);
    // A straight line has curvature 0 everywhere: no edge for any threshold >= 0.
    for (const auto& row : data.scnVecDataInfo())
        for (unsigned char b : row)
            EXPECT_FALSE(pc.isEdge(b));
    // getCloudInfo counts the points of the resampled lines.
    data.scnCloudInfo().numPoints = 0;
    EXPECT_TRUE(pc.getCloudInfo().curvature);
    EXPECT_EQ(3u + 19u + 5u, data.scnCloudInfo().numPoints);
}

TEST(Cscandata_pc, EdgesAtLocalCurvatureMaxima)
{
    CscanData data = makeData({ straight(5, 4), straight(3, 2) }, {});
    // The first line's info has the edge bit 0x80 on its second point.
    data.scnVecDataInfo()
        = CscanData::Tinfo { { 5, 0x85, 5, 5, 5 } }; // the second line has no info yet
    Cscandata_pc pc(data, nullptr);
    // Curvatures and second derivatives are set directly, without calling calcDerivatives.
    pc.getCurvature()
        = Cscandata_pc::Tcurvatures { { 0.0, 0.5, 2.0, 0.6, 0.1 }, { 0.9, 0.2, 0.9 } };
    pc.getDeriv2()
        = Tlines { Tline(5, P3(0.05, 0, 0)), { P3(0, 0, 0), P3(0, 0, 0), P3(0, 0.2, 0) } };
    // On the first line, only the 2.0 at index 2 is a local maximum above 0.4. The values 0.5 and
    // 0.6 exceed 0.4 but sit beside a larger value. The old edge bit at index 1 is cleared and the
    // low bits are kept.
    pc.calcEdges(0.4);
    // The second line's info row is created with zeros, and only the first of its two 0.9 values
    // is marked.
    const CscanData::Tinfo expected = { { 5, 5, 0x85, 5, 5 }, { 0x80, 0, 0 } };
    EXPECT_EQ(expected, data.scnVecDataInfo());
    // isEdge tests the 0x80 bit.
    unsigned char b = 0x80;
    EXPECT_TRUE(pc.isEdge(b));
}

TEST(Cscandata_pc, QualityFromNormalViewAndSource)
{
    const P3 source(0, 0, 5), view(0, 0, 10);
    struct Tcase
    {
        const char* name;
        P3 point;
        Tline normals;
        int quality;
    };
    // Source and view both lie on +z from the origin. The expected values match the mean, over
    // view and source, of 1 minus the cosine between the normal and the direction, times 100,
    // truncated and capped at 100. At 45 degrees this is 100 (1 - sqrt(0.5)), which truncates to
    // 29.
    const Tcase cases[] = {
        { "towards both", P3(0, 0, 0), { P3(0, 0, 2) }, 0 },
        { "perpendicular to both", P3(0, 0, 0), { P3(3, 0, 0) }, 100 },
        { "away from both (clamped)", P3(0, 0, 0), { P3(0, 0, -1) }, 100 },
        { "half way", P3(0, 0, 0), { P3(1, 0, 1) }, int(0.5 * 2 * (1 - std::sqrt(0.5)) * 100) },
        { "zero normal", P3(0, 0, 0), { P3(0, 0, 0) }, 0 },
        { "missing normal", P3(0, 0, 0), {}, 0 },
        // The point at the source has no direction to it.
        { "at the source", source, { P3(1, 0, 0) }, 0 },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        CscanData data = makeData({ { c.point } }, { record(0, 1, view, source) });
        data.scnVecNormals() = Tlines { c.normals };
        // The quality value replaces the whole byte, including the 0x80 set here.
        data.scnVecDataInfo() = CscanData::Tinfo { { 0x80 } };
        Cscandata_pc pc(data, nullptr);
        pc.calcQuality();
        ASSERT_EQ(1u, data.scnVecDataInfo().size());
        ASSERT_EQ(1u, data.scnVecDataInfo()[0].size());
        EXPECT_EQ(c.quality, int(data.scnVecDataInfo()[0][0]));
        // calcQuality sets the state to BIT28 alone here.
        EXPECT_EQ(BIT28, data.scnCloudInfo().state);
    }
}

TEST(Cscandata_pc, SensorDataByObject)
{
    CscanData data;
    Tlines lines;
    for (int i = 0; i < 6; ++i)
        lines.push_back({ P3(i, 0, 0), P3(i, 1, 0) });
    data.scnVecData() = lines;
    for (int op = 0; op < 2; ++op) {
        data.createOperation("Measure()", 0);
        data.createObject(0, 0, 0);
        data.createObject(0, 1, 0);
        auto& objects = data.scnScriptInfo().back().objects;
        // The second object's records cover lines [1, 3) and the empty range [2, 2); in the second
        // operation both are shifted by 3.
        objects[0].scanLines = { record(3 * op, 3 * op + 1) };
        objects[1].scanLines = { record(3 * op + 1, 3 * op + 3), record(3 * op + 2, 3 * op + 2) };
    }
    Cscandata_pc pc(data, nullptr);
    Tlines out = { Tline(2) };
    // Each record of the second object, in every operation, gives one output line with its lines'
    // points joined. An empty range gives an empty line, and out's earlier content is dropped.
    pc.getSensorData(1, out);
    const Tlines second = { { P3(1, 0, 0), P3(1, 1, 0), P3(2, 0, 0), P3(2, 1, 0) }, {},
        { P3(4, 0, 0), P3(4, 1, 0), P3(5, 0, 0), P3(5, 1, 0) }, {} };
    EXPECT_EQ(second, out);
    // -1 takes the records of every object: six records give six lines.
    pc.getSensorData(-1, out);
    ASSERT_EQ(6u, out.size());
    EXPECT_EQ(lines[0], out[0]);
    EXPECT_EQ(second[0], out[1]);
    EXPECT_EQ(lines[3], out[3]);
    // There is no third object, so the output is empty.
    pc.getSensorData(2, out);
    EXPECT_TRUE(out.empty());
}

TEST(Cscandata_pc, ScanPositionsFromOperationNames)
{
    CscanData data;
    // Names are read in consecutive triples as x, y and z, each from the number after the first
    // word. A name without a number keeps the coordinate as it was.
    for (const char* name : { "X 10.5)", "Y 20)", "Z -3)", "Measure()", "B\t7)", "C +0x10)", "D" })
        data.createOperation(name, 0);
    // A first word far longer than any fixed buffer.
    data.createOperation(std::string(10000, 'W') + " 4.5)", 0);
    // 1e400 overflows a double and is read as infinity.
    data.createOperation("E 1e400)", 0);
    data.createOperation("F", 0);
    Cscandata_pc pc(data, nullptr);
    // Results are appended after what out already holds.
    CbaseVecN<P3> out = { P3(1, 1, 1) };
    pc.getScanPositions(out);
    const double inf = std::numeric_limits<double>::infinity();
    // Ten names give three whole triples; "F" starts a fourth triple that never completes.
    ASSERT_EQ(4u, out.size());
    EXPECT_EQ(P3(1, 1, 1), out[0]);
    EXPECT_EQ(P3(10.5, 20, -3), out[1]);
    // "Measure()" has no number: the group starts with the x of the one before.
    EXPECT_EQ(P3(10.5, 7, 16), out[2]);
    // "D" has no number: its x stays; the long word's number is read.
    EXPECT_EQ(10.5, out[3].x);
    EXPECT_EQ(4.5, out[3].y);
    EXPECT_EQ(inf, out[3].z);
}

TEST(Cscandata_pc, ProgressEndsAtTheStepCounts)
{
    const Tlines lines = { straight(6, 5), straight(7, 6), straight(3, 2), straight(8, 7) };
    // Three records over four lines.
    CscanData data = makeData(lines, { record(0, 2), record(2, 3), record(3, 4) });
    CprogressObject progress;
    Tsteps steps;
    progress.setHandler(&steps);
    Cscandata_pc pc(data, &progress);
    const std::vector<std::pair<const char*, std::function<void()>>> ops = {
        { "calcNormals", [&] { pc.calcNormals(2); } },
        { "cleanPointCloud", [&] { pc.cleanPointCloud(0, 1000); } },
        { "adjustPointCloud", [&] { pc.adjustPointCloud(0.1); } },
        { "calcQuality", [&] { pc.calcQuality(); } },
        { "thinPointCloud", [&] { pc.thinPointCloud(1); } },
        { "smoothPointCloud", [&] { pc.smoothPointCloud(1, 1); } },
        { "calcDerivatives", [&] { pc.calcDerivatives(1); } },
        { "calcCurvature", [&] { pc.calcCurvature(); } },
        { "calcEdges", [&] { pc.calcEdges(1); } },
    };
    // The first four operations report one step per record (3), the rest one step per line (4).
    const int expected[] = { 3, 3, 3, 3, 4, 4, 4, 4, 4 };
    // The operations run one after another on the same data, each starting from the previous one's
    // result.
    for (size_t i = 0; i < ops.size(); ++i) {
        SCOPED_TRACE(ops[i].first);
        steps.count = 0;
        ops[i].second();
        EXPECT_EQ(expected[i], steps.count);
        EXPECT_FLOAT_EQ(100.0f, progress.getProgress());
    }
}

TEST(Cscandata_pc, CopyWorksOnTheSameData)
{
    CscanData data = makeData({ straight(6, 5) }, {});
    Cscandata_pc pc(data, nullptr);
    pc.calcDerivatives(1);
    // The copy refers to the same CscanData but holds its own derivative lists.
    Cscandata_pc copy(pc);
    EXPECT_EQ(&data.scnVecData(), &copy.getPoints());
    EXPECT_EQ(pc.getDeriv1(), copy.getDeriv1());
    EXPECT_NE(&pc.getDeriv1(), &copy.getDeriv1());
    EXPECT_TRUE(copy.getCloudInfo().derivatives);
}

// What the processing relies on of the mathematics library.
TEST(Cscandata_pc, ResamplesThroughAChordLengthSpline)
{
    Tline line;
    for (int i = 0; i < 20; ++i)
        line.push_back(P3(i, std::sin(0.3 * i), 0.1 * i * i));
    // The point count that thinPointCloud uses: max(5, spline length / distance).
    const int n = int(std::max(5.0, math::Cspline::getSplineLength(line) / 0.7));
    CscanData data = makeData({ line }, {});
    Cscandata_pc pc(data, nullptr);
    pc.thinPointCloud(0.7);
    const Tline& out = data.scnVecData()[0];
    ASSERT_EQ(size_t(n), out.size());
    EXPECT_EQ(line.front(), out.front());
    EXPECT_EQ(line.back(), out.back());
    Tline ref;
    // An order-4 chord-length spline. thinPointCloud must match it exactly and keep the first and
    // last point.
    math::Cspline(4, math::CsplineBasis::CHORD_LENGTH).makeNormalSpline3d(line, n, ref);
    EXPECT_EQ(ref, out);
}

TEST(Cscandata_pc, FitsTheWallXEqualsY)
{
    std::vector<P3> wall;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            wall.push_back(P3(0.5 * i, 0.5 * i, 0.7 * j));
    math::Cplane3<double> plane;
    // The fitted normal's sign is not fixed, so only its direction is checked.
    math::approximate<double>::fitPlaneGeomFast(wall, plane, { 50, 1e-6 });
    ASSERT_TRUE(plane.isValid());
    EXPECT_NEAR(1.0, std::fabs(plane.normal.x) * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(-plane.normal.x, plane.normal.y, 1e-9);
    EXPECT_NEAR(0.0, plane.normal.z, 1e-9);
}

TEST(Cscandata_pc, RayParallelToThePlaneHasNoIntersection)
{
    const math::Cplane3<double> plane(math::Cdirec3<double>(0, 1, 0), 0.0);
    // The direction (1, 0, 1) has no y part, so the ray runs parallel to the plane y = 0.
    const math::Cline3<double> ray(P3(1, 4, 2), math::Cdirec3<double>(P3(1, 0, 1)));
    P3 hit(7, 8, 9);
    EXPECT_FALSE(math::geometric<double>::intersect(plane, ray, hit));
    // intersect returns false, sets x to NaN and leaves y and z as they were.
    EXPECT_TRUE(std::isnan(hit.x));
    EXPECT_EQ(8, hit.y);
    EXPECT_EQ(9, hit.z);
}

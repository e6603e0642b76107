/*
 * Tests CscanData, which keeps operations holding objects per sensor and camera, each object
 * holding records that name half-open ranges [firstLine, endLine) into one shared vector of point
 * lines. The helpers build inputs: makeLines gives triangular line sets, lineInfo the metadata of
 * one insert, and twoRecords one operation with one object whose two records cover lines [0,3) and
 * [3,5). Failing calls are checked for their exact error, for leaving the data unchanged and for
 * releasing a registered lock. Other tests cover rounding by precision, what initStructure
 * derives, range shifts by insertSubline, handle sharing against copy(), clear and the error
 * table.
 */
#include "scn/CscanData.h"

#include "CsemThread.h"
#include "CthrowMath.h"
#include "testFiles.h"

#include <functional>
#include <future>
#include <thread>

#include <gtest/gtest.h>

using scan::CscanData;
using scan::CscanDataDefs;
using testFiles::expectThrow;

namespace {

using Tinput = CbaseVecN<CbaseVecN<Cvector3<double>>>;

/// `count` input lines; line i holds i + 1 points (i, j, -j).
Tinput makeLines(unsigned count)
{
    // Sized up front so lines[i] can be filled by index; with count 3 the lines hold 1, 2 and 3
    // points.
    Tinput lines(count);
    for (unsigned i = 0; i < count; ++i) {
        for (unsigned j = 0; j <= i; ++j)
            lines[i].push_back(Cvector3<double>(i, j, -double(j)));
    }
    return lines;
}

// first and number pick the input lines an insert takes, as the range failure cases show; the
// fixed positions let tests check that they reach the record.
CscanDataDefs::TscanLineInfo lineInfo(
    unsigned sensor, unsigned camera, unsigned first, unsigned number)
{
    CscanDataDefs::TscanLineInfo info;
    info.sensor = sensor;
    info.camera = camera;
    info.first = first;
    info.number = number;
    info.sensorPos = CbaseVecN<double> { 1.5, 2.5 };
    info.objectPos = CbaseVecN<double> { -3.0 };
    return info;
}

/// One operation "Measure()" with object (0, 0), and two inserts of 3 and 2 lines.
CscanData twoRecords()
{
    CscanData data;
    data.createOperation("Measure()", 0);
    data.createObject(0, 0, 0);
    Tinput a = makeLines(3);
    Tinput b = makeLines(2);
    // Both calls pass first 0, yet the second record becomes [3,5): first indexes the caller's
    // lines, and each insert appends after the lines already stored.
    data.insertData(a, lineInfo(0, 0, 0, 3));
    data.insertData(b, lineInfo(0, 0, 0, 2));
    return data;
}

// Reads only operation 0, object 0; at() throws if either is missing.
std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges(const CscanData& data)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    for (const auto& rec : data.scnScriptInfo().at(0).objects.at(0).scanLines)
        out.emplace_back(rec.firstLine, rec.endLine);
    return out;
}

/// True when another thread can take `lock` right now.
bool freeForOthers(const CsemThread& lock)
{
    // tryLock runs on a separate thread, so a lock still held by the test thread counts as taken
    // whatever the lock allows its owner; a lock taken here is released again so the next check
    // starts from a free lock.
    return std::async(std::launch::async, [&] {
        const bool got = lock.tryLock();
        if (got)
            lock.unlock();
        return got;
    }).get();
}

} // namespace

TEST(CscanData, NewRecordIsEmpty)
{
    CscanData data;
    EXPECT_TRUE(data.scnScriptInfo().empty());
    EXPECT_TRUE(data.scnVecData().empty());
    EXPECT_EQ(-1, data.scnCloudInfo().precision);
    EXPECT_EQ(0, data.scnCloudInfo().scanID);
    EXPECT_EQ(0u, data.scnCloudInfo().state);
    EXPECT_EQ("", data.getSceneConfig());
    // No lock is registered by default; registerSemaphore stores one and registeredSemaphore
    // returns it.
    EXPECT_EQ(nullptr, data.registeredSemaphore());
}

TEST(CscanData, FailingCallsRaiseTheirErrorsAndChangeNothing)
{
    // prepare builds the state that is snapshotted, call must throw, type is compared as the exact
    // dynamic type, and id and params must match the error number and its parameters in order.
    struct Tcase
    {
        const char* what;
        std::function<void(CscanData&)> prepare;
        std::function<void(CscanData&)> call;
        const std::type_info& type;
        int id;
        std::vector<std::string> params;
    };
    auto withObject = [](CscanData& d) {
        d.createOperation("Measure()", 0);
        d.createObject(0, 0, 0);
    };
    const std::vector<Tcase> cases = {
        { "insert without operation", [](CscanData&) {},
            [](CscanData& d) {
                Tinput l = makeLines(1);
                d.insertData(l, lineInfo(0, 0, 0, 1));
            },
            typeid(CscanData::CthrowScanData), 25, {} },
        { "insert without object", withObject,
            [](CscanData& d) {
                Tinput l = makeLines(1);
                // Sensor 3, camera 1 has no object, so error 24 carries both numbers as its
                // parameters.
                d.insertData(l, lineInfo(3, 1, 0, 1));
            },
            typeid(CscanData::CthrowScanData), 24, { "3", "1" } },
        { "object without operation", [](CscanData&) {},
            [](CscanData& d) { d.createObject(2, 5, 0); }, typeid(CscanData::CthrowScanData), 24,
            { "2", "5" } },
        { "precision 9",
            [&](CscanData& d) {
                withObject(d);
                // setPrecision accepts 9; the refusal comes with inserted points, while an empty
                // insert at that precision is accepted, as a later test shows.
                d.setPrecision(9);
            },
            [](CscanData& d) {
                Tinput l = makeLines(2);
                d.insertData(l, lineInfo(0, 0, 0, 2));
            },
            typeid(math::CthrowMath), 26, { "9", "0", "8" } },
        { "range past the lines", withObject,
            [](CscanData& d) {
                Tinput l = makeLines(3);
                d.insertData(l, lineInfo(0, 0, 2, 2));
            },
            typeid(CthrowBase), CthrowBase::ERR_DATAFORMAT, {} },
        { "range wrapping 32 bits", withObject,
            [](CscanData& d) {
                Tinput l = makeLines(3);
                // 0xFFFFFFFF + 2 wraps to 1 in 32 bits, so a check of that sum against the line
                // count alone would pass; the test expects the insert refused anyway.
                d.insertData(l, lineInfo(0, 0, 0xFFFFFFFFu, 2));
            },
            typeid(CthrowBase), CthrowBase::ERR_DATAFORMAT, {} },
        { "lines of a record outside the data", [](CscanData&) {},
            [](CscanData& d) {
                CscanData::Tlines out;
                // On empty data there is no operation at index 0, giving error 26 without
                // parameters.
                d.getData(0, 0, 0, 0, out);
            },
            typeid(CscanData::CthrowScanData), 26, {} },
        { "missing object for lines", withObject,
            [](CscanData& d) {
                CscanData::Tlines out;
                // The third and fourth arguments name a camera with no object and come back as the
                // error's parameters.
                d.getData(0, 0, 7, 8, out);
            },
            typeid(CscanData::CthrowScanData), 24, { "7", "8" } },
        { "missing record for lines", withObject,
            [](CscanData& d) {
                CscanData::Tlines out;
                // The object exists but holds no record yet, so record index 0 gives error 28.
                d.getData(0, 0, 0, 0, out);
            },
            typeid(CscanData::CthrowScanData), 28, {} },
        { "subline past the end", withObject,
            [](CscanData& d) { d.insertSubline(1, CscanData::Tline(2)); }, typeid(CthrowBase),
            CthrowBase::ERR_RANGE, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh lock per case is registered before prepare and the call, so the check below sees
        // whether the failing call left it taken.
        CsemThread lock;
        CscanData data;
        data.registerSemaphore(lock);
        c.prepare(data);
        // copy() rather than copy construction: a constructed copy shares the data and would
        // change along with it.
        const CscanData before = data.copy();
        try {
            c.call(data);
            // Reached only when the call returned normally.
            ADD_FAILURE() << "nothing was thrown";
        } catch (const CthrowBase& ex) {
            EXPECT_EQ(c.type, typeid(ex)) << ex.getExtErrStr(false);
            EXPECT_EQ(c.id, ex.getError());
            EXPECT_EQ(c.params, ex.getParameter());
        }
        // The lock must be free again after the throw.
        EXPECT_TRUE(freeForOthers(lock));
        EXPECT_EQ(before.scnVecData().size(), data.scnVecData().size());
        EXPECT_EQ(before.scnScriptInfo().size(), data.scnScriptInfo().size());
        // Objects are compared only when prepare made an operation; no prepare inserts data, so
        // every object must still have no records.
        if (!data.scnScriptInfo().empty()) {
            EXPECT_EQ(
                before.scnScriptInfo()[0].objects.size(), data.scnScriptInfo()[0].objects.size());
            for (const auto& obj : data.scnScriptInfo()[0].objects)
                EXPECT_TRUE(obj.scanLines.empty());
        }
    }
}

TEST(CscanData, PrecisionRoundsInTheRecordAndInTheCallersLine)
{
    CscanData data;
    data.createOperation("Measure()", 0);
    data.createObject(0, 0, 0);
    // Precision 2 rounds each coordinate to two decimals: 1.234567 scales to 123.4567, rounds to
    // 123 and returns as 1.23, while -2.5 is already exact.
    data.setPrecision(2);
    Tinput lines(1);
    lines[0].push_back(Cvector3<double>(1.234567, -2.5, 0.125));
    data.insertData(lines, lineInfo(0, 0, 0, 1));
    const auto& p = data.scnVecData().at(0).at(0);
    EXPECT_DOUBLE_EQ(1.23, p.x);
    EXPECT_DOUBLE_EQ(-2.5, p.y);
    EXPECT_DOUBLE_EQ(0.12, p.z); // 12.5 rounds to even
    // insertData takes the input by reference and rounds the caller's points as well.
    EXPECT_DOUBLE_EQ(1.23, lines[0][0][0]);
    EXPECT_DOUBLE_EQ(0.12, lines[0][0][2]);
}

// Rounding in double: scaled values beyond the 32-bit range round instead of overflowing.
TEST(CscanData, PrecisionRoundsLargeCoordinates)
{
    CscanData data;
    data.createOperation("Measure()", 0);
    data.createObject(0, 0, 0);
    // 123.456789012 scaled by 1e8 is about 1.23e10, above the 32-bit limit of about 4.29e9.
    data.setPrecision(8);
    Tinput lines(1);
    lines[0].push_back(Cvector3<double>(123.456789012, -98.7654321098, 0.0));
    data.insertData(lines, lineInfo(0, 0, 0, 1));
    // The tolerance 1e-9 is a tenth of the last kept decimal, so a wrong rounding of that digit
    // fails.
    EXPECT_NEAR(123.45678901, data.scnVecData()[0][0].x, 1e-9);
    EXPECT_NEAR(-98.76543211, data.scnVecData()[0][0].y, 1e-9);
}

TEST(CscanData, PrecisionNineWithoutPointsAddsTheRecord)
{
    CscanData data;
    data.createOperation("Measure()", 0);
    data.createObject(0, 0, 0);
    // Precision 9 refuses points, but an insert with number 0 and no lines still adds its record.
    data.setPrecision(9);
    Tinput none;
    data.insertData(none, lineInfo(0, 0, 0, 0));
    ASSERT_EQ(1u, data.scnScriptInfo()[0].objects[0].scanLines.size());
    EXPECT_TRUE(data.scnVecData().empty());
}

TEST(CscanData, InsertDataBuildsRecordsAndInitStructureDerivesTheCache)
{
    CscanData data = twoRecords();
    const auto& recs = data.scnScriptInfo()[0].objects[0].scanLines;
    EXPECT_EQ((decltype(ranges(data)) { { 0, 3 }, { 3, 5 } }), ranges(data));
    // Before initStructure the record pointers are unset; insertData fills the ranges alone.
    EXPECT_EQ(nullptr, recs[0].first);
    EXPECT_EQ(0xFFFFFFFFu, recs[1].measureNumber);
    EXPECT_EQ((CbaseVecN<double> { 1.5, 2.5 }), recs[1].sensorPos);
    EXPECT_EQ((CbaseVecN<double> { -3.0 }), recs[1].objectPos);
    EXPECT_EQ(math::Cpoint3<double>(0, 0, 0), recs[0].viewPoint);

    // initStructure counts records and points and points each record's first and end into the
    // vector of lines.
    data.initStructure();
    EXPECT_EQ(2u, data.scnCloudInfo().numRecords);
    // Three lines of 1, 2 and 3 points plus two of 1 and 2 points.
    EXPECT_EQ(1u + 2 + 3 + 1 + 2, data.scnCloudInfo().numPoints);
    EXPECT_EQ(&data.scnVecData()[0], recs[0].first);
    EXPECT_EQ(&data.scnVecData()[3], recs[1].first);
    // end is one past the record's last line, here data() + endLine = data() + 5.
    EXPECT_EQ(data.scnVecData().data() + 5, recs[1].end);
    EXPECT_EQ(2u, data.getMeasureSize());
}

TEST(CscanData, InsertSublineShiftsTheRanges)
{
    struct Tcase
    {
        unsigned index;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> expected;
    };
    // A record starting after the index moves; one that contains it or starts at it grows; one
    // ending exactly at it stays.
    const Tcase cases[] = { { 3, { { 0, 3 }, { 3, 6 } } }, { 1, { { 0, 4 }, { 4, 6 } } },
        { 0, { { 0, 4 }, { 4, 6 } } }, { 5, { { 0, 3 }, { 3, 5 } } } };
    // Traced on [0,3) and [3,5): index 3 ends the first and starts the second, so only the second
    // grows to [3,6); index 1 lies inside the first, which grows to [0,4) and pushes the second to
    // [4,6); index 5 ends the last, so the line is appended outside every record.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        CscanData data = twoRecords();
        CscanData::Tline line { math::Cpoint3<double>(9, 9, 9) };
        data.insertSubline(c.index, line);
        EXPECT_EQ(c.expected, ranges(data));
        ASSERT_EQ(6u, data.scnVecData().size());
        EXPECT_EQ(9.0, data.scnVecData()[c.index].at(0).x);
        const auto& rec = data.scnScriptInfo()[0].objects[0].scanLines[1];
        // twoRecords never calls initStructure, so these pointers are the ones insertSubline sets
        // for the shifted record.
        EXPECT_EQ(data.scnVecData().data() + rec.firstLine, rec.first);
        EXPECT_EQ(data.scnVecData().data() + rec.endLine, rec.end);
    }
}

TEST(CscanData, InsertSublineOfSeveralLines)
{
    CscanData data = twoRecords();
    // Two empty lines inserted at 3 grow the second record by two, to [3,7).
    data.insertSubline(3, CscanData::Tlines(2));
    EXPECT_EQ((decltype(ranges(data)) { { 0, 3 }, { 3, 7 } }), ranges(data));
}

TEST(CscanData, QueriesWithBadIndices)
{
    CscanData data = twoRecords();
    // Indices outside the data give 0 rather than an error.
    EXPECT_EQ(2u, data.getMeNumber(0, 0, 0));
    EXPECT_EQ(0u, data.getMeNumber(1, 0, 0));
    EXPECT_EQ(0u, data.getMeNumber(0, 1, 0));

    CscanData::Tline points { math::Cpoint3<double>(1, 2, 3) };
    // For a single point list a bad operation or record index only empties the list; the line-list
    // overload below throws error 28 for the same index instead.
    data.getData(1, 0, 0, 0, points);
    EXPECT_TRUE(points.empty());
    data.getData(0, 2, 0, 0, points);
    EXPECT_TRUE(points.empty());
    data.getData(0, 1, 0, 0, points);
    EXPECT_EQ(1u + 2, points.size()); // lines 3 and 4 hold 1 and 2 points

    CscanData::Tlines lines(4);
    // The output list is left empty after the throw.
    expectThrow<CscanData::CthrowScanData>([&] { data.getData(0, 2, 0, 0, lines); }, 28);
    EXPECT_TRUE(lines.empty());
    // Record 0 gives one output line per stored line, sizes unchanged.
    data.getData(0, 0, 0, 0, lines);
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(data.scnVecData()[2].size(), lines[2].size());
}

// Ranges may come from files: a record outside the point lines is refused, not read.
TEST(CscanData, RecordsOutsideTheLinesAreRefused)
{
    // (4, 9) starts past the five stored lines and (3, 2) ends before it starts.
    for (auto range : { std::make_pair(4u, 9u), std::make_pair(3u, 2u) }) {
        SCOPED_TRACE(range.first);
        CsemThread lock;
        CscanData data = twoRecords();
        data.registerSemaphore(lock);
        auto& rec = data.scnScriptInfo()[0].objects[0].scanLines[1];
        rec.firstLine = range.first;
        rec.endLine = range.second;
        CscanData::Tline points;
        CscanData::Tlines lines;
        // Every call that walks the records refuses the bad range with ERR_DATAFORMAT instead of
        // reading it.
        expectThrow<CthrowBase>([&] { data.initStructure(); }, CthrowBase::ERR_DATAFORMAT);
        expectThrow<CthrowBase>(
            [&] { data.getData(0, 1, 0, 0, points); }, CthrowBase::ERR_DATAFORMAT);
        expectThrow<CthrowBase>(
            [&] { data.getData(0, 1, 0, 0, lines); }, CthrowBase::ERR_DATAFORMAT);
        expectThrow<CthrowBase>(
            [&] { data.insertSubline(0, CscanData::Tline()); }, CthrowBase::ERR_DATAFORMAT);
        // Record 0 keeps a null pointer, so the failed initStructure leaves no pointer set.
        EXPECT_EQ(nullptr, data.scnScriptInfo()[0].objects[0].scanLines[0].first);
        // insertSubline added no line.
        EXPECT_EQ(5u, data.scnVecData().size());
        EXPECT_TRUE(freeForOthers(lock));
    }
}

TEST(CscanData, HandlesShareCopiesDoNot)
{
    CscanData data = twoRecords();
    data.initStructure();
    CsemThread lock;
    data.registerSemaphore(lock);

    // Copy construction gives a second handle on the same data, so a text inserted through it is
    // seen through data.
    CscanData shared(data);
    shared.insertInfoStr("shared");
    EXPECT_EQ(1u, data.scnStrInfo().size());

    CscanData copy = data.copy();
    // copy() duplicates the content but not the registered lock, and points the copied records
    // into its own lines.
    EXPECT_EQ(nullptr, copy.registeredSemaphore());
    const auto& rec = copy.scnScriptInfo()[0].objects[0].scanLines[1];
    EXPECT_EQ(copy.scnVecData().data() + 3, rec.first);
    copy.scnVecData()[0].clear();
    copy.scnScriptInfo()[0].name = "other";
    copy.insertInfoStr("copy");
    // Changes to the copy's lines, names and texts do not reach the original.
    EXPECT_EQ(1u, data.scnVecData()[0].size());
    EXPECT_EQ("Measure()", data.scnScriptInfo()[0].name);
    EXPECT_EQ(1u, data.scnStrInfo().size());

    CscanData assigned;
    assigned = data;
    // Self-assignment keeps the shared handle; both still name the same vector.
    assigned = assigned;
    EXPECT_EQ(&data.scnVecData(), &assigned.scnVecData());
}

TEST(CscanData, ClearKeepsPrecisionAndLock)
{
    CscanData data = twoRecords();
    CsemThread lock;
    CsemThread other;
    data.registerSemaphore(lock);
    data.registerSemaphore(other); // ignored: a lock is stored
    data.setPrecision(3);
    data.createScanID();
    data.setSceneConfig("<scene/>");
    // An empty info text is not stored, as the count of 1 below shows.
    data.insertInfoStr("");
    data.insertInfoStr("info");
    data.scnVecNormals().resize(5);
    EXPECT_EQ(1u, data.scnStrInfo().size());
    EXPECT_NE(0, data.scnCloudInfo().scanID);

    // clear resets content, scan ID and scene text but keeps precision and the registered lock.
    data.clear();
    EXPECT_EQ(&lock, data.registeredSemaphore());
    EXPECT_EQ(3, data.scnCloudInfo().precision);
    EXPECT_EQ(0, data.scnCloudInfo().scanID);
    EXPECT_TRUE(data.scnScriptInfo().empty());
    EXPECT_TRUE(data.scnVecData().empty());
    EXPECT_TRUE(data.scnVecNormals().empty());
    EXPECT_TRUE(data.scnStrInfo().empty());
    EXPECT_EQ("", data.getSceneConfig());

    // Only unregisterSemaphore removes the lock.
    data.unregisterSemaphore();
    EXPECT_EQ(nullptr, data.registeredSemaphore());
}

TEST(CscanData, ErrorTable)
{
    struct Tcase
    {
        int id;
        const char* key;
        const char* text;
    };
    const Tcase cases[] = {
        { 24, "CthrowScanData::ERR_NOOBJECT",
            "Es wurde kein Object für die Kamera (%0,%1) gefunden." },
        { 25, "CthrowScanData::ERR_NOOPERATION", "Es wurde keine Operation gefunden." },
        { 26, "CthrowScanData::ERR_OPIDX",
            "Es wurde ein falscher Index für eine Operation übergeben." },
        { 27, "CthrowScanData::ERR_OBIDX",
            "Es wurde ein falscher Index für ein Objekt übergeben." },
        { 28, "CthrowScanData::ERR_MEIDX",
            "Es wurde ein falscher Index für eine Messung übergeben." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The table maps each error number to its key and message text.
        CscanData::CthrowScanData ex(c.id, std::string());
        EXPECT_STREQ(c.key, ex.id2tab(c.id).key);
        EXPECT_STREQ(c.text, ex.id2tab(c.id).text);
    }
    CscanData::CthrowScanData ex(24, std::string());
    // Streamed values fill %0 and %1 in order.
    ex << 3u << 1u;
    EXPECT_EQ("Es wurde kein Object für die Kamera (3,1) gefunden.", std::string(ex));
}

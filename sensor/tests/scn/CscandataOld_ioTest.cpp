/*
 * Tests the reader of the older scan file formats: a binary form opening with the name SCNBIN, a
 * version byte and a fixed word, a binary form without that header, and a text form. ToldFile
 * holds the content once; headerForm, headerlessForm and textForm write it in each form, and
 * readBin or readTxt put the bytes in a temporary file and read them into a fresh CscanData, so
 * one content can be compared across forms. The tests check how records are grouped into
 * operations and objects, the header check and the refusal of records outside the point lines. Bad
 * or shortened files either throw with the file name as parameter, leaving the target's sentinel
 * content in place, or give what they hold, without blocks sized by a count from the file.
 */
#include "scn/CscandataOld_io.h"

#include "memTrackerEntry.h"
#include "scn/Cscandata_io.h"
#include "testFiles.h"
#include "testScanFiles.h"
#include "testShortenedFile.h"
#include "testSupport.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

using scan::CscanData;
using scan::Cscandata_io;
using scan::CscandataOld_io;
using testFiles::CtempDir;
using testFiles::expectThrow;
using testFiles::writeBytes;
using testScanFiles::expectSameContent;
using testScanFiles::expectSentinel;
using testScanFiles::sentinel;
using testScanFiles::Tbuild;
using testScanFiles::Tbytes;

namespace {

using Tpoint = std::array<double, 3>;

/// The content of an old file, written by the builders below in each form.
struct ToldFile
{
    // Written only by headerForm; the other two forms carry no info texts.
    std::vector<std::string> info;
    std::vector<std::pair<std::string, int>> ops; ///< name, number of measurements
    std::vector<std::array<std::uint32_t, 4>> records; ///< sensor, camera, measurement, first
    // Point lines, written by all three forms.
    std::vector<std::vector<Tpoint>> lines;
    // One object-position list per measurement, written only by headerForm, as are the points.
    std::vector<std::vector<double>> positions;
    std::vector<Tpoint> points; ///< view and source points, two per record
};

// Field order: the name, a version byte, the fixed word that read_header compares, and a word that
// comes back as the scan ID, then counted lists of info texts, operations, records, point lines,
// position lists and points. The defaults give a header read_header accepts; tests pass other
// versions or words to make it refuse.
Tbytes headerForm(const ToldFile& f, unsigned version = 2, std::uint32_t magic = 0x10203040)
{
    Tbuild b;
    b.raw("SCNBIN").u8(version).u32(magic).u32(0xFEDCBA98u);
    b.u32(f.info.size());
    for (const auto& s : f.info)
        b.counted(s);
    // Each operation carries a 16-bit field after its name, then its measurement count; 0 and -1
    // both give an operation without objects.
    b.u32(f.ops.size());
    for (const auto& op : f.ops)
        b.counted(op.first).u16(0xABCD).i32(op.second);
    // Sensor and camera as 16 bits, measurement and first line as 32 bits, then two further 16-bit
    // fields.
    b.u32(f.records.size());
    for (const auto& r : f.records)
        b.u16(r[0]).u16(r[1]).u32(r[2]).u32(r[3]).u16(9).u16(0);
    b.u32(f.lines.size());
    for (const auto& line : f.lines) {
        b.u32(line.size());
        for (const auto& p : line)
            b.f64(p[0]).f64(p[1]).f64(p[2]);
    }
    b.u32(f.positions.size());
    for (const auto& list : f.positions) {
        b.u32(list.size());
        for (double v : list)
            b.f64(v);
    }
    // Two points per record: the view point, then the source point.
    b.u32(f.points.size());
    for (const auto& p : f.points)
        b.f64(p[0]).f64(p[1]).f64(p[2]);
    return b.get();
}

/// The headerless form; an operation with measurements gets two triples, one without none.
Tbytes headerlessForm(const ToldFile& f)
{
    Tbuild b;
    // A fixed sensor block, the same in every headerless file here.
    b.counted("Sensor").i16(3).i16(2).counted("cam0").i16(0).counted("cam1").i16(1);
    b.i32(f.ops.size());
    for (const auto& op : f.ops) {
        // Only a negative count writes no triples; 0 still writes two, so the tests use -1 for an
        // operation without measurements in this form.
        b.counted(op.first).i32(5);
        if (op.second < 0)
            b.i32(0);
        else
            b.i32(2).i32(op.second).i32(1).i32(2).i32(3).i32(4).i32(5);
    }
    b.u32(f.records.size());
    for (const auto& r : f.records)
        b.i16(r[0]).i16(r[1]).i32(r[2]).i32(r[3]);
    b.u32(f.lines.size());
    for (const auto& line : f.lines) {
        b.u32(line.size());
        // Points are narrowed to single precision, so only values exact as float read back
        // unchanged.
        for (const auto& p : line)
            b.f32(float(p[0])).f32(float(p[1])).f32(float(p[2]));
    }
    return b.get();
}

std::string textForm(const ToldFile& f)
{
    std::ostringstream t;
    // Nine significant digits print every float exactly, so the text form reads back the same
    // values as the single-precision headerless form.
    t.precision(9);
    // The first line has leading spaces and ends in CR LF, which the reader accepts.
    t << "  Sensor mit Namen\r\n3\n2\ncam 0\n0\ncam 1\n1\n";
    // Counts of operations and records are followed by " :".
    t << f.ops.size() << " :\n";
    for (const auto& op : f.ops) {
        t << op.first << "\n5 ";
        if (op.second < 0)
            t << "0\n";
        else
            t << "2\n" << op.second << " 1 2\n3 4 5\n";
    }
    t << f.records.size() << " :\n";
    for (const auto& r : f.records)
        t << r[0] << ' ' << r[1] << ' ' << r[2] << ' ' << r[3] << '\n';
    t << f.lines.size() << '\n';
    for (const auto& line : f.lines) {
        t << line.size() << '\n';
        for (const auto& p : line)
            t << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
    }
    return t.str();
}

Tbytes bytesOf(const std::string& s)
{
    return Tbytes(s.begin(), s.end());
}

/// The example of two operations (2 and 1 measurements) with two cameras of sensor 0 and
/// records numbered 0, 0, 1, 1, 2, 2 over seven lines; values exact in single precision.
ToldFile example()
{
    ToldFile f;
    f.info = { "erste Info", "" };
    f.ops = { { "Measure()", 2 }, { "Second", 1 } };
    f.records = { { 0, 0, 0, 0 }, { 0, 1, 0, 1 }, { 0, 0, 1, 2 }, { 0, 1, 1, 3 }, { 0, 0, 2, 4 },
        { 0, 1, 2, 5 } };
    for (int i = 0; i < 7; ++i) {
        std::vector<Tpoint> line;
        for (int k = 0; k < i % 3 + 1; ++k)
            line.push_back({ double(i), 0.25 * k, -1.5 });
        f.lines.push_back(line);
    }
    // Three position lists for three measurements, then twelve points, two per record, with x
    // equal to the point's index.
    f.positions = { { 1.0 }, { 2.0, 2.5 }, { 3.0 } };
    for (int i = 0; i < 12; ++i)
        f.points.push_back({ double(i), 0.0, 1.0 });
    return f;
}

template <class F> CscanData readFile(const Tbytes& bytes, F read)
{
    // Each read gets its own temporary directory and a fresh CscanData.
    CtempDir dir;
    const std::string file = dir.file("old.scn");
    writeBytes(file, bytes);
    CscanData data;
    read(file, data);
    return data;
}

CscanData readBin(const Tbytes& bytes)
{
    return readFile(
        bytes, [](const std::string& f, CscanData& d) { CscandataOld_io::read_bin(f, d); });
}

CscanData readTxt(const std::string& text)
{
    return readFile(
        bytesOf(text), [](const std::string& f, CscanData& d) { CscandataOld_io::read_txt(f, d); });
}

/// Exposes the header check.
class TheaderProbe : public CscandataOld_io
{
public:
    using CscandataOld_io::read_header;
};

/// Records the largest block allocated while it is installed.
struct TlargestBlock : core::CmemTrackHooks
{
    std::atomic<std::size_t> largest { 0 };
    void memTrack(void*, std::size_t size) noexcept override
    {
        // compare_exchange_weak reloads seen when it fails, so the loop ends once size is no
        // longer larger or the store succeeds; concurrent allocations can only raise the value.
        std::size_t seen = largest.load();
        while (size > seen && !largest.compare_exchange_weak(seen, size)) { }
    }
    void memFree(void* block) noexcept override { std::free(block); }
    std::size_t memForget(void*) noexcept override { return 0; }
};

} // namespace

TEST(CscandataOld_io, HeaderFormGivesOperationsObjectsAndRecords)
{
    const CscanData data = readBin(headerForm(example()));
    // The word after the fixed word becomes the scan ID; numPoints stays 0 while numRecords counts
    // the six records.
    EXPECT_EQ(0xFEDCBA98ll, data.scnCloudInfo().scanID);
    EXPECT_EQ((std::vector<std::string> { "erste Info", "" }), data.scnStrInfo());
    EXPECT_EQ(6u, data.scnCloudInfo().numRecords);
    EXPECT_EQ(0u, data.scnCloudInfo().numPoints);
    ASSERT_EQ(7u, data.scnVecData().size());
    EXPECT_EQ(3u, data.scnVecData()[5].size());
    EXPECT_EQ(0.25, data.scnVecData()[5][1].y);

    const auto& ops = data.scnScriptInfo();
    ASSERT_EQ(2u, ops.size());
    EXPECT_EQ("Measure()", ops[0].name);
    EXPECT_EQ("Second", ops[1].name);
    // Per operation and object: (sensor, camera) and the records' old indices.
    const std::vector<std::vector<std::pair<unsigned, std::vector<unsigned>>>> expected
        = { { { 0, { 0, 2 } }, { 1, { 1, 3 } } }, { { 0, { 4 } }, { 1, { 5 } } } };
    // Measurements are numbered across operations: the first takes measurements 0 and 1, records 0
    // to 3, the second takes measurement 2, records 4 and 5; within each operation the records
    // group into one object per camera.
    for (std::size_t o = 0; o < 2; ++o) {
        SCOPED_TRACE("operation " + std::to_string(o));
        EXPECT_EQ(0u, ops[o].sensor);
        ASSERT_EQ(2u, ops[o].objects.size());
        for (std::size_t j = 0; j < 2; ++j) {
            const auto& obj = ops[o].objects[j];
            EXPECT_EQ(0u, obj.sensor);
            EXPECT_EQ(expected[o][j].first, obj.camera);
            ASSERT_EQ(expected[o][j].second.size(), obj.scanLines.size());
            for (std::size_t r = 0; r < obj.scanLines.size(); ++r) {
                const unsigned old = expected[o][j].second[r];
                SCOPED_TRACE("record " + std::to_string(old));
                const auto& rec = obj.scanLines[r];
                EXPECT_EQ(old, rec.firstLine);
                // The last range ends at the number of lines.
                EXPECT_EQ(old == 5 ? 7u : old + 1, rec.endLine);
                // Pointers into the lines are set by the read itself.
                EXPECT_EQ(&data.scnVecData()[rec.firstLine], rec.first);
                EXPECT_EQ(data.scnVecData().data() + rec.endLine, rec.end);
                // Two records per measurement, so record 3 belongs to measurement 1.
                EXPECT_EQ(old / 2, rec.measureNumber);
                // Record k takes points 2k and 2k + 1 as view and source point, so record 3 gets x
                // = 6 and 7.
                EXPECT_EQ(double(2 * old), rec.viewPoint.x);
                EXPECT_EQ(double(2 * old + 1), rec.sourcePoint.x);
                // The old forms give no sensor positions.
                EXPECT_TRUE(rec.sensorPos.empty());
                // One object-position list per measurement.
                const std::vector<std::vector<double>> positions = example().positions;
                EXPECT_EQ(positions[old / 2],
                    std::vector<double>(rec.objectPos.begin(), rec.objectPos.end()));
            }
        }
    }
}

TEST(CscandataOld_io, CurrentReaderHandsTheOlderFormOn)
{
    CtempDir dir;
    const std::string file = dir.file("old.scn");
    writeBytes(file, headerForm(example()));
    CscanData viaCurrent;
    // The current reader accepts the older form and gives the same content as the old reader.
    Cscandata_io::read_bin(file, viaCurrent, Cscandata_io::defaultMapLimit);
    expectSameContent(readBin(headerForm(example())), viaCurrent);
    EXPECT_EQ(2u, viaCurrent.scnScriptInfo().size());
}

TEST(CscandataOld_io, HeaderIsCheckedForNameVersionAndMagic)
{
    struct Tcase
    {
        const char* what;
        Tbytes bytes;
        bool valid;
        unsigned version;
    };
    // Versions 0 and 2 pass and 3 fails; the cut header still yields version 1 but fails.
    const Tcase cases[] = {
        { "version 2", headerForm(ToldFile(), 2), true, 2 },
        { "version 0", headerForm(ToldFile(), 0), true, 0 },
        { "version 3", headerForm(ToldFile(), 3), false, 3 },
        { "another magic", headerForm(ToldFile(), 2, 0x40302010), false, 2 },
        { "another name", Tbuild().raw("SCNBIX").u8(1).u32(0x10203040).u32(5).get(), false, 1 },
        { "cut short", Tbuild().raw("SCNBIN").u8(1).u32(0x10203040).u16(5).get(), false, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(std::string(c.bytes.begin(), c.bytes.end()));
        CscanData data;
        // Preset to 99 so the test sees that read_header stores the version byte even when it
        // refuses the header.
        unsigned char version = 99;
        TheaderProbe probe;
        EXPECT_EQ(c.valid, probe.read_header(in, data, version));
        EXPECT_EQ(c.version, version);
        // The scan ID is taken only from an accepted header.
        EXPECT_EQ(c.valid ? 0xFEDCBA98ll : 0, data.scnCloudInfo().scanID);
    }
    // Such a file goes to the headerless reader, which finds no point line in it.
    for (const auto* c : { &cases[2], &cases[3] }) {
        SCOPED_TRACE(c->what);
        CtempDir dir;
        const std::string file = dir.file("v3.scn");
        // The magic case writes yet another word; the other keeps the default word with version 3.
        writeBytes(file, headerForm(example(), c->version, c->what[0] == 'a' ? 1 : 0x10203040));
        CscanData data = sentinel();
        expectThrow<CthrowBase>(
            [&] { CscandataOld_io::read_bin(file, data); }, CthrowBase::ERR_DATAFORMAT, file);
        expectSentinel(data);
    }
}

// Operations but no records or lines: the sentinel content is replaced, texts and the operation
// are kept, and no objects are made.
TEST(CscandataOld_io, HeaderFormWithoutPointLinesIsAnEmptyRecord)
{
    ToldFile f;
    f.info = { "nur Info" };
    f.ops = { { "Measure()", 3 } };
    f.positions = { { 1.0 } };
    CscanData data = sentinel();
    CtempDir dir;
    const std::string file = dir.file("empty.scn");
    writeBytes(file, headerForm(f));
    CscandataOld_io::read_bin(file, data);
    EXPECT_TRUE(data.scnVecData().empty());
    EXPECT_EQ(f.info, data.scnStrInfo());
    ASSERT_EQ(1u, data.scnScriptInfo().size());
    EXPECT_TRUE(data.scnScriptInfo()[0].objects.empty());
    EXPECT_EQ(0u, data.scnCloudInfo().numRecords);
}

// A file shortened by another program while it was read through the mapping ended the process
// with SIGBUS, or read as another file's content.
TEST(CscandataOld_io, AFileShortenedWhileItIsReadIsALoadError)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer handles the bus-error signal itself";
#endif
    ToldFile f;
    // A 20000-byte info text spans several pages, so the cuts fall inside the mapped file.
    f.info = { std::string(20000, 'i') }; // over several pages
    f.ops = { { "Measure()", 3 } };
    f.positions = { { 1.0 } };
    CtempDir dir;
    const std::string file = dir.file("cut.scn");
    testShortenedFile::cutFile() = file;
    testSupport::CsysCallsRestore restore;
    // Every mmap goes through mmapThenCut, set up for this file by cutFile and cutTo.
    platform::sysCalls().mmap = &testShortenedFile::mmapThenCut;
    // Cut to nothing, to just the six-byte name, and twice inside the info text.
    for (const std::uint64_t cut : { 0u, 6u, 100u, 9000u }) {
        SCOPED_TRACE(cut);
        // Rewritten in full each round, since each round's read leaves it shortened.
        writeBytes(file, headerForm(f));
        testShortenedFile::cutTo() = cut;
        CscanData data = sentinel();
        expectThrow<CthrowBase>(
            [&] { CscandataOld_io::read_bin(file, data); }, CthrowBase::ERR_FILELOAD, file);
        expectSentinel(data);
    }
}

TEST(CscandataOld_io, HeaderlessPointsWidenExactlyFromSinglePrecision)
{
    // Edge values of float: 2^24, above which consecutive integers stop being exact, a value near
    // the largest, the smallest normal value, a tiny one and negative zero.
    const float values[] = { 0.1f, -3.25f, 1e-7f, 16777216.0f, 3.4e38f, -0.0f, 1.17549435e-38f };
    ToldFile f;
    f.ops = { { "Measure()", 1 } };
    f.records = { { 0, 0, 0, 0 } };
    f.lines.emplace_back();
    for (float v : values)
        f.lines[0].push_back({ double(v), -double(v), 2.0 * double(v) });
    // Read from the headerless form, which stores floats.
    const CscanData data = readBin(headerlessForm(f));
    ASSERT_EQ(1u, data.scnVecData().size());
    ASSERT_EQ(std::size(values), data.scnVecData()[0].size());
    for (std::size_t i = 0; i < std::size(values); ++i) {
        SCOPED_TRACE(values[i]);
        const auto& p = data.scnVecData()[0][i];
        testScanFiles::expectSameDouble(double(values[i]), p.x);
        testScanFiles::expectSameDouble(-double(values[i]), p.y);
        // z is compared with the product formed in single precision, as the file holds it after
        // narrowing.
        testScanFiles::expectSameDouble(double(2.0f * values[i]), p.z);
    }
    // 0.1 in single precision is not 0.1 in double: the digits beyond are lost.
    EXPECT_NE(0.1, data.scnVecData()[0][0].x);
}

TEST(CscandataOld_io, OperationsWithoutMeasurementsGetNoObjects)
{
    // Operation "none" (0 or -1 measurements) sits between two that use the records.
    ToldFile f;
    f.records = { { 0, 0, 0, 0 }, { 0, 0, 1, 1 } };
    f.lines = { { { 1, 2, 3 } }, { { 4, 5, 6 } } };
    struct Tcase
    {
        const char* what;
        int measures;
        bool headerless;
    };
    // The header form is tried with 0 and -1, the headerless form only with -1, as it writes 0 as
    // two triples.
    for (const Tcase& c :
        { Tcase { "header form, 0", 0, false }, Tcase { "header form, -1", -1, false },
            Tcase { "headerless form, m = 0", -1, true } }) {
        SCOPED_TRACE(c.what);
        f.ops = { { "first", 1 }, { "none", c.measures }, { "last", 1 } };
        const CscanData data = readBin(c.headerless ? headerlessForm(f) : headerForm(f));
        const auto& ops = data.scnScriptInfo();
        ASSERT_EQ(3u, ops.size());
        EXPECT_TRUE(ops[1].objects.empty());
        ASSERT_EQ(1u, ops[0].objects.size());
        ASSERT_EQ(1u, ops[2].objects.size());
        // The record of measurement 1 lands in "last", so "none" takes no measurement number.
        ASSERT_EQ(1u, ops[2].objects[0].scanLines.size());
        EXPECT_EQ(1u, ops[2].objects[0].scanLines[0].firstLine);
        EXPECT_EQ(2u, data.scnCloudInfo().numRecords);
    }
}

TEST(CscandataOld_io, TextFormReadsIntoTheSameStructure)
{
    // Positions and points are cleared since neither text nor headerless form writes them; an
    // operation without measurements is added to check it is kept in place.
    ToldFile f = example();
    f.positions.clear();
    f.points.clear();
    f.ops.insert(f.ops.begin() + 1, { "Pause", -1 });
    const CscanData fromText = readTxt(textForm(f));
    const CscanData fromBinary = readBin(headerlessForm(f));
    // Both forms go through single precision, so the content matches exactly.
    expectSameContent(fromBinary, fromText);
    ASSERT_EQ(3u, fromText.scnScriptInfo().size());
    EXPECT_EQ("Pause", fromText.scnScriptInfo()[1].name);
    EXPECT_EQ(2u, fromText.scnScriptInfo()[2].objects.size());
    EXPECT_EQ(7u, fromText.scnVecData().size());
    EXPECT_EQ(6u, fromText.scnCloudInfo().numRecords);
}

TEST(CscandataOld_io, RecordsOutsideThePointLinesAreRefused)
{
    struct Tcase
    {
        const char* what;
        std::vector<std::array<std::uint32_t, 4>> records;
    };
    // First lines that decrease or lie past the two point lines.
    const Tcase cases[] = {
        { "first lines decrease", { { 0, 0, 0, 1 }, { 0, 1, 0, 0 } } },
        { "first line beyond the lines", { { 0, 0, 0, 0 }, { 0, 1, 0, 3 } } },
        { "only record beyond the lines", { { 0, 0, 0, 4 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ToldFile f;
        f.ops = { { "Measure()", 1 } };
        f.records = c.records;
        f.lines = { { { 1, 2, 3 } }, { { 4, 5, 6 } } };
        CtempDir dir;
        for (bool text : { false, true }) {
            const std::string file = dir.file(text ? "bad.txt" : "bad.scn");
            // The same records in binary header form and in text form; each must fail with the
            // file name as parameter and leave the sentinel.
            writeBytes(file, text ? bytesOf(textForm(f)) : headerForm(f));
            CscanData data = sentinel();
            expectThrow<CthrowBase>(
                [&] {
                    if (text)
                        CscandataOld_io::read_txt(file, data);
                    else
                        CscandataOld_io::read_bin(file, data);
                },
                CthrowBase::ERR_DATAFORMAT, file);
            expectSentinel(data);
        }
    }
    // A record starting at the number of lines has an empty range and is kept.
    ToldFile f;
    f.ops = { { "Measure()", 1 } };
    f.records = { { 0, 0, 0, 0 }, { 0, 1, 0, 1 } };
    // One line: the second record starts at 1, the number of lines, and gets the empty range
    // [1,1).
    f.lines = { { { 1, 2, 3 } } };
    const CscanData data = readBin(headerForm(f));
    ASSERT_EQ(2u, data.scnScriptInfo()[0].objects.size());
    EXPECT_EQ(1u, data.scnScriptInfo()[0].objects[1].scanLines[0].firstLine);
    EXPECT_EQ(1u, data.scnScriptInfo()[0].objects[1].scanLines[0].endLine);
}

TEST(CscandataOld_io, BadFilesFailOrGiveWhatTheyHoldWithoutLargeAllocations)
{
    const std::uint32_t huge = 0xFFFFFFF0u;
    CtempDir dir;
    // A current-form file, cut short.
    const std::string current = dir.file("current.scn");
    {
        // A valid current-form file of three lines with 20 points each, later halved, so the old
        // reader sees a file it must refuse.
        CscanData full;
        full.createOperation("Measure()", 0);
        full.createObject(0, 0);
        CbaseVecN<CbaseVecN<Cvector3<double>>> lines(3, CbaseVecN<Cvector3<double>>(20));
        scan::CscanDataDefs::TscanLineInfo info;
        info.number = 3;
        full.insertData(lines, info);
        Cscandata_io::write_bin(current, full, Cscandata_io::defaultMapLimit);
    }
    Tbytes cutCurrent = testFiles::readBytes(current);
    cutCurrent.resize(cutCurrent.size() / 2);

    ToldFile one;
    one.ops = { { "Measure()", 1 } };
    one.records = { { 0, 0, 0, 0 }, { 0, 1, 0, 1 } };
    one.lines = { { { 1, 2, 3 } }, { { 4, 5, 6 }, { 7, 8, 9 }, { 10, 11, 12 } } };
    one.positions = { { 1.0, 2.0 } };
    // The tail removed holds the positions (count, list size and two doubles, 24 bytes) and the
    // point count (4 bytes), 28 in all; 10 more bytes leave the 24-byte last point partial, so the
    // last line keeps 2 of 3 points.
    Tbytes cutHeader = headerForm(one);
    cutHeader.resize(
        cutHeader.size() - 28 - 10); // the positions, points and 10 bytes of the last point
    Tbytes cutHeaderless = headerlessForm(one);
    // 14 bytes are the last 12-byte float point and 2 bytes of the one before, so the last line
    // keeps 1 of its 3 points.
    cutHeaderless.resize(cutHeaderless.size() - 14);
    Tbytes textLike = bytesOf(std::string(300, ' ') + "1.0 2.0 3.0\n4.0 5.0 6.0\n");
    // Starts with a digit and holds text lines, yet the binary reader refuses it.
    textLike[0] = '1';

    // Headerless parts with a huge count where the file holds far less.
    const Tbytes sensorPart = Tbuild().counted("S").i16(0).i16(1).counted("c").i16(0).get();
    // pad zero bytes follow the parts, so a huge count meets readable but far too few bytes.
    auto headerless = [&](const Tbytes& ops, const Tbytes& records, const Tbytes& lines,
                          std::size_t pad = 200) {
        return Tbuild()
            .bytes(sensorPart)
            .bytes(ops)
            .bytes(records)
            .bytes(lines)
            .bytes(Tbytes(pad))
            .get();
    };
    const Tbytes oneOp = Tbuild().i32(1).counted("op").i32(0).i32(1).i32(1).i32(0).i32(0).get();
    const Tbytes oneRecord = Tbuild().u32(1).i16(0).i16(0).i32(0).i32(0).get();

    struct Tcase
    {
        const char* what;
        Tbytes bytes;
        int error; ///< 0: read without failure
        std::size_t lines; ///< point lines read
        std::size_t lastLine; ///< points in the last line
    };
    // Huge counts of operations, triples or records fail; huge line and point counts only read
    // what is there, where 200 pad bytes hold 16 whole 12-byte points with 8 bytes left; a huge
    // info count gives no lines.
    const Tcase cases[] = {
        { "text", textLike, CthrowBase::ERR_DATAFORMAT, 0, 0 },
        { "random bytes", testFiles::pattern(4096, 7), CthrowBase::ERR_DATAFORMAT, 0, 0 },
        { "current form cut short", cutCurrent, CthrowBase::ERR_DATAFORMAT, 0, 0 },
        { "header form cut in its last line", cutHeader, 0, 2, 2 },
        { "headerless form cut in its last line", cutHeaderless, 0, 2, 1 },
        { "huge info count",
            Tbuild()
                .raw("SCNBIN")
                .u8(2)
                .u32(0x10203040)
                .u32(1)
                .u32(huge)
                .bytes(Tbytes(300, 0xFF))
                .get(),
            0, 0, 0 },
        { "huge operation count", headerless(Tbuild().i32(0x7FFFFFFF).get(), oneRecord, Tbytes()),
            CthrowBase::ERR_DATAFORMAT, 0, 0 },
        { "huge triple count",
            headerless(
                Tbuild().i32(1).counted("op").i32(0).i32(0x7FFFFFFF).get(), oneRecord, Tbytes()),
            CthrowBase::ERR_DATAFORMAT, 0, 0 },
        { "huge record count", headerless(oneOp, Tbuild().u32(huge).get(), Tbytes()),
            CthrowBase::ERR_DATAFORMAT, 0, 0 },
        { "huge line count",
            headerless(oneOp, oneRecord, Tbuild().u32(huge).u32(1).f32(1).f32(2).f32(3).get(), 0),
            0, 1, 1 },
        { "huge point count", headerless(oneOp, oneRecord, Tbuild().u32(1).u32(huge).get()), 0, 1,
            16 },
    };
    const std::string file = dir.file("bad.scn");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(file, c.bytes);
        CscanData data = sentinel();
        TlargestBlock largest;
        // Hooks are installed only around the read, so the test's own allocations are not counted.
        core::setMemTrackHooks(&largest);
        int error = 0;
        try {
            CscandataOld_io::read_bin(file, data);
        } catch (const CthrowBase& ex) {
            error = ex.getError();
            EXPECT_EQ(typeid(CthrowBase), typeid(ex));
            // The file name must be the first parameter.
            EXPECT_FALSE(ex.getParameter().empty() || ex.getParameter().front() != file);
        }
        core::setMemTrackHooks(nullptr);
        EXPECT_EQ(c.error, error);
        // No block is sized by a count: elements in memory take up to four times their smallest
        // encoding, and small files still allocate texts and buffers of a few hundred bytes.
        EXPECT_LE(largest.largest.load(), std::max<std::size_t>(4 * c.bytes.size(), 4096));
        if (error != 0) {
            expectSentinel(data);
            continue;
        }
        ASSERT_EQ(c.lines, data.scnVecData().size());
        if (c.lines) {
            EXPECT_EQ(c.lastLine, data.scnVecData().back().size());
        }
    }
}

TEST(CscandataOld_io, MissingFileFailsAndLeavesTheData)
{
    CtempDir dir;
    CscanData data = sentinel();
    // Both readers report a missing file as ERR_FILEOPEN without touching the data; the name and
    // version below match what headerForm writes by default.
    expectThrow<CthrowBase>(
        [&] { CscandataOld_io::read_bin(dir.file("none.scn"), data); }, CthrowBase::ERR_FILEOPEN);
    expectThrow<CthrowBase>(
        [&] { CscandataOld_io::read_txt(dir.file("none.txt"), data); }, CthrowBase::ERR_FILEOPEN);
    expectSentinel(data);
    EXPECT_STREQ("SCNBIN", CscandataOld_io::getHeader());
    EXPECT_EQ(2, CscandataOld_io::getVersion());
}

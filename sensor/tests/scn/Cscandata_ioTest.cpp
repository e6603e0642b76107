/*
 * Tests that Cscandata_io writes scan data as an IFF FORM of type "SCN " and reads it back. The
 * helpers build chunk payloads with Tbuild. Each test then either writes bytes and reads them with
 * read_bin, or writes with write_bin and checks the bytes on disk. The last argument of both calls
 * is a map limit: the default limit takes the mapping path, and a small value (16 or 4) takes the
 * stream path, so most checks run on both. Failure tests replace entries of platform::sysCalls()
 * to inject errors, and they require the caller's data or the existing file to stay unchanged.
 */
#include "scn/Cscandata_io.h"

#include "CmapFile.h"
#include "io/CparseIFF.h"
#include "testFiles.h"
#include "testOrdinaryUser.h"
#include "testScanFiles.h"
#include "testShortenedFile.h"
#include "testSupport.h"

#include <boost/numeric/conversion/cast.hpp>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

using scan::CscanData;
using scan::Cscandata_io;
using scan::CscanDataDefs;
using testFiles::CtempDir;
using testFiles::expectThrow;
using testFiles::readBytes;
using testFiles::writeBytes;
using testScanFiles::expectSameContent;
using testScanFiles::expectSentinel;
using testScanFiles::sentinel;
using testScanFiles::Tbuild;
using testScanFiles::Tbytes;

namespace {

/// A FORM of type "SCN " around `chunks`.
Tbytes form(const Tbytes& chunks, const std::string& id = "FORM", const std::string& type = "SCN ")
{
    // The group's payload is the four-character type followed by the chunks. Passing "LIST" or
    // "CAT " as the id builds the other IFF group kinds, which the reader must refuse.
    return Tbuild().chunk(id, Tbuild().raw(type).bytes(chunks).get()).get();
}

// Builds a version-3 info payload: magic number, version byte, a zero reserved word, the string
// count and the strings, then the 64-bit scan id and a trailing zero word. The version-2 payload
// built inline below has no id after the strings and keeps it in the reserved word.
Tbytes infoV3(std::int64_t scanID, const std::vector<std::string>& strings)
{
    Tbuild b;
    b.u32(0x10203040).u8(3).u32(0).u32(strings.size());
    for (const auto& s : strings)
        b.text(s);
    return b.i64(scanID).u32(0).get();
}

/// One operation "op" (sensor 1) with object (1, 2) and one record [0, lines) whose position
/// lists are {0.5, -0.25} and {7.0}, in the byte order of `version` (1: big-endian).
Tbytes operationChunk(unsigned version, std::uint32_t lines)
{
    const bool big = version == 1;
    Tbuild b;
    // Field order, which opsWith also relies on: version, operation count, name, sensor, object
    // count, the object's two 16-bit indices, record count.
    b.u8(version).u32(1).text("op").u16(1).u32(1).u16(1).u16(2).u32(1);
    // Six doubles, two triples, sit between the record count and the record's line range.
    for (double v : { 1.0, 2.0, 3.0, -1.0, -2.0, -3.0 })
        b.f64(v);
    // Record line range [0, lines) and measure number 42, which the reader returns as
    // measureNumber. A range end greater than the number of point lines makes the file invalid.
    b.u32(0).u32(lines).u32(42);
    // Only the position counts and values change byte order with the version; everything before
    // them stays in the builder's default order.
    big ? b.u32be(2) : b.u32(2);
    b.f64(0.5, big).f64(-0.25, big);
    big ? b.u32be(1) : b.u32(1);
    b.f64(7.0, big);
    return b.get();
}

/// `lines` lines of one point each, point i = (i, -i, 0.5 i).
Tbytes pointChunk(std::uint32_t lines)
{
    Tbuild b;
    // Line count, then for each line a point count of 1 and three doubles. The "huge line count"
    // and "huge point count" cases replace exactly these two counts.
    b.raw("ENON").u32(lines);
    for (std::uint32_t i = 0; i < lines; ++i)
        b.u32(1).f64(i).f64(-double(i)).f64(0.5 * i);
    return b.get();
}

// Content chosen to hit edge values on a round trip: a non-ASCII string, sensor 65535 (the largest
// that fits the 16-bit field), -1e300, -0.0 and 1e-300. It also has one record with only sensor
// positions and one with only object positions.
CscanData richData()
{
    CscanData data;
    data.scnCloudInfo().scanID = -1234567890123ll;
    data.insertInfoStr("Ein Text mit Ümlaut");
    data.insertInfoStr("zweiter");
    data.setSceneConfig("<scene name=\"x\"/>");
    data.createOperation("Measure()", 3);
    data.createObject(0, 0, 0);
    data.createObject(0, 1, 0);
    data.createOperation("Second", 65535);
    data.createObject(65535, 7, 0);
    // Line i holds 3 i points, so the four lines hold 0, 3, 6 and 9 points and the first is empty.
    CbaseVecN<CbaseVecN<Cvector3<double>>> lines(4);
    for (unsigned i = 0; i < 4; ++i) {
        for (unsigned j = 0; j < 3 * i; ++j)
            lines[i].push_back(Cvector3<double>(i + 0.1 * j, -1e300 * j, 1.0 / 3.0));
    }
    CscanDataDefs::TscanLineInfo info;
    info.sensor = 65535;
    info.camera = 7;
    info.number = 3;
    info.sensorPos = CbaseVecN<double> { 1.0, 2.0, 3.0 };
    // Both inserts go to the object with sensor 65535 and camera 7, the last one created.
    data.insertData(lines, info);
    info.first = 3;
    info.number = 1;
    info.sensorPos.clear();
    info.objectPos = CbaseVecN<double> { -0.0, 1e-300 };
    data.insertData(lines, info);
    // Operation 1 is "Second", and its first object is the one both inserts used.
    auto& rec = data.scnScriptInfo()[1].objects[0].scanLines[0];
    rec.viewPoint = math::Cpoint3<double>(1.5, 2.5, 3.5);
    rec.sourcePoint = math::Cpoint3<double>(-1.5, 0.0, 1e10);
    rec.measureNumber = 17;
    // Set only to show that the reader does not restore it.
    data.scnCloudInfo().state = 0x40000000u;
    return data;
}

/// One file opened through the platform layer's system-call table: its path and whether the
/// descriptor is close-on-exec (read back from /proc).
struct Topened
{
    std::string path;
    bool closeOnExec;
};

// Non-null only while a test records. While it is null, recordingOpen just forwards the call.
std::vector<Topened>* g_opened = nullptr;

// Replaces the open entry of platform::sysCalls(). It opens through the default table, then reads
// the new descriptor's "flags:" line; /proc prints that value in octal, hence base 8 in stoul.
int recordingOpen(const char* path, int flags, mode_t mode)
{
    const int fd = platform::defaultSysCalls().open(path, flags, mode);
    // Failed opens are passed back with their negative result and are not recorded.
    if (fd >= 0 && g_opened) {
        std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
        std::string key;
        std::string value;
        bool closeOnExec = false;
        while (info >> key >> value) {
            if (key == "flags:")
                closeOnExec = (std::stoul(value, nullptr, 8) & 02000000) != 0; // O_CLOEXEC
        }
        g_opened->push_back({ path, closeOnExec });
    }
    return fd;
}

} // namespace

TEST(Cscandata_io, EmptyDataWritesTheEightySixBytes)
{
    CtempDir dir;
    const std::string file = dir.file("empty.scn");
    // The result is compared byte for byte with a fixed 86-byte image of a FORM holding the four
    // chunks of an empty CscanData.
    Cscandata_io::write_bin(file, CscanData(), Cscandata_io::defaultMapLimit);
    const std::string expected("FORM\0\0\0\x4E"
                               "SCN "
                               "SCDI\0\0\0\x19"
                               "\x40\x30\x20\x10\x03\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"
                               "SCDO\0\0\0\x05"
                               "\x02\0\0\0\0\0"
                               "SCDP\0\0\0\x08"
                               "ENON\0\0\0\0"
                               "SCNS\0\0\0\x01\0\0",
        86);
    EXPECT_EQ(Tbytes(expected.begin(), expected.end()), readBytes(file));
    EXPECT_EQ(25u, Cscandata_io::size_info_chunk(CscanData()));
    EXPECT_EQ(0x10203040ul, Cscandata_io::getMagicNumber());
}

TEST(Cscandata_io, RoundTripIsBitExactOnBothPaths)
{
    CtempDir dir;
    const CscanData data = richData();
    const std::string mapped = dir.file("mapped.scn");
    const std::string streamed = dir.file("streamed.scn");
    // The default limit and 16 select the two write paths, and both must produce identical bytes.
    Cscandata_io::write_bin(mapped, data, Cscandata_io::defaultMapLimit);
    Cscandata_io::write_bin(streamed, data, 16);
    const Tbytes bytes = readBytes(mapped);
    EXPECT_EQ(bytes, readBytes(streamed));
    // The sum is 12 bytes of FORM header and type, plus an 8-byte header and the payload size for
    // each of the four chunks. IFF pads an odd payload with one byte, so the padding adds at most
    // four bytes.
    const std::uint64_t expectedSize = 12 + 8 + Cscandata_io::size_info_chunk(data) + 8
        + Cscandata_io::size_operation_chunk(data.scnScriptInfo()) + 8
        + Cscandata_io::size_data_chunk(data.scnVecData()) + 8
        + Cscandata_io::size_scene_chunk(data.getSceneConfig());
    // The subtraction is unsigned, so a file shorter than the sum wraps to a huge value and fails
    // as well.
    EXPECT_LE(bytes.size() - expectedSize, 4u); // at most four pad bytes

    for (unsigned limit : { Cscandata_io::defaultMapLimit, 16u }) {
        SCOPED_TRACE(limit);
        CscanData read;
        // Set before reading to show that read_bin keeps the caller's precision.
        read.setPrecision(4);
        Cscandata_io::read_bin(mapped, read, limit);
        expectSameContent(data, read);
        EXPECT_EQ(4, read.scnCloudInfo().precision);
        EXPECT_EQ(0u, read.scnCloudInfo().state); // written, never read back
        EXPECT_EQ(2u, read.scnCloudInfo().numRecords); // initStructure ran
        EXPECT_EQ(
            read.scnVecData().data() + 3, read.scnScriptInfo()[1].objects[0].scanLines[1].first);
    }
}

TEST(Cscandata_io, ChunksInAnyOrderAndOlderVersionsReadTheSame)
{
    CtempDir dir;
    const std::string file = dir.file("order.scn");
    // The chunks come in reverse order, plus an unknown "SCDQ" chunk of odd length that the reader
    // must step over.
    const Tbytes v3 = form(Tbuild()
                               .chunk("SCNS", Tbuild().text("scene").get())
                               .chunk("SCDQ", Tbytes(3, 0xAA))
                               .chunk("SCDP", pointChunk(2))
                               .chunk("SCDO", operationChunk(2, 2))
                               .chunk("SCDI", infoV3(99, { "a", "" }))
                               .get());
    // Version 2 info: the scan id sits in the reserved field; version 1 positions: big-endian.
    const Tbytes old
        = form(Tbuild()
                   .chunk("SCDI",
                       Tbuild().u32(0x10203040).u8(2).u32(1234567).u32(2).text("a").text("").get())
                   .chunk("SCDO", operationChunk(1, 2))
                   .chunk("SCDP", pointChunk(2))
                   .chunk("SCNS", Tbuild().text("scene").get())
                   .get());
    CscanData reference;
    writeBytes(file, v3);
    Cscandata_io::read_bin(file, reference, Cscandata_io::defaultMapLimit);
    EXPECT_EQ(99, reference.scnCloudInfo().scanID);
    EXPECT_EQ((std::vector<std::string> { "a", "" }), reference.scnStrInfo());
    EXPECT_EQ("scene", reference.getSceneConfig());
    ASSERT_EQ(2u, reference.scnVecData().size());
    EXPECT_EQ(-1.0, reference.scnVecData()[1][0].y);
    const auto& rec = reference.scnScriptInfo().at(0).objects.at(0).scanLines.at(0);
    EXPECT_EQ((CbaseVecN<double> { 0.5, -0.25 }), rec.sensorPos);
    EXPECT_EQ((CbaseVecN<double> { 7.0 }), rec.objectPos);
    EXPECT_EQ(42u, rec.measureNumber);

    CscanData older;
    writeBytes(file, old);
    Cscandata_io::read_bin(file, older, Cscandata_io::defaultMapLimit);
    EXPECT_EQ(1234567, older.scnCloudInfo().scanID);
    // Only the scan id differs between the two versions. Making it equal lets expectSameContent
    // compare everything else.
    older.scnCloudInfo().scanID = 99;
    expectSameContent(reference, older);
}

TEST(Cscandata_io, FormWithoutInfoGivesEmptyData)
{
    CtempDir dir;
    const std::string file = dir.file("noinfo.scn");
    // The FORM holds only a scene chunk and no SCDI.
    writeBytes(file, form(Tbuild().chunk("SCNS", Tbuild().text("x").get()).get()));
    // sentinel() fills the data. After the read none of it is left, and the file's scene text is
    // not taken either.
    CscanData data = sentinel();
    Cscandata_io::read_bin(file, data, Cscandata_io::defaultMapLimit);
    EXPECT_TRUE(data.scnStrInfo().empty());
    EXPECT_TRUE(data.scnScriptInfo().empty());
    EXPECT_EQ("", data.getSceneConfig());
}

TEST(Cscandata_io, BadFilesFailAndLeaveTheDataAlone)
{
    // Counts far beyond what the few bytes behind them could hold.
    const std::uint32_t huge = 0xFFFFFFF0u;
    const Tbytes info = infoV3(5, { "i" });
    const Tbytes ops = operationChunk(2, 2);
    const Tbytes points = pointChunk(2);
    auto file3 = [&](const Tbytes& i, const Tbytes& o, const Tbytes& p) {
        return form(Tbuild().chunk("SCDI", i).chunk("SCDO", o).chunk("SCDP", p).get());
    };
    // An operation chunk with the given object and record counts and position count.
    auto opsWith = [](std::uint32_t objects, std::uint32_t records, std::uint32_t positions) {
        Tbuild b;
        b.u8(2).u32(1).text("op").u16(1).u32(objects).u16(1).u16(2).u32(records);
        for (int k = 0; k < 6; ++k)
            b.f64(0);
        // Record range [0, 2) and measure number 0, then the sensor position count and an object
        // position count of 0.
        return b.u32(0).u32(2).u32(0).u32(positions).u32(0).get();
    };
    Tbytes truncatedPoints = points;
    // Cuts five bytes off the last point's last double.
    truncatedPoints.resize(points.size() - 5);
    struct Tcase
    {
        const char* what;
        Tbytes bytes;
        const std::type_info& type;
        int id;
    };
    // Each case gives the exact exception type and its error id. For CthrowBase itself, the file
    // name must also be the first parameter.
    const Tcase cases[] = {
        { "not IFF", Tbuild().raw("ABCD").u32be(4).raw("SCN ").get(), typeid(CthrowBase),
            CthrowBase::ERR_FILEFRMT },
        { "LIST of another type", form(Tbytes(), "LIST", "XYZ "), typeid(CthrowBase),
            CthrowBase::ERR_DATAFORMAT },
        { "CAT of another type", form(Tbytes(), "CAT ", "XYZ "), typeid(CthrowBase),
            CthrowBase::ERR_DATAFORMAT },
        { "FORM length near 4 GiB",
            Tbuild().raw("FORM").u32be(0xFFFFFFFEu).raw("SCN ").bytes(Tbytes(40)).get(),
            typeid(CthrowBase), CthrowBase::ERR_FILEFRMT },
        { "chunk length near 4 GiB",
            form(Tbuild().raw("SCDI").u32be(0xFFFFFFF8u).bytes(Tbytes(30)).get()),
            typeid(CparseIFF::Cthrow), CparseIFF::Cthrow::ERR_IFF_SYNTAX },
        { "huge info count",
            file3(Tbuild().u32(0x10203040).u8(3).u32(0).u32(huge).i64(0).u32(0).get(), ops, points),
            typeid(CthrowBase), CthrowBase::ERR_FILEFRMT },
        { "text without end",
            file3(Tbuild().u32(0x10203040).u8(3).u32(0).u32(1).raw("abcdefghijkl").get(), ops,
                points),
            typeid(CthrowBase), CthrowBase::ERR_FILEFRMT },
        { "huge operation count", file3(info, Tbuild().u8(2).u32(huge).get(), points),
            typeid(CthrowBase), CthrowBase::ERR_FILEFRMT },
        { "huge object count", file3(info, opsWith(huge, 1, 0), points), typeid(CthrowBase),
            CthrowBase::ERR_FILEFRMT },
        { "huge record count", file3(info, opsWith(1, huge, 0), points), typeid(CthrowBase),
            CthrowBase::ERR_FILEFRMT },
        { "huge position count", file3(info, opsWith(1, 1, huge), points), typeid(CthrowBase),
            CthrowBase::ERR_FILEFRMT },
        { "huge line count", file3(info, ops, Tbuild().raw("ENON").u32(huge).get()),
            typeid(CthrowBase), CthrowBase::ERR_FILEFRMT },
        { "huge point count", file3(info, ops, Tbuild().raw("ENON").u32(1).u32(huge).get()),
            typeid(CthrowBase), CthrowBase::ERR_FILEFRMT },
        { "truncated points", file3(info, ops, truncatedPoints), typeid(CthrowBase),
            CthrowBase::ERR_FILEFRMT },
        { "missing operations", form(Tbuild().chunk("SCDI", info).chunk("SCDP", points).get()),
            typeid(CthrowBase), CthrowBase::ERR_DATAFORMAT },
        { "missing points", form(Tbuild().chunk("SCDI", info).chunk("SCDO", ops).get()),
            typeid(CthrowBase), CthrowBase::ERR_DATAFORMAT },
        { "record past the lines", file3(info, operationChunk(2, 3), points), typeid(CthrowBase),
            CthrowBase::ERR_DATAFORMAT },
        // Handed to the older forms' reader, which finds no point line in it.
        { "older form", Tbuild().raw("SCNB").u32(0).get(), typeid(CthrowBase),
            CthrowBase::ERR_DATAFORMAT },
    };
    CtempDir dir;
    const std::string file = dir.file("bad.scn");
    for (const auto& c : cases) {
        // A limit of 4 sends the read down the stream path; the default limit sends it through the
        // mapping.
        for (unsigned limit : { Cscandata_io::defaultMapLimit, 4u }) {
            SCOPED_TRACE(std::string(c.what) + (limit == 4 ? " (stream)" : " (mapped)"));
            writeBytes(file, c.bytes);
            // Every failure must leave the caller's data exactly as before, which expectSentinel
            // checks after the catch.
            CscanData data = sentinel();
            try {
                Cscandata_io::read_bin(file, data, limit);
                ADD_FAILURE() << "nothing was thrown";
            } catch (const CthrowBase& ex) {
                // typeid on the caught reference gives the dynamic type, so a CparseIFF::Cthrow
                // does not pass for CthrowBase.
                EXPECT_EQ(c.type, typeid(ex)) << ex.getExtErrStr(false);
                EXPECT_EQ(c.id, ex.getError()) << ex.getExtErrStr(false);
                // The file name parameter is checked only when the expected type is the base type.
                if (c.type == typeid(CthrowBase)) {
                    ASSERT_FALSE(ex.getParameter().empty());
                    EXPECT_EQ(file, ex.getParameter().front()); // the message names the file
                }
            }
            expectSentinel(data);
        }
    }
}

// The stream paths opened the temporary file and the file's header with plain standard file
// streams, which a program started meanwhile inherits.
TEST(Cscandata_io, StreamPathsOpenEveryFileWithCloseOnExec)
{
    // Restores the system-call table when the test ends, including after a failed expectation.
    testSupport::CsysCallsRestore restore;
    std::vector<Topened> opened;
    g_opened = &opened;
    // From here on, every open through platform::sysCalls() is recorded together with its
    // close-on-exec state.
    platform::sysCalls().open = &recordingOpen;
    CtempDir dir;
    const std::string file = dir.file("a.scn");
    // Counts the recorded opens whose path matches, and expects each of them to be close-on-exec.
    auto opensOf = [&](const std::function<bool(const std::string&)>& match) {
        unsigned n = 0;
        for (const Topened& o : opened) {
            if (!match(o.path))
                continue;
            ++n;
            EXPECT_TRUE(o.closeOnExec) << o.path;
        }
        return n;
    };

    // A limit of 16 takes the stream path.
    Cscandata_io::write_bin(file, richData(), 16);
    // The temporary file beside the target: created, then opened by the stream.
    EXPECT_EQ(
        2u, opensOf([&](const std::string& p) { return p.rfind(dir.file(".a.scn."), 0) == 0; }));

    opened.clear();
    CscanData data;
    Cscandata_io::read_bin(file, data, 16);
    // The header check among them (without it two).
    EXPECT_EQ(3u, opensOf([&](const std::string& p) { return p == file; }));
    // Stops recording before the local vector goes out of scope; restore puts the open entry back.
    g_opened = nullptr;
    expectSameContent(richData(), data);
}

TEST(Cscandata_io, MissingFileFailsToOpen)
{
    CtempDir dir;
    CscanData data = sentinel();
    // Opening a file that does not exist is ERR_FILEOPEN, and the error names the file.
    expectThrow<CthrowBase>(
        [&] { Cscandata_io::read_bin(dir.file("none.scn"), data, Cscandata_io::defaultMapLimit); },
        CthrowBase::ERR_FILEOPEN, dir.file("none.scn"));
    expectSentinel(data);
}

// An empty file failed in the mapping itself (its error 27, "Invalid argument").
TEST(Cscandata_io, AnEmptyFileIsALoadError)
{
    CtempDir dir;
    const std::string file = dir.file("empty.scn");
    writeBytes(file, {});
    CscanData data = sentinel();
    expectThrow<CthrowBase>(
        [&] { Cscandata_io::read_bin(file, data, Cscandata_io::defaultMapLimit); },
        CthrowBase::ERR_FILELOAD, file);
    expectSentinel(data);
}

// A file shortened by another program while it was read through the mapping ended the
// process with SIGBUS.
TEST(Cscandata_io, AFileShortenedWhileItIsReadIsALoadError)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer handles the bus-error signal itself";
#endif
    testSupport::CsysCallsRestore restore;
    CtempDir dir;
    const std::string file = dir.file("cut.scn");
    // cutFile names the file that mmapThenCut shortens; cutTo sets the size it cuts to.
    testShortenedFile::cutFile() = file;
    CscanData written = richData();
    // A scene text over several pages, so that most cuts leave whole pages beyond the end.
    written.setSceneConfig(std::string(40000, 's'));
    // Only read mappings cut the file: writing it through its write mapping is not disturbed.
    platform::sysCalls().mmap = &testShortenedFile::mmapThenCut;
    // Three rounds over the same cuts, from 0 bytes to well inside the file.
    for (int round = 0; round < 3; ++round) {
        for (const std::uint64_t cut : { 0u, 11u, 300u, 9000u, 30000u }) {
            SCOPED_TRACE(cut);
            // The file is written again before each read, because the previous read cut it.
            Cscandata_io::write_bin(file, written, Cscandata_io::defaultMapLimit);
            testShortenedFile::cutTo() = cut;
            CscanData data = sentinel();
            expectThrow<CthrowBase>(
                [&] { Cscandata_io::read_bin(file, data, Cscandata_io::defaultMapLimit); },
                CthrowBase::ERR_FILELOAD, file);
            expectSentinel(data);
        }
    }
}

TEST(Cscandata_io, RefusedWritesLeaveTheOldFile)
{
    CtempDir dir;
    const std::string file = dir.file("old.scn");
    const Tbytes old = { 'o', 'l', 'd' };
    writeBytes(file, old);

    CscanData badIndex = richData();
    // 65536 does not fit the 16-bit camera field. The boost numeric conversion throws
    // positive_overflow before the existing file is touched.
    badIndex.scnScriptInfo()[0].objects[0].camera = 65536;
    for (unsigned limit : { Cscandata_io::defaultMapLimit, 16u }) {
        EXPECT_THROW(
            Cscandata_io::write_bin(file, badIndex, limit), boost::numeric::positive_overflow);
        EXPECT_EQ(old, readBytes(file));
    }
    // The directory still holds only the old file, so no temporary file was left.
    EXPECT_EQ(1,
        std::distance(std::filesystem::directory_iterator(dir.path()),
            std::filesystem::directory_iterator()));

    // A directory that does not exist (a path through a regular file): nothing can be created.
    expectThrow<CthrowBase>(
        [&] {
            // Creating a file below a regular file fails; it is reported as ERR_FILECREAT with the
            // requested path.
            Cscandata_io::write_bin(file + "/x.scn", richData(), Cscandata_io::defaultMapLimit);
        },
        CthrowBase::ERR_FILECREAT, file + "/x.scn");
    EXPECT_EQ(old, readBytes(file));
}

// A user who may write the file but not its folder could no longer save over it: the file is
// written in place there, on both paths.
TEST(Cscandata_io, WriteIntoAnUnwritableDirectoryWritesTheFileInPlace)
{
    CtempDir dir;
    const std::filesystem::path sub = dir.path() / "ro";
    std::filesystem::create_directory(sub);
    const std::string file = (sub / "old.scn").string();
    writeBytes(file, { 'o', 'l', 'd' });
    using std::filesystem::perms;
    // The file stays writable for everybody, while both directories lose write permission, so no
    // new entry can be made beside the file.
    std::filesystem::permissions(file,
        perms::owner_read | perms::owner_write | perms::group_read | perms::group_write
            | perms::others_read | perms::others_write);
    const perms readOnlyDir = perms::owner_read | perms::owner_exec | perms::group_read
        | perms::group_exec | perms::others_read | perms::others_exec;
    std::filesystem::permissions(dir.path(), readOnlyDir);
    std::filesystem::permissions(sub, readOnlyDir);
    // The lambda collects every failure into a string and returns it. Each write is checked by
    // reading the file back.
    testOrdinaryUser::expectAsOrdinaryUser(
        [&] {
            std::string failure;
            for (unsigned limit : { Cscandata_io::defaultMapLimit, 16u }) {
                try {
                    Cscandata_io::write_bin(file, richData(), limit);
                    CscanData read;
                    Cscandata_io::read_bin(file, read, Cscandata_io::defaultMapLimit);
                    if (read.scnStrInfo() != richData().scnStrInfo()
                        || read.scnVecData().size() != richData().scnVecData().size())
                        failure += "other content read back; ";
                } catch (const CthrowBase& ex) {
                    failure += ex.getExtErrStr(false) + "; ";
                }
            }
            // Writing in place must not leave a second entry in the folder.
            if (std::distance(
                    std::filesystem::directory_iterator(sub), std::filesystem::directory_iterator())
                != 1)
                failure += "other files in the folder";
            return failure;
        },
        dir.path());
    // Without write permission, the directories' entries could not be removed afterwards.
    std::filesystem::permissions(sub, perms::all);
    std::filesystem::permissions(dir.path(), perms::all);
}

// A failure while putting the new file in place (here the rename) leaves the old file as it was
// and no temporary file behind, on both paths.
TEST(Cscandata_io, FailedReplacementKeepsTheOldFile)
{
    testSupport::CsysCallsRestore restore;
    CtempDir dir;
    const std::string file = dir.file("old.scn");
    const Tbytes old = { 'o', 'l', 'd' };
    writeBytes(file, old);
    // Every rename now fails with EIO.
    platform::sysCalls().rename = [](const char*, const char*) {
        errno = EIO;
        return -1;
    };
    for (unsigned limit : { Cscandata_io::defaultMapLimit, 16u }) {
        SCOPED_TRACE(limit);
        expectThrow<CthrowBase>([&] { Cscandata_io::write_bin(file, richData(), limit); },
            CthrowBase::ERR_FILESAVE, file);
        EXPECT_EQ(old, readBytes(file));
        EXPECT_EQ(1,
            std::distance(std::filesystem::directory_iterator(dir.path()),
                std::filesystem::directory_iterator()));
    }
}

// A full disk was reported with the hidden name of the temporary file instead of the file's.
TEST(Cscandata_io, AFullDiskIsReportedWithTheFilesOwnName)
{
    testSupport::CsysCallsRestore restore;
    CtempDir dir;
    const std::string file = dir.file("data.scn");
    // posix_fallocate reports errors through its return value, not errno; ENOSPC is a full disk.
    platform::sysCalls().posix_fallocate = [](int, off_t, off_t) { return ENOSPC; };
    for (const bool existing : { false, true }) {
        SCOPED_TRACE(existing ? "replacing a file" : "a new file");
        if (existing)
            writeBytes(file, { 'o', 'l', 'd' });
        expectThrow<CthrowBase>(
            [&] { Cscandata_io::write_bin(file, richData(), Cscandata_io::defaultMapLimit); },
            CthrowBase::ERR_FILECREAT, file);
        // A new file leaves nothing behind, and a replaced one leaves only the old file.
        EXPECT_EQ(existing ? 1 : 0,
            std::distance(std::filesystem::directory_iterator(dir.path()),
                std::filesystem::directory_iterator()));
    }
}

/*
 * Tests CmapFile, which maps a file, or a view of it, into memory for reading or writing, together
 * with its static read and write helpers. Write mode creates the file or cuts it to a recorded
 * size and reserves the disk space first; without a given size it guesses one from the free space
 * and halves it until the reservation succeeds, and views start only at multiples of the
 * granularity. Fake calls placed in the platform system-call table, steered by the globals below,
 * simulate full volumes, short address space and failing truncation, and CsysCallsRestore puts the
 * real calls back. Other tests cover parameter errors, locks between readers and writers,
 * fallbacks to windows and buffered I/O, and files shortened under a view.
 */
#include "CmapFile.h"

#include "testFiles.h"
#include "testLogRecorder.h"
#include "testShortenedFile.h"
#include "testSupport.h"

#include <atomic>
#include <boost/numeric/conversion/cast.hpp>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

// Mapped files on a temporary directory. Failures of the system (no disk space, no address
// space) are made through the platform's system-call table.

namespace fs = std::filesystem;
using testFiles::CtempDir;
using testFiles::expectThrow;
using testFiles::pattern;
using testFiles::readBytes;
using testFiles::writeBytes;
using testSupport::CsysCallsRestore;

namespace {

constexpr std::uint64_t MiB = 1024 * 1024;

// The fake volume: the free space it reports and the largest reservation it grants.
std::uint64_t g_freeBytes = 0;
// fallocateUpToLimit refuses any reservation whose end lies beyond this many bytes.
std::uint64_t g_reserveLimit = 0;
// The end offset of every reservation asked for, granted or not, in the order asked, so a test can
// check the halving sequence.
std::vector<std::uint64_t> g_reserveTrials;
// Views longer than this fail as if address space were short.
std::size_t g_viewLimit = 0;
// Counts each mmap call through mmapUpToLimit, failed ones included.
int g_mapCalls = 0;

int statvfsReportsFree(const char*, struct statvfs* info)
{
    std::memset(info, 0, sizeof *info);
    // Both block-size fields are set, so the free space reads the same whichever field the code
    // under test uses.
    info->f_bsize = info->f_frsize = 4096;
    // Integer division drops any part below one block; 256 MiB - 8192 is a whole number of blocks
    // and stays exact.
    info->f_bavail = info->f_bfree = g_freeBytes / 4096;
    return 0;
}

int statvfsFails(const char*, struct statvfs*)
{
    errno = EIO;
    return -1;
}

// Grants a reservation up to g_reserveLimit bytes by growing the file sparsely (no disk space
// is used); larger ones fail for want of space.
int fallocateUpToLimit(int fd, off_t offset, off_t length)
{
    // Recorded before the check, so refused trials show up in g_reserveTrials too.
    g_reserveTrials.push_back(static_cast<std::uint64_t>(offset + length));
    if (static_cast<std::uint64_t>(offset + length) > g_reserveLimit)
        return ENOSPC;
    struct stat info;
    // The default calls are used so that these steps do not go back through the fakes; the file is
    // only grown, never shrunk.
    platform::defaultSysCalls().fstat(fd, &info);
    if (info.st_size < offset + length)
        platform::defaultSysCalls().ftruncate(fd, offset + length);
    return 0;
}

int fallocateNoSpace(int, off_t, off_t)
{
    return ENOSPC;
}

// Grows the file halfway to the asked size, then runs out of space, as a real volume can.
int fallocateHalfThenNoSpace(int fd, off_t offset, off_t length)
{
    // Leaves the file at half the asked end, a partial reservation that the code under test has to
    // undo.
    platform::defaultSysCalls().ftruncate(fd, (offset + length) / 2);
    return ENOSPC;
}

void* mmapUpToLimit(void* address, size_t length, int protection, int flags, int fd, off_t offset)
{
    ++g_mapCalls;
    // A limit of 0 refuses every view, and a limit of all ones lets every view through while still
    // counting calls.
    if (length > g_viewLimit) {
        errno = ENOMEM;
        return MAP_FAILED;
    }
    return platform::defaultSysCalls().mmap(address, length, protection, flags, fd, offset);
}

int ftruncateFails(int, off_t)
{
    errno = EIO;
    return -1;
}

// A fake volume of `freeBytes`, granting reservations up to `reserveLimit`.
void fakeVolume(std::uint64_t freeBytes, std::uint64_t reserveLimit)
{
    g_freeBytes = freeBytes;
    g_reserveLimit = reserveLimit;
    g_reserveTrials.clear();
    platform::sysCalls().statvfs = &statvfsReportsFree;
    platform::sysCalls().posix_fallocate = &fallocateUpToLimit;
}

// The texts of the Warnings of level 300 that `log` received.
std::vector<std::string> warnings(const TlogRecorder& log)
{
    std::vector<std::string> texts;
    for (const auto& entry : log.entries)
        if (entry.code == ClogDefs::LN_MESSAGE && entry.type == ClogDefs::LT_WARNING
            && entry.level == 300)
            texts.push_back(entry.text);
    return texts;
}

void limitViews(std::size_t limit)
{
    g_viewLimit = limit;
    g_mapCalls = 0;
    // Only mmap is replaced; every other call stays real.
    platform::sysCalls().mmap = &mmapUpToLimit;
}

// Reads every byte of the view, as a parser would.
std::vector<unsigned char> readView(const CmapFile& map)
{
    // Touching every byte makes the system load each page, which is where a file shortened under
    // the view shows up.
    return std::vector<unsigned char>(map.rptr(), map.rptr() + map.size());
}

} // namespace

TEST(CmapFile, MapsAWholeFileForReading)
{
    CtempDir dir;
    const auto bytes = pattern(10000);
    writeBytes(dir.file("in.bin"), bytes);

    CmapFile map(dir.file("in.bin"), CmapFile::MODE_READ);
    ASSERT_TRUE(map.isOpen());
    ASSERT_TRUE(map.isMapped());
    EXPECT_EQ(CmapFile::MODE_READ, map.mode());
    EXPECT_EQ(bytes.size(), map.size());
    EXPECT_EQ(bytes.size(), map.fileSize());
    // A read-mode object gives no write pointer.
    EXPECT_EQ(nullptr, map.wptr());
    EXPECT_EQ(0, std::memcmp(bytes.data(), map.rptr(), bytes.size()));

    // unmap also closes the file and resets the mode to MODE_NONE.
    map.unmap();
    EXPECT_FALSE(map.isOpen());
    EXPECT_FALSE(map.isMapped());
    EXPECT_EQ(CmapFile::MODE_NONE, map.mode());
    EXPECT_EQ(bytes, readBytes(dir.file("in.bin")));
}

TEST(CmapFile, WriteModeCreatesTheFileAtItsRecordedSize)
{
    CtempDir dir;
    const std::string file = dir.file("out.bin");
    const auto bytes = pattern(5000);
    {
        // With a recorded size of 8192, both the view and the file get that size.
        CmapFile map(file, CmapFile::MODE_WRITE, 8192);
        ASSERT_NE(nullptr, map.wptr());
        EXPECT_EQ(8192u, map.size());
        EXPECT_EQ(8192u, map.fileSize());
        std::memcpy(map.wptr(), bytes.data(), bytes.size());
        // The recorded size becomes the file's final size when the object closes, so the file
        // holds exactly the 5000 bytes written.
        map.setFileSize(bytes.size());
    }
    EXPECT_EQ(bytes, readBytes(file));
}

TEST(CmapFile, WriteModeCutsALongerFileAndKeepsItsHead)
{
    CtempDir dir;
    const std::string file = dir.file("out.bin");
    const auto old = pattern(20000);
    writeBytes(file, old);

    // The last argument, the file size, cuts the 20000-byte file to 3000 bytes; the view shows
    // those first 3000 bytes unchanged.
    CmapFile map(file, CmapFile::MODE_WRITE, 0, 0, 3000);
    EXPECT_EQ(0, std::memcmp(old.data(), map.rptr(), 3000));
    // A byte stored through the view reaches the file.
    map.wptr()[0] = 0x5a;
    map.unmap();

    auto expected = std::vector<unsigned char>(old.begin(), old.begin() + 3000);
    expected[0] = 0x5a;
    EXPECT_EQ(expected, readBytes(file));
}

TEST(CmapFile, WriteModeExtendsAFileToALargerRecordedSize)
{
    CtempDir dir;
    const std::string file = dir.file("out.bin");
    {
        CmapFile map(file, CmapFile::MODE_WRITE, 100);
        // A size larger than the view makes the file 70000 bytes long when the object closes.
        map.setFileSize(70000);
    }
    EXPECT_EQ(70000u, fs::file_size(file));
}

TEST(CmapFile, RefusesBadParameters)
{
    CtempDir dir;
    const std::string file = dir.file("in.bin");
    writeBytes(file, pattern(3 * CmapFile::granularity()));
    const std::uint64_t unit = CmapFile::granularity();

    struct Case
    {
        const char* what;
        std::function<void(CmapFile&)> action;
        const char* param;
        bool mappedAfter; // a refused view request keeps the view before it
    };
    // Each case must throw ERR_PARAMETER naming the refused parameter.
    const Case cases[] = {
        { "read mode with a file size",
            [&](CmapFile& m) { m.map(file, CmapFile::MODE_READ, 0, 0, 10); }, "fileSize", false },
        { "closed mode", [&](CmapFile& m) { m.map(file, CmapFile::MODE_NONE); }, "mode", false },
        { "unknown mode", [&](CmapFile& m) { m.map(file, CmapFile::enMode(7)); }, "mode", false },
        { "write offset without a file size",
            [&](CmapFile& m) { m.map(dir.file("new.bin"), CmapFile::MODE_WRITE, 10, unit); },
            "mapOffs", false },
        { "offset not a multiple of the granularity",
            [&](CmapFile& m) { m.map(file, CmapFile::MODE_READ, 0, unit / 2); }, "mapOffs", false },
        { "offset at the file size",
            [&](CmapFile& m) { m.map(file, CmapFile::MODE_READ, 0, 3 * unit); }, "mapOffs", false },
        { "offset behind the file size",
            [&](CmapFile& m) {
                m.map(file, CmapFile::MODE_READ);
                // Here the file is already open with a view; the refused view request keeps that
                // view.
                m.map(0, 4 * unit);
            },
            "mapOffs", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CmapFile map;
        expectThrow<CmapFile::Cthrow>(
            [&] { c.action(map); }, CmapFile::Cthrow::ERR_PARAMETER, c.param);
        EXPECT_EQ(c.mappedAfter, map.isMapped());
    }
    // The refused write request created no file.
    EXPECT_FALSE(fs::exists(dir.file("new.bin")));
}

TEST(CmapFile, ParameterErrorTextNamesTheParameter)
{
    CmapFile map;
    try {
        map.map("x", CmapFile::MODE_NONE);
        FAIL() << "nothing was thrown";
    } catch (const CmapFile::Cthrow& ex) {
        EXPECT_EQ("Filemapping fehlgeschlagen, ungültiger Parameter 'mode'.", std::string(ex));
        // The error's table entry is keyed by the name of its code.
        EXPECT_EQ(std::string("CmapFile::Cthrow::ERR_PARAMETER"), ex.id2tab(ex.getError()).key);
    }
}

TEST(CmapFile, ABadViewOffsetLeavesTheFileOpenWithoutAView)
{
    CtempDir dir;
    const std::string file = dir.file("in.bin");
    writeBytes(file, pattern(1000));
    CmapFile map;
    // 16 × 4096 lies behind the 1000-byte file, so only the view is refused and the file stays
    // open.
    expectThrow<CmapFile::Cthrow>([&] { map.map(file, CmapFile::MODE_READ, 0, 4096 * 16); },
        CmapFile::Cthrow::ERR_PARAMETER, "mapOffs");
    EXPECT_TRUE(map.isOpen());
    EXPECT_FALSE(map.isMapped());
    // A size of 0 asks for the rest of the file from the offset, here all 1000 bytes.
    map.map(0, 0);
    EXPECT_EQ(1000u, map.size());
}

TEST(CmapFile, ViewsAtGranularityOffsetsShowThatPartOfTheFile)
{
    CtempDir dir;
    const std::string file = dir.file("in.bin");
    const std::uint32_t unit = CmapFile::granularity();
    ASSERT_GT(unit, 0u);
    // unit & (unit - 1) is 0 only for a power of two.
    EXPECT_EQ(0u, unit & (unit - 1)) << "a power of two";
    const auto bytes = pattern(3 * unit + 100);
    writeBytes(file, bytes);

    // A view one unit long at offset one unit shows bytes unit to 2 × unit - 1.
    CmapFile map(file, CmapFile::MODE_READ, unit, unit);
    EXPECT_EQ(unit, map.size());
    EXPECT_EQ(0, std::memcmp(bytes.data() + unit, map.rptr(), unit));

    // A view asked longer than the rest of the file gives the rest only.
    map.map(10 * unit, 3 * unit);
    EXPECT_EQ(100u, map.size());
    EXPECT_EQ(0, std::memcmp(bytes.data() + 3 * unit, map.rptr(), 100));

    // Size 0 from offset 2 units gives the rest, 3 × unit + 100 - 2 × unit = unit + 100 bytes.
    map.map(0, 2 * unit);
    EXPECT_EQ(unit + 100, map.size());
}

TEST(CmapFile, SetFileSizeOutsideWriteModeIsNotSupported)
{
    CtempDir dir;
    writeBytes(dir.file("in.bin"), pattern(10));
    CmapFile map(dir.file("in.bin"), CmapFile::MODE_READ);
    expectThrow<CmapFile::Cthrow>(
        [&] { map.setFileSize(5); }, CmapFile::Cthrow::ERR_NOT_SUPPORTED, "setFileSize()");
    CmapFile closed;
    expectThrow<CmapFile::Cthrow>(
        [&] { closed.setFileSize(5); }, CmapFile::Cthrow::ERR_NOT_SUPPORTED, "setFileSize()");
}

TEST(CmapFile, ViewWithoutMappingIsRefused)
{
    CmapFile map;
    // A view request needs an open file.
    expectThrow<CmapFile::Cthrow>([&] { map.map(0, 0); }, CmapFile::Cthrow::ERR_NOT_OPEN);
}

TEST(CmapFile, EmptyNameLeavesTheObjectClosed)
{
    // An empty name throws nothing and leaves the object closed, even with a size given.
    CmapFile map("", CmapFile::MODE_WRITE, 100);
    EXPECT_FALSE(map.isOpen());
    // With an empty name, the bad mode and read-mode file size are not refused either.
    map.map("", CmapFile::MODE_NONE, 0, 0, 99);
    EXPECT_FALSE(map.isOpen());
    map.unmap();
    EXPECT_FALSE(map.isOpen());
}

TEST(CmapFile, FileErrorsNameTheFile)
{
    CtempDir dir;
    const std::string missing = dir.file("missing.bin");
    const std::string noDir = dir.file("no/such/dir.bin");
    CmapFile map;
    expectThrow<CthrowBase>(
        [&] { map.map(missing, CmapFile::MODE_READ); }, CthrowBase::ERR_FILEOPEN, missing);
    expectThrow<CthrowBase>(
        [&] { map.map(noDir, CmapFile::MODE_WRITE, 100); }, CthrowBase::ERR_FILECREAT, noDir);
    // A directory cannot be opened as a file and counts as an open error.
    expectThrow<CthrowBase>([&] { map.map(dir.path().string(), CmapFile::MODE_READ); },
        CthrowBase::ERR_FILEOPEN, dir.path().string());
    EXPECT_FALSE(map.isOpen());
}

TEST(CmapFile, ASecondWriterFailsAndReadersShareTheFile)
{
    CtempDir dir;
    const std::string file = dir.file("shared.bin");
    {
        CmapFile writer(file, CmapFile::MODE_WRITE, 100);
        CmapFile other;
        // While a writer holds the file, a second writer fails to create it and a reader fails to
        // open it.
        expectThrow<CthrowBase>(
            [&] { other.map(file, CmapFile::MODE_WRITE, 100); }, CthrowBase::ERR_FILECREAT, file);
        expectThrow<CthrowBase>(
            [&] { other.map(file, CmapFile::MODE_READ); }, CthrowBase::ERR_FILEOPEN, file);
        // The refused writer left the file as the first one has it.
        EXPECT_TRUE(writer.isMapped());
    }
    CmapFile reader1(file, CmapFile::MODE_READ);
    CmapFile reader2(file, CmapFile::MODE_READ);
    EXPECT_TRUE(reader2.isMapped());
    CmapFile writer;
    // Readers share the file, but a writer is refused while any reader holds it.
    expectThrow<CthrowBase>(
        [&] { writer.map(file, CmapFile::MODE_WRITE, 100); }, CthrowBase::ERR_FILECREAT, file);
    reader1.unmap();
    reader2.unmap();
    // Once both readers have unmapped, the writer succeeds.
    writer.map(file, CmapFile::MODE_WRITE, 100);
    EXPECT_TRUE(writer.isMapped());
}

TEST(CmapFile, GuessesTheMappingSizeFromTheFreeSpace)
{
    struct Case
    {
        std::uint64_t freeBytes;
        std::uint64_t expected;
    };
    // From 256 MiB of free space on, the guess is 256 MiB; below that, it is half the free space,
    // e.g. 200 KiB gives 100 KiB.
    const Case cases[] = {
        { 100 * MiB, 50 * MiB },
        { 1024 * MiB, 256 * MiB },
        { 256 * MiB, 256 * MiB },
        { 256 * MiB - 8192, 128 * MiB - 4096 },
        { 200 * 1024, 100 * 1024 },
    };
    CsysCallsRestore restore;
    CtempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freeBytes);
        // A reserve limit of all ones grants the first reservation, so the guess itself is what is
        // checked.
        fakeVolume(c.freeBytes, ~std::uint64_t(0));
        const std::string file = dir.file("guess.bin");
        {
            CmapFile map(file, CmapFile::MODE_WRITE);
            EXPECT_EQ(c.expected, map.fileSize());
            EXPECT_EQ(c.expected, map.size());
        }
        EXPECT_EQ(c.expected, fs::file_size(file));
        // Removed so that each case creates the file fresh.
        fs::remove(file);
    }
}

TEST(CmapFile, AssumesTheLargestSizeWhenTheVolumeCannotBeAsked)
{
    CsysCallsRestore restore;
    CtempDir dir;
    fakeVolume(0, ~std::uint64_t(0));
    // statvfs now fails, so the free space cannot be read.
    platform::sysCalls().statvfs = &statvfsFails;
    // Without an answer from the volume, the largest size is assumed.
    EXPECT_EQ(std::uint64_t(CmapFile::defMaxSize), CmapFile::szAvailable(dir.file("x")));
    CmapFile map(dir.file("guess.bin"), CmapFile::MODE_WRITE);
    EXPECT_EQ(std::uint64_t(CmapFile::defMaxSize), map.fileSize());
}

TEST(CmapFile, HalvesTheGuessedSizeUntilTheSpaceCanBeReserved)
{
    CsysCallsRestore restore;
    CtempDir dir;
    // 1024 MiB free gives a first guess of 256 MiB; only 1 MiB can be reserved, so the size is
    // halved eight times.
    fakeVolume(1024 * MiB, 1 * MiB);
    CmapFile map(dir.file("guess.bin"), CmapFile::MODE_WRITE);
    EXPECT_EQ(1 * MiB, map.fileSize());
    const std::vector<std::uint64_t> trials = { 256 * MiB, 128 * MiB, 64 * MiB, 32 * MiB, 16 * MiB,
        8 * MiB, 4 * MiB, 2 * MiB, 1 * MiB };
    EXPECT_EQ(trials, g_reserveTrials);
}

// Without reserving first, a write view over a full disk faults at the first page stored.
TEST(CmapFile, NoDiskSpaceIsACreateErrorBeforeAnythingIsMapped)
{
    CsysCallsRestore restore;
    CtempDir dir;
    const std::string fresh = dir.file("fresh.bin");
    const std::string existing = dir.file("existing.bin");
    const auto old = pattern(3000);
    writeBytes(existing, old);
    // Every reservation fails.
    platform::sysCalls().posix_fallocate = &fallocateNoSpace;

    CmapFile map;
    expectThrow<CthrowBase>(
        [&] { map.map(fresh, CmapFile::MODE_WRITE, 100000); }, CthrowBase::ERR_FILECREAT, fresh);
    EXPECT_FALSE(map.isOpen());
    EXPECT_FALSE(fs::exists(fresh)) << "a file the failed call created is removed";

    expectThrow<CthrowBase>([&] { map.map(existing, CmapFile::MODE_WRITE, 0, 0, 100000); },
        CthrowBase::ERR_FILECREAT, existing);
    // The existing file keeps its old contents when the reservation for it fails.
    EXPECT_EQ(old, readBytes(existing));

    // 10 MiB free gives a first guess of 5 MiB, and a reserve limit of 0 refuses every trial.
    fakeVolume(10 * MiB, 0);
    expectThrow<CthrowBase>(
        [&] { map.map(fresh, CmapFile::MODE_WRITE); }, CthrowBase::ERR_FILECREAT, fresh);
    EXPECT_FALSE(fs::exists(fresh));
    // Halving from 5 MiB stops before the size falls below the smallest size.
    ASSERT_FALSE(g_reserveTrials.empty());
    EXPECT_EQ(5 * MiB, g_reserveTrials.front());
    // The last trial is still at least defMinSize, and halving once more would fall below it.
    EXPECT_GE(g_reserveTrials.back(), CmapFile::defMinSize);
    EXPECT_LT(g_reserveTrials.back() / 2, CmapFile::defMinSize);
}

TEST(CmapFile, APartialReservationIsGivenBack)
{
    CsysCallsRestore restore;
    CtempDir dir;
    const std::string file = dir.file("existing.bin");
    const auto old = pattern(1000);
    writeBytes(file, old);
    platform::sysCalls().posix_fallocate = &fallocateHalfThenNoSpace;
    CmapFile map;
    expectThrow<CthrowBase>([&] { map.map(file, CmapFile::MODE_WRITE, 0, 0, 1000000); },
        CthrowBase::ERR_FILECREAT, file);
    // The half-grown file is put back to its 1000 old bytes.
    EXPECT_EQ(old, readBytes(file));
}

// A view behind the reserved bytes would fault on access; it is refused instead.
TEST(CmapFile, AViewPastTheMappingIsAMappingError)
{
    CtempDir dir;
    const std::uint32_t unit = CmapFile::granularity();
    // The mapping covers one unit; setFileSize on the next line only records a larger final size
    // and does not widen what can be viewed.
    CmapFile map(dir.file("out.bin"), CmapFile::MODE_WRITE, unit);
    map.setFileSize(4 * std::uint64_t(unit));
    expectThrow<CmapFile::Cthrow>(
        [&] { map.map(unit, 2 * std::uint64_t(unit)); }, CmapFile::Cthrow::ERR_FILE_MAP);
    // The refused view leaves no view and a size of 0, but the object stays usable.
    EXPECT_FALSE(map.isMapped());
    EXPECT_EQ(0u, map.size());
    // One unit from offset 0 lies within the mapping and works.
    map.map(unit, 0);
    EXPECT_EQ(unit, map.size());
}

TEST(CmapFile, AFailedFinalSizeIsReportedAndTheObjectClosed)
{
    CsysCallsRestore restore;
    CtempDir dir;
    CmapFile map(dir.file("out.bin"), CmapFile::MODE_WRITE, 100);
    platform::sysCalls().ftruncate = &ftruncateFails;
    // The final truncation fails at unmap; the error names the file, and the object is closed
    // anyway.
    expectThrow<CthrowBase>([&] { map.unmap(); }, CthrowBase::ERR_FILESAVE, dir.file("out.bin"));
    EXPECT_FALSE(map.isOpen());
}

TEST(CmapFile, ReadGivesTheExactBytes)
{
    CtempDir dir;
    const std::size_t unit = CmapFile::granularity();
    // Sizes just below, at and just above the granularity, plus one byte and a large file.
    for (std::size_t size : { std::size_t(1), unit - 1, unit, unit + 1, std::size_t(100000) }) {
        SCOPED_TRACE(size);
        const auto bytes = pattern(size, static_cast<unsigned>(size));
        writeBytes(dir.file("in.bin"), bytes);
        // Seven bytes of 0xee are there beforehand, so the check shows that read replaces the
        // vector's contents.
        CbaseVecN<unsigned char> data(7, 0xee);
        CmapFile::read(dir.file("in.bin"), data);
        EXPECT_EQ(bytes, data);
    }
}

TEST(CmapFile, ReadOfAnEmptyFileMapsNothing)
{
    CsysCallsRestore restore;
    CtempDir dir;
    writeBytes(dir.file("empty.bin"), {});
    // Every view is allowed, but mmap calls are counted.
    limitViews(~std::size_t(0));
    CbaseVecN<unsigned char> data(5, 1);
    CmapFile::read(dir.file("empty.bin"), data);
    EXPECT_TRUE(data.empty());
    // An empty file gives an empty vector without a single mmap call.
    EXPECT_EQ(0, g_mapCalls);
}

TEST(CmapFile, ReadFallsBackToWindowsWhenTheWholeFileCannotBeMapped)
{
    CsysCallsRestore restore;
    CtempDir dir;
    const auto bytes = pattern(300 * 1024 + 123);
    writeBytes(dir.file("in.bin"), bytes);
    limitViews(128 * 1024);
    TlogRecorder log;
    CbaseVecN<unsigned char> data;
    // 300 KiB + 123 bytes in 128 KiB windows takes three: 128 KiB, 128 KiB and the remaining 44
    // KiB + 123 bytes.
    CmapFile::read(dir.file("in.bin"), data);
    EXPECT_EQ(bytes, data);
    // The whole file, then one window each of 256 MiB down to 256 KiB (11 sizes), then the
    // three 128 KiB windows that succeed.
    EXPECT_EQ(1 + 11 + 3, g_mapCalls);
    const auto texts = warnings(log);
    // Only the first failed mapping is logged, not every smaller window tried after it.
    ASSERT_EQ(1u, texts.size()) << "the first failure is logged";
    EXPECT_NE(std::string::npos, texts[0].find("Filemapping fehlgeschlagen."));
}

TEST(CmapFile, ReadFallsBackToBufferedInputWhenNothingCanBeMapped)
{
    CsysCallsRestore restore;
    CtempDir dir;
    const auto bytes = pattern(200000);
    writeBytes(dir.file("in.bin"), bytes);
    // Every mmap fails, so read has to fall back to buffered input and still give every byte.
    limitViews(0);
    CbaseVecN<unsigned char> data;
    CmapFile::read(dir.file("in.bin"), data);
    EXPECT_EQ(bytes, data);
}

TEST(CmapFile, ReadOfAMissingFileIsAnOpenError)
{
    CtempDir dir;
    CbaseVecN<unsigned char> data;
    expectThrow<CthrowBase>([&] { CmapFile::read(dir.file("missing.bin"), data); },
        CthrowBase::ERR_FILEOPEN, dir.file("missing.bin"));
}

TEST(CmapFile, ReadOfA4GiBFileIsAConversionError)
{
    CtempDir dir;
    const std::string file = dir.file("huge.bin");
    writeBytes(file, {});
    // A file size of 4096 MiB overflows the size conversion inside read, which throws boost's
    // positive_overflow.
    fs::resize_file(file, std::uint64_t(4096) * MiB); // sparse: no disk space is used
    CbaseVecN<unsigned char> data;
    try {
        CmapFile::read(file, data);
        FAIL() << "nothing was thrown";
    } catch (const boost::numeric::positive_overflow& ex) {
        EXPECT_STREQ("bad numeric conversion: positive overflow", ex.what());
    }
}

TEST(CmapFile, AFailedConstructorLeavesNothingOpen)
{
    CtempDir dir;
    const std::string existing = dir.file("in.bin");
    const std::string fresh = dir.file("new.bin");
    writeBytes(existing, pattern(100));
    // Offset 3 is not a multiple of the granularity.
    expectThrow<CmapFile::Cthrow>([&] { CmapFile map(existing, CmapFile::MODE_READ, 0, 3); },
        CmapFile::Cthrow::ERR_PARAMETER, "mapOffs");
    // The same offset in write mode, with a file size given, is refused before any file is
    // created.
    expectThrow<CmapFile::Cthrow>([&] { CmapFile map(fresh, CmapFile::MODE_WRITE, 10, 3, 100); },
        CmapFile::Cthrow::ERR_PARAMETER, "mapOffs");
    EXPECT_FALSE(fs::exists(fresh));
    // No lock was left behind on the existing file.
    CmapFile writer(existing, CmapFile::MODE_WRITE, 100);
    EXPECT_TRUE(writer.isMapped());
}

TEST(CmapFile, WriteGivesTheFileExactlyTheBytes)
{
    CtempDir dir;
    const std::string file = dir.file("out.bin");
    const std::size_t unit = CmapFile::granularity();
    // Each write replaces the last one, longer or shorter.
    for (std::size_t size : { std::size_t(100000), std::size_t(1), unit, unit + 1, unit - 1 }) {
        SCOPED_TRACE(size);
        const auto bytes = pattern(size, static_cast<unsigned>(size));
        CmapFile::write(file, CbaseVecN<unsigned char>(bytes.begin(), bytes.end()));
        EXPECT_EQ(bytes, readBytes(file));
    }
    // Only out.bin is left in the directory, so nothing beside the target stays behind after
    // write.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()))
        << "no temporary file is left";
}

TEST(CmapFile, WritingAnEmptyVectorCreatesOrChangesNothing)
{
    CtempDir dir;
    // Writing an empty vector creates no file.
    CmapFile::write(dir.file("new.bin"), CbaseVecN<unsigned char>());
    EXPECT_FALSE(fs::exists(dir.file("new.bin")));
    const auto old = pattern(50);
    writeBytes(dir.file("old.bin"), old);
    // An existing file keeps its contents when an empty vector is written.
    CmapFile::write(dir.file("old.bin"), CbaseVecN<unsigned char>());
    EXPECT_EQ(old, readBytes(dir.file("old.bin")));
}

TEST(CmapFile, WriteFallsBackToBufferedOutput)
{
    struct Case
    {
        const char* what;
        std::function<void()> breakMapping;
    };
    // Each case breaks the mapped write in a different way; write must still store the bytes by
    // buffered output.
    const Case cases[] = {
        { "no view can be mapped", [] { limitViews(0); } },
        { "no space can be reserved",
            [] { platform::sysCalls().posix_fallocate = &fallocateNoSpace; } },
    };
    CtempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CsysCallsRestore restore;
        c.breakMapping();
        const auto bytes = pattern(70000);
        const std::string file = dir.file("out.bin");
        // The old file of 200000 bytes is longer than the new data, so the check also shows that
        // it was cut to 70000.
        writeBytes(file, pattern(200000, 9));
        TlogRecorder log;
        CmapFile::write(file, CbaseVecN<unsigned char>(bytes.begin(), bytes.end()));
        EXPECT_EQ(bytes, readBytes(file));
        // Each fallback logs one level-300 warning.
        EXPECT_EQ(1u, warnings(log).size());
    }
}

TEST(CmapFile, AFailedWriteKeepsTheOldFile)
{
    CtempDir dir;
    const std::string noDir = dir.file("no/such/out.bin");
    const CbaseVecN<unsigned char> data(100, 7);
    // A missing directory makes write fail with ERR_FILESAVE naming the file.
    expectThrow<CthrowBase>([&] { CmapFile::write(noDir, data); }, CthrowBase::ERR_FILESAVE, noDir);

    CsysCallsRestore restore;
    const std::string file = dir.file("out.bin");
    const auto old = pattern(3000);
    writeBytes(file, old);
    // With rename failing, write fails with ERR_FILESAVE; the old file keeps its bytes and no
    // other file is left beside it.
    platform::sysCalls().rename = [](const char*, const char*) {
        errno = EIO;
        return -1;
    };
    expectThrow<CthrowBase>([&] { CmapFile::write(file, data); }, CthrowBase::ERR_FILESAVE, file);
    EXPECT_EQ(old, readBytes(file));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()));
}

// Of an empty file the system maps no view; that ended in the mapping error "Invalid argument".
TEST(CmapFile, AnEmptyFileOpensForReadingWithoutAView)
{
    CtempDir dir;
    const std::string file = dir.file("empty.bin");
    writeBytes(file, {});
    CmapFile map(file, CmapFile::MODE_READ);
    EXPECT_TRUE(map.isOpen());
    EXPECT_FALSE(map.isMapped());
    EXPECT_EQ(nullptr, map.rptr());
    EXPECT_EQ(0u, map.size());
    EXPECT_EQ(0u, map.fileSize());
    // An empty file is not reported as damaged.
    EXPECT_FALSE(map.damaged());
}

// A file shortened by another program under a read view ended the reading process with SIGBUS.
TEST(CmapFile, AFileShortenedUnderAReadViewReadsAsZerosAndIsReported)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer handles the bus-error signal itself";
#endif
    CtempDir dir;
    const std::string file = dir.file("in.bin");
    const std::size_t unit = CmapFile::granularity();
    const auto bytes = pattern(8 * unit);
    // Repeated rounds check that the handling holds on each new view, not just the first.
    for (int round = 0; round < 5; ++round) {
        // Cuts to nothing, to one byte, to exactly one unit, and to a point inside a later page.
        for (const std::size_t cut : { std::size_t(0), std::size_t(1), unit, 3 * unit + 5 }) {
            SCOPED_TRACE(cut);
            writeBytes(file, bytes);
            CmapFile map(file, CmapFile::MODE_READ);
            EXPECT_FALSE(map.damaged());
            fs::resize_file(file, cut);
            // Reading every byte touches the pages behind the cut.
            const auto seen = readView(map);
            ASSERT_EQ(bytes.size(), seen.size());
            // Bytes before the cut read as in the file, and every byte after it reads as 0.
            EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + cut, seen.begin()));
            EXPECT_TRUE(std::all_of(
                seen.begin() + cut, seen.end(), [](unsigned char b) { return b == 0; }));
            EXPECT_TRUE(map.damaged());
            // checkIntact turns the recorded damage into ERR_FILELOAD naming the file.
            expectThrow<CthrowBase>([&] { map.checkIntact(); }, CthrowBase::ERR_FILELOAD, file);
            // The damage outlives the view it was found in.
            map.map(unit, 0);
            EXPECT_TRUE(map.damaged());
        }
    }
}

TEST(CmapFile, AnIntactViewPassesTheCheck)
{
    CtempDir dir;
    const std::string file = dir.file("in.bin");
    const auto bytes = pattern(50000);
    writeBytes(file, bytes);
    CmapFile map(file, CmapFile::MODE_READ);
    EXPECT_EQ(bytes, readView(map));
    EXPECT_FALSE(map.damaged());
    // On an intact view the check throws nothing.
    map.checkIntact();
}

// The same cut by a second thread while the view is read: the read either saw the whole file
// or reports the damage; it never ends the process.
TEST(CmapFile, AReaderSurvivesAFileCutByAnotherThread)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer handles the bus-error signal itself";
#endif
    CtempDir dir;
    const std::string file = dir.file("in.bin");
    const auto bytes = pattern(64 * CmapFile::granularity());
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        writeBytes(file, bytes);
        CmapFile map(file, CmapFile::MODE_READ);
        // The cutter waits on this flag, so the cut happens close to the start of the read.
        std::atomic<bool> go { false };
        std::thread cutter([&] {
            while (!go.load())
                std::this_thread::yield();
            // Round 0 cuts the file to nothing; later rounds cut to round × 1000 bytes.
            fs::resize_file(file, static_cast<std::uint64_t>(round) * 1000);
        });
        go.store(true);
        const auto seen = readView(map);
        cutter.join();
        // Either the read was complete and matches the file, or the damage was recorded and
        // checkIntact reports it.
        if (!map.damaged())
            EXPECT_EQ(bytes, seen);
        else
            expectThrow<CthrowBase>([&] { map.checkIntact(); }, CthrowBase::ERR_FILELOAD, file);
    }
}

// A file shortened between mapping and copying made `read` end the process with SIGBUS.
TEST(CmapFile, ReadOfAFileShortenedMeanwhileIsALoadError)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer handles the bus-error signal itself";
#endif
    CsysCallsRestore restore;
    CtempDir dir;
    const std::string file = dir.file("in.bin");
    // cutFile and cutTo give testShortenedFile's replacement mmap the file and the length of 1000
    // bytes it works with.
    testShortenedFile::cutFile() = file;
    testShortenedFile::cutTo() = 1000;
    writeBytes(file, pattern(300000));
    platform::sysCalls().mmap = &testShortenedFile::mmapThenCut;
    CbaseVecN<unsigned char> data;
    // read must report the shortened file as ERR_FILELOAD instead of faulting while copying.
    expectThrow<CthrowBase>([&] { CmapFile::read(file, data); }, CthrowBase::ERR_FILELOAD, file);
}

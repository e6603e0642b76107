/*
 * Tests the output stream that gathers a file's bytes in a growing memory buffer or a mapped
 * region and writes the target only at close. Several tests swap entries of the process-wide
 * system-call table to fake a small volume or a failing reservation, and each of them first
 * declares a CsysCallsRestore that lives for the whole test. The checks cover the final file
 * contents, buffer capacity, the bad state on overflow, fallback to memory with a logged warning,
 * and errors that surface only at close.
 */
#include "omapstream.h"

#include "CmapFile.h"
#include "testFiles.h"
#include "testLogRecorder.h"
#include "testSupport.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testFiles::CtempDir;
using testFiles::expectThrow;
using testFiles::pattern;
using testFiles::readBytes;
using testFiles::writeBytes;
using testSupport::CsysCallsRestore;

namespace {

// A fake volume of 512 KiB free: a mapped stream reserves half of it, sparsely.
int statvfsHalfMiB(const char*, struct statvfs* info)
{
    std::memset(info, 0, sizeof *info);
    info->f_bsize = info->f_frsize = 4096;
    info->f_bavail = info->f_bfree = 128;
    return 0;
}

int fallocateSparse(int fd, off_t offset, off_t length)
{
    // Grows the file with ftruncate to offset + length instead of reserving blocks, so the
    // reservation succeeds on any volume. Like posix_fallocate, it returns the error number rather
    // than -1.
    return platform::defaultSysCalls().ftruncate(fd, offset + length) == 0 ? 0 : errno;
}

int fallocateNoSpace(int, off_t, off_t)
{
    // Every reservation reports a full volume, so a mapped stream cannot get its region.
    return ENOSPC;
}

void smallVolume()
{
    // Only these two entries change; all other calls keep their current functions.
    platform::sysCalls().statvfs = &statvfsHalfMiB;
    platform::sysCalls().posix_fallocate = &fallocateSparse;
}

std::size_t entries(const CtempDir& dir)
{
    // Counts the entries of the directory, not recursively, to prove that no temporary file is
    // left beside the target.
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()));
}

void put(std::ostream& out, const std::vector<unsigned char>& bytes)
{
    // write inserts every byte, including zeros, where inserting a C string would stop at the
    // first zero.
    out.write(
        reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST(omapstream, MemoryModeWritesExactlyWhatWasInserted)
{
    CtempDir dir;
    const std::string file = dir.file("out.bin");
    std::omapstream out(file, std::omapstream::ALLOC_MEMORY);
    ASSERT_TRUE(out.is_open());
    EXPECT_FALSE(out.rdbuf()->mapped());
    // A memory-mode stream starts with a capacity of 1048575 bytes before anything is inserted.
    EXPECT_EQ(1048575u, out.rdbuf()->capacity());
    out << "abc";
    EXPECT_FALSE(fs::exists(file)) << "nothing is written before close";
    out.close();
    EXPECT_FALSE(out.is_open());
    EXPECT_EQ(nullptr, out.rdbuf());
    EXPECT_EQ((std::vector<unsigned char> { 'a', 'b', 'c' }), readBytes(file));
    out.close(); // a closed stream's close does nothing
}

TEST(omapstream, MemoryBufferDoublesWhenFull)
{
    CtempDir dir;
    const std::string file = dir.file("out.bin");
    const auto bytes = pattern(1048576);
    std::omapstream out(file, std::omapstream::ALLOC_MEMORY);
    put(out, bytes);
    EXPECT_TRUE(out.good());
    // Inserting 1048576 bytes, one more than the starting 1048575, makes the buffer grow to 2 *
    // 1048575 = 2097150.
    EXPECT_EQ(2097150u, out.rdbuf()->capacity());
    EXPECT_EQ(bytes.size(), out.rdbuf()->written());
    out.close();
    EXPECT_EQ(bytes, readBytes(file));
}

TEST(omapstream, MappedModeWritesExactlyWhatWasInserted)
{
    CsysCallsRestore restore;
    smallVolume();
    CtempDir dir;
    const std::string file = dir.file("out.bin");
    const auto bytes = pattern(100000);
    {
        std::omapstream out(file, std::omapstream::ALLOC_MAPPED);
        ASSERT_TRUE(out.rdbuf()->mapped());
        // The fake volume has 128 blocks of 4096 bytes, which is 524288 bytes free; half of that
        // is 262144 = 256 * 1024.
        EXPECT_EQ(256u * 1024, out.rdbuf()->capacity());
        put(out, bytes);
        out << 'z';
        EXPECT_TRUE(out.good());
        EXPECT_FALSE(fs::exists(file)) << "the file appears at close";
        // The destructor closes the stream.
    }
    auto expected = bytes;
    expected.push_back('z');
    EXPECT_EQ(expected, readBytes(file));
    EXPECT_EQ(1u, entries(dir)) << "no temporary file is left";
}

TEST(omapstream, AFullMappingFailsTheStreamAndKeepsTheOldFile)
{
    CsysCallsRestore restore;
    smallVolume();
    CtempDir dir;
    const std::string file = dir.file("out.bin");
    const auto old = pattern(10, 3);
    writeBytes(file, old);
    std::omapstream out(file, std::omapstream::ALLOC_MAPPED);
    // 300 * 1024 = 307200 bytes is more than the 262144-byte mapping, so the stream goes bad
    // instead of growing.
    put(out, pattern(300 * 1024));
    EXPECT_TRUE(out.bad());
    EXPECT_TRUE(out.rdbuf()->failed());
    expectThrow<CthrowBase>([&] { out.close(); }, CthrowBase::ERR_FILESAVE, file);
    EXPECT_FALSE(out.is_open());
    EXPECT_EQ(old, readBytes(file));
    EXPECT_EQ(1u, entries(dir));
}

TEST(omapstream, UsesMemoryWhenNoMappingCanBeHad)
{
    CsysCallsRestore restore;
    // Only the reservation fails, so the constructor falls back to memory and logs one warning at
    // level 300.
    platform::sysCalls().posix_fallocate = &fallocateNoSpace;
    CtempDir dir;
    const std::string file = dir.file("out.bin");
    TlogRecorder log;
    std::omapstream out(file, std::omapstream::ALLOC_MAPPED);
    EXPECT_FALSE(out.rdbuf()->mapped());
    ASSERT_EQ(1u, log.entries.size());
    EXPECT_EQ(ClogDefs::LT_WARNING, log.entries[0].type);
    EXPECT_EQ(300, log.entries[0].level);
    out << "text";
    platform::sysCalls() = platform::defaultSysCalls();
    out.close();
    EXPECT_EQ((std::vector<unsigned char> { 't', 'e', 'x', 't' }), readBytes(file));
    EXPECT_EQ(1u, entries(dir));
}

// A stream that wrote nothing leaves an empty file, not the file's former contents.
TEST(omapstream, NothingWrittenGivesAnEmptyFile)
{
    CsysCallsRestore restore;
    smallVolume();
    CtempDir dir;
    // Both modes reuse the same path, and each pass first writes 20 bytes there, so a size of 0
    // shows that close replaced the old contents.
    for (auto alloc : { std::omapstream::ALLOC_MEMORY, std::omapstream::ALLOC_MAPPED }) {
        SCOPED_TRACE(alloc);
        const std::string file = dir.file("out.bin");
        writeBytes(file, pattern(20));
        std::omapstream out(file, alloc);
        out.close();
        EXPECT_TRUE(fs::exists(file));
        EXPECT_EQ(0u, fs::file_size(file));
    }
}

TEST(omapstream, AcceptsNoInput)
{
    CtempDir dir;
    std::omapstream out(dir.file("out.bin"), std::omapstream::ALLOC_MEMORY);
    out << "abc";
    // The buffer only takes output, so reading yields eof, while syncing still reports success
    // with 0.
    EXPECT_EQ(std::char_traits<char>::eof(), out.rdbuf()->sgetc());
    EXPECT_EQ(0, out.rdbuf()->pubsync());
}

TEST(omapstream, AFileThatCannotBeCreatedIsASaveErrorAtClose)
{
    CtempDir dir;
    // The parent directories do not exist, so even the mapped mode ends up unmapped, insertion
    // still succeeds, and the failure shows only at close.
    const std::string file = dir.file("no/such/out.bin");
    for (auto alloc : { std::omapstream::ALLOC_MEMORY, std::omapstream::ALLOC_MAPPED }) {
        SCOPED_TRACE(alloc);
        std::omapstream out(file, alloc);
        EXPECT_FALSE(out.rdbuf()->mapped());
        out << "abc";
        EXPECT_TRUE(out.good());
        expectThrow<CthrowBase>([&] { out.close(); }, CthrowBase::ERR_FILESAVE, file);
        EXPECT_FALSE(out.is_open());
    }
}

#include "platform/PatomicFile.h"

#include "CmapFile.h"
#include "Ctools.h"
#include "platform/Psystem.h"
#include "testFiles.h"
#include "testOrdinaryUser.h"
#include "testSupport.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Files written through a temporary file and a rename keep what a write into the file itself
// keeps: its permission to write, its owner, group and mode, and its other names.

namespace fs = std::filesystem;
using testFiles::CtempDir;
using testOrdinaryUser::expectAsOrdinaryUser;
using testOrdinaryUser::isSuperUser;
using testOrdinaryUser::kNobody;

namespace {

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

struct stat statOf(const std::string& path)
{
    struct stat info = {};
    platform::defaultSysCalls().stat(path.c_str(), &info);
    return info;
}

std::size_t entryCount(const fs::path& dir)
{
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// Writes `text` as the whole of `path` through an atomic file: 0 or the error number.
int writeThrough(const std::string& path, const std::string& text)
{
    platform::CatomicFile file(path);
    if (!file.open() || !file.write(text.data(), text.size()) || !file.commit())
        return file.error();
    return 0;
}

// "" when `actual` equals `expected`, else a description.
template <class T> std::string differs(const char* what, const T& expected, const T& actual)
{
    if (expected == actual)
        return std::string();
    std::ostringstream text;
    text << what << ": expected " << expected << ", got " << actual;
    return text.str();
}

constexpr fs::perms kAll = fs::perms::all;
constexpr fs::perms kReadOnlyDir = fs::perms::owner_read | fs::perms::owner_exec
    | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
    | fs::perms::others_exec;

// Watches every file opened in `watchedDir()`: the permission bits each had when it was opened
// and at every write into it are collected in `watchedModes()`.
std::string& watchedDir()
{
    static std::string dir;
    return dir;
}

std::vector<unsigned>& watchedModes()
{
    static std::vector<unsigned> modes;
    return modes;
}

void watchMode(int fd)
{
    struct stat info = {};
    if (platform::defaultSysCalls().fstat(fd, &info) == 0)
        watchedModes().push_back(info.st_mode & 07777u);
}

int openWatched(const char* path, int flags, mode_t mode)
{
    const int fd = platform::defaultSysCalls().open(path, flags, mode);
    if (fd >= 0 && std::string(path).rfind(watchedDir(), 0) == 0)
        watchMode(fd);
    return fd;
}

ssize_t writeWatched(int fd, const void* data, size_t size)
{
    watchMode(fd);
    return platform::defaultSysCalls().write(fd, data, size);
}

} // namespace

// A file the user may not write (mode 0444 in a writable folder) was silently replaced.
TEST(PatomicFile, RefusesAFileTheUserMayNotWrite)
{
    CtempDir dir;
    fs::permissions(dir.path(), kAll);
    const std::string file = dir.file("locked.txt");
    writeText(file, "old");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    expectAsOrdinaryUser(
        [&] {
            std::string failure = differs("error", EACCES, writeThrough(file, "new"));
            failure += differs("content", std::string("old"), readText(file));
            failure += differs("entries", std::size_t(1), entryCount(dir.path()));
            return failure;
        },
        dir.path());
}

// A user who may write a file but not its folder could no longer save over it.
TEST(PatomicFile, WritesInPlaceWhenTheFolderIsNotWritable)
{
    CtempDir dir;
    const fs::path sub = dir.path() / "folder";
    fs::create_directory(sub);
    const std::string file = (sub / "open.txt").string();
    writeText(file, "old content");
    fs::permissions(file,
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
            | fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    fs::permissions(dir.path(), kReadOnlyDir);
    fs::permissions(sub, kReadOnlyDir);
    const ino_t inode = statOf(file).st_ino;
    expectAsOrdinaryUser(
        [&] {
            std::string failure = differs("error", 0, writeThrough(file, "new"));
            failure += differs("content", std::string("new"), readText(file));
            // A writer that opens the file by name (a mapping) works in place as well.
            const CbaseVecN<unsigned char> bytes(70000, 'm');
            try {
                CmapFile::write(file, bytes);
            } catch (const CthrowBase& ex) {
                failure += "mapped write: " + ex.getExtErrStr(false);
            }
            failure += differs("mapped content", std::string(70000, 'm'), readText(file));
            failure += differs("inode", inode, statOf(file).st_ino);
            failure += differs("entries", std::size_t(1), entryCount(sub));
            return failure;
        },
        dir.path());
    fs::permissions(sub, kAll);
    fs::permissions(dir.path(), kAll);
}

// A file of another user, written by one who may write it but not give a new file its owner,
// is written in place: it keeps its owner instead of becoming the writer's.
TEST(PatomicFile, WritesInPlaceWhenTheOwnerCannotBeKept)
{
    if (!isSuperUser())
        GTEST_SKIP() << "needs a file of another user, which only the super-user can make";
    CtempDir dir;
    fs::permissions(dir.path(), kAll);
    const std::string file = dir.file("shared.txt");
    writeText(file, "old");
    fs::permissions(
        file, kAll & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
    const ino_t inode = statOf(file).st_ino;
    expectAsOrdinaryUser(
        [&] {
            std::string failure = differs("error", 0, writeThrough(file, "new"));
            failure += differs("content", std::string("new"), readText(file));
            failure += differs("owner", uid_t(0), statOf(file).st_uid);
            failure += differs("inode", inode, statOf(file).st_ino);
            failure += differs("entries", std::size_t(1), entryCount(dir.path()));
            return failure;
        },
        dir.path());
}

// The super-user saving a user's file made it the super-user's.
TEST(PatomicFile, AReplacedFileKeepsItsOwnerGroupAndMode)
{
    CtempDir dir;
    const std::string file = dir.file("mine.txt");
    writeText(file, "old");
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(file, mode);
    if (isSuperUser()) {
        // Flags 0: read-only (O_RDONLY), enough to change the owner through the descriptor.
        const int fd = platform::defaultSysCalls().open(file.c_str(), 0, 0);
        ASSERT_LE(0, fd);
        ASSERT_EQ(0, platform::defaultSysCalls().fchown(fd, kNobody, kNobody));
        platform::defaultSysCalls().close(fd);
    }
    const struct stat before = statOf(file);
    ASSERT_EQ(0, writeThrough(file, "new"));
    const struct stat after = statOf(file);
    EXPECT_EQ("new", readText(file));
    EXPECT_EQ(before.st_uid, after.st_uid);
    EXPECT_EQ(before.st_gid, after.st_gid);
    EXPECT_EQ(mode, fs::status(file).permissions());
    EXPECT_NE(before.st_ino, after.st_ino) << "the file is replaced, not written in place";
    EXPECT_EQ(1u, entryCount(dir.path()));
}

// A file with several names (hard links) was split from its other names by the replacement.
TEST(PatomicFile, WritesAFileWithOtherNamesInPlace)
{
    CtempDir dir;
    const std::string file = dir.file("a.txt");
    const std::string other = dir.file("b.txt");
    writeText(file, "old content");
    fs::create_hard_link(file, other);

    ASSERT_EQ(0, writeThrough(file, "new"));
    EXPECT_EQ("new", readText(other));

    const CbaseVecN<unsigned char> bytes(70000, 'm');
    CmapFile::write(other, bytes);
    EXPECT_EQ(std::string(70000, 'm'), readText(file));

    // A copy onto another name of the source itself leaves the content as it is.
    Ctools::ftCopyFile(file, other);
    EXPECT_EQ(std::string(70000, 'm'), readText(file));

    // Given up in place, the file stays (cut short, as a plain write leaves it).
    {
        platform::CatomicFile abandoned(file);
        ASSERT_TRUE(abandoned.open());
        EXPECT_EQ(file, abandoned.tempPath());
    }
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(2u, fs::hard_link_count(file));
    EXPECT_EQ(2u, entryCount(dir.path()));
}

// The temporary file that replaced a private file was readable by others (0666 less the
// umask) until the commit, and stayed so when the writer was killed.
TEST(PatomicFile, NoFileOfAPrivateFilesReplacementIsReadableByOthers)
{
    testSupport::CsysCallsRestore restore;
    CtempDir dir;
    const std::string file = dir.file("private.txt");
    writeText(file, "old");
    const fs::perms privateMode = fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(file, privateMode);
    watchedDir() = dir.path().string() + "/";
    watchedModes().clear();
    platform::sysCalls().open = &openWatched;
    platform::sysCalls().write = &writeWatched;

    ASSERT_EQ(0, writeThrough(file, "new"));
    CmapFile::write(file, CbaseVecN<unsigned char>(70000, 'm')); // opens it by name
    {
        platform::CatomicFile abandoned(file);
        ASSERT_TRUE(abandoned.open());
        ASSERT_TRUE(abandoned.write("x", 1));
    }
    platform::sysCalls() = platform::defaultSysCalls();

    ASSERT_LE(5u, watchedModes().size()); // each writer's files, opened and written
    for (const unsigned mode : watchedModes())
        EXPECT_EQ(0u, mode & 077u) << std::oct << mode;
    EXPECT_EQ(privateMode, fs::status(file).permissions());
    EXPECT_EQ(std::string(70000, 'm'), readText(file));
    EXPECT_EQ(1u, entryCount(dir.path()));
}

// Written in place, the file was cut short at `open`: a write that failed before its first
// byte (here a source stream that broke down) left it empty.
TEST(PatomicFile, InPlaceAFailureBeforeTheFirstByteLeavesTheFile)
{
    CtempDir dir;
    const std::string file = dir.file("a.txt");
    writeText(file, "old content");
    fs::create_hard_link(file, dir.file("b.txt"));

    std::istringstream broken("new");
    broken.setstate(std::ios::badbit);
    EXPECT_THROW(Ctools::ftCopyFile(broken, file), CthrowBase);
    EXPECT_EQ("old content", readText(file));
    {
        platform::CatomicFile abandoned(file);
        ASSERT_TRUE(abandoned.open());
    }
    EXPECT_EQ("old content", readText(file));

    // Nothing written, or an empty write, still makes the file empty.
    platform::CatomicFile nothing(file);
    ASSERT_TRUE(nothing.open());
    ASSERT_TRUE(nothing.commit());
    EXPECT_EQ("", readText(file));
    writeText(file, "old content");
    ASSERT_EQ(0, writeThrough(file, ""));
    EXPECT_EQ("", readText(file));
    ASSERT_EQ(0, writeThrough(file, "new"));
    EXPECT_EQ("new", readText(dir.file("b.txt")));
}

// Asking for the temporary file's name switched off the cutting short of a file written in
// place, so a writer that appended to it by that name added to the old content. A writer by
// name now says how it writes, and each way leaves exactly its content under every name.
TEST(PatomicFile, AWriterByNameLeavesExactlyItsContentUnderEveryName)
{
    using TbyName = platform::CatomicFile::TbyName;
    struct Tcase
    {
        const char* what;
        bool inPlace; // the file has a second name
        bool handOver; // announced as `how`; false: its name only read
        TbyName how;
        std::ios::openmode mode; // how the writer opens it by name; 0: it writes nothing
        const char* atHandOver; // the target right after the announcement
        const char* after;
    };
    const std::ios::openmode none = std::ios::openmode();
    const Tcase cases[] = {
        { "in place, the name only read", true, false, TbyName::sizes, none, "old content", "" },
        { "in place, appending", true, true, TbyName::appends, std::ios::app, "", "new" },
        { "in place, sizing", true, true, TbyName::sizes, std::ios::trunc, "old content", "new" },
        { "replaced, appending", false, true, TbyName::appends, std::ios::app, "old content",
            "new" },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.what);
        CtempDir dir;
        const std::string file = dir.file("a.txt");
        const std::string other = dir.file("b.txt");
        writeText(file, "old content");
        if (c.inPlace)
            fs::create_hard_link(file, other);
        platform::CatomicFile target(file);
        ASSERT_TRUE(target.open());
        EXPECT_EQ(c.inPlace, target.inPlace());
        if (c.handOver) {
            ASSERT_TRUE(target.handOverByName(c.how));
        }
        const std::string name = target.tempPath();
        EXPECT_EQ(c.inPlace, name == file);
        EXPECT_EQ(c.atHandOver, readText(file));
        if (c.mode != none)
            std::ofstream(name, std::ios::out | std::ios::binary | c.mode) << "new";
        ASSERT_TRUE(target.commit());
        EXPECT_EQ(c.after, readText(file));
        if (c.inPlace) {
            EXPECT_EQ(c.after, readText(other));
        }
        EXPECT_EQ(c.inPlace ? 2u : 1u, entryCount(dir.path()));
    }
}

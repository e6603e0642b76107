#include "algZip.h"

#include "Ctools.h"
#include "testFiles.h"
#include "testLogRecorder.h"
#include "testOrdinaryUser.h"
#include "testSupport.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include <zip.h>

#include <gtest/gtest.h>

namespace {

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

struct TentryInfo
{
    zip_uint16_t method;
    zip_uint64_t compressedSize;
};

/// The archive's entries by name.
std::map<std::string, TentryInfo> entriesOf(const std::string& archive)
{
    std::map<std::string, TentryInfo> entries;
    int code = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &code);
    if (!za)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        entries[st.name] = { st.comp_method, st.comp_size };
    }
    zip_discard(za);
    return entries;
}

/// Runs `f` with the working directory `dir`, and restores it.
template <class F> void inFolder(const std::string& dir, F f)
{
    const std::string old = Ctools::fsGetCWD();
    ASSERT_TRUE(Ctools::fsChngCWD(dir));
    f();
    ASSERT_TRUE(Ctools::fsChngCWD(old));
}

/// The entries' names, in the archive's order, joined by blanks.
std::string namesIn(const std::string& archive)
{
    std::string names;
    for (const auto& entry : entriesOf(archive))
        names += (names.empty() ? "" : " ") + entry.first;
    return names;
}

struct stat statOf(const std::string& path)
{
    struct stat info = {};
    platform::defaultSysCalls().stat(path.c_str(), &info);
    return info;
}

/// As the super-user, makes `path` the ordinary user's own file (the user "nobody"); an
/// ordinary user's test already owns it. False when the owner cannot be changed.
bool giveToOrdinaryUser(const std::string& path)
{
    if (!testOrdinaryUser::isSuperUser())
        return true;
    const int fd = platform::defaultSysCalls().open(path.c_str(), 0, 0); // read-only
    if (fd < 0)
        return false;
    const bool given = platform::defaultSysCalls().fchown(
                           fd, testOrdinaryUser::kNobody, testOrdinaryUser::kNobody)
        == 0;
    platform::defaultSysCalls().close(fd);
    return given;
}

std::size_t entryCount(const std::filesystem::path& dir)
{
    return static_cast<std::size_t>(std::distance(
        std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
}

std::vector<std::string> errorLines(const TlogRecorder& log)
{
    std::vector<std::string> lines;
    for (const auto& e : log.entries) {
        if (e.code == ClogDefs::LN_MESSAGE && e.type == ClogDefs::LT_ERROR && e.level == 400)
            lines.push_back(e.text);
    }
    return lines;
}

} // namespace

TEST(algZip, ArchivesAndExtractsFilesAndFolders)
{
    testFiles::CtempDir dir;
    std::filesystem::create_directories(dir.file("src/sub"));
    writeText(dir.file("src/a.txt"), "alpha");
    writeText(dir.file("src/sub/b.bin"), std::string("\0\1\2", 3));
    const std::string archive = dir.file("out.zip");
    inFolder(dir.file("src"), [&] { zip({ "a.txt", "sub" }, archive, 6); });
    const auto entries = entriesOf(archive);
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(1u, entries.count("a.txt"));
    EXPECT_EQ(1u, entries.count("sub/b.bin"));

    std::filesystem::create_directories(dir.file("dst"));
    inFolder(dir.file("dst"), [&] { unzip(archive); });
    EXPECT_EQ("alpha", readText(dir.file("dst/a.txt")));
    EXPECT_EQ(std::string("\0\1\2", 3), readText(dir.file("dst/sub/b.bin")));
}

TEST(algZip, LevelIsClampedToStoreOrDeflateNine)
{
    testFiles::CtempDir dir;
    std::string text;
    for (int i = 0; i < 4000; ++i)
        text += std::to_string(i * 7919 % 1000) + " ";
    writeText(dir.file("data.txt"), text);
    std::map<int, TentryInfo> byLevel;
    for (int level : { -1, 0, 1, 9, 12 }) {
        const std::string archive = dir.file("l" + std::to_string(level + 1) + ".zip");
        zip({ dir.file("data.txt") }, archive, level);
        const auto entries = entriesOf(archive);
        ASSERT_EQ(1u, entries.count("data.txt")) << level; // absolute paths by their name
        byLevel[level] = entries.at("data.txt");
    }
    EXPECT_EQ(ZIP_CM_STORE, byLevel[-1].method);
    EXPECT_EQ(ZIP_CM_STORE, byLevel[0].method);
    EXPECT_EQ(ZIP_CM_DEFLATE, byLevel[12].method);
    EXPECT_EQ(byLevel[9].compressedSize, byLevel[12].compressedSize);
    EXPECT_EQ(text.size(), byLevel[-1].compressedSize);
}

// A second archive of the same name replaces the first: no stale entry survives.
TEST(algZip, AnExistingArchiveIsReplaced)
{
    testFiles::CtempDir dir;
    writeText(dir.file("one"), "1");
    writeText(dir.file("two"), "2");
    const std::string archive = dir.file("a.zip");
    zip({ dir.file("one") }, archive, 0);
    zip({ dir.file("two") }, archive, 0);
    const auto entries = entriesOf(archive);
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(1u, entries.count("two"));
}

// A failed archive is reported, not passed over in silence.
TEST(algZip, FailuresAreLoggedOnce)
{
    testFiles::CtempDir dir;
    writeText(dir.file("one"), "1");
    TlogRecorder log;
    zip({ dir.file("one") }, dir.path().string(), 9); // the archive name is a folder
    zip({ dir.file("missing") }, dir.file("b.zip"), 9);
    unzip(dir.file("none.zip"));
    const auto lines = errorLines(log);
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(0u, lines[0].find("Fehler beim Schreiben von " + dir.path().string() + ": "))
        << lines[0];
    EXPECT_EQ(0u, lines[1].find("Fehler beim Schreiben von " + dir.file("b.zip") + ": "))
        << lines[1];
    EXPECT_EQ(0u, lines[2].find("Fehler beim Entpacken von " + dir.file("none.zip") + ": "))
        << lines[2];
    EXPECT_FALSE(std::filesystem::exists(dir.file("b.zip")));
    zip({}, dir.file("c.zip"), 9); // nothing to do
    EXPECT_FALSE(std::filesystem::exists(dir.file("c.zip")));
}

// Entries that would land outside the target folder, and links, are not extracted.
TEST(algZip, UnzipRefusesEscapingEntriesAndLinks)
{
    testFiles::CtempDir dir;
    const std::string archive = dir.file("evil.zip");
    {
        int code = 0;
        zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        ASSERT_NE(nullptr, za);
        static const char text[] = "x";
        for (const char* name : { "../evil", "/abs", "good/ok.txt", "a/../../up", "link" }) {
            zip_source_t* source = zip_source_buffer(za, text, 1, 0);
            const zip_int64_t index = zip_file_add(za, name, source, 0);
            ASSERT_GE(index, 0) << name;
            if (std::string(name) == "link")
                zip_file_set_external_attributes(
                    za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(0120777) << 16);
        }
        ASSERT_EQ(0, zip_close(za));
    }
    std::filesystem::create_directories(dir.file("box/in"));
    TlogRecorder log;
    inFolder(dir.file("box/in"), [&] { unzip(archive); });
    EXPECT_EQ("x", readText(dir.file("box/in/good/ok.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("box/evil")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("up")));
    EXPECT_FALSE(std::filesystem::exists("/abs"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("box/in/link")));
    const auto lines = errorLines(log);
    EXPECT_EQ(
        (std::vector<std::string> {
            "Fehler beim Entpacken von " + archive + ": Eintrag ../evil wird nicht entpackt.",
            "Fehler beim Entpacken von " + archive + ": Eintrag /abs wird nicht entpackt.",
            "Fehler beim Entpacken von " + archive + ": Eintrag a/../../up wird nicht entpackt.",
            "Fehler beim Entpacken von " + archive + ": Eintrag link wird nicht entpackt." }),
        lines);
}

namespace {

constexpr std::filesystem::perms kReadOnlyDir = std::filesystem::perms::owner_read
    | std::filesystem::perms::owner_exec | std::filesystem::perms::group_read
    | std::filesystem::perms::group_exec | std::filesystem::perms::others_read
    | std::filesystem::perms::others_exec;

constexpr std::filesystem::perms kReadWrite = std::filesystem::perms::owner_read
    | std::filesystem::perms::owner_write | std::filesystem::perms::group_read
    | std::filesystem::perms::group_write | std::filesystem::perms::others_read
    | std::filesystem::perms::others_write;

} // namespace

// Archives are written as the user may write them: his archive in a folder he may not write
// could not be saved over (now it is written in place), and his archive of mode 0444 was
// replaced (now that is refused).
TEST(algZip, AnArchiveIsWrittenAsTheUserMayWriteIt)
{
    namespace fs = std::filesystem;
    testFiles::CtempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    const fs::path folder = dir.path() / "folder";
    fs::create_directory(folder);
    writeText(dir.file("old"), "1");
    writeText(dir.file("new"), "2");
    const std::string open = (folder / "open.zip").string();
    const std::string locked = dir.file("locked.zip");
    zip({ dir.file("old") }, open, 0);
    zip({ dir.file("old") }, locked, 0);
    fs::permissions(open, kReadWrite);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder, kReadOnlyDir);
    const ino_t inode = statOf(open).st_ino;
    testOrdinaryUser::expectAsOrdinaryUser(
        [&] {
            std::string failure;
            zip({ dir.file("new") }, open, 0);
            if (namesIn(open) != "new" || statOf(open).st_ino != inode)
                failure += "the archive in the folder holds '" + namesIn(open) + "'; ";
            if (entryCount(folder) != 1)
                failure += "other files in the folder; ";
            zip({ dir.file("new") }, locked, 0);
            if (namesIn(locked) != "old")
                failure += "the read-only archive holds '" + namesIn(locked) + "'; ";
            if (entryCount(dir.path()) != 4)
                failure += "other files beside the read-only archive; ";
            return failure;
        },
        dir.path());
    fs::permissions(folder, fs::perms::all);
}

// The super-user saving a user's archive made it the super-user's.
TEST(algZip, AReplacedArchiveKeepsItsOwnerGroupAndMode)
{
    namespace fs = std::filesystem;
    testFiles::CtempDir dir;
    writeText(dir.file("old"), "1");
    writeText(dir.file("new"), "2");
    const std::string archive = dir.file("a.zip");
    zip({ dir.file("old") }, archive, 0);
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(archive, mode);
    ASSERT_TRUE(giveToOrdinaryUser(archive));
    const struct stat before = statOf(archive);
    zip({ dir.file("new") }, archive, 0);
    const struct stat after = statOf(archive);
    EXPECT_EQ("new", namesIn(archive));
    EXPECT_EQ(before.st_uid, after.st_uid);
    EXPECT_EQ(before.st_gid, after.st_gid);
    EXPECT_EQ(mode, fs::status(archive).permissions());
    EXPECT_EQ(3u, entryCount(dir.path()));
}

// An archive with a second name (a hard link) was split from it, the second name keeping the
// old archive; a symbolic link was replaced by a file, the file it points to keeping the old one.
TEST(algZip, AnArchiveIsReplacedUnderEachOfItsNames)
{
    namespace fs = std::filesystem;
    for (const bool hard : { true, false }) {
        SCOPED_TRACE(hard ? "hard link" : "symbolic link");
        testFiles::CtempDir dir;
        writeText(dir.file("old"), "1");
        writeText(dir.file("new"), "2");
        const std::string archive = dir.file("a.zip");
        const std::string other = dir.file("b.zip");
        zip({ dir.file("old") }, archive, 0);
        if (hard)
            fs::create_hard_link(archive, other);
        else
            fs::create_symlink(archive, other);
        zip({ dir.file("new") }, other, 0);
        EXPECT_EQ("new", namesIn(archive));
        EXPECT_EQ("new", namesIn(other));
        EXPECT_EQ(!hard, fs::is_symlink(other));
        EXPECT_EQ(4u, entryCount(dir.path()));
    }
}

// An archive that cannot be put in place (here the rename fails) leaves the old archive and no
// temporary file, and the error names the archive.
TEST(algZip, AFailedReplacementKeepsTheOldArchive)
{
    testFiles::CtempDir dir;
    writeText(dir.file("old"), "1");
    writeText(dir.file("new"), "2");
    const std::string archive = dir.file("a.zip");
    zip({ dir.file("old") }, archive, 0);
    testSupport::CsysCallsRestore restore;
    platform::sysCalls().rename = [](const char*, const char*) {
        errno = EIO;
        return -1;
    };
    TlogRecorder log;
    zip({ dir.file("new") }, archive, 0);
    platform::sysCalls() = platform::defaultSysCalls();
    EXPECT_EQ("old", namesIn(archive));
    EXPECT_EQ(3u, entryCount(dir.path()));
    EXPECT_EQ((std::vector<std::string> {
                  "Fehler beim Schreiben von " + archive + ": " + platform::errorText(EIO) }),
        errorLines(log));
}

// Written in place (a second name, or a folder the user may not write), the archive was opened
// for writing as soon as libzip began, before any input was read: an input that could not be
// read left a few bytes where the old archive stood. Now the old archive stays byte for byte
// under every name, and a complete one replaces it there, keeping its owner and mode.
TEST(algZip, AnArchiveWrittenInPlaceIsOverwrittenOnlyWhenComplete)
{
    namespace fs = std::filesystem;
    for (const bool hardLink : { false, true }) {
        SCOPED_TRACE(hardLink ? "second name" : "folder the user may not write");
        testFiles::CtempDir dir;
        fs::permissions(dir.path(), fs::perms::all);
        const fs::path folder = dir.path() / "folder";
        fs::create_directory(folder);
        std::string big;
        for (int i = 0; big.size() < 200000; ++i)
            big += std::to_string(i * 7919 % 100003) + " ";
        writeText(dir.file("old"), big);
        writeText(dir.file("new"), "2");
        writeText(dir.file("secret"), "unreadable");
        fs::permissions(dir.file("secret"), fs::perms::none);
        const std::string archive = (folder / "a.zip").string();
        const std::string other = (folder / "b.zip").string();
        zip({ dir.file("old") }, archive, 0);
        if (hardLink)
            fs::create_hard_link(archive, other);
        fs::permissions(archive, kReadWrite);
        ASSERT_TRUE(giveToOrdinaryUser(archive));
        // With a second name the folder is open to all: the name alone makes it a write in place.
        fs::permissions(folder, hardLink ? fs::perms::all : kReadOnlyDir);
        const std::string old = readText(archive);
        ASSERT_LT(200000u, old.size());
        const struct stat before = statOf(archive);
        const std::vector<std::string> names = hardLink
            ? std::vector<std::string> { archive, other }
            : std::vector<std::string> { archive };
        testOrdinaryUser::expectAsOrdinaryUser(
            [&] {
                std::string failure;
                TlogRecorder log;
                zip({ dir.file("new"), dir.file("secret") }, archive, 0);
                if (errorLines(log).size() != 1)
                    failure += "the unreadable input was not reported; ";
                for (const std::string& name : names) {
                    if (readText(name) != old)
                        failure += name + " lost its old archive; ";
                }
                zip({ dir.file("new") }, archive, 0);
                for (const std::string& name : names) {
                    if (namesIn(name) != "new")
                        failure += name + " holds '" + namesIn(name) + "'; ";
                }
                const struct stat after = statOf(archive);
                if (after.st_ino != before.st_ino || after.st_uid != before.st_uid
                    || after.st_gid != before.st_gid || after.st_mode != before.st_mode)
                    failure += "the archive is another file, or lost its owner or mode; ";
                if (entryCount(folder) != names.size())
                    failure += "other files in the folder; ";
                return failure;
            },
            dir.path());
        fs::permissions(folder, fs::perms::all);
    }
}

/*
 * Exercises the file-system side of Ctools: creating, entering and removing directories, existence
 * tests, pattern-based file and directory lists, PATH search, file size, and copying between files
 * and streams. The CtoolsFiles fixture makes a unique directory with mkdtemp and resolves it with
 * canonical, so expected paths compare equal to the resolved ones Ctools reports. Failure paths
 * replace one entry of platform::sysCalls() with a stub that sets errno and returns failure. Each
 * test that swaps one first creates a CsysCallsRestore.
 */
#include "Ctools.h"

// The file-system members of Ctools, each test in a fresh temporary tree.

#include "CbaseVecN.h"
#include "CpathHolder.h"
#include "CthrowBase.h"
#include "testSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testSupport::CscopedEnv;
using testSupport::CsysCallsRestore;

namespace {

void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    // Binary mode writes the bytes unchanged; an existing file is truncated first.
    out << content;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // Streaming the whole buffer reads every byte. A file that cannot be opened inserts nothing,
    // so the result is an empty string.
    text << in.rdbuf();
    return text.str();
}

// Every name in `dir`, hidden ones included: what a failed copy must not leave behind.
std::vector<std::string> allNames(const std::string& dir)
{
    std::vector<std::string> names;
    // directory_iterator skips . and .. and yields no fixed order, so the names are sorted before
    // any comparison.
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

ssize_t writeNoSpace(int, const void*, size_t)
{
    // Replaces write: every call fails as a full disk reports it, so a copy cannot finish its
    // target.
    errno = ENOSPC;
    return -1;
}

int renameRefused(const char*, const char*)
{
    // Replaces rename: the final rename of a finished copy is refused.
    errno = EACCES;
    return -1;
}

// Refuses to remove files (directories may go), as a file system mounted read-only for them.
int unlinkatRefusesFiles(int dirFd, const char* name, int flags)
{
    // unlinkat with flags 0 removes a non-directory. Requests carrying a flag are handed to the
    // default calls.
    if (flags == 0) {
        errno = EACCES;
        return -1;
    }
    return platform::defaultSysCalls().unlinkat(dirFd, name, flags);
}

char* getcwdFails(char*, size_t)
{
    // Replaces getcwd with the ENOENT a process sees when its working directory has been removed.
    errno = ENOENT;
    return nullptr;
}

int fstatFails(int, struct stat*)
{
    // Replaces fstat; EIO makes strerror give 'Input/output error', the text the size test
    // expects.
    errno = EIO;
    return -1;
}

class CtoolsFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "CtoolsFilesXXXXXX").string();
        // mkdtemp rewrites the trailing XXXXXX in place, hence the writable string buffer. A null
        // return fails the set-up.
        ASSERT_NE(nullptr, mkdtemp(&pattern[0]));
        // canonical resolves any link in the temporary directory's path, so paths built from
        // m_root match resolved paths such as fsGetCWD's.
        m_root = fs::canonical(pattern).string();
    }
    void TearDown() override
    {
        std::error_code ec;
        // Owner permissions are added back first so a directory whose rights were reduced can
        // still be emptied. The error_code overloads keep clean-up from throwing.
        fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_root, ec);
    }

    std::string path(const std::string& relative) const { return m_root + "/" + relative; }

    // root: a.TXT b.txt c.dat .hidden.txt link.txt -> b.txt, sub1/{d.txt, deep/e.txt},
    // sub2/f.txt, linkdir -> sub2, .hid/{x.txt, inner/}
    void buildTree()
    {
        writeFile(path("a.TXT"), "a");
        writeFile(path("b.txt"), "b");
        writeFile(path("c.dat"), "c");
        writeFile(path(".hidden.txt"), "h");
        // The link target is relative, so it resolves to b.txt beside the link.
        fs::create_symlink("b.txt", path("link.txt"));
        fs::create_directories(path("sub1/deep"));
        writeFile(path("sub1/d.txt"), "d");
        writeFile(path("sub1/deep/e.txt"), "e");
        fs::create_directory(path("sub2"));
        writeFile(path("sub2/f.txt"), "f");
        fs::create_directory_symlink("sub2", path("linkdir"));
        fs::create_directories(path(".hid/inner"));
        writeFile(path(".hid/x.txt"), "x");
    }

    std::string m_root;
};

} // namespace

TEST_F(CtoolsFiles, MakeDirCreatesOneLevelAndAcceptsAnExistingDirectory)
{
    // fsMakeDir creates one level. A second call on an existing directory is still true, but the
    // missing parent of x/y is not created, and an existing file, the empty path and either root
    // separator are refused.
    EXPECT_TRUE(Ctools::fsMakeDir(path("a")));
    EXPECT_TRUE(fs::is_directory(path("a")));
    EXPECT_TRUE(Ctools::fsMakeDir(path("a")));
    EXPECT_FALSE(Ctools::fsMakeDir(path("x/y")));
    EXPECT_FALSE(fs::exists(path("x")));
    writeFile(path("file"), "");
    EXPECT_FALSE(Ctools::fsMakeDir(path("file")));
    EXPECT_FALSE(Ctools::fsMakeDir(""));
    EXPECT_FALSE(Ctools::fsMakeDir("/"));
    EXPECT_FALSE(Ctools::fsMakeDir("\\"));
}

TEST_F(CtoolsFiles, MakeDirEntersTheDirectoryOnRequest)
{
    CpathHolder holder;
    // The true argument also changes into the directory; the check compares against the canonical
    // path because fsGetCWD reports the resolved one.
    EXPECT_TRUE(Ctools::fsMakeDir(path("b"), true));
    EXPECT_EQ(fs::canonical(path("b")).string(), Ctools::fsGetCWD());
    EXPECT_TRUE(Ctools::fsMakeDir(path("b"), true));
}

TEST_F(CtoolsFiles, GetCwdReadsPathsLongerThanAnyFixedBuffer)
{
    CpathHolder holder(m_root);
    const std::string segment(200, 'd');
    std::string expected = fs::canonical(m_root).string();
    // Each level is entered by its relative 200-character name, so no call handles a long path.
    // The full path grows by 201 characters a level, 5025 after 25 levels plus the root, beyond
    // the 4096 Linux allows for one path.
    for (int i = 0; i < 25; ++i) {
        ASSERT_TRUE(Ctools::fsMakeDir(segment, true));
        expected += "/" + segment;
    }
    EXPECT_GT(expected.size(), 4096u);
    EXPECT_EQ(expected, Ctools::fsGetCWD());
    // Back at the root, the relative name segment names the top of the deep tree.
    ASSERT_TRUE(Ctools::fsChngCWD(m_root));
    // The tree is deeper than any path the system accepts in one piece.
    EXPECT_TRUE(Ctools::fsRemoveDir(segment));
}

TEST_F(CtoolsFiles, ChngCwdRefusesEmptyAndMissingDirectories)
{
    CpathHolder holder;
    const std::string before = Ctools::fsGetCWD();
    // Both refusals leave the working directory where it was.
    EXPECT_FALSE(Ctools::fsChngCWD(""));
    EXPECT_FALSE(Ctools::fsChngCWD(path("missing")));
    EXPECT_EQ(before, Ctools::fsGetCWD());
    EXPECT_TRUE(Ctools::fsChngCWD(m_root));
    EXPECT_EQ(fs::canonical(m_root).string(), Ctools::fsGetCWD());
}

TEST_F(CtoolsFiles, ExistenceTestsTellFilesFromDirectories)
{
    buildTree();
    // A trailing slash or .. inside the path still names a directory. A directory link counts as a
    // directory and a file link as a file. A file with a trailing slash is neither, the empty path
    // is neither, and / is a directory.
    struct Case
    {
        std::string path;
        bool dir;
        bool file;
    } cases[] = {
        { m_root, true, false },
        { m_root + "/", true, false },
        { path("sub1"), true, false },
        { path("sub1/deep/../deep/"), true, false },
        { path("linkdir"), true, false },
        { path("b.txt"), false, true },
        { path("b.txt/"), false, false },
        { path("link.txt"), false, true },
        { path("missing"), false, false },
        { "", false, false },
        { "/", true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.dir, Ctools::fsDirExists(c.path));
        EXPECT_EQ(c.file, Ctools::fsFileExists(c.path));
    }
    // Relative paths are taken against the working directory set by the holder.
    CpathHolder holder(m_root);
    EXPECT_TRUE(Ctools::fsDirExists("sub1"));
    EXPECT_TRUE(Ctools::fsFileExists("sub1/d.txt"));
    EXPECT_FALSE(Ctools::fsFileExists("sub1"));
}

TEST_F(CtoolsFiles, FileListMatchesPatternsAndSkipsHiddenEntries)
{
    buildTree();
    // Matching ignores case, so *.txt finds a.TXT and B* finds b.txt. Hidden entries and
    // directories are never listed; *.* and * list the same names. A pattern may carry a
    // subdirectory, and results are the directory joined with the name.
    struct Case
    {
        const char* pattern;
        std::vector<std::string> names;
    } cases[] = {
        { "*.txt", { "a.TXT", "b.txt", "link.txt" } },
        { "*.*", { "a.TXT", "b.txt", "c.dat", "link.txt" } },
        { "*", { "a.TXT", "b.txt", "c.dat", "link.txt" } },
        { "?.txt", { "a.TXT", "b.txt" } },
        { "B*", { "b.txt" } },
        { "*.d?t", { "c.dat" } },
        { "sub1/*.txt", { "sub1/d.txt" } },
        { "none*", {} },
        { "", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        std::vector<std::string> expected;
        for (const std::string& name : c.names)
            expected.push_back(path(name));
        EXPECT_EQ(expected, Ctools::fsGetFileList(m_root, c.pattern, false));
    }
    // A missing directory gives an empty list rather than an error.
    EXPECT_TRUE(Ctools::fsGetFileList(path("missing"), "*.*", false).empty());
}

TEST_F(CtoolsFiles, QuestionMarkStandsForOneCharacterNotOneByte)
{
    // The first name is one multi-byte character before .dat. ? must match it whole, while ab.dat
    // needs two ? because each letter is one character.
    writeFile(path("\xC3\xBC.dat"), "u-umlaut");
    writeFile(path("ab.dat"), "two");
    EXPECT_EQ((std::vector<std::string> { path("\xC3\xBC.dat") }),
        Ctools::fsGetFileList(m_root, "?.dat", false));
    EXPECT_EQ((std::vector<std::string> { path("ab.dat") }),
        Ctools::fsGetFileList(m_root, "??.dat", false));
}

TEST_F(CtoolsFiles, RecursiveFileListVisitsTheLastSubdirectoryFirstAndNoLinks)
{
    buildTree();
    // Files of a directory come before its subdirectories, which are visited from the last to the
    // first, sub2 before sub1. Neither the hidden directory .hid nor the link linkdir is entered,
    // so .hid/x.txt and linkdir/f.txt never appear.
    const std::vector<std::string> expected = {
        path("a.TXT"),
        path("b.txt"),
        path("link.txt"),
        path("sub2/f.txt"),
        path("sub1/d.txt"),
        path("sub1/deep/e.txt"),
    };
    EXPECT_EQ(expected, Ctools::fsGetFileList(m_root, "*.txt", true));
}

TEST_F(CtoolsFiles, FileListKeepsARelativeDirectoryRelative)
{
    buildTree();
    CpathHolder holder(m_root);
    // A relative directory gives results that start with that same relative directory.
    EXPECT_EQ(
        (std::vector<std::string> { "sub1/d.txt" }), Ctools::fsGetFileList("sub1", "*.*", false));
    // No directory at all means the working directory, named in full.
    EXPECT_EQ(Ctools::fsGetFileList(m_root, "*.*", false), Ctools::fsGetFileList("", "*.*", false));
}

TEST_F(CtoolsFiles, DirListGivesBareNamesOrPathsBelowTheDirectory)
{
    buildTree();
    // Without recursion the result holds bare names. linkdir is listed as a directory, .hid is
    // not, and *.* matches names with no dot such as sub1; a trailing slash on the directory
    // changes nothing.
    EXPECT_EQ((std::vector<std::string> { "linkdir", "sub1", "sub2" }),
        Ctools::fsGetDirList(m_root, "*.*", false));
    EXPECT_EQ(
        (std::vector<std::string> { "sub1" }), Ctools::fsGetDirList(m_root + "/", "*1", false));
    // Recursion enters hidden directories (without listing them) but no link.
    const std::vector<std::string> recursive
        = { path("linkdir"), path("sub1"), path("sub2"), path(".hid/inner"), path("sub1/deep") };
    // With recursion the results are full paths; .hid is entered for its inner directory while
    // linkdir is listed but not entered.
    EXPECT_EQ(recursive, Ctools::fsGetDirList(m_root, "*", true));
    EXPECT_EQ((std::vector<std::string> { path("sub1/deep") }),
        Ctools::fsGetDirList(m_root, "deep", true));
    // A directory with no subdirectories gives an empty list even with recursion.
    EXPECT_TRUE(Ctools::fsGetDirList(path("sub2"), "*", true).empty());
}

TEST_F(CtoolsFiles, RemoveDirRemovesTheTreeButNotWhatALinkPointsTo)
{
    const std::string outside = path("outside");
    fs::create_directories(outside + "/keep");
    writeFile(outside + "/precious.txt", "data");
    const std::string tree = path("tree");
    fs::create_directories(tree + "/a/b");
    writeFile(tree + "/a/b/f.txt", "f");
    fs::create_directory_symlink(outside, tree + "/a/toOutside");
    fs::create_symlink(outside + "/precious.txt", tree + "/fileLink");
    fs::create_symlink(tree + "/missing", tree + "/dangling");

    // The trailing slash is accepted. Links inside are removed as links: the dangling one goes
    // too, and the files they point to outside stay.
    EXPECT_TRUE(Ctools::fsRemoveDir(tree + "/"));
    // symlink_status is used so a link left behind, even a dangling one, would still count as
    // existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    EXPECT_EQ("data", readFile(outside + "/precious.txt"));
    EXPECT_TRUE(fs::is_directory(outside + "/keep"));
}

// Hidden entries were once removed too; they stay, with the directories that hold them.
TEST_F(CtoolsFiles, RemoveDirKeepsHiddenEntriesAndReportsIt)
{
    const std::string tree = path("tree");
    fs::create_directories(tree + "/a/b");
    fs::create_directory(tree + "/.git");
    writeFile(tree + "/.git/config", "x");
    writeFile(tree + "/.hidden", "h");
    writeFile(tree + "/a/b/f.txt", "f");
    writeFile(tree + "/plain.txt", "p");
    // false reports that the tree could not be removed in full, while visible entries beside the
    // hidden ones are still deleted.
    EXPECT_FALSE(Ctools::fsRemoveDir(tree));
    EXPECT_EQ("x", readFile(tree + "/.git/config"));
    EXPECT_EQ("h", readFile(tree + "/.hidden"));
    EXPECT_FALSE(fs::exists(tree + "/a"));
    EXPECT_FALSE(fs::exists(tree + "/plain.txt"));

    // Deeper down too: the directory that holds a hidden entry stays.
    const std::string other = path("other");
    fs::create_directories(other + "/c");
    writeFile(other + "/c/.keep", "k");
    writeFile(other + "/c/g.txt", "g");
    EXPECT_FALSE(Ctools::fsRemoveDir(other));
    EXPECT_EQ("k", readFile(other + "/c/.keep"));
    EXPECT_FALSE(fs::exists(other + "/c/g.txt"));
}

TEST_F(CtoolsFiles, RemoveDirOfALinkRemovesOnlyTheLink)
{
    fs::create_directory(path("target"));
    writeFile(path("target/f.txt"), "f");
    fs::create_directory_symlink(path("target"), path("link"));
    // Only the link itself goes; the directory it points to keeps its file.
    EXPECT_TRUE(Ctools::fsRemoveDir(path("link")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(path("link"))));
    EXPECT_EQ("f", readFile(path("target/f.txt")));
}

TEST_F(CtoolsFiles, RemoveDirRefusesFilesMissingPathsAndTheRoot)
{
    writeFile(path("file"), "f");
    // A plain file is refused and keeps its content.
    EXPECT_FALSE(Ctools::fsRemoveDir(path("file")));
    EXPECT_EQ("f", readFile(path("file")));
    EXPECT_FALSE(Ctools::fsRemoveDir(path("missing")));
    EXPECT_FALSE(Ctools::fsRemoveDir(""));
    // /.. also resolves to the root and is refused like /.
    EXPECT_FALSE(Ctools::fsRemoveDir("/"));
    EXPECT_FALSE(Ctools::fsRemoveDir("/.."));
}

TEST_F(CtoolsFiles, RemoveDirStopsWithFalseAtAnEntryItCannotRemove)
{
    fs::create_directories(path("tree/locked"));
    writeFile(path("tree/locked/f.txt"), "f");
    CsysCallsRestore restore;
    // With file removal refused, the walk gives false at the first file and leaves it in place.
    platform::sysCalls().unlinkat = &unlinkatRefusesFiles;
    EXPECT_FALSE(Ctools::fsRemoveDir(path("tree")));
    EXPECT_EQ("f", readFile(path("tree/locked/f.txt")));
}

TEST_F(CtoolsFiles, SearchFileTriesTheNameThenPath)
{
    fs::create_directories(path("bin1"));
    fs::create_directories(path("bin2/tool.cfg"));
    fs::create_directories(path("bin3"));
    writeFile(path("bin3/tool.cfg"), "3");
    writeFile(path("here.cfg"), "h");
    // The PATH value holds an empty entry between bin1 and bin2. The working directory is bin1,
    // which has no tool.cfg. In bin2 the name is a directory, so the search goes on to bin3.
    CscopedEnv pathVar("PATH", path("bin1") + "::" + path("bin2") + ":" + path("bin3"));
    CpathHolder holder(path("bin1"));

    // A directory of that name is no file; the first readable file on PATH wins.
    EXPECT_EQ(path("bin3/tool.cfg"), Ctools::fsSearchFile("tool.cfg"));
    // A relative name is taken from the working directory, and the result is given as a full path
    // without the ...
    EXPECT_EQ(path("here.cfg"), Ctools::fsSearchFile("../here.cfg"));
    EXPECT_EQ(path("here.cfg"), Ctools::fsSearchFile(path("here.cfg")));
    // A missing file, named in full or bare, and the empty name give an empty string.
    EXPECT_EQ("", Ctools::fsSearchFile(path("missing.cfg")));
    EXPECT_EQ("", Ctools::fsSearchFile("missing.cfg"));
    EXPECT_EQ("", Ctools::fsSearchFile(""));
}

TEST_F(CtoolsFiles, SearchFileLooksInTheWorkingDirectoryOfLoad)
{
    // The name carries the temporary directory's unique part, so no earlier file in the program's
    // directory can match by accident.
    const std::string name = "CtoolsFilesSearch" + fs::path(m_root).filename().string() + ".cfg";
    const std::string inApplDir = Ctools::fsFilePath(Ctools::fsApplPath(), name);
    writeFile(inApplDir, "x");
    if (!fs::exists(inApplDir))
        GTEST_SKIP() << "the working directory of load is not writable";
    // PATH and the working directory both point at m_root, which lacks the file, so only the
    // program's directory can supply it.
    CscopedEnv pathVar("PATH", m_root);
    {
        CpathHolder holder(m_root);
        EXPECT_EQ(inApplDir, Ctools::fsSearchFile(name));
    }
    fs::remove(inApplDir);
}

TEST_F(CtoolsFiles, GetFileSizeReportsWhenAsked)
{
    writeFile(path("five"), "12345");
    fs::create_directory(path("dir"));
    // With true, failures throw. With false, a missing file and a directory both give 0. The empty
    // path gives 0 even with true.
    EXPECT_EQ(5u, Ctools::fsGetFileSize(path("five"), true));
    EXPECT_EQ(0u, Ctools::fsGetFileSize("", true));
    EXPECT_EQ(0u, Ctools::fsGetFileSize(path("missing"), false));
    EXPECT_EQ(0u, Ctools::fsGetFileSize(path("dir"), false));
    for (const std::string& name : { path("missing"), path("dir") }) {
        SCOPED_TRACE(name);
        try {
            Ctools::fsGetFileSize(name, true);
            ADD_FAILURE() << "no exception";
        } catch (const CthrowBase& e) {
            // A directory is reported like a missing file: ERR_FILEOPEN, with the path in the
            // text.
            EXPECT_EQ(CthrowBase::ERR_FILEOPEN, e.getError());
            EXPECT_NE(std::string::npos, e.getErrStr(false).find(name));
        }
    }
}

TEST_F(CtoolsFiles, GetFileSizeReportsAnUnreadableSizeWithTheSystemText)
{
    writeFile(path("five"), "12345");
    CsysCallsRestore restore;
    platform::sysCalls().fstat = &fstatFails;
    // With fstat failing, the file opens but its size cannot be read: 0 when quiet, otherwise
    // ERR_FILELOAD with the system's text.
    EXPECT_EQ(0u, Ctools::fsGetFileSize(path("five"), false));
    try {
        Ctools::fsGetFileSize(path("five"), true);
        ADD_FAILURE() << "no exception";
    } catch (const CthrowBase& e) {
        EXPECT_EQ(CthrowBase::ERR_FILELOAD, e.getError());
        EXPECT_EQ("Input/output error", e.getEEI());
    }
}

TEST_F(CtoolsFiles, CopyFileCreatesAndReplacesTargets)
{
    const std::string big(200000, 'x');
    writeFile(path("src"), big);
    fs::permissions(
        path("src"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The copy takes the source's content and its permission bits.
    Ctools::ftCopyFile(path("src"), path("dst"));
    EXPECT_EQ(big, readFile(path("dst")));
    EXPECT_EQ(fs::status(path("src")).permissions(), fs::status(path("dst")).permissions());

    writeFile(path("small"), "small");
    // Copying a shorter file over a longer target leaves only the new content.
    Ctools::ftCopyFile(path("small"), path("dst"));
    EXPECT_EQ("small", readFile(path("dst")));

    // Onto itself: the content survives.
    Ctools::ftCopyFile(path("small"), path("small"));
    EXPECT_EQ("small", readFile(path("small")));

    fs::create_directory(path("dir"));
    // ftCopyFileToPath keeps the source's file name inside the given directory.
    Ctools::ftCopyFileToPath(path("small"), path("dir"));
    EXPECT_EQ("small", readFile(path("dir/small")));
    // The exact list, hidden names included, shows that no working file of any copy remains.
    EXPECT_EQ((std::vector<std::string> { "dir", "dst", "small", "src" }), allNames(m_root));
}

TEST_F(CtoolsFiles, CopyFileThroughALinkReplacesTheFileItPointsTo)
{
    writeFile(path("real"), "old");
    fs::create_symlink("real", path("link"));
    writeFile(path("src"), "new");
    // The link is not replaced by a regular file; the file it points to receives the new content.
    Ctools::ftCopyFile(path("src"), path("link"));
    EXPECT_TRUE(fs::is_symlink(path("link")));
    EXPECT_EQ("new", readFile(path("real")));
}

// A source that cannot be read never costs the target its content.
TEST_F(CtoolsFiles, CopyFileFailureLeavesTheTargetIntact)
{
    writeFile(path("dst"), "keep");
    fs::create_directory(path("dir"));
    for (const std::string& source : { path("missing"), path("dir") }) {
        SCOPED_TRACE(source);
        try {
            Ctools::ftCopyFile(source, path("dst"));
            ADD_FAILURE() << "no exception";
        } catch (const CthrowBase& e) {
            // Both a missing source and a directory as source give ERR_FILECOPY. The text names
            // the source and the target.
            EXPECT_EQ(CthrowBase::ERR_FILECOPY, e.getError());
            const std::string text = e.getErrStr(false);
            EXPECT_NE(std::string::npos, text.find(source)) << text;
            EXPECT_NE(std::string::npos, text.find(path("dst"))) << text;
        }
        EXPECT_EQ("keep", readFile(path("dst")));
    }
    writeFile(path("src"), "s");
    // A target in a missing directory also throws, and the exact listing shows nothing was
    // created.
    EXPECT_THROW(Ctools::ftCopyFile(path("src"), path("nodir/dst")), CthrowBase);
    EXPECT_EQ((std::vector<std::string> { "dir", "dst", "src" }), allNames(m_root));
}

TEST_F(CtoolsFiles, CopyFileReportsAFullDiskAndKeepsTheOldTarget)
{
    writeFile(path("src"), "new content");
    writeFile(path("dst"), "old");
    CsysCallsRestore restore;
    platform::sysCalls().write = &writeNoSpace;
    try {
        Ctools::ftCopyFile(path("src"), path("dst"));
        ADD_FAILURE() << "no exception";
    } catch (const CthrowBase& e) {
        // The system's text for ENOSPC appears in the error message.
        EXPECT_EQ(CthrowBase::ERR_FILECOPY, e.getError());
        EXPECT_NE(std::string::npos, e.getErrStr(false).find("No space left on device"));
    }
    // write is put back by hand so that only the final rename fails in the second attempt.
    platform::sysCalls().write = platform::defaultSysCalls().write;
    platform::sysCalls().rename = &renameRefused;
    EXPECT_THROW(Ctools::ftCopyFile(path("src"), path("dst")), CthrowBase);
    // Even after the data was written, a refused rename keeps the old target and leaves no working
    // file beside it.
    EXPECT_EQ("old", readFile(path("dst")));
    EXPECT_EQ((std::vector<std::string> { "dst", "src" }), allNames(m_root));
}

TEST_F(CtoolsFiles, CopyStreamToFileReplacesTheFileOnlyWhenComplete)
{
    std::istringstream in(std::string(120000, 'q'));
    Ctools::ftCopyFile(in, path("out"));
    EXPECT_EQ(std::string(120000, 'q'), readFile(path("out")));

    std::istringstream broken("partial");
    // A stream in bad state fails the copy with ERR_FILESAVE, and the earlier complete file keeps
    // its content.
    broken.setstate(std::ios::badbit);
    try {
        Ctools::ftCopyFile(broken, path("out"));
        ADD_FAILURE() << "no exception";
    } catch (const CthrowBase& e) {
        EXPECT_EQ(CthrowBase::ERR_FILESAVE, e.getError());
    }
    EXPECT_EQ(std::string(120000, 'q'), readFile(path("out")));

    std::istringstream any("x");
    try {
        Ctools::ftCopyFile(any, path("nodir/out"));
        ADD_FAILURE() << "no exception";
    } catch (const CthrowBase& e) {
        // A target in a missing directory cannot be created: ERR_FILECREAT, with the system text
        // for ENOENT.
        EXPECT_EQ(CthrowBase::ERR_FILECREAT, e.getError());
        EXPECT_EQ("No such file or directory", e.getEEI());
    }
    EXPECT_EQ((std::vector<std::string> { "out" }), allNames(m_root));
}

TEST_F(CtoolsFiles, CopyStreamToStreamCopiesEverythingInBlocks)
{
    std::string data(123457, '\0');
    // i*7 wraps through every byte value, zero included, so a copy that stopped at a zero byte or
    // lost high bytes would differ.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    std::istringstream in(data);
    std::ostringstream out;
    Ctools::ftCopyFile(in, out);
    EXPECT_EQ(data, out.str());
}

TEST(CtoolsFailure, GetCwdFailureGivesEmptyAndKeepsPathsRelative)
{
    CsysCallsRestore restore;
    platform::sysCalls().getcwd = &getcwdFails;
    // A failed getcwd gives an empty string rather than an exception.
    EXPECT_EQ("", Ctools::fsGetCWD());
    // Completing against an unknown working directory must not make the path absolute.
    EXPECT_EQ("a/b", Ctools::fsRelPath2Abs("a/./b"));
    EXPECT_EQ("x", Ctools::fsFilePath("", "x"));
}

TEST(CtoolsStreams, ReadFileTakesTheRestOfTheStreamAndGrowsAsNeeded)
{
    struct Case
    {
        std::size_t size;
        std::size_t preset;
    } cases[] = { { 0, 0 }, { 10, 0 }, { 1048575, 0 }, { 1048576, 0 }, { 3000000, 0 }, { 100, 7 },
        { 5, 50 } };
    // The sizes lie on both sides of 1048576 bytes and far beyond it. A preset larger than the
    // stream must shrink to the stream's size, and a smaller one must grow.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " into " + std::to_string(c.preset));
        std::string text(c.size, '\0');
        for (std::size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>(i * 13 + 1);
        std::istringstream in(text);
        CbaseVecN<unsigned char> data(c.preset, 0xEE);
        Ctools::ftReadFile(in, data);
        ASSERT_EQ(c.size, data.size());
        EXPECT_TRUE(std::equal(data.begin(), data.end(), text.begin(),
            [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); }));
    }
    // The rest of the stream only.
    std::istringstream in("headerBODY");
    // After six characters are skipped, only the remaining bytes are read.
    in.ignore(6);
    CbaseVecN<unsigned char> data;
    Ctools::ftReadFile(in, data);
    EXPECT_EQ(std::string("BODY"), std::string(data.begin(), data.end()));
}

TEST(CtoolsStreams, WriteFileWritesEveryByte)
{
    const CbaseVecN<unsigned char> data = { 0, 1, 0xFF, 'a', 0 };
    std::ostringstream out;
    Ctools::ftWriteFile(out, data);
    // The literal is split after \xFF because a hex escape would take the following a as another
    // digit. The explicit length 5 keeps the embedded zero bytes.
    EXPECT_EQ(std::string("\0\1\xFF"
                          "a\0",
                  5),
        out.str());
    std::ostringstream none;
    // An empty vector writes nothing to the stream.
    Ctools::ftWriteFile(none, CbaseVecN<unsigned char>());
    EXPECT_EQ("", none.str());
}

/*
 * Checks the pure path functions of Ctools against tables of inputs and expected outputs:
 * normalisation, root detection, splitting into directory, file and extension, joining, and
 * converting between absolute and relative forms. Only '/' separates segments, and a backslash is
 * an ordinary character. A trailing slash is kept and marks a directory, and an empty result
 * stands for the current directory. Some tests also read the working or program directory, so
 * their expectations are built with the same functions.
 */
#include "Ctools.h"

#include <string>

#include <gtest/gtest.h>

// The path arithmetic of Ctools: pure functions on POSIX paths.

namespace {

// One input path and the single expected result.
struct Case1
{
    const char* in;
    const char* out;
};

// Two inputs, in the order the function takes them, and the expected result.
struct Case2
{
    const char* a;
    const char* b;
    const char* out;
};

} // namespace

TEST(Ctools, ConvFilePathNormalisesSegmentsAndSeparators)
{
    // Normalisation drops "." and empty segments, lets ".." remove the segment before it, and
    // keeps the leading ".." of a relative path. Trace "../x/../../y": the first ".." stays,
    // "x/.." cancels, and the second ".." has nothing to remove and stays, leaving "../../y". A
    // trailing slash survives and a path reduced to nothing is empty. A backslash is no separator,
    // so "a\\b/../c" gives "c".
    const Case1 cases[] = {
        { "", "" },
        { "/a/./b/../c", "/a/c" },
        { "../x/../../y", "../../y" },
        { "a/b/", "a/b/" },
        { ".", "" },
        { "a/..", "" },
        { "./a", "a" },
        { "a/./", "a/" },
        { "../", "../" },
        { "a/b/../../..", ".." },
        { "/", "/" },
        { "//", "/" },
        { "/a//b///c/", "/a/b/c/" },
        { "a//b", "a/b" },
        { "//srv/share/x/../..", "/srv" },
        { "/dir/x", "/dir/x" },
        { "a\\b/../c", "c" },
        { "a\\b", "a\\b" },
        // A path never climbs above its root, and the root survives an emptied path.
        { "/..", "/" },
        { "/a/..", "/" },
        { "/a/../../b", "/b" },
    };
    for (const Case1& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(c.out, Ctools::fsConvFilePath(c.in));
    }
}

TEST(Ctools, RootIsALeadingSlashOnly)
{
    // Only a leading '/' makes a root; a backslash, "./" and drive letters do not, and a doubled
    // slash still yields a single "/". fsPathIsAbsolute must be true exactly when this root is
    // non-empty.
    const Case1 cases[] = { { "/x", "/" }, { "/", "/" }, { "//x", "/" }, { "x", "" }, { "", "" },
        { "\\x", "" }, { "./x", "" }, { "C:/x", "" } };
    for (const Case1& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(c.out, Ctools::fsRootPath(c.in));
        EXPECT_EQ(*c.out != '\0', Ctools::fsPathIsAbsolute(c.in));
    }
}

TEST(Ctools, PathFromNameIsTheNormalisedDirectoryPart)
{
    // The text up to and including the last '/' is kept and then normalised, so "a/../f" leaves an
    // empty directory.
    const Case1 cases[] = {
        { "/dir/f.txt", "/dir/" },
        { "f.txt", "" },
        { "dir/", "dir/" },
        { "", "" },
        { "/f", "/" },
        { "/", "/" },
        { "a/./b/f", "a/b/" },
        { "a//b/f", "a/b/" },
        { "a/../f", "" },
        { "../f", "../" },
    };
    for (const Case1& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(c.out, Ctools::fsPathFromName(c.in));
    }
}

TEST(Ctools, FileFromNameIsTheTextAfterTheLastSlash)
{
    // Only '/' splits, so a backslash stays inside the file name.
    const Case1 cases[] = { { "a/b/c.d", "c.d" }, { "a/b\\c.d", "b\\c.d" }, { "c.d", "c.d" },
        { "", "" }, { "dir/", "" }, { "/f", "f" } };
    for (const Case1& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(c.out, Ctools::fsFileFromName(c.in));
    }
}

TEST(Ctools, GetFileExtTakesTheLastDotOfTheLastSegment)
{
    // The extension starts at the last dot of the last segment and includes that dot. A dot in a
    // directory name does not count, and a name that starts with a dot is wholly extension.
    const Case1 cases[] = { { "f.tar.gz", ".gz" }, { "/my.dir/file", "" }, { "noext", "" },
        { "", "" }, { "a.", "." }, { "/a/b.TXT", ".TXT" }, { ".hidden", ".hidden" } };
    for (const Case1& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(c.out, Ctools::fsGetFileExt(c.in));
    }
}

TEST(Ctools, SetFileExtReplacesAppendsOrRemoves)
{
    // The new extension is taken from the last dot of b when it has one, and a dot is added when
    // it lacks one. An empty b or "." removes the extension, and only the last extension is
    // replaced. A path with no file name is returned as it is.
    const Case2 cases[] = {
        { "a.txt", ".xyz", "a.xyz" },
        { "a", "xyz", "a.xyz" },
        { "a.txt", "b.xyz", "a.xyz" },
        { "a.txt", "", "a" },
        { "a.txt", ".", "a" },
        { "/my.dir/file", "", "/my.dir/file" },
        { "/my.dir/file", "x", "/my.dir/file.x" },
        { "dir/", ".xyz", "dir/" },
        { "", ".xyz", "" },
        { "f.tar.gz", ".bz2", "f.tar.bz2" },
    };
    for (const Case2& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(c.out, Ctools::fsSetFileExt(c.a, c.b));
    }
}

TEST(Ctools, CheckFileExtIgnoresCaseAndWantsTheDot)
{
    // The comparison ignores case, but ext must start with a dot and match the whole extension of
    // the last segment. So "xyzz" does not match, and an extension on a directory is ignored.
    struct Case
    {
        const char* name;
        const char* ext;
        bool out;
    } cases[] = {
        { "A.XYZ", ".xyz", true },
        { "a.xyz", ".XyZ", true },
        { "a.xyz", "xyz", false },
        { "a.xyz", "", false },
        { "", ".xyz", false },
        { "a.xyzz", ".xyz", false },
        { "a", ".", false },
        { "dir.xyz/f", ".xyz", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " | " + c.ext);
        EXPECT_EQ(c.out, Ctools::fsCheckFileExt(c.name, c.ext));
    }
}

TEST(Ctools, FilePathJoinsAndNormalises)
{
    // An absolute name replaces the base and is returned as given, as "//x" shows; otherwise the
    // two are joined with one '/' and normalised. Above a root ".." is dropped, so "/a" with
    // "../../../x" gives "/x", while a relative base keeps the climb and "a/../../x" gives "../x".
    const Case2 cases[] = {
        { "/a", "/b", "/b" },
        { "/a", "../b", "/b" },
        { "/a/", "b", "/a/b" },
        { "/a", "", "/a" },
        { "/a/./", "", "/a/" },
        { "/", "x", "/x" },
        { "/a", "b/", "/a/b/" },
        { "a/./b", "c/../d", "a/b/d" },
        { "a", "../../x", "../x" },
        { "/a", "../../../x", "/x" },
        { "/a", "//x", "//x" },
        // An empty base ("." normalises to nothing) keeps the name relative.
        { ".", "x", "x" },
    };
    for (const Case2& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(c.out, Ctools::fsFilePath(c.a, c.b));
    }
}

TEST(Ctools, FilePathWithoutDirectoryUsesTheWorkingDirectory)
{
    const std::string cwd = Ctools::fsGetCWD();
    ASSERT_FALSE(cwd.empty());
    // An empty base means the working directory; the expectation is normalised the same way so the
    // test holds wherever it runs.
    EXPECT_EQ(Ctools::fsConvFilePath(cwd + "/x/y"), Ctools::fsFilePath("", "x/y"));
    EXPECT_EQ(Ctools::fsConvFilePath(cwd + "/y"), Ctools::fsFilePath("", "x/../y"));
}

TEST(Ctools, RelPath2AbsCompletesRelativePathsOnly)
{
    const std::string cwd = Ctools::fsGetCWD();
    ASSERT_FALSE(cwd.empty());
    // An empty path gives the working directory itself, an absolute path is returned without
    // normalising, and a relative one is joined and normalised.
    EXPECT_EQ(cwd, Ctools::fsRelPath2Abs(""));
    EXPECT_EQ("/x/./y", Ctools::fsRelPath2Abs("/x/./y"));
    EXPECT_EQ(Ctools::fsConvFilePath(cwd + "/a/b"), Ctools::fsRelPath2Abs("a/./b"));
}

TEST(Ctools, RelPath2ExeCompletesAgainstTheProgramDirectory)
{
    const std::string exe = Ctools::fsExecPath();
    ASSERT_FALSE(exe.empty());
    // fsExecPath already ends in '/', so a relative path is appended directly; an absolute path is
    // returned unchanged.
    EXPECT_EQ(exe, Ctools::fsRelPath2Exe(""));
    EXPECT_EQ("/abs", Ctools::fsRelPath2Exe("/abs"));
    EXPECT_EQ(exe + "data/x.txt", Ctools::fsRelPath2Exe("data/x.txt"));
}

TEST(Ctools, AbsPath2RelLeadsFromBaseToPath)
{
    // The base counts only up to its last '/', so "/a/b/g.txt" acts as "/a/b/". Trace "/a/c/f.txt"
    // from "/a/b/": the shared part is "/a/", one "../" leaves b, then "c/f.txt" follows. Both
    // inputs are normalised first, and when either is not absolute the result is empty.
    const Case2 cases[] = {
        { "/a/c/f.txt", "/a/b/", "../c/f.txt" },
        { "/a/b/f.txt", "/a/b/g.txt", "f.txt" },
        { "/a/b/", "/a/b/", "" },
        { "/a/c/", "/a/b/", "../c/" },
        { "/a/", "/a/b/c/", "../../" },
        { "/a/b", "/a/b/", "../b" },
        { "/x/y", "/", "x/y" },
        { "/a/b/c/d.txt", "/a/", "b/c/d.txt" },
        { "/a/./b/../f", "/a//", "f" },
        { "/f.txt", "/a/b/", "../../f.txt" },
        { "x", "/a/", "" },
        { "/a/x", "a/", "" },
        { "", "/", "" },
    };
    for (const Case2& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(c.out, Ctools::fsAbsPath2Rel(c.a, c.b));
    }
}

TEST(Ctools, AbsPath2RelRoundTripsThroughFilePath)
{
    const char* paths[] = { "/a/c/f.txt", "/a/b/x/y.z", "/q", "/a/b/c/" };
    const char* bases[] = { "/a/b/", "/a/b/c/d/", "/", "/z/" };
    for (const char* path : paths) {
        for (const char* base : bases) {
            SCOPED_TRACE(std::string(path) + " | " + base);
            const std::string rel = Ctools::fsAbsPath2Rel(path, base);
            // Joining the base with the computed relative path must give back the original,
            // including for bases that share nothing but the root.
            EXPECT_EQ(path, Ctools::fsFilePath(base, rel));
        }
    }
}

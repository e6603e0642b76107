/*
 * Checks prcStart16 and where it finds the companion program. A copy beside the test program wins.
 * After that come absolute PATH entries; the working directory and relative or empty PATH entries
 * are not searched, and a directory or a non-executable file of that name is passed over. Each
 * started helper writes its own path and then its words to the file named by
 * prcHelper::recordVariable, which startAndRecord reads back once the helper has ended. Two tests
 * assert no copy sits beside the test program, so TbesideProgram must remove its copy when
 * destroyed.
 */
#include "Ctools.h"

// The companion helper program "velk16". These tests place one beside the test program, where
// every lookup looks first, so they run one at a time (a CTest resource lock).

#include "CthrowSystem.h"
#include "prcHelperPattern.h"
#include "testProcess.h"
#include "testSupport.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const std::string s_beside = std::string(TEST_BINARY_DIR) + "/velk16";

// A "velk16" beside the test program for the object's lifetime.
struct TbesideProgram
{
    TbesideProgram() { testProcess::copyHelper(s_beside); }
    ~TbesideProgram()
    {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing when the file is already
        // gone.
        std::filesystem::remove(s_beside, ec);
    }
};

// Starts the helper and returns what the started program recorded: its path, then its words.
std::vector<std::string> startAndRecord(
    const testFiles::CtempDir& dir, const std::string& args, bool wait)
{
    const std::string record = dir.file("record.txt");
    // A stale record is removed first, so a helper that never ran cannot pass with old lines.
    std::filesystem::remove(record);
    testSupport::CscopedEnv variable(prcHelper::recordVariable, record);
    const unsigned long id = Ctools::prcStart16(args, wait);
    EXPECT_TRUE(Ctools::prcWait(id, 600000));
    return testFiles::readLines(record);
}

} // namespace

TEST(CtoolsProcess16, NotFoundInTheWorkingDirectory)
{
    // A leftover copy beside the test program would be found before any other lookup and hide what
    // this test checks.
    ASSERT_FALSE(std::filesystem::exists(s_beside));
    testFiles::CtempDir dir;
    testProcess::copyHelper(dir.file("velk16"));
    testProcess::copyHelper(dir.file("rel/velk16"));
    testProcess::CscopedCwd cwd(dir.path());
    // The helper sits both in the working directory and in rel. PATH names only '.', rel and an
    // empty entry, so no directory that counts is left.
    testSupport::CscopedEnv path("PATH", ".:rel::/nonexistent_talvor_dir");
    try {
        Ctools::prcStart16("x", true);
        ADD_FAILURE() << "nothing was thrown";
    } catch (const CthrowSystem& ex) {
        EXPECT_EQ(CthrowBase::ERR_EXECCMD, ex.getError());
        ASSERT_FALSE(ex.getParameter().empty());
        EXPECT_EQ("velk16", ex.getParameter().front());
        EXPECT_EQ("velk16", ex.getEEI());
        EXPECT_EQ("Befehl 'velk16' konnte nicht ausgeführt werden!", ex.getErrStr(false));
    }
}

TEST(CtoolsProcess16, FoundInAnAbsolutePathDirectory)
{
    ASSERT_FALSE(std::filesystem::exists(s_beside));
    testFiles::CtempDir dir;
    testProcess::copyHelper(dir.file("cwd/rel/velk16"));
    // Not executable: skipped for the next directory.
    testProcess::copyHelper(dir.file("plain/velk16"));
    std::filesystem::permissions(dir.file("plain/velk16"), std::filesystem::perms::owner_read);
    std::filesystem::create_directories(dir.file("dironly/velk16"));
    testProcess::copyHelper(dir.file("abs/velk16"));
    testProcess::CscopedCwd cwd(dir.path() / "cwd");
    // The relative entry rel is skipped although cwd/rel holds the helper, as are the directory
    // and the owner-read-only file. The copy in abs is started, and its recorded path is the
    // absolute one.
    testSupport::CscopedEnv path(
        "PATH", "rel:" + dir.file("dironly") + ":" + dir.file("plain") + ":" + dir.file("abs"));
    const std::vector<std::string> recorded = startAndRecord(dir, "x y", false);
    const std::vector<std::string> expected = { dir.file("abs/velk16"), "x", "y" };
    EXPECT_EQ(expected, recorded);
}

TEST(CtoolsProcess16, BesideTheProgramComesFirst)
{
    testFiles::CtempDir dir;
    testProcess::copyHelper(dir.file("abs/velk16"));
    testSupport::CscopedEnv path("PATH", dir.file("abs"));
    TbesideProgram beside;
    struct Tcase
    {
        bool wait;
        std::vector<std::string> words;
    };
    // With wait set, the started helper receives -wait ahead of the given words; without it, only
    // the words.
    const Tcase cases[] = { { true, { "-wait", "x" } }, { false, { "x" } } };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.wait);
        std::vector<std::string> expected = c.words;
        expected.insert(expected.begin(), s_beside);
        EXPECT_EQ(expected, startAndRecord(dir, "x", c.wait));
    }
}

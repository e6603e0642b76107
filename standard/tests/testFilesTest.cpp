#include "testFiles.h"

#include "testSupport.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

// Parallel test programs once collided on counted names ("talvor_test_0", ...): a name that
// another program held, or had just removed, made the constructor throw "File exists".
TEST(testFiles, TempDirPassesOverNamesThatOtherProgramsHold)
{
    std::string scratch = (fs::temp_directory_path() / "testFilesTest_XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(&scratch[0]));
    {
        testSupport::CscopedEnv tmpdir("TMPDIR", scratch);
        for (int i = 0; i < 100; ++i)
            testFiles::writeBytes(scratch + "/talvor_test_" + std::to_string(i), { 'x' });

        std::set<fs::path> made;
        {
            testFiles::CtempDir first;
            testFiles::CtempDir second;
            for (const testFiles::CtempDir* dir : { &first, &second }) {
                EXPECT_TRUE(fs::is_directory(dir->path()));
                EXPECT_EQ(fs::path(scratch), dir->path().parent_path());
                EXPECT_TRUE(fs::is_empty(dir->path()));
                made.insert(dir->path());
            }
            EXPECT_EQ(2u, made.size());
            // Only the directory's owner may enter it.
            EXPECT_EQ(fs::perms::owner_all, fs::status(first.path()).permissions());
        }
        for (const fs::path& dir : made)
            EXPECT_FALSE(fs::exists(dir));
        // The names held by others are left alone.
        EXPECT_EQ(100, std::distance(fs::directory_iterator(scratch), fs::directory_iterator()));
    }
    fs::remove_all(scratch);
}

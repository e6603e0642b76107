/*
 * Tests the scoped working-directory holder: constructing it saves the current directory and
 * changes to the given path, and destroying it changes back to the saved one, whatever happened in
 * between. Copies carry the saved path, so each copy restores it again on its own destruction. The
 * temporary directory is made canonical because the working directory reported by the system has
 * its links resolved.
 */
#include "CpathHolder.h"

#include "Ctools.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(CpathHolder, RestoresTheWorkingDirectoryItSaved)
{
    const std::string before = Ctools::fsGetCWD();
    const std::string other = fs::canonical(fs::temp_directory_path()).string();
    {
        CpathHolder holder(other);
        EXPECT_EQ(before, holder.getPath());
        EXPECT_EQ(other, Ctools::fsGetCWD());
    }
    EXPECT_EQ(before, Ctools::fsGetCWD());
}

TEST(CpathHolder, EmptyPathChangesNothingUntilDestroyed)
{
    const std::string before = Ctools::fsGetCWD();
    {
        CpathHolder holder("");
        EXPECT_EQ(before, Ctools::fsGetCWD());
        // This change, made after construction, is still undone when the holder leaves its scope.
        Ctools::fsChngCWD("/");
    }
    EXPECT_EQ(before, Ctools::fsGetCWD());
}

TEST(CpathHolder, AFailedChangeIsIgnored)
{
    const std::string before = Ctools::fsGetCWD();
    {
        // A directory that cannot be entered leaves the working directory where it was, and the
        // saved path is still the one in effect at construction.
        CpathHolder holder("/no/such/directory");
        EXPECT_EQ(before, Ctools::fsGetCWD());
        EXPECT_EQ(before, holder.getPath());
    }
    EXPECT_EQ(before, Ctools::fsGetCWD());
}

TEST(CpathHolder, EveryCopyRestoresTheSavedDirectory)
{
    const std::string before = Ctools::fsGetCWD();
    {
        CpathHolder holder("/");
        {
            CpathHolder copy(holder);
            EXPECT_EQ(before, copy.getPath());
            Ctools::fsChngCWD(fs::temp_directory_path().string());
        }
        EXPECT_EQ(before, Ctools::fsGetCWD());
        CpathHolder assigned;
        Ctools::fsChngCWD("/");
        // Assignment takes over holder's saved path, not the directory current at that moment, so
        // assigned also restores before.
        assigned = holder;
        EXPECT_EQ(before, assigned.getPath());
        Ctools::fsChngCWD("/");
    }
    EXPECT_EQ(before, Ctools::fsGetCWD());
}

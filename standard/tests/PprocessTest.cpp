/*
 * Tests platform::startProcess and waitProcess with the helper program. The output file is emptied
 * first, both output streams go into it, and a new file gets owner-only read and write. A file
 * that cannot be opened makes startProcess return the error number.
 */
#include "platform/Pprocess.h"

#include "prcHelperPattern.h"
#include "testProcess.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// A test reads what a running child writes, so the child's output goes into a file.
TEST(Pprocess, StartWritesBothOutputStreamsIntoAFileThatOnlyTheOwnerReads)
{
    testFiles::CtempDir dir;
    const std::string output = dir.file("output");
    // Longer than what the child writes, so leftover bytes would show unless the file is
    // truncated.
    std::ofstream(output) << "old content, longer than the new one";
    unsigned long id = 0;
    ASSERT_EQ(platform::startProcess(testProcess::helperPath(),
                  { "tarkel_prc_helper", "write", "5", "4", "0" }, output, id),
        0);
    bool ended = false;
    ASSERT_EQ(platform::waitProcess(id, 600000, ended), 0);
    ASSERT_TRUE(ended);
    // The helper writes its standard output chunk before its standard error chunk at each step, so
    // 5 and 4 bytes arrive in that order.
    EXPECT_EQ(contents(output), prcHelper::pattern(5, 1) + prcHelper::pattern(4, 2));

    const std::string fresh = dir.file("fresh");
    ASSERT_EQ(platform::startProcess(
                  testProcess::helperPath(), { "tarkel_prc_helper", "exit", "0" }, fresh, id),
        0);
    ASSERT_EQ(platform::waitProcess(id, 600000, ended), 0);
    // Exactly mode 0600.
    EXPECT_EQ(std::filesystem::status(fresh).permissions(),
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // A file that cannot be opened starts nothing.
    EXPECT_EQ(platform::startProcess(testProcess::helperPath(),
                  { "tarkel_prc_helper", "exit", "0" }, dir.file("missing/output"), id),
        ENOENT);
}

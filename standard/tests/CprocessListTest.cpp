/*
 * Tests the process list read from /proc: each entry holds an id, a name and a processor time in
 * milliseconds, and a final _Total entry sums the times. Hooks swapped into platform::sysCalls()
 * count or refuse the opening of /proc and hide one process's exe link, and CsysCallsRestore puts
 * the defaults back. The list is built lazily, on the first list or searchProc call, and again
 * only when the refresh argument is true.
 */
#include "CprocessList.h"

#include "Ctools.h"
#include "platform/Psystem.h"
#include "testLogRecorder.h"
#include "testProcess.h"
#include "testSupport.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

int s_scans = 0;
DIR* countingOpendir(const char* path)
{
    // Only openings of /proc itself count as scans; every path still goes to the real call.
    if (std::strcmp(path, "/proc") == 0)
        ++s_scans;
    return platform::defaultSysCalls().opendir(path);
}

DIR* refusedProc(const char* path)
{
    if (std::strcmp(path, "/proc") == 0) {
        errno = EACCES;
        return nullptr;
    }
    return platform::defaultSysCalls().opendir(path);
}

std::string s_hiddenExe;
ssize_t hidingReadlink(const char* path, char* buffer, size_t size)
{
    // Only the chosen process's exe link fails with EACCES; all other links read normally.
    if (s_hiddenExe == path) {
        errno = EACCES;
        return -1;
    }
    return platform::defaultSysCalls().readlink(path, buffer, size);
}

const CprocessList::Tproc* byId(const CprocessList::TprocList& list, long id)
{
    for (const CprocessList::Tproc& proc : list)
        if (proc.id == id)
            return &proc;
    return nullptr;
}

} // namespace

TEST(CprocessList, EndsWithTheTotal)
{
    CprocessList processes;
    const CprocessList::TprocList& list = processes.list(false);
    ASSERT_GT(list.size(), 2u);
    // _Total comes last with id 0, and its time equals the sum over all real entries.
    EXPECT_EQ("_Total", list.back().name);
    EXPECT_EQ(0, list.back().id);
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        EXPECT_NE("_Total", list[i].name);
        EXPECT_GT(list[i].id, 0);
        EXPECT_GE(list[i].time, 0.0);
        sum += list[i].time;
    }
    EXPECT_DOUBLE_EQ(sum, list.back().time);
    // The own executable's file name must be found by searching.
    const std::string own = Ctools::fsFileFromName(platform::executablePath());
    const CprocessList::Tproc* found = processes.searchProc(own, false);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(own, found->name);
    EXPECT_EQ(nullptr, processes.searchProc("TARKEL_TESTS_NOT_A_NAME", false));
    EXPECT_NE(nullptr, byId(list, testProcess::ownPid()));

    // The copy holds a list of the same size.
    CprocessList copy(processes);
    EXPECT_EQ(list.size(), copy.list(false).size());
}

TEST(CprocessList, ScansOnceUntilRefreshed)
{
    testSupport::CsysCallsRestore restore;
    platform::sysCalls().opendir = &countingOpendir;
    s_scans = 0;
    CprocessList processes;
    // Construction does not scan; the first list call does, and calls without refresh reuse that
    // result, searchProc included.
    EXPECT_EQ(0, s_scans);
    processes.list(false);
    processes.list(false);
    EXPECT_EQ(1, s_scans);
    processes.list(true);
    EXPECT_EQ(2, s_scans);
    processes.searchProc("_Total", false);
    EXPECT_EQ(2, s_scans);
    EXPECT_NE(nullptr, processes.searchProc("_Total", true));
    EXPECT_EQ(3, s_scans);
}

TEST(CprocessList, FailedScanLogsOneErrorAndStaysEmpty)
{
    testSupport::CsysCallsRestore restore;
    platform::sysCalls().opendir = &refusedProc;
    TlogRecorder log;
    CprocessList processes;
    EXPECT_TRUE(processes.list(false).empty());
    int errors = 0;
    for (const TlogRecorder::Tentry& entry : log.entries) {
        if (entry.code != ClogDefs::LN_MESSAGE)
            continue;
        ++errors;
        EXPECT_EQ(ClogDefs::LT_ERROR, entry.type);
        // One error at level 400 with the errno value in its text; the list stays empty and
        // searching finds nothing.
        EXPECT_EQ(400, entry.level);
        EXPECT_EQ("Build process list: reading /proc failed with error code: "
                + std::to_string(EACCES) + ".",
            entry.text);
    }
    EXPECT_EQ(1, errors);
    EXPECT_EQ(nullptr, processes.searchProc("_Total", false));
}

TEST(CprocessList, OwnProcessorTimeGrows)
{
    const long self = testProcess::ownPid();
    CprocessList processes;
    const CprocessList::Tproc* before = byId(processes.list(true), self);
    ASSERT_NE(nullptr, before);
    const double first = before->time;
    const std::clock_t start = std::clock();
    // volatile keeps the compiler from dropping the busy loop, which must really use processor
    // time.
    volatile unsigned long long sink = 0;
    while (std::clock() - start < CLOCKS_PER_SEC / 5) // 200 ms of processor time
        for (int i = 0; i < 10000; ++i)
            sink = sink + static_cast<unsigned long long>(i);
    const CprocessList::Tproc* after = byId(processes.list(true), self);
    ASSERT_NE(nullptr, after);
    // One clock tick (10 ms) less at most. The full value is kept in milliseconds, not a 32-bit
    // count of 100 ns that wraps after 429.5 s.
    EXPECT_GE(after->time - first, 190.0);
}

TEST(CprocessList, TaskNamesWithBlanksAndParenthesesAreParsed)
{
    // The helper is started with arguments to spin, rename its task to a name with blanks and
    // parentheses, and block.
    const unsigned long id = Ctools::prcStart(
        testProcess::helperPath(), "spin 300 rename \"a (b) c\" block", false, -1);
    struct Tend
    {
        unsigned long id;
        // Kills and waits for the child when the scope ends, also when an ASSERT leaves the test
        // early, so no child outlives the test.
        ~Tend()
        {
            Ctools::prcKill(id, 0);
            Ctools::prcWait(id, 600000);
        }
    } end { id };
    testProcess::Tstat stat;
    // Polls until the rename shows in the task name; a failing readStat means the child has gone.
    while (testProcess::taskName(id) != "a (b) c") {
        ASSERT_TRUE(testProcess::readStat(id, stat));
        std::this_thread::yield();
    }

    CprocessList processes;
    const CprocessList::Tproc* child = byId(processes.list(true), static_cast<long>(id));
    ASSERT_NE(nullptr, child);
    // The name comes from the exe link, so the task name's blanks and parentheses do not reach it.
    EXPECT_EQ("tarkel_prc_helper", child->name); // the executable's name
    // The time fields follow the task name in the stat line, so plausible bounds show the
    // parentheses in the name did not shift the parsing.
    EXPECT_GE(child->time, 290.0);
    EXPECT_LT(child->time, 600000.0);

    // Without a readable executable link the task name stands in.
    testSupport::CsysCallsRestore restore;
    s_hiddenExe = "/proc/" + std::to_string(id) + "/exe";
    platform::sysCalls().readlink = &hidingReadlink;
    child = byId(processes.list(true), static_cast<long>(id));
    ASSERT_NE(nullptr, child);
    EXPECT_EQ("a (b) c", child->name);
    EXPECT_GE(child->time, 290.0);
    // The task name is also found by searching, with the id narrowed to 32 bits.
    const CprocessList::Tproc* named = processes.searchProc("a (b) c", false);
    ASSERT_NE(nullptr, named);
    EXPECT_EQ(static_cast<std::int32_t>(id), named->id);
}

/*
 * Checks Ctools' process functions against a helper program whose first word picks what it does.
 * It can write patterns to both output streams, exit with a code, abort, echo its words, list its
 * open descriptors, block, or wait for a file. prcExecute runs a program to its end, appends its
 * output and error output to the given strings and returns its exit code. prcStart returns an id
 * for later prcWait and prcKill. Failure paths swap posix_spawn, pidfdOpen or shutdown in
 * platform::sysCalls(). Errors surface as CthrowSystem with ERR_sysSystem and the system's text in
 * getEEI.
 */
#include "CthrowSystem.h"
#include "Ctools.h"
#include "prcHelperPattern.h"
#include "testProcess.h"
#include "testSupport.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using testProcess::helperPath;

namespace {

// Runs `action` and returns the CthrowSystem it throws (a failure when it throws none).
template <class F> CthrowSystem caught(F&& action)
{
    try {
        action();
    } catch (const CthrowSystem& ex) {
        return ex;
    }
    // When nothing is thrown, a failure is recorded and a default CthrowSystem is returned, so the
    // caller can still read its fields.
    ADD_FAILURE() << "no CthrowSystem was thrown";
    return CthrowSystem(0, std::string());
}

std::string run(const std::string& program, const std::string& args, unsigned long* code = nullptr)
{
    std::string out, err;
    const unsigned long result = Ctools::prcExecute(program, args, out, err, false, -1);
    if (code)
        *code = result;
    return out;
}

// The descriptors of this process from 3 up that a new program would inherit.
std::vector<int> inheritableDescriptors()
{
    std::vector<int> fds;
    // Each fdinfo file carries a flags line in octal. Descriptors from 3 up without close-on-exec
    // are kept.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fdinfo")) {
        const int fd = std::stoi(entry.path().filename().string());
        std::ifstream info(entry.path());
        for (std::string line; std::getline(info, line);) {
            if (line.rfind("flags:", 0) == 0) {
                const unsigned long flags = std::stoul(line.substr(6), nullptr, 8);
                if (fd >= 3 && (flags & 02000000) == 0) // O_CLOEXEC
                    fds.push_back(fd);
            }
        }
    }
    return fds;
}

std::size_t openDescriptorCount()
{
    std::size_t n = 0;
    // The iterator's own descriptor is counted on every call, so two counts still compare evenly.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++n;
    }
    return n;
}

int s_failError = 0;
int failingSpawn(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
    char* const[], char* const[])
{
    // posix_spawn reports failure by returning the error number, not through errno, so the stub
    // returns s_failError directly.
    return s_failError;
}

int refusedPidfd(pid_t)
{
    // ENOSYS is what a kernel without pidfd_open returns, forcing the code onto its other way of
    // watching children.
    errno = ENOSYS;
    return -1;
}

std::vector<std::string> s_shutdownActions;
bool s_shutdownAnswer = false;
bool recordShutdown(const char* action)
{
    s_shutdownActions.push_back(action);
    return s_shutdownAnswer;
}

} // namespace

TEST(CtoolsProcess, ExecuteAppendsEveryByteAndReturnsTheExitCode)
{
    std::string out = "before-out", err = "before-err";
    const unsigned long code
        = Ctools::prcExecute(helperPath(), "write 100000 100000 3", out, err, false, -1);
    EXPECT_EQ(3u, code);
    // Zero bytes included: the whole pattern, after what the strings held.
    const std::string wantOut = "before-out" + prcHelper::pattern(100000, 1);
    const std::string wantErr = "before-err" + prcHelper::pattern(100000, 2);
    ASSERT_EQ(wantOut.size(), out.size());
    ASSERT_EQ(wantErr.size(), err.size());
    EXPECT_TRUE(out == wantOut);
    EXPECT_TRUE(err == wantErr);
}

TEST(CtoolsProcess, ExecuteReportsExitStatusAndSignal)
{
    struct Tcase
    {
        const char* args;
        unsigned long code;
        const char* out;
    };
    // A signal ending the child is reported as 128 plus the signal number. The stdin case shows
    // the child's standard input is already at its end.
    const Tcase cases[] = {
        { "exit 0", 0, "" }, { "exit 255", 255, "" }, { "abort", 128 + 6, "" }, // SIGABRT
        { "stdin", 0, "stdin 0\n" }, // standard input is at its end from the start
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.args);
        unsigned long code = 99;
        EXPECT_EQ(c.out, run(helperPath(), c.args, &code));
        EXPECT_EQ(c.code, code);
    }
}

TEST(CtoolsProcess, ArgumentsAreSplitWithoutAShell)
{
    testFiles::CtempDir dir;
    testProcess::CscopedCwd cwd(dir.path());
    struct Tcase
    {
        std::string args;
        std::string words;
    };
    // Double quotes group words and a backslash escapes a quote; adjacent quotes join into one
    // word, and an unclosed quote runs to the end. Single quotes, backticks and shell
    // metacharacters are plain text, a backslash before any other character stays, and runs of
    // blanks or tabs separate words.
    const Tcase cases[] = {
        { "a b", "[a]\n[b]\n" },
        { "\"a b\" c", "[a b]\n[c]\n" },
        { "x\\\"y", "[x\"y]\n" },
        { "\"\"", "[]\n" },
        { "$(id) ; *.txt | >f", "[$(id)]\n[;]\n[*.txt]\n[|]\n[>f]\n" },
        { "  a\t\tb  ", "[a]\n[b]\n" },
        { "a\"\"b 'c d' e\\f `g`", "[ab]\n['c]\n[d']\n[e\\f]\n[`g`]\n" },
        { "\"open end", "[open end]\n" },
        { "", "" },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(c.words, run(helperPath(), "args " + c.args));
    }
    // No shell ran the redirection.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "f"));
}

TEST(CtoolsProcess, ChildInheritsOnlyTheStandardDescriptors)
{
    testFiles::CtempDir dir;
    // A descriptor without close-on-exec, as other code of the program may hold.
    std::ofstream held(dir.file("held.txt"));
    ASSERT_TRUE(held.is_open());
    // Resolving a call stack opens the modules' debug information through libdw.
    CthrowBase::enableStackTrace(8);
    {
        CthrowBase ex(CthrowBase::ERR_ARG, "probe");
        EXPECT_FALSE(ex.getExtErrStr(false).empty());
    }
    CthrowBase::enableStackTrace(0);
    // The descriptor check only means something if at least one inheritable descriptor is open
    // here.
    ASSERT_FALSE(inheritableDescriptors().empty());

    // The child sees only descriptors 0 to 2, and SIGPIPE is back at its default action.
    EXPECT_EQ("0\n1\n2\nSIGPIPE default\n", run(helperPath(), "fds"));
}

TEST(CtoolsProcess, BrokenPipeFailsTheWriteInsteadOfEndingTheProcess)
{
    int fds[2] = { -1, -1 };
    // The read end is closed before writing; with SIGPIPE not ending this process, write returns
    // -1 with EPIPE instead.
    ASSERT_EQ(0, platform::sysCalls().pipe2(fds, 0));
    platform::sysCalls().close(fds[0]);
    errno = 0;
    EXPECT_EQ(-1, platform::sysCalls().write(fds[1], "x", 1));
    EXPECT_EQ(EPIPE, errno);
    platform::sysCalls().close(fds[1]);
}

TEST(CtoolsProcess, ProgramLookup)
{
    testFiles::CtempDir dir;
    const std::string blankPath = dir.file("with blank/prc helper");
    testProcess::copyHelper(blankPath);
    testProcess::copyHelper(dir.file("cwd/prc_only_here"));
    testProcess::copyHelper(dir.file("cwd/relative/prc_only_here"));
    testProcess::CscopedCwd cwd(dir.path() / "cwd");
    // Relative and empty entries are never searched.
    testSupport::CscopedEnv path(
        "PATH", std::string(".:relative::") + TEST_BINARY_DIR + ":/nonexistent_talvor_dir");

    struct Tcase
    {
        std::string program;
        bool runs;
        std::string named; // the name the error names
    };
    // A path with a blank runs with or without quotes. tarkel_prc_helper is found through the
    // TEST_BINARY_DIR entry, while prc_only_here lies only in the working directory and the
    // relative entry. Each failure's text starts with the name used and holds the ENOENT text.
    const Tcase cases[] = {
        { "\"" + blankPath + "\"", true, "" },
        { blankPath, true, "" },
        { "tarkel_prc_helper", true, "" },
        { "\"tarkel_prc_helper\"", true, "" },
        { "prc_only_here", false, "prc_only_here" },
        { "talvor_missing_program", false, "talvor_missing_program" },
        { dir.file("missing/program"), false, dir.file("missing/program") },
        { "", false, "" },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.program);
        if (c.runs) {
            EXPECT_EQ("[q]\n", run(c.program, "args q"));
            continue;
        }
        // prcExecute and prcStart must refuse the same programs in the same way.
        for (const bool execute : { true, false }) {
            const CthrowSystem ex = caught([&] {
                if (execute)
                    run(c.program, "args q");
                else
                    Ctools::prcStart(c.program, "exit 0", false, -1);
            });
            EXPECT_EQ(CthrowSystem::ERR_sysSystem, ex.getError());
            EXPECT_EQ(0u, ex.getEEI().find(c.named)) << ex.getEEI();
            EXPECT_NE(std::string::npos, ex.getEEI().find(std::strerror(ENOENT))) << ex.getEEI();
        }
    }
}

TEST(CtoolsProcess, WaitAndKill)
{
    const unsigned long id = Ctools::prcStart(helperPath(), "block", false, -1);
    // A wait of 0 or 20 returns false while the helper blocks.
    EXPECT_FALSE(Ctools::prcWait(id, 0));
    EXPECT_FALSE(Ctools::prcWait(id, 20));
    testProcess::Tstat started;
    ASSERT_TRUE(testProcess::readStat(id, started));
    // The child leads a process group of its own, so its group id equals its process id.
    EXPECT_EQ(static_cast<int>(id), started.group); // a process group of its own
    EXPECT_TRUE(Ctools::prcKill(id, 5));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(Ctools::prcWait(id, 600000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    // Reaped, and its status kept: later waits are true, and the id is never signalled again.
    EXPECT_TRUE(Ctools::prcWait(id, 0));
    testProcess::Tstat stat;
    EXPECT_FALSE(testProcess::readStat(id, stat) && stat.parent == testProcess::ownPid());
    const CthrowSystem ex = caught([&] { Ctools::prcKill(id, 0); });
    EXPECT_EQ(CthrowSystem::ERR_sysSystem, ex.getError());
}

TEST(CtoolsProcess, ProcessesThatDoNotExistThrow)
{
    // Beyond the largest process id Linux hands out (2^22), and ids that are no process id.
    for (const unsigned long id : { 0x7FFFFFFFul, 0ul, 0x80000000ul, ~0ul }) {
        // The ids cover a number above any Linux process id, zero, and values at or past 2^31.
        SCOPED_TRACE(id);
        const CthrowSystem waited = caught([&] { Ctools::prcWait(id, 0); });
        EXPECT_EQ(CthrowSystem::ERR_sysSystem, waited.getError());
        // Waiting on such an id fails with the ESRCH text.
        EXPECT_EQ(std::strerror(ESRCH), waited.getEEI());
        const CthrowSystem killed = caught([&] { Ctools::prcKill(id, 0); });
        EXPECT_EQ(CthrowSystem::ERR_sysSystem, killed.getError());
    }
}

// Linux keeps an ended child as a zombie until its parent collects it.
TEST(CtoolsProcess, EndedChildrenAreReapedByTheNextStart)
{
    const int self = testProcess::ownPid();
    testFiles::CtempDir dir;
    const std::string go = dir.file("go");
    // All 20 end together once they are started, so no start in between collects one.
    std::vector<unsigned long> ids;
    // Each helper waits until the file go exists, so none ends before all 20 are started.
    for (int i = 0; i < 20; ++i)
        ids.push_back(Ctools::prcStart(helperPath(), "await \"" + go + "\"", false, -1));
    std::ofstream(go).put('x');
    for (const unsigned long id : ids) {
        testProcess::Tstat stat;
        // Each helper is polled until it is a zombie of this process.
        while (testProcess::readStat(id, stat) && stat.state != 'Z')
            std::this_thread::yield();
        ASSERT_EQ('Z', stat.state) << id;
        ASSERT_EQ(self, stat.parent);
    }
    // This start alone must collect all 20 zombies.
    const unsigned long last = Ctools::prcStart(helperPath(), "exit 0", false, -1);
    for (const unsigned long id : ids) {
        SCOPED_TRACE(id);
        testProcess::Tstat stat;
        // Gone, or the id already belongs to a process that is not our child.
        EXPECT_FALSE(testProcess::readStat(id, stat) && stat.parent == self);
        // A reaped child's id still waits as true right away.
        EXPECT_TRUE(Ctools::prcWait(id, 0));
    }
    EXPECT_TRUE(Ctools::prcWait(last, 600000));
}

TEST(CtoolsProcess, FailedStartThrowsAndLeaksNothing)
{
    testSupport::CsysCallsRestore restore;
    platform::sysCalls().posix_spawn = &failingSpawn;
    s_failError = EACCES;
    // The descriptor count before and after shows the pipes were closed again when the start
    // failed.
    const std::size_t before = openDescriptorCount();
    std::string out = "keep", err;
    const CthrowSystem executed
        = caught([&] { Ctools::prcExecute(helperPath(), "exit 0", out, err, false, -1); });
    EXPECT_EQ(CthrowSystem::ERR_sysSystem, executed.getError());
    // The text names the program and the system's reason. out keeps 'keep' because nothing was
    // appended.
    EXPECT_EQ(helperPath() + ": " + std::strerror(EACCES), executed.getEEI());
    EXPECT_EQ("keep", out);
    EXPECT_EQ(before, openDescriptorCount());
    const CthrowSystem started
        = caught([&] { Ctools::prcStart(helperPath(), "exit 0", false, -1); });
    EXPECT_EQ(helperPath() + ": " + std::strerror(EACCES), started.getEEI());
}

TEST(CtoolsProcess, ChildrenAreWaitedForAndKilledWithoutProcessDescriptors)
{
    testSupport::CsysCallsRestore restore;
    platform::sysCalls().pidfdOpen = &refusedPidfd;

    std::string out, err;
    // Without process descriptors, execution still returns the exit code 4 and the full output.
    EXPECT_EQ(4u, Ctools::prcExecute(helperPath(), "write 10000 10 4", out, err, false, -1));
    EXPECT_EQ(prcHelper::pattern(10000, 1), out);

    const unsigned long id = Ctools::prcStart(helperPath(), "block", false, -1);
    EXPECT_FALSE(Ctools::prcWait(id, 0));
    EXPECT_TRUE(Ctools::prcKill(id, 0));
    EXPECT_TRUE(Ctools::prcWait(id, 600000));
    EXPECT_TRUE(Ctools::prcWait(id, 0));
    // A process that is not our child cannot be watched then: the system's text.
    const CthrowSystem ex = caught([&] { Ctools::prcWait(1, 0); });
    // Waiting on process 1, which is not a child, fails with the system text for ENOSYS.
    EXPECT_EQ(std::strerror(ENOSYS), ex.getEEI());
}

TEST(CtoolsProcess, ShutdownGoesThroughTheServiceManagerCall)
{
    testSupport::CsysCallsRestore restore;
    platform::sysCalls().shutdown = &recordShutdown;
    s_shutdownActions.clear();

    s_shutdownAnswer = true;
    // With a machine name given, sysShutdown returns false without calling the service manager at
    // all.
    EXPECT_FALSE(Ctools::sysShutdown(false, "othermachine"));
    EXPECT_TRUE(s_shutdownActions.empty());

    struct Tcase
    {
        bool restart;
        bool answer;
        const char* action;
    };
    const Tcase cases[] = {
        { false, true, "poweroff" },
        { true, true, "reboot" },
        { false, false, "poweroff" },
        { true, false, "reboot" },
    };
    // With no machine name, the restart flag picks reboot or poweroff, one call is made, and the
    // result is that call's answer.
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.action);
        s_shutdownActions.clear();
        s_shutdownAnswer = c.answer;
        EXPECT_EQ(c.answer, Ctools::sysShutdown(c.restart, ""));
        ASSERT_EQ(1u, s_shutdownActions.size());
        EXPECT_EQ(c.action, s_shutdownActions[0]);
    }
}

TEST(CtoolsProcess, CompanionHelperName)
{
    // The name the companion helper must bear.
    EXPECT_STREQ("velk16", Ctools::prcExe16Name());
}

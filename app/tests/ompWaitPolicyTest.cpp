#include "ompWaitPolicy.h"

#include "platform/Pprocess.h"
#include "testFiles.h"
#include "testProcess.h"
#include "testSupport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <omp.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

const char* const s_ourPolicy = "OMP_WAIT_POLICY=passive (the program's choice, not handed on)";
const char* const s_logLine = "OpenMP wait policy: ";

std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The line of `text` that holds `key`, from the key to the line's end ("" when there is none).
std::string lineFrom(const std::string& text, const std::string& key)
{
    const std::size_t at = text.find(key);
    if (at == std::string::npos)
        return std::string();
    return text.substr(at, text.find('\n', at) - at);
}

// Kills the programs started for a test that have not ended when it ends.
class CstartedPrograms
{
public:
    CstartedPrograms() = default;
    ~CstartedPrograms()
    {
        for (const unsigned long id : ids)
            end(id);
    }
    CstartedPrograms(const CstartedPrograms&) = delete;
    CstartedPrograms& operator=(const CstartedPrograms&) = delete;

    static void end(unsigned long id)
    {
        bool delivered = false, ended = false;
        platform::killProcess(id, delivered);
        platform::waitProcess(id, 600000, ended);
    }

    std::vector<unsigned long> ids;
};

// In a program that links the workbench's core, started without a policy of the user's: whether
// its OpenMP runtime waits passively, the program reports its own policy, and neither its
// environment nor a child's holds the variable. Writes what it found to standard error.
bool ownPolicyReachesTheRuntimeButNoChild()
{
    testing::internal::CaptureStderr();
    omp_display_env(1);
    const std::string runtime
        = lineFrom(testing::internal::GetCapturedStderr(), "GOMP_SPINCOUNT = ");
    std::string out, err;
    unsigned long exitCode = 1;
    platform::runProcess(platform::resolveProgram("env"), { "env" }, out, err, exitCode);
    const std::string child = lineFrom(out, "OMP_WAIT_POLICY=");
    const char* const own = std::getenv("OMP_WAIT_POLICY");
    const std::string reported = kora3D::ompWaitPolicy();
    std::fprintf(stderr, "runtime: %s\nreported: %s\nenvironment: %s\nchild: %s\n", runtime.c_str(),
        reported.c_str(), own ? own : "", child.c_str());
    return runtime == "GOMP_SPINCOUNT = '0'" && reported == s_ourPolicy && !own && child.empty();
}

} // namespace

// The workbench started itself anew through /proc/self/exe to hand the OpenMP runtime its wait
// policy: the process was named "exe", a start through the dynamic loader failed, and a check
// of the user's own policy passed even when the new start ignored it. Each start here runs the
// real program beside settings that show the console log, and reads, while it runs, its name,
// the spin count its OpenMP runtime reports and the policy the program logs.
TEST(ompWaitPolicy, TheWorkbenchKeepsItsNameAndSetsThePolicyOnlyWhereTheUserChoseNone)
{
    testFiles::CtempDir dir;
    // A copy of its own, so that the settings beside it belong to this test.
    const std::string program = dir.file("Talvor3D_Wendra");
    std::filesystem::copy_file(std::string(TEST_BINARY_DIR) + "/Talvor3D_Wendra", program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    std::filesystem::create_symlink(program, dir.file("wendra-link"));
    std::ofstream(dir.file("config.ini")) << "[application]\nShowConsole=True\n";

    const std::string loader = "/lib64/ld-linux-x86-64.so.2";
    const struct
    {
        const char* what;
        std::vector<std::string> command; // settings ("NAME=value"), then the program's words
        const char* name;
        const char* spinCount;
        const char* policy;
    } cases[] = {
        { "directly", { program }, "Talvor3D_Wendra", "'0'", s_ourPolicy },
        { "through a symbolic link", { dir.file("wendra-link") }, "wendra-link", "'0'",
            s_ourPolicy },
        { "through PATH", { "PATH=" + dir.path().string() + ":/usr/bin:/bin", "Talvor3D_Wendra" },
            "Talvor3D_Wendra", "'0'", s_ourPolicy },
        { "through the dynamic loader", { loader, program }, "ld-linux-x86-64", "'0'",
            s_ourPolicy },
        // glibc orders the libraries' constructors by one of two algorithms.
        { "older sorting of constructors", { "GLIBC_TUNABLES=glibc.rtld.dynamic_sort=1", program },
            "Talvor3D_Wendra", "'0'", s_ourPolicy },
        { "newer sorting of constructors", { "GLIBC_TUNABLES=glibc.rtld.dynamic_sort=2", program },
            "Talvor3D_Wendra", "'0'", s_ourPolicy },
        // The user's choice stays, whichever variable holds it, and is reported as his.
        { "user's active policy", { "OMP_WAIT_POLICY=active", program }, "Talvor3D_Wendra",
            "'30000000000'", "OMP_WAIT_POLICY=active" },
        { "user's passive policy", { "OMP_WAIT_POLICY=passive", program }, "Talvor3D_Wendra", "'0'",
            "OMP_WAIT_POLICY=passive" },
        { "user's spin count", { "GOMP_SPINCOUNT=1234", program }, "Talvor3D_Wendra", "'1234'",
            "GOMP_SPINCOUNT=1234" },
    };

    // All started first, so their starts overlap.
    CstartedPrograms started;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        std::vector<std::string> argv { "env", "-u", "OMP_WAIT_POLICY", "-u", "GOMP_SPINCOUNT",
            "OMP_DISPLAY_ENV=verbose" };
        argv.insert(argv.end(), cases[i].command.begin(), cases[i].command.end());
        unsigned long id = 0;
        ASSERT_EQ(platform::startProcess(platform::resolveProgram("env"), argv,
                      dir.file("output" + std::to_string(i)), id),
            0);
        started.ids.push_back(id);
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string output = dir.file("output" + std::to_string(i));
        // The log line comes once the window has read its settings.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        bool ended = false;
        while (contents(output).find(s_logLine) == std::string::npos && !ended
            && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            platform::waitProcess(started.ids[i], 0, ended);
        }
        EXPECT_FALSE(ended) << "the program ended at its start:\n" << contents(output);
        EXPECT_EQ(testProcess::taskName(started.ids[i]), c.name);
        CstartedPrograms::end(started.ids[i]);

        const std::string text = contents(output);
        EXPECT_EQ(
            lineFrom(text, "GOMP_SPINCOUNT = "), std::string("GOMP_SPINCOUNT = ") + c.spinCount)
            << text;
        EXPECT_EQ(lineFrom(text, s_logLine), s_logLine + std::string(c.policy)) << text;
    }
}

// The variable that the program added for its OpenMP runtime was handed on to every program it
// started. This test program links the workbench's core as the workbench does; it is started
// anew without a policy of the user's, and the new start checks itself.
TEST(ompWaitPolicyDeathTest, TheProgramsOwnPolicyReachesItsRuntimeButNoChild)
{
    // The new start runs this body again, and must find the environment its start left.
    std::optional<testSupport::CscopedEnv> noPolicy, noSpinCount;
    if (GTEST_FLAG_GET(internal_run_death_test).empty()) {
        noPolicy.emplace("OMP_WAIT_POLICY", nullptr);
        noSpinCount.emplace("GOMP_SPINCOUNT", nullptr);
    }
    EXPECT_EXIT(std::_Exit(ownPolicyReachesTheRuntimeButNoChild() ? 0 : 1),
        ::testing::ExitedWithCode(0), "");
}

#include "platform/Pprocess.h"
#include "platform/Psystem.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// What the OpenMP runtime of this test program, started anew with the environment changes
// `settings` ("NAME=value" sets, "-u NAME" removes), reports as its spin count: its line
// "GOMP_SPINCOUNT = '<count>'" as it prints it at start.
std::string spinCountOfChild(const std::vector<std::string>& settings)
{
    std::vector<std::string> argv { "env", "-u", "OMP_WAIT_POLICY", "-u", "GOMP_SPINCOUNT" };
    argv.insert(argv.end(), settings.begin(), settings.end());
    argv.insert(argv.end(),
        { "OMP_DISPLAY_ENV=verbose", platform::executablePath(), "--gtest_filter=NoSuchTest" });
    std::string out, err;
    unsigned long exitCode = 1;
    EXPECT_EQ(platform::runProcess(platform::resolveProgram("env"), argv, out, err, exitCode), 0);
    EXPECT_EQ(exitCode, 0u) << err;
    const std::size_t at = err.find("GOMP_SPINCOUNT = '");
    if (at == std::string::npos)
        return "no spin count in: " + err;
    return err.substr(at, err.find('\n', at) - at);
}

} // namespace

// Idle OpenMP threads spun for milliseconds after every parallel region, and on a busy machine
// took the time slices the thread with work needed: a registration of 6,000 points in the
// window took seconds. A program that links the core now lets them sleep at once, unless the
// user has chosen a policy, whose choice stays.
TEST(ompWaitPolicy, ThreadsSleepAtOnceUnlessTheUserChoseAPolicy)
{
    const struct
    {
        std::vector<std::string> settings;
        const char* spinCount;
    } cases[] = {
        { {}, "GOMP_SPINCOUNT = '0'" },
        { { "OMP_WAIT_POLICY=active" }, "GOMP_SPINCOUNT = '30000000000'" },
        { { "GOMP_SPINCOUNT=1234" }, "GOMP_SPINCOUNT = '1234'" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.empty() ? std::string("nothing set") : c.settings[0]);
        EXPECT_EQ(spinCountOfChild(c.settings), c.spinCount);
    }
}

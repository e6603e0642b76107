#include "CatExitPool.h"

#include "CbaseTransl.h"
#include "CthrowBase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

// Each test runs in a child process (a death test), ends it with exit(), and checks what the
// clean-ups wrote to stderr.

namespace {

void say(const char* s)
{
    std::fputs(s, stderr);
    std::fflush(stderr);
}

void cleanA() { say("A"); }
void cleanB() { say("B"); }
void cleanC() { say("C"); }
void cleanD() { say("D"); }

void lateLow() { say("L"); }
void lateHigh() { say("H"); }
void registersMore()
{
    say("R");
    // Lower than every remaining priority: runs next; above all remaining: runs last.
    if (core::CatExitPool::atExit(&lateLow, -5) && core::CatExitPool::atExit(&lateHigh, 5000))
        say("+");
}
void throwsOnExit()
{
    throw std::runtime_error("boom");
}

void checkRunning()
{
    say(core::CatExitPool::exitRunning() ? "running" : "idle");
}

void useTranslatorAfterItsDestruction()
{
    // The exception translation map was destroyed at 500; using it creates a new, empty one.
    say(CthrowBase::getTranslator().translate("k").empty() ? "[new]" : "[old]");
}

} // namespace

using CatExitPoolDeathTest = ::testing::Test;

TEST(CatExitPoolDeathTest, RunsFromLowestPriorityLastRegisteredFirst)
{
    EXPECT_EXIT(
        {
            core::CatExitPool::atExit(&cleanA, 1000);
            core::CatExitPool::atExit(&cleanB, 0);
            core::CatExitPool::atExit(&cleanC, 500);
            core::CatExitPool::atExit(&cleanD, 0);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^DBCA$");
}

TEST(CatExitPoolDeathTest, CleanupsMayRegisterWhileThePoolRuns)
{
    EXPECT_EXIT(
        {
            core::CatExitPool::atExit(&cleanA, 10);
            core::CatExitPool::atExit(&registersMore, 0);
            core::CatExitPool::atExit(&cleanB, 1);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^R\\+LBAH$");
}

TEST(CatExitPoolDeathTest, AThrowingCleanupIsReportedAndThePoolGoesOn)
{
    EXPECT_EXIT(
        {
            core::CatExitPool::atExit(&cleanA, 2);
            core::CatExitPool::atExit(&throwsOnExit, 1);
            core::CatExitPool::atExit(&checkRunning, 0);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^running.*boom.*A$");
}

TEST(CatExitPoolDeathTest, SingletonUsedAfterDestructionIsCreatedAgain)
{
    EXPECT_EXIT(
        {
            CthrowBase::getTranslator().trInsertText("k", "v");
            core::CatExitPool::atExit(&useTranslatorAfterItsDestruction, 600);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^\\[new\\]$");
}

namespace {
void registerAfterDone()
{
    // Runs from std::atexit after the pool finished (registered before the pool's runner).
    say(core::CatExitPool::atExit(&cleanA, 0) ? "accepted" : "refused");
    say(core::CatExitPool::exitDone() ? " done" : " open");
}
void scheduleAfterPool()
{
    // A handler registered with std::atexit while exit handlers run is called after the
    // current one (the pool's runner) returns.
    std::atexit(&registerAfterDone);
}
} // namespace

TEST(CatExitPoolDeathTest, RegistrationAfterThePoolFinishedIsRefused)
{
    EXPECT_EXIT(
        {
            core::CatExitPool::atExit(&scheduleAfterPool, 0);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^refused done$");
}

TEST(CatExitPool, InitEnvironmentTwiceChangesNothing)
{
    core::initEnvironment();
    core::initEnvironment();
    EXPECT_FALSE(core::CatExitPool::exitRunning());
    EXPECT_FALSE(core::CatExitPool::exitDone());
}

/*
 * Tests for CprogressObject, which turns a count of steps into a percentage of a total set by
 * initialize. One test traces the percentage through overshoot, re-initialising, reset and a zero
 * total. Another has eight threads call increase at once and checks that neither the count nor the
 * handler's calls are lost. Two more check that the abort flag either follows a caller's atomic or
 * stays on the shared false noKill flag, and that the caption is returned by reference.
 */
#include "CprogressObject.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Counts every changeProgress call. The counter is atomic because the concurrency test calls
// increase, and so this handler, from eight threads at the same time.
class TcountingHandler : public CprogressObject::CprogressHandler
{
public:
    std::atomic<int> calls { 0 };
    void changeProgress() override { ++calls; }
};

} // namespace

TEST(CprogressObject, ReportsStepsAsAPercentageOfTheTotal)
{
    CprogressObject progress;
    EXPECT_EQ(0.0f, progress.getProgress());
    progress.initialize(200);
    for (int i = 0; i < 50; ++i)
        progress.increase();
    // 50 steps of a 200 total: 50 / 200 * 100 = 25.
    EXPECT_EQ(25.0f, progress.getProgress());
    for (int i = 0; i < 150; ++i)
        progress.increase();
    EXPECT_EQ(100.0f, progress.getProgress());
    for (int i = 0; i < 20; ++i)
        progress.increase();
    // The percentage is not clamped: 220 steps of 200 give 110.
    EXPECT_EQ(110.0f, progress.getProgress());
    // Initialising again restarts the count, so the earlier 220 steps no longer show.
    progress.initialize(200);
    EXPECT_EQ(0.0f, progress.getProgress());
    progress.increase();
    progress.reset();
    EXPECT_EQ(0.0f, progress.getProgress());
    progress.increase();
    EXPECT_EQ(0.0f, progress.getProgress()); // scale 0 after reset
    // A total of zero keeps the percentage at 0 even after a step.
    progress.initialize(0);
    progress.increase();
    EXPECT_EQ(0.0f, progress.getProgress());
}

TEST(CprogressObject, CountsExactlyUnderConcurrentIncrease)
{
    CprogressObject progress;
    TcountingHandler handler;
    progress.setHandler(&handler);
    constexpr int kThreads = 8;
    constexpr int kSteps = 25000;
    // The total equals the number of steps all threads make, so only an exact count reaches 100.
    progress.initialize(kThreads * kSteps);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kSteps; ++i)
                progress.increase();
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(100.0f, progress.getProgress());
    // The handler must fire once per increase: 8 * 25000 = 200000 calls, none merged.
    EXPECT_EQ(kThreads * kSteps, handler.calls.load());
}

TEST(CprogressObject, AbortFlagIsTheCallersOrTheSharedFalseOne)
{
    CprogressObject plain;
    EXPECT_FALSE(plain.toKill());
    std::atomic<bool> abort { false };
    CprogressObject owned(abort);
    EXPECT_FALSE(owned.toKill());
    // The write happens on another thread and the join orders it before the read, so toKill must
    // see the caller's flag change. The plain object stays on the shared noKill flag, which this
    // must not touch.
    std::thread([&] { abort = true; }).join();
    EXPECT_TRUE(owned.toKill());
    EXPECT_FALSE(plain.toKill());
    EXPECT_FALSE(CprogressObject::noKill.load());
}

TEST(CprogressObject, CaptionIsKeptByReference)
{
    CprogressObject progress;
    EXPECT_EQ("", progress.getString());
    // getString returns a writable reference, so assigning through it changes the stored caption.
    progress.getString() = "parsing file...";
    EXPECT_EQ("parsing file...", progress.getString());
    EXPECT_EQ(nullptr, progress.getHandler());
}

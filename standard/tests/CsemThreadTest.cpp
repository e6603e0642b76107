/*
 * Checks that CsemThread is a lock its owning thread may take again while other threads are
 * refused, and that it guards shared data under std::lock_guard. Also checks that eight threads
 * racing on the first Csingleton::instance() call get one construction and one shared address.
 */
#include "CsemThread.h"

#include "Csingleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

TEST(CsemThread, IsRecursiveForItsOwnerAndExclusiveForOthers)
{
    CsemThread sem;
    sem.lock();
    // The owner's tryLock succeeds on a lock it already holds, so it now holds two levels: the
    // lock and this tryLock.
    EXPECT_TRUE(sem.tryLock());
    bool otherGotIt = true;
    std::thread([&] { otherGotIt = sem.tryLock(); }).join();
    EXPECT_FALSE(otherGotIt);
    sem.unlock();
    // Two unlocks balance the two acquisitions; only after both may the second helper thread's
    // tryLock succeed.
    sem.unlock();
    std::thread([&] {
        otherGotIt = sem.tryLock();
        if (otherGotIt)
            sem.unlock();
    }).join();
    EXPECT_TRUE(otherGotIt);
}

TEST(CsemThread, GuardsACounterAcrossThreads)
{
    CsemThread sem;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                // lock_guard needs only lock and unlock; 8 threads times 10000 increments give
                // 80000 only if no increment is lost.
                std::lock_guard<CsemThread> lock(sem);
                ++counter;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(80000, counter);
}

namespace {
struct Cconstructions
{
    // Atomic so the count stays exact even if the racing first uses constructed more than once.
    static std::atomic<int> count;
    Cconstructions() { ++count; }
};
std::atomic<int> Cconstructions::count{0};
} // namespace

TEST(Csingleton, RacingFirstUsesCreateOneInstance)
{
    using Single = core::Csingleton<Cconstructions, 100>;
    std::vector<std::thread> threads;
    std::vector<Cconstructions*> seen(8);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] { seen[t] = &Single::instance(); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(1, Cconstructions::count.load());
    for (auto* p : seen)
        EXPECT_EQ(seen.front(), p);
}

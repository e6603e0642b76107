/*
 * Checks the per-slot locks of CthreadStatSem. A worker with two slots adds to one counter per
 * slot under that slot's lock, while the owning thread reads the counters under the same locks.
 * Slot locks are independent of each other and of the object lock that thrLock takes; out-of-range
 * indexes throw.
 */
#include "CthreadStatSem.h"

#include "CthrowBase.h"

#include <atomic>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Each slot adds to its own counter under its slot lock, the owner reads under the same lock.
class Tcounter : public CthreadStatSem
{
public:
    Tcounter()
        : CthreadStatSem(2)
    {
    }
    // Stops both slots before the counters their threads write are destroyed.
    ~Tcounter() override { terminateAll(); }

    long counts[2] = { 0, 0 };

protected:
    void threadProc(int slot) override
    {
        for (int i = 0; i < 10000; ++i) {
            lock(slot);
            ++counts[slot];
            unlock(slot);
        }
    }
};

} // namespace

TEST(CthreadStatSem, SlotLocksGuardDataSharedWithTheOwner)
{
    Tcounter worker;
    worker.create(0);
    worker.create(1);
    long seen[2] = { 0, 0 };
    // Values seen under the lock may only grow; the loop ends once neither slot runs.
    while (worker.anyRunning()) {
        for (int slot = 0; slot < 2; ++slot) {
            worker.lock(slot);
            EXPECT_GE(worker.counts[slot], seen[slot]);
            seen[slot] = worker.counts[slot];
            worker.unlock(slot);
        }
    }
    EXPECT_EQ(10000, worker.counts[0]);
    EXPECT_EQ(10000, worker.counts[1]);
}

TEST(CthreadStatSem, SlotLocksAreIndependentOfEachOtherAndOfTheObjectLock)
{
    Tcounter worker;
    // isLocked takes a free lock and reports success, so slot 0 is now held by this thread.
    ASSERT_TRUE(worker.isLocked(0));
    bool results[3] = { true, false, false };
    std::thread([&] {
        results[0] = worker.isLocked(0);
        results[1] = worker.isLocked(1);
        if (results[1])
            worker.unlock(1);
        results[2] = worker.thrIsLocked();
        if (results[2])
            worker.thrUnlock();
    }).join();
    EXPECT_FALSE(results[0]);
    EXPECT_TRUE(results[1]);
    EXPECT_TRUE(results[2]);
    worker.unlock(0);
    EXPECT_TRUE(worker.thrLock());
    worker.thrUnlock();
    EXPECT_EQ(&worker.getSem(1), &worker.getSem(1));
    EXPECT_NE(&worker.getSem(0), &worker.getSem(1));
    // Index 2 is past the two slots and -1 is negative; both throw CthrowBase.
    EXPECT_THROW(worker.getSem(2), CthrowBase);
    EXPECT_THROW(worker.lock(-1), CthrowBase);
}

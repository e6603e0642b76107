#include "Csemaphore.h"

#include "CthrowIPC.h"
#include "platform/PnamedSemaphore.h"
#include "testFiles.h"
#include "testSupport.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Keys of this process: the process id, shifted, with a running number; removed when the test
// ends (and before, so a leftover of an earlier run with the same id does not count).
class Ckeys
{
public:
    long next()
    {
        const long key = keyOf(m_count++);
        Csemaphore::remove(key);
        return key;
    }
    ~Ckeys()
    {
        for (unsigned i = 0; i < m_count; ++i)
            Csemaphore::remove(keyOf(i));
    }

private:
    static long keyOf(unsigned i)
    {
        static const long pid = std::stol(fs::read_symlink("/proc/self").string());
        return ((pid & 0x3fffff) << 8) | i;
    }
    unsigned m_count = 0;
};

sem_t* semOpenRefused(const char*, int, mode_t, unsigned)
{
    errno = EMFILE;
    return SEM_FAILED;
}

} // namespace

TEST(Csemaphore, InitialStatesLockAndUnlock)
{
    Ckeys keys;
    struct Case
    {
        const char* what;
        Csemaphore::enLock initial;
        bool lockedAtStart;
    };
    const Case cases[] = {
        { "created taken", Csemaphore::SEM_LOCKED, true },
        { "created free", Csemaphore::SEM_UNLOCKED, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Csemaphore sem(keys.next(), c.initial);
        ASSERT_TRUE(sem.isValid());
        // isLocked probes and leaves the state as it was.
        EXPECT_EQ(c.lockedAtStart, sem.isLocked());
        EXPECT_EQ(c.lockedAtStart, sem.isLocked());
        EXPECT_EQ(!c.lockedAtStart, sem.lock(0));
        EXPECT_FALSE(sem.lock(0));
        EXPECT_TRUE(sem.isLocked());
        sem.unlock();
        EXPECT_FALSE(sem.isLocked());
        // A second release of a free semaphore is ignored: the maximum count is 1.
        sem.unlock();
        sem.unlock();
        EXPECT_TRUE(sem.tryLock());
        EXPECT_FALSE(sem.tryLock());
        EXPECT_FALSE(sem.lock(0));
    }
}

TEST(Csemaphore, ObjectsOfOneKeyShareTheState)
{
    Ckeys keys;
    const long key = keys.next();
    Csemaphore first(key, Csemaphore::SEM_UNLOCKED);
    // An existing semaphore keeps its state whatever the second object asks for.
    Csemaphore second(key, Csemaphore::SEM_LOCKED);
    EXPECT_FALSE(second.isLocked());
    EXPECT_TRUE(first.lock(0));
    EXPECT_TRUE(second.isLocked());
    EXPECT_FALSE(second.lock(0));
    second.unlock();
    EXPECT_TRUE(first.lock(0));

    Csemaphore assigned(keys.next(), Csemaphore::SEM_UNLOCKED);
    assigned = first;
    EXPECT_EQ(first.getName(), assigned.getName());
    EXPECT_TRUE(assigned.isLocked());
    assigned.unlock();
    EXPECT_FALSE(first.isLocked());
}

using CsemaphoreDeathTest = ::testing::Test;

// The child is a new process: the test program started again, which runs this test up to the
// statement once more. Only the parent makes the semaphore; the child takes its key from the
// environment, sees it taken and frees it for the parent.
TEST(CsemaphoreDeathTest, AnotherProcessSharesTheState)
{
    std::unique_ptr<Ckeys> keys;
    std::unique_ptr<Csemaphore> sem;
    std::unique_ptr<testSupport::CscopedEnv> shared;
    if (!::testing::internal::InDeathTestChild()) {
        keys = std::make_unique<Ckeys>();
        const long key = keys->next();
        sem = std::make_unique<Csemaphore>(key, Csemaphore::SEM_LOCKED);
        shared = std::make_unique<testSupport::CscopedEnv>(
            "TALVOR_TEST_SEMAPHORE_KEY", std::to_string(key));
    }
    EXPECT_EXIT(
        {
            Csemaphore other(
                std::stol(std::getenv("TALVOR_TEST_SEMAPHORE_KEY")), Csemaphore::SEM_UNLOCKED);
            const bool wasLocked = other.isLocked();
            other.unlock();
            std::exit(wasLocked ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(sem->lock(0));
}

TEST(Csemaphore, ATimedLockWaitsItsTimeOnTheMonotonicClock)
{
    Ckeys keys;
    Csemaphore sem(keys.next(), Csemaphore::SEM_LOCKED);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(sem.lock(200));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

TEST(Csemaphore, RemoveDeletesTheNameAndANewObjectStartsAfresh)
{
    Ckeys keys;
    const long key = keys.next();
    Csemaphore sem(key, Csemaphore::SEM_LOCKED);
    const std::string file
        = "/dev/shm/sem." + platform::CnamedSemaphore::systemName(sem.getName()).substr(1);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write, fs::status(file).permissions());

    Csemaphore::remove(key);
    EXPECT_FALSE(fs::exists(file));
    Csemaphore::remove(key); // nothing left: no error
    Csemaphore fresh(key, Csemaphore::SEM_UNLOCKED);
    EXPECT_FALSE(fresh.isLocked());
    // The old handle still works on the old, now nameless semaphore.
    EXPECT_TRUE(sem.isLocked());
}

TEST(Csemaphore, ACreationFailureGivesTheSystemsMessage)
{
    Ckeys keys;
    testSupport::CsysCallsRestore restore;
    platform::sysCalls().semOpen = &semOpenRefused;
    const long key = keys.next();
    try {
        Csemaphore sem(key, Csemaphore::SEM_UNLOCKED);
        ADD_FAILURE() << "no error";
    } catch (const CthrowIPC& ex) {
        EXPECT_EQ(CthrowIPC::ERR_NOTCREAT, ex.getError());
        EXPECT_EQ("Too many open files", ex.getEEI());
        EXPECT_EQ("Systemfehler: IPC-Objekt konnte nicht angelegt werden!", ex.getErrStr(false));
    }
}

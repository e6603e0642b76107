/*
 * Checks CthreadEvent as an event that resets itself: one successful wait consumes a signal,
 * signals given before a wait do not add up, and reset clears a pending signal. Times are in
 * milliseconds, and 0xFFFFFFFF waits without limit. Failing pthread calls are put into
 * platform::sysCalls. They must come out as CthrowIPC errors carrying the system's message, except
 * a failing destroy, which is only logged as a warning.
 */
#include "CthreadEvent.h"

#include "CthrowIPC.h"
#include "testLogRecorder.h"
#include "testSupport.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Returns the CthrowIPC error id the action threw, or -1 if it threw nothing, so each failing call
// is compared in one line.
template <class F> int thrownIpcId(F&& action)
{
    try {
        action();
    } catch (const CthrowIPC& e) {
        return e.getError();
    }
    return -1;
}

} // namespace

TEST(CthreadEvent, ResetsItselfAfterOneSuccessfulWait)
{
    CthreadEvent event;
    EXPECT_FALSE(event.wait(0));
    event.signal();
    EXPECT_TRUE(event.wait(0));
    EXPECT_FALSE(event.wait(0));
    event.signal();
    event.signal();
    // Two signals leave one pending wake-up, so the wait after the first successful one fails.
    EXPECT_TRUE(event.wait(10));
    EXPECT_FALSE(event.wait(0));
}

TEST(CthreadEvent, ResetClearsASignal)
{
    CthreadEvent event;
    event.signal();
    event.reset();
    EXPECT_FALSE(event.wait(0));
}

TEST(CthreadEvent, WaitTimesOutWhenNothingSignals)
{
    CthreadEvent event;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.wait(20));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 20ms);
}

TEST(CthreadEvent, SignalFromAnotherThreadEndsAnUnlimitedWait)
{
    CthreadEvent event;
    std::thread signaller([&] {
        // The delay lets the main thread usually be inside the unlimited wait when the signal
        // comes.
        std::this_thread::sleep_for(20ms);
        event.signal();
    });
    EXPECT_TRUE(event.wait(0xFFFFFFFFul));
    signaller.join();
    EXPECT_FALSE(event.wait(0));
}

TEST(CthreadEvent, OneSignalReleasesOneOfTwoWaiters)
{
    CthreadEvent event;
    std::atomic<int> released { 0 };
    auto waiter = [&] {
        if (event.wait(0xFFFFFFFFul))
            ++released;
    };
    std::thread a(waiter), b(waiter);
    // The signal may come before either thread waits; the event keeps it, so one waiter still gets
    // it.
    event.signal();
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (released.load() < 1 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(1ms);
    // The extra 50 ms gives a second, wrongly released waiter time to show up in the count.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(1, released.load());
    // A second signal releases the remaining waiter so both threads can be joined.
    event.signal();
    a.join();
    b.join();
    EXPECT_EQ(2, released.load());
}

TEST(CthreadEvent, EventThatCannotBeCreatedThrows)
{
    testSupport::CsysCallsRestore restore;
    platform::sysCalls().condInit
        = [](pthread_cond_t*, const pthread_condattr_t*) { return ENOMEM; };
    try {
        CthreadEvent event;
        ADD_FAILURE() << "nothing thrown";
    } catch (const CthrowIPC& e) {
        EXPECT_EQ(CthrowIPC::ERR_NOTCREAT, e.getError());
        EXPECT_EQ("Cannot allocate memory", e.getEEI());
        EXPECT_EQ("./source/CthreadEvent.cpp", e.getErrorInfo().srcFile);
    }
}

TEST(CthreadEvent, FailingCallsThrowTheAccessError)
{
    CthreadEvent event;
    testSupport::CsysCallsRestore restore;
    platform::sysCalls().condTimedWait
        = [](pthread_cond_t*, pthread_mutex_t*, const timespec*) { return EINVAL; };
    // The timed and the unlimited wait go through different calls, so both are replaced to fail.
    platform::sysCalls().condWait = [](pthread_cond_t*, pthread_mutex_t*) { return EINVAL; };
    EXPECT_EQ(CthrowIPC::ERR_ACCESS, thrownIpcId([&] { event.wait(10); }));
    EXPECT_EQ(CthrowIPC::ERR_ACCESS, thrownIpcId([&] { event.wait(0xFFFFFFFFul); }));
    platform::sysCalls().condBroadcast = [](pthread_cond_t*) { return EINVAL; };
    EXPECT_EQ(CthrowIPC::ERR_ACCESS, thrownIpcId([&] { event.signal(); }));
    // A failing mutex lock makes reset fail too; the error's extended info is the system text for
    // EDEADLK.
    platform::sysCalls().mutexLock = [](pthread_mutex_t*) { return EDEADLK; };
    EXPECT_EQ(CthrowIPC::ERR_ACCESS, thrownIpcId([&] { event.reset(); }));
    try {
        event.reset();
    } catch (const CthrowIPC& e) {
        EXPECT_EQ("Resource deadlock avoided", e.getEEI());
    }
}

TEST(CthreadEvent, FailureToCloseIsLoggedAsAWarning)
{
    TlogRecorder log;
    {
        testSupport::CsysCallsRestore restore;
        // A failing destroy must not throw from the destructor; one warning at level 300 is
        // recorded instead.
        platform::sysCalls().condDestroy = [](pthread_cond_t*) { return EBUSY; };
        CthreadEvent event;
    }
    ASSERT_EQ(1u, log.entries.size());
    EXPECT_EQ("Error closing handle!", log.entries[0].textErr);
    EXPECT_EQ(ClogDefs::LT_WARNING, log.entries[0].type);
    EXPECT_EQ(300, log.entries[0].level);
}

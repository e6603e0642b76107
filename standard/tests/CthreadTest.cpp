/*
 * Exercises Cthread through small derived workers whose threadProc runs a body set by each test on
 * a numbered slot. The cases follow a slot's life: create starts a thread, toKill and sleep form
 * the stop protocol the body polls, and terminate sets the flag, wakes the slot and waits. An
 * exception a body throws is stored per slot, logged once and rethrown by errThrow. Other cases
 * cover range and argument checks, thread starts made to fail through platform::sysCalls, suspend
 * and resume, priorities mapped to nice values, instance numbering, debug logging and a base
 * destructor that stops a forgotten slot; TlogRecorder captures the log.
 */
#include "Cthread.h"

#include "CthrowIPC.h"
#include "CthrowPattern.h"
#include "testLogRecorder.h"
#include "testSupport.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Generous: only a hang or a lost wake-up takes this long.
constexpr auto kPatience = 30s;

// Polls `done` until it holds or kPatience passes; returns its last value.
template <class F> bool waitUntil(F&& done)
{
    // Polls every millisecond, so a condition met within kPatience is seen at most about 1 ms
    // late.
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// The messages `log` received whose text begins with `prefix`.
std::vector<TlogRecorder::Tentry> messagesFrom(const TlogRecorder& log, const std::string& prefix)
{
    std::vector<TlogRecorder::Tentry> found;
    for (const TlogRecorder::Tentry& entry : log.entries) {
        // compare(0, n, prefix) is 0 only when the text starts with prefix; a shorter text
        // compares unequal.
        if (entry.code == ClogDefs::LN_MESSAGE
            && entry.textErr.compare(0, prefix.size(), prefix) == 0)
            found.push_back(entry);
    }
    return found;
}

// A worker whose body is set by the test; it stops its slots in its own destructor.
class Tworker : public Cthread
{
public:
    using Tbody = std::function<void(Tworker&, int)>;

    // The false after the slot count keeps the base constructor from starting slots, which the
    // base refuses anyway with ERR_ARG.
    explicit Tworker(int n = 1, const std::string& name = "Worker")
        : Cthread(name, n, false, false)
    {
    }
    // Stops every slot while the derived object, and with it body, still exists.
    ~Tworker() override { terminateAll(); }

    using Cthread::errSet;

    Tbody body;

protected:
    void threadProc(int slot) override { body(*this, slot); }
};

// A body that sleeps until its slot is stopped.
void untilStopped(Cthread& self, int slot)
{
    // sleep returns once the slot's event is signalled, which terminate does, so the loop rechecks
    // the stop flag after each wake-up.
    while (!self.toKill(slot))
        self.sleep(slot, platform::waitInfinite);
}

// A worker that starts its slots from the base constructor.
class TstartingWorker : public Cthread
{
public:
    TstartingWorker()
        : Cthread(1, true, false)
    {
    }

protected:
    void threadProc(int) override { }
};

// A worker that forgets to stop its slot in its own destructor; its body uses only the base.
class TcarelessWorker : public Cthread
{
public:
    TcarelessWorker()
        : Cthread("Careless", 1, false, false)
    {
    }

protected:
    void threadProc(int slot) override
    {
        // entered is static so the test can read it after the object is gone.
        entered = true;
        while (!toKill(slot))
            sleep(slot, platform::waitInfinite);
    }

public:
    static std::atomic<bool> entered;
};

std::atomic<bool> TcarelessWorker::entered { false };

} // namespace

// An exception class of this test program, made with the shared pattern.
class CthrowThreadTest : public CthrowIPC
{
    CORE_THROW_MEMBERS(CthrowThreadTest, CthrowIPC)

public:
    // Id 34 matches the errStr row, whose text takes the parameters %0 and %1; the row of zero and
    // null pointers ends the table.
    enum { ERR_THREAD_TEST = 34 };
};

CORE_THROW_DEFINE(CthrowThreadTest, CthrowThreadTest, CthrowIPC)

const CbaseTransl::TtabTransl CthrowThreadTest::errStr[]
    = { { 34, "CthrowThreadTest::ERR_THREAD_TEST", "Thread-Testfehler %0 in %1" },
          { 0, nullptr, nullptr } };

TEST(Cthread, CreateRunsTheBodyOnItsSlotAndTheSlotBecomesIdle)
{
    Tworker worker(3);
    std::atomic<int> ranSlot { -1 };
    worker.body = [&](Tworker&, int slot) { ranSlot = slot; };
    EXPECT_EQ(3, worker.number());
    EXPECT_FALSE(worker.anyRunning());
    worker.create(2);
    // isRunning turns false once the body returns.
    ASSERT_TRUE(waitUntil([&] { return !worker.isRunning(2); }));
    EXPECT_EQ(2, ranSlot.load());
    // errCheck true means no error is stored for the slot.
    EXPECT_TRUE(worker.errCheck(2));
    EXPECT_FALSE(worker.anyRunning());
}

TEST(Cthread, TerminateEndsABodyPromptlyOutOfALongSleep)
{
    Tworker worker;
    std::atomic<bool> sleeping { false };
    std::atomic<bool> woken { false };
    worker.body = [&](Tworker& self, int slot) {
        sleeping = true;
        while (!self.toKill(slot))
            woken = self.sleep(slot, 3600000);
    };
    worker.create(0);
    ASSERT_TRUE(waitUntil([&] { return sleeping.load(); }));
    EXPECT_TRUE(worker.isRunning(0));
    EXPECT_TRUE(worker.anyRunning());
    const auto started = std::chrono::steady_clock::now();
    // terminate sets the stop flag and signals the slot's event, so the hour-long sleep returns
    // true at once; the time check only catches a hang.
    worker.terminate(0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, kPatience);
    EXPECT_FALSE(worker.isRunning(0));
    EXPECT_TRUE(woken.load());
    // The stop flag stays set after terminate.
    EXPECT_TRUE(worker.toKill(0));
    // The event stays signalled until the next start, so every later sleep returns at once.
    EXPECT_TRUE(worker.sleep(0, 3600000));
}

TEST(Cthread, CreateOnARunningSlotChangesNothing)
{
    Tworker worker;
    std::atomic<int> starts { 0 };
    worker.body = [&](Tworker& self, int slot) {
        ++starts;
        while (!self.toKill(slot))
            self.sleep(slot, platform::waitInfinite);
    };
    worker.create(0);
    ASSERT_TRUE(waitUntil([&] { return starts.load() == 1; }));
    // create on a slot whose thread still runs starts nothing; starts stays 1.
    worker.create(0);
    worker.create(0);
    worker.terminate(0);
    EXPECT_EQ(1, starts.load());
}

TEST(Cthread, TerminateOnAnIdleSlotReturnsAtOnceAndLeavesTheStopFlag)
{
    Tworker worker;
    worker.terminate(0);
    EXPECT_FALSE(worker.toKill(0));
    // toKill gives a reference to the atomic stop flag, so it can be set by hand.
    worker.toKill(0) = true;
    worker.terminate(0);
    EXPECT_TRUE(worker.toKill(0));
}

TEST(Cthread, RestartClearsTheStopFlagTheStoredErrorAndTheEvent)
{
    Tworker worker;
    worker.body = [](Tworker& self, int slot) {
        while (!self.toKill(slot))
            self.sleep(slot, platform::waitInfinite);
        // This body throws after being stopped, so an error, the stop flag and the signalled event
        // are all left for the next create to clear.
        CORE_THROW(CthrowIPC(CthrowIPC::ERR_NOTCREAT, std::c_empty));
    };
    worker.create(0);
    worker.terminate(0);
    ASSERT_FALSE(worker.errCheck(0));
    ASSERT_TRUE(worker.toKill(0));

    std::atomic<bool> stopSeen { true }, eventSeen { true }, errorSeen { true };
    worker.body = [&](Tworker& self, int slot) {
        stopSeen = self.toKill(slot).load();
        // sleep with 0 returns at once; false means the event is no longer signalled.
        eventSeen = self.sleep(slot, 0);
        errorSeen = !self.errCheck(slot);
    };
    worker.create(0);
    ASSERT_TRUE(waitUntil([&] { return !worker.isRunning(0); }));
    EXPECT_FALSE(stopSeen.load());
    EXPECT_FALSE(eventSeen.load());
    EXPECT_FALSE(errorSeen.load());
    EXPECT_TRUE(worker.errCheck(0));
}

TEST(Cthread, ExceptionOfABodyIsRethrownInTheOwnerWithClassIdAndParameters)
{
    TlogRecorder log;
    Tworker worker(1, "Reader");
    worker.body = [](Tworker&, int) {
        // "Zusatz" becomes the extended info, and 7 and "Slot" fill %0 and %1 of the table text.
        CORE_THROW(CthrowThreadTest(CthrowThreadTest::ERR_THREAD_TEST, "Zusatz") << 7 << "Slot");
    };
    worker.create(0);
    ASSERT_TRUE(waitUntil([&] { return !worker.isRunning(0); }));
    ASSERT_FALSE(worker.errCheck(0));
    std::string extendedText;
    try {
        // The extended text of the rethrown exception is taken to compare with the log line.
        worker.errThrow(0);
    } catch (const CthrowBase& e) {
        extendedText = e.getExtErrStr(false);
    }
    // One Error line names the thread and gives the extended text; nothing else logs it.
    const auto lines = messagesFrom(log, "Exception in Thread ");
    ASSERT_EQ(1u, lines.size());
    // Format: "Exception in Thread " then name, instance and slot joined by underscores, then a
    // colon and the extended text.
    EXPECT_EQ(
        "Exception in Thread Reader_" + std::to_string(worker.instance()) + "_0: " + extendedText,
        lines[0].textErr);
    EXPECT_EQ(ClogDefs::LT_ERROR, lines[0].type);
    EXPECT_EQ(400, lines[0].level);
    // Counts every entry naming the error text, so a second log of the same exception would show.
    int mentions = 0;
    for (const auto& entry : log.entries)
        mentions += entry.textErr.find("Thread-Testfehler") != std::string::npos;
    EXPECT_EQ(1, mentions);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round); // the exception stays stored
        try {
            worker.errThrow(0);
            ADD_FAILURE() << "nothing thrown";
        } catch (const CthrowThreadTest& e) {
            // Each rethrow keeps the dynamic type, id, parameters, extended info and the source
            // file of the CORE_THROW, not that of errThrow.
            EXPECT_EQ(typeid(CthrowThreadTest), typeid(e));
            EXPECT_EQ(CthrowThreadTest::ERR_THREAD_TEST, e.getError());
            EXPECT_EQ((std::vector<std::string> { "7", "Slot" }), e.getParameter());
            EXPECT_EQ("Zusatz", e.getEEI());
            EXPECT_EQ("Thread-Testfehler 7 in Slot", e.getErrStr(false));
            EXPECT_EQ("./tests/CthreadTest.cpp", e.getErrorInfo().srcFile);
        }
    }
    // errClear drops the stored exception, after which errThrow throws nothing.
    worker.errClear(0);
    EXPECT_TRUE(worker.errCheck(0));
    EXPECT_NO_THROW(worker.errThrow(0));
}

TEST(Cthread, ForeignExceptionOfABodyBecomesTheUnknownError)
{
    // An int and a std::runtime_error both come out as a plain CthrowBase with ERR_UNKNOWNERROR
    // and empty extended info, logged by a line without detail.
    const std::function<void()> throws[]
        = { [] { throw 42; }, [] { throw std::runtime_error("numeric"); } };
    for (const auto& thrower : throws) {
        TlogRecorder log;
        Tworker worker;
        worker.body = [&](Tworker&, int) { thrower(); };
        worker.create(0);
        ASSERT_TRUE(waitUntil([&] { return !worker.isRunning(0); }));
        const auto lines = messagesFrom(log, "Systemexception in Thread ");
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ("Systemexception in Thread Worker_" + std::to_string(worker.instance()) + "_0",
            lines[0].textErr);
        EXPECT_EQ(ClogDefs::LT_ERROR, lines[0].type);
        EXPECT_EQ(400, lines[0].level);
        try {
            worker.errThrow(0);
            ADD_FAILURE() << "nothing thrown";
        } catch (const CthrowBase& e) {
            EXPECT_EQ(typeid(CthrowBase), typeid(e));
            EXPECT_EQ(CthrowBase::ERR_UNKNOWNERROR, e.getError());
            EXPECT_EQ("", e.getEEI());
        }
    }
}

TEST(CthreadDeathTest, WithoutTheCatcherAnExceptionEndsTheProcess)
{
    // With catching off, the body's exception is not caught and the process dies; it runs in a
    // child process, so only the child dies.
    EXPECT_DEATH(
        {
            Cthread::setCatchExceptions(false);
            Tworker worker;
            worker.body = [](Tworker&, int) { throw 1; };
            worker.create(0);
            waitUntil([&] { return !worker.isRunning(0); });
            Cthread::setCatchExceptions(true);
        },
        "");
}

TEST(Cthread, WithoutTheCatcherABodyRunsAndStoresNothing)
{
    // The switch is process-wide, so it is restored before any ASSERT can return early and leave
    // it off.
    Cthread::setCatchExceptions(false);
    EXPECT_FALSE(Cthread::getCatchExceptions());
    Tworker worker;
    std::atomic<bool> ran { false };
    worker.body = [&](Tworker&, int) { ran = true; };
    worker.create(0);
    const bool ended = waitUntil([&] { return !worker.isRunning(0); });
    Cthread::setCatchExceptions(true);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ran.load());
    EXPECT_TRUE(worker.errCheck(0));
}

TEST(Cthread, ErrSetReplacesOnlyTheErrorOfItsSlot)
{
    Tworker worker(3);
    // errSet stores an exception for a slot as if its body had thrown it; the second call on slot
    // 2 replaces the first.
    worker.errSet(CthrowIPC(CthrowIPC::ERR_ACCESS, std::c_empty), 0);
    worker.errSet(CthrowIPC(CthrowIPC::ERR_NOTEXIST, std::c_empty), 1);
    worker.errSet(CthrowIPC(CthrowIPC::ERR_REMOVED, std::c_empty), 2);
    worker.errSet(CthrowIPC(CthrowIPC::ERR_PIPEBROKEN, std::c_empty), 2);
    const int expected[]
        = { CthrowIPC::ERR_ACCESS, CthrowIPC::ERR_NOTEXIST, CthrowIPC::ERR_PIPEBROKEN };
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        try {
            worker.errThrow(slot);
            ADD_FAILURE() << "nothing thrown";
        } catch (const CthrowIPC& e) {
            EXPECT_EQ(expected[slot], e.getError());
        }
    }
}

TEST(Cthread, SlotsOutsideTheTableAreRefused)
{
    Tworker worker(2);
    // -1 and 2 lie just outside slots 0 and 1 of a two-slot worker.
    for (int slot : { -1, 2 }) {
        SCOPED_TRACE(slot);
        try {
            worker.isRunning(slot);
            ADD_FAILURE() << "nothing thrown";
        } catch (const CthrowBase& e) {
            EXPECT_EQ(CthrowBase::ERR_RANGE, e.getError());
        }
        EXPECT_THROW(worker.create(slot), CthrowBase);
        EXPECT_THROW(worker.terminate(slot), CthrowBase);
    }
}

// Mended fault: a thread started by the base constructor would run before the derived worker
// exists.
TEST(Cthread, StartingFromTheBaseConstructorIsRefused)
{
    try {
        TstartingWorker worker;
        ADD_FAILURE() << "nothing thrown";
    } catch (const CthrowBase& e) {
        EXPECT_EQ(CthrowBase::ERR_ARG, e.getError());
    }
}

TEST(Cthread, NegativeSlotCountIsRefused)
{
    EXPECT_THROW(Tworker worker(-1), CthrowBase);
}

TEST(Cthread, ThreadThatCannotStartThrowsAndLeavesTheSlotIdle)
{
    Tworker worker;
    std::atomic<bool> ran { false };
    worker.body = [&](Tworker&, int) { ran = true; };
    {
        testSupport::CsysCallsRestore restore;
        // A failed start reports ERR_NOTCREAT with the system's message for EAGAIN and leaves the
        // slot idle, so once the real call is back, create works.
        platform::sysCalls().threadCreate
            = [](pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) { return EAGAIN; };
        try {
            worker.create(0);
            ADD_FAILURE() << "nothing thrown";
        } catch (const CthrowIPC& e) {
            EXPECT_EQ(CthrowIPC::ERR_NOTCREAT, e.getError());
            EXPECT_EQ("Resource temporarily unavailable", e.getEEI());
        }
    }
    EXPECT_FALSE(worker.isRunning(0));
    worker.create(0);
    ASSERT_TRUE(waitUntil([&] { return !worker.isRunning(0); }));
    EXPECT_TRUE(ran.load());
}

TEST(Cthread, InstanceNumbersAreUniqueAcrossConstructingThreads)
{
    std::vector<std::int32_t> numbers[4];
    std::vector<std::thread> threads;
    for (auto& list : numbers) {
        // Four threads each construct and destroy 50 workers at the same time; 200 distinct
        // numbers show no number was handed out twice.
        threads.emplace_back([&list] {
            for (int i = 0; i < 50; ++i)
                list.push_back(Tworker().instance());
        });
    }
    for (auto& t : threads)
        t.join();
    std::set<std::int32_t> all;
    for (const auto& list : numbers)
        all.insert(list.begin(), list.end());
    EXPECT_EQ(200u, all.size());
    Tworker a;
    Tworker b;
    // Workers built one after another in one thread get consecutive numbers.
    EXPECT_EQ(a.instance() + 1, b.instance());
    EXPECT_EQ("Worker", a.name());
}

TEST(Cthread, StopTimeOutsAreKeptPerSlot)
{
    Tworker worker(2);
    // 0xFFFFFFFF is the default stop time-out of each slot.
    EXPECT_EQ(0xFFFFFFFFul, worker.toGet(0));
    // toSet without a slot sets every slot; toSet with a slot sets only that one.
    worker.toSet(60000);
    EXPECT_EQ(60000ul, worker.toGet(0));
    EXPECT_EQ(60000ul, worker.toGet(1));
    worker.toSet(1, 100);
    EXPECT_EQ(60000ul, worker.toGet(0));
    EXPECT_EQ(100ul, worker.toGet(1));
}

// No thread is ever killed: after the time-out the stop sequence keeps waiting for the body.
TEST(Cthread, TerminateWaitsForABodyThatIgnoresItsStopTimeOut)
{
    TlogRecorder log;
    Tworker worker;
    std::atomic<bool> release { false };
    std::atomic<bool> bodyEnded { false };
    // The body never looks at its stop flag; only release ends it.
    worker.body = [&](Tworker&, int) {
        while (!release)
            std::this_thread::sleep_for(1ms);
        bodyEnded = true;
    };
    worker.toSet(0, 100);
    worker.create(0);
    std::atomic<bool> terminated { false };
    std::thread stopper([&] {
        worker.terminate(0);
        terminated = true;
    });
    // 300 ms is three times the time-out, and terminate must still be waiting.
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(terminated.load());
    EXPECT_TRUE(worker.isRunning(0));
    release = true;
    stopper.join();
    EXPECT_TRUE(bodyEnded.load());
    EXPECT_FALSE(worker.isRunning(0));
    const auto lines = messagesFrom(log, "Thread Worker_");
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("Thread Worker_" + std::to_string(worker.instance())
            + "_0 not stopped within 100 ms, waiting until it ends",
        lines[0].textErr);
    EXPECT_EQ(ClogDefs::LT_ERROR, lines[0].type);
}

TEST(Cthread, TerminateWithAPumpRunsItsPassesWithoutWakingTheBody)
{
    Tworker worker;
    std::atomic<bool> sleeping { false };
    std::atomic<bool> sawStop { false };
    worker.body = [&](Tworker& self, int slot) {
        sleeping = true;
        self.sleep(slot, platform::waitInfinite);
        sawStop = self.toKill(slot).load();
    };
    worker.toSet(0, 30); // 30 / 50 is 0 passes, so 2 are run
    worker.create(0);
    ASSERT_TRUE(waitUntil([&] { return sleeping.load(); }));
    int pumped = 0;
    // terminate calls the pump a number of times derived from the slot's stop time-out, here
    // exactly 2, and the body still ends having seen its stop flag.
    worker.terminate([&] { ++pumped; }, 0);
    EXPECT_EQ(2, pumped);
    EXPECT_FALSE(worker.isRunning(0));
    EXPECT_TRUE(sawStop.load());
}

TEST(Cthread, TerminateWithAPumpEndsAsSoonAsThePollingBodyEnds)
{
    Tworker worker;
    worker.body = [](Tworker& self, int slot) {
        while (!self.toKill(slot))
            std::this_thread::sleep_for(1ms);
    };
    worker.create(0);
    int pumped = 0;
    // With a polling body, terminate returns as soon as the thread ends, after at least one pump
    // call.
    worker.terminate([&] { ++pumped; }, 0);
    EXPECT_GE(pumped, 1);
    EXPECT_FALSE(worker.isRunning(0));
    worker.terminate(Cthread::Tpump(), 0); // idle slot, empty pump
}

TEST(Cthread, SuspendedSlotBlocksAtItsNextWaitUntilResumed)
{
    Tworker worker;
    std::atomic<long> ticks { 0 };
    worker.body = [&](Tworker& self, int slot) {
        while (!self.toKill(slot)) {
            ++ticks;
            // The wait in sleep is where a suspension takes effect.
            self.sleep(slot, 0);
        }
    };
    worker.create(0);
    ASSERT_TRUE(waitUntil([&] { return ticks.load() > 0; }));
    worker.suspend(0);
    // Suspensions are counted: two suspends need two resumes.
    worker.suspend(0);
    const long atSuspend = ticks.load();
    std::this_thread::sleep_for(100ms);
    EXPECT_LE(ticks.load() - atSuspend, 1); // at most the pass that was under way
    worker.resume(0);
    const long stillSuspended = ticks.load();
    std::this_thread::sleep_for(50ms);
    EXPECT_LE(ticks.load() - stillSuspended, 1); // suspended twice, resumed once
    worker.resume(0);
    // The second resume balances the second suspend, so ticks must rise again.
    ASSERT_TRUE(waitUntil([&] { return ticks.load() > stillSuspended + 5; }));
    // A stop request ends a suspension, so a suspended slot can always be stopped.
    worker.suspend(0);
    worker.terminate(0);
    EXPECT_FALSE(worker.isRunning(0));
    worker.resume(0); // idle slot: nothing
}

TEST(Cthread, PriorityOutsideTheTableOrOfAnIdleSlotChangesNothing)
{
    Tworker worker;
    testSupport::CsysCallsRestore restore;
    static std::atomic<int> setCalls;
    setCalls = 0;
    // Counts calls so the test can show no nice value was set.
    platform::sysCalls().setNice = [](pid_t, int) {
        ++setCalls;
        return 0;
    };
    worker.setPrior(0, Cthread::PRIO_HIGHEST); // idle
    worker.body = untilStopped;
    worker.create(0);
    // 7 and -1 are outside the priority table; they are ignored without throwing.
    EXPECT_NO_THROW(worker.setPrior(0, static_cast<Cthread::enPriority>(7)));
    EXPECT_NO_THROW(worker.setPrior(0, static_cast<Cthread::enPriority>(-1)));
    worker.terminate(0);
    EXPECT_EQ(0, setCalls.load());
}

TEST(Cthread, PrioritiesMapToNiceValuesRelativeToTheProcess)
{
    Tworker worker;
    worker.body = untilStopped;
    worker.create(0);
    testSupport::CsysCallsRestore restore;
    static std::atomic<int> lastNice;
    // With the process at nice 4, the middle levels move in steps of 5 from it: PRIO_LOWEST gives
    // 4 + 10 = 14, PRIO_ABOVE_NORMAL 4 - 5 = -1. PRIO_IDLE and PRIO_TIME_CRITICAL map to 19 and
    // -20, the ends of the nice range.
    platform::sysCalls().getNice = [](pid_t) { return 4; };
    platform::sysCalls().setNice = [](pid_t, int nice) {
        lastNice = nice;
        return 0;
    };
    const struct
    {
        Cthread::enPriority priority;
        int nice;
    } cases[] = { { Cthread::PRIO_IDLE, 19 }, { Cthread::PRIO_LOWEST, 14 },
        { Cthread::PRIO_BELOW_NORMAL, 9 }, { Cthread::PRIO_NORMAL, 4 },
        { Cthread::PRIO_ABOVE_NORMAL, -1 }, { Cthread::PRIO_HIGHEST, -6 },
        { Cthread::PRIO_TIME_CRITICAL, -20 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.priority);
        // 100 is not a valid nice value, so a missing setNice call shows.
        lastNice = 100;
        worker.setPrior(0, c.priority);
        EXPECT_EQ(c.nice, lastNice.load());
    }
    worker.terminate(0);
}

TEST(Cthread, LoweringThePriorityWorksAndARefusedRaiseThrows)
{
    Tworker worker;
    worker.body = untilStopped;
    worker.create(0);
    // Lowering the priority needs no privilege and succeeds.
    EXPECT_NO_THROW(worker.setPrior(0, Cthread::PRIO_IDLE));
    {
        testSupport::CsysCallsRestore restore;
        platform::sysCalls().setNice = [](pid_t, int) {
            errno = EACCES;
            return -1;
        };
        try {
            // A refused raise, with EACCES from setNice, throws ERR_ACCESS with the system's
            // message.
            worker.setPrior(0, Cthread::PRIO_TIME_CRITICAL);
            ADD_FAILURE() << "nothing thrown";
        } catch (const CthrowIPC& e) {
            EXPECT_EQ(CthrowIPC::ERR_ACCESS, e.getError());
            EXPECT_EQ("Permission denied", e.getEEI());
        }
    }
    worker.terminate(0);
}

TEST(Cthread, IsLockedTakesTheObjectLockWhenItIsFree)
{
    Tworker worker;
    // isLocked takes the object lock when it is free, so this thread now holds it and the other
    // thread is refused.
    ASSERT_TRUE(worker.isLocked());
    bool otherGotIt = true;
    std::thread([&] { otherGotIt = worker.isLocked(); }).join();
    EXPECT_FALSE(otherGotIt);
    worker.unlock();
    EXPECT_TRUE(worker.lock());
    worker.unlock();
    std::thread([&] {
        otherGotIt = worker.isLocked();
        if (otherGotIt)
            worker.unlock();
    }).join();
    EXPECT_TRUE(otherGotIt);
}

TEST(Cthread, DebugAndCatchSwitchesAreReadBack)
{
    // Debug logging starts off and catching starts on.
    EXPECT_FALSE(Cthread::dbgIsEnabled());
    Cthread::dbgEnable(true);
    EXPECT_TRUE(Cthread::dbgIsEnabled());
    Cthread::dbgDisable();
    EXPECT_FALSE(Cthread::dbgIsEnabled());
    EXPECT_TRUE(Cthread::getCatchExceptions());
}

TEST(Cthread, DebugSwitchLogsEntryAndExitOfEveryBody)
{
    TlogRecorder log;
    Tworker worker(1, "Reader");
    worker.body = [](Tworker&, int) {};
    Cthread::dbgEnable(true);
    worker.create(0);
    // The debug switch is restored before any ASSERT can return early.
    const bool ended = waitUntil([&] { return !worker.isRunning(0); });
    Cthread::dbgDisable();
    ASSERT_TRUE(ended);
    const std::string name = "Reader_" + std::to_string(worker.instance()) + "_0";
    const auto entry = messagesFrom(log, "Entry thread ");
    // "Exit" carries two blanks so its name lines up with "Entry".
    const auto exit = messagesFrom(log, "Exit  thread ");
    ASSERT_EQ(1u, entry.size());
    ASSERT_EQ(1u, exit.size());
    EXPECT_EQ("Entry thread " + name, entry[0].textErr);
    EXPECT_EQ("Exit  thread " + name, exit[0].textErr);
    EXPECT_EQ(ClogDefs::LT_INFO, entry[0].type);
    EXPECT_EQ(200, exit[0].level);

    // Without the switch nothing is logged.
    worker.create(0);
    ASSERT_TRUE(waitUntil([&] { return !worker.isRunning(0); }));
    // The second run, without the switch, added no entry line.
    EXPECT_EQ(1u, messagesFrom(log, "Entry thread ").size());
}

// Mended fault: the base destructor stops a slot its derived worker left running.
TEST(Cthread, BaseDestructorStopsASlotLeftRunning)
{
    TlogRecorder log;
    auto worker = std::make_unique<TcarelessWorker>();
    const std::int32_t instance = worker->instance();
    TcarelessWorker::entered = false;
    worker->create(0);
    // Only a body already past its entry can be rescued: one that starts while the derived
    // destructor runs would call a destroyed override.
    ASSERT_TRUE(waitUntil([] { return TcarelessWorker::entered.load(); }));
    // Destroying the worker with its slot still sleeping makes the base destructor log one error
    // line and stop the slot.
    worker.reset();
    const auto lines = messagesFrom(log, "Thread Careless_");
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("Thread Careless_" + std::to_string(instance)
            + "_0 still running while its object is destroyed; stopping it",
        lines[0].textErr);
    EXPECT_EQ(ClogDefs::LT_ERROR, lines[0].type);
    EXPECT_EQ(400, lines[0].level);
}

TEST(Cthread, ManySlotsRunAndStopTogether)
{
    Tworker worker(8);
    std::atomic<int> running { 0 };
    worker.body = [&](Tworker& self, int slot) {
        ++running;
        while (!self.toKill(slot))
            self.sleep(slot, platform::waitInfinite);
        --running;
    };
    for (int round = 0; round < 3; ++round) {
        for (int slot = 0; slot < worker.number(); ++slot)
            worker.create(slot);
        ASSERT_TRUE(waitUntil([&] { return running.load() == 8; }));
        // terminateAll waits for all 8 slots, so each body has already decremented running; three
        // rounds show stopped slots start again.
        worker.terminateAll();
        EXPECT_EQ(0, running.load());
        EXPECT_FALSE(worker.anyRunning());
    }
}

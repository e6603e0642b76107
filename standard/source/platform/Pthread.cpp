/*
 * Runs threads and events on POSIX threads. threadStart gives each thread a record that the thread
 * fills with its kernel id and marks done once its entry returns; threadWait, threadSetPriority
 * and the suspend calls work through that record's mutex and condition. Suspension is cooperative:
 * a started thread stops only in eventWait, where suspendPoint blocks it while its count is above
 * zero. An event is a flag under a mutex and condition, cleared by the waiter that takes it unless
 * the event was made for manual reset.
 */
#include "platform/Pthread.h"

#include "platform/PsysCalls.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

namespace platform {

struct TthreadRec
{
    TthreadEntry entry = nullptr;
    void* arg = nullptr;
    std::mutex mutex;
    std::condition_variable changed;
    pid_t tid = 0; // kernel thread id, set by the thread before its entry runs
    bool done = false; // the entry function has returned
    int suspendCount = 0; // cooperative suspension, see threadSuspend
};

struct TeventRec
{
    pthread_mutex_t mutex;
    pthread_cond_t cond;
    bool manualReset = false;
    bool signalled = false;
};

namespace {

// The record of the calling thread when it was started through threadStart.
thread_local TthreadRec* t_current = nullptr;

void* threadMain(void* arg)
{
    // The thread holds its own reference, so the record outlives every other holder if need be.
    Tthread self;
    {
        auto* handed = static_cast<Tthread*>(arg);
        self = std::move(*handed);
        // The holder exists only to cross pthread_create; this thread is now its only owner.
        delete handed;
    }
    // This is set before the entry runs, so that eventWait inside the entry finds this record at
    // its suspend point.
    t_current = self.get();
    {
        std::lock_guard<std::mutex> lock(self->mutex);
        self->tid = ::gettid();
        self->changed.notify_all();
    }
    self->entry(self->arg);
    t_current = nullptr;
    {
        std::lock_guard<std::mutex> lock(self->mutex);
        // From here on, threadWait returns true and threadSetPriority reports ESRCH.
        self->done = true;
        self->changed.notify_all();
    }
    return nullptr;
}

// Blocks the calling thread while it is suspended.
void suspendPoint()
{
    TthreadRec* self = t_current;
    if (!self)
        return;
    std::unique_lock<std::mutex> lock(self->mutex);
    self->changed.wait(lock, [self] { return self->suspendCount == 0; });
}

timespec deadlineAfter(unsigned long ms)
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Example: with tv_nsec 900000000 and ms 2500, nanos is 1400000000, so 3 seconds are added and
    // tv_nsec becomes 400000000.
    const long long nanos = now.tv_nsec + static_cast<long long>(ms % 1000) * 1000000;
    now.tv_sec += static_cast<time_t>(ms / 1000 + nanos / 1000000000);
    now.tv_nsec = static_cast<long>(nanos % 1000000000);
    return now;
}

} // namespace

Tthread threadStart(TthreadEntry entry, void* arg, int& error)
{
    error = 0;
    auto rec = std::make_shared<TthreadRec>();
    rec->entry = entry;
    rec->arg = arg;

    pthread_attr_t attr;
    if (const int rc = ::pthread_attr_init(&attr)) {
        error = rc;
        return Tthread();
    }
    // Detached: the end of a thread is observed through its record (threadWait), so nobody
    // has to join it, and a thread whose owner never waits leaves nothing behind.
    ::pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    auto* handed = new Tthread(rec);
    pthread_t id;
    const int rc = sysCalls().threadCreate(&id, &attr, &threadMain, handed);
    ::pthread_attr_destroy(&attr);
    // The thread never ran, so the holder it would have freed is freed here.
    if (rc != 0) {
        delete handed;
        error = rc;
        return Tthread();
    }
    // Wait until the thread knows its kernel id, so priorities can be set at once.
    std::unique_lock<std::mutex> lock(rec->mutex);
    rec->changed.wait(lock, [&rec] { return rec->tid != 0; });
    return rec;
}

bool threadWait(const Tthread& thread, unsigned long ms)
{
    if (!thread)
        return true;
    std::unique_lock<std::mutex> lock(thread->mutex);
    const auto finished = [&thread] { return thread->done; };
    if (ms == waitInfinite) {
        thread->changed.wait(lock, finished);
        return true;
    }
    // With a time-out, the result is whether the thread is done when the wait ends; 0 ms just
    // reads the flag.
    return thread->changed.wait_for(lock, std::chrono::milliseconds(ms), finished);
}

bool threadIsCurrent(const Tthread& thread)
{
    // A thread not started through threadStart has no record, so this is false for it.
    return thread && thread.get() == t_current;
}

int threadSetPriority(const Tthread& thread, int level)
{
    if (!thread)
        return ESRCH;
    // errno is cleared first because -1 can be a real nice value; only -1 together with a set
    // errno is a failure.
    errno = 0;
    const int base = sysCalls().getNice(::getpid());
    if (base == -1 && errno != 0)
        return errno;
    int nice;
    // Each level moves 5 nice steps from the process's own value: with base 0, level 2 gives -10
    // and level -3 gives 15; levels of 15 or more, or -15 or less, fix the extremes.
    if (level <= -15)
        nice = 19;
    else if (level >= 15)
        nice = -20;
    else
        nice = std::clamp(base - 5 * level, -20, 19);
    pid_t tid;
    {
        std::lock_guard<std::mutex> lock(thread->mutex);
        if (thread->done)
            return ESRCH;
        tid = thread->tid;
    }
    if (sysCalls().setNice(tid, nice) != 0)
        return errno ? errno : EPERM;
    return 0;
}

int threadSuspend(const Tthread& thread)
{
    if (!thread)
        return 0;
    std::lock_guard<std::mutex> lock(thread->mutex);
    // Returns the count before the call; the thread stops at its next suspend point, not at once.
    return thread->suspendCount++;
}

int threadResume(const Tthread& thread)
{
    if (!thread)
        return 0;
    std::lock_guard<std::mutex> lock(thread->mutex);
    const int before = thread->suspendCount;
    // The count never drops below 0, and only the step to 0 wakes the thread.
    if (thread->suspendCount > 0 && --thread->suspendCount == 0)
        thread->changed.notify_all();
    return before;
}

void threadRelease(const Tthread& thread)
{
    if (!thread)
        return;
    std::lock_guard<std::mutex> lock(thread->mutex);
    // This ends every nested suspension at once, however many threadSuspend calls there were.
    thread->suspendCount = 0;
    thread->changed.notify_all();
}

TeventRec* eventCreate(bool manualReset, int& error)
{
    error = 0;
    auto* event = new TeventRec;
    event->manualReset = manualReset;
    if (const int rc = ::pthread_mutex_init(&event->mutex, nullptr)) {
        delete event;
        error = rc;
        return nullptr;
    }
    pthread_condattr_t attr;
    ::pthread_condattr_init(&attr);
    // Time-outs run on the monotonic clock, so a change of the wall clock does not shift them.
    ::pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    const int rc = sysCalls().condInit(&event->cond, &attr);
    ::pthread_condattr_destroy(&attr);
    // The mutex made above is destroyed again, so a null result leaves nothing behind.
    if (rc != 0) {
        ::pthread_mutex_destroy(&event->mutex);
        delete event;
        error = rc;
        return nullptr;
    }
    return event;
}

int eventClose(TeventRec* event)
{
    if (!event)
        return 0;
    int rc = sysCalls().condDestroy(&event->cond);
    // Both are destroyed and the record is freed even when one fails; the condition's error is
    // reported first.
    if (const int rcMutex = ::pthread_mutex_destroy(&event->mutex); rc == 0)
        rc = rcMutex;
    delete event;
    return rc;
}

int eventWait(TeventRec* event, unsigned long ms, bool& signalled)
{
    signalled = false;
    if (!event)
        return EINVAL;
    // This runs before the mutex is taken, so a suspended thread does not hold it.
    suspendPoint();
    if (const int rc = sysCalls().mutexLock(&event->mutex))
        return rc;
    int rc = 0;
    // The deadline is fixed once, so wake-ups without a signal do not extend the wait.
    const timespec until = ms == waitInfinite ? timespec {} : deadlineAfter(ms);
    // With ms 0 the wait is skipped and only a signal that is already set is taken.
    while (!event->signalled && ms != 0) {
        rc = ms == waitInfinite ? sysCalls().condWait(&event->cond, &event->mutex)
                                : sysCalls().condTimedWait(&event->cond, &event->mutex, &until);
        // A time-out is not an error: the result is 0 with signalled false.
        if (rc == ETIMEDOUT) {
            rc = 0;
            break;
        }
        if (rc != 0)
            break;
    }
    if (rc == 0 && event->signalled) {
        signalled = true;
        // An auto-reset event is used up by this waiter; others woken by the same broadcast find
        // it cleared and wait on.
        if (!event->manualReset)
            event->signalled = false;
    }
    ::pthread_mutex_unlock(&event->mutex);
    return rc;
}

int eventSignal(TeventRec* event)
{
    if (!event)
        return EINVAL;
    if (const int rc = sysCalls().mutexLock(&event->mutex))
        return rc;
    event->signalled = true;
    // Every waiter wakes; for an auto-reset event, only the first to take the mutex again gets the
    // signal.
    const int rc = sysCalls().condBroadcast(&event->cond);
    ::pthread_mutex_unlock(&event->mutex);
    return rc;
}

int eventReset(TeventRec* event)
{
    if (!event)
        return EINVAL;
    if (const int rc = sysCalls().mutexLock(&event->mutex))
        return rc;
    event->signalled = false;
    ::pthread_mutex_unlock(&event->mutex);
    return 0;
}

} // namespace platform

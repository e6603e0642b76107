#pragma once

#include "CprogressObject.h"
#include "CthrowBase.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace testProgress {

/// Counts the steps of a progress object it is attached to (from any thread: the handler runs
/// on the thread that counted the step, outside the progress object's lock).
struct TstepCounter : CprogressObject::CprogressHandler
{
    int steps = 0;
    std::mutex guard;
    void changeProgress() override
    {
        const std::lock_guard<std::mutex> lock(guard);
        ++steps;
    }
};

/// Counts the steps and sets a stop flag at step `at`: a deterministic cancel of a kernel, which
/// clears its flag when it starts.
struct TstopAt : CprogressObject::CprogressHandler
{
    TstopAt(std::atomic<bool>& flag, int step)
        : stop(flag)
        , at(step)
    {
    }
    std::atomic<bool>& stop;
    int at;
    int steps = 0;
    std::mutex guard;
    void changeProgress() override
    {
        const std::lock_guard<std::mutex> lock(guard);
        if (++steps == at)
            stop.store(true);
    }
};

/// Throws `CthrowBase` ERR_ARG "injected" at step `at`: a failure inside a kernel's loop. Steps
/// counted on the thread `skip` (none by default) are left out.
struct TthrowAt : CprogressObject::CprogressHandler
{
    explicit TthrowAt(int step, std::thread::id skipped = std::thread::id())
        : at(step)
        , skip(skipped)
    {
    }
    void changeProgress() override
    {
        if (std::this_thread::get_id() != skip && ++steps == at)
            throw CthrowBase(CthrowBase::ERR_ARG, "injected");
    }
    int at;
    std::thread::id skip;
    std::atomic<int> steps { 0 };
};

} // namespace testProgress

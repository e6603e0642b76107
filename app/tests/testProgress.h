#pragma once

#include "CprogressObject.h"

#include <atomic>
#include <mutex>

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

} // namespace testProgress

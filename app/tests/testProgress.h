#pragma once

#include "CprogressObject.h"

#include <atomic>

namespace testProgress {

/// Counts the steps of a progress object it is attached to.
struct TstepCounter : CprogressObject::CprogressHandler
{
    int steps = 0;
    void changeProgress() override { ++steps; }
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
    void changeProgress() override
    {
        if (++steps == at)
            stop.store(true);
    }
};

} // namespace testProgress

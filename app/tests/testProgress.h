#pragma once

#include "CprogressObject.h"

namespace testProgress {

/// Counts the steps of a progress object it is attached to.
struct TstepCounter : CprogressObject::CprogressHandler
{
    int steps = 0;
    void changeProgress() override { ++steps; }
};

} // namespace testProgress

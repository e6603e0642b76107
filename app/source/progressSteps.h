#pragma once

// The progress rule of every loop of the point-cloud algorithms and point files.

#include "CprogressObject.h"

#include <algorithm>
#include <cstdint>

namespace kora3D {

/// Progress of a loop over `total` steps: `initialize(100)` at construction, then one
/// `increase()` at every index divisible by max(1, total / 100), so the count reaches about
/// 100 (it may pass it). Does nothing without a progress object. Safe from several threads when
/// the progress object is.
class CprogressSteps
{
public:
    CprogressSteps(CprogressObject* progress, std::uint64_t total)
        : m_progress(progress)
        , m_step(std::max<std::uint64_t>(1, total / 100))
    {
        if (m_progress)
            m_progress->initialize(100);
    }
    void at(std::uint64_t i) const
    {
        if (m_progress && i % m_step == 0)
            m_progress->increase();
    }

private:
    CprogressObject* m_progress;
    std::uint64_t m_step;
};

} // namespace kora3D

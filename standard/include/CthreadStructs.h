#pragma once

#include "platform/Pthread.h"
#include "tarkel_0015_export.h"

#include <atomic>
#include <cstdint>

class CthreadBase;
class CthrowBase;

/// The types the thread classes share: the record of one thread slot and the priorities.
class TARKEL_EXPORT CthreadStructs
{
public:
    /// One thread slot of a worker object. Handle, stop time-out and stored error are guarded by
    /// the owner's object lock; the stop flag is atomic and polled without it.
    struct TthreadTable
    {
        CthreadBase* owner = nullptr; ///< the worker object, set at construction
        std::int32_t index = -1; ///< the slot's number, 0 to n-1
        platform::Tthread handle; ///< the running thread; empty while the slot is idle
        std::uint32_t stopTimeOut
            = 0xFFFFFFFFu; ///< ms the stop sequence waits; 0xFFFFFFFF: no limit
        std::atomic<bool> stopFlag { false }; ///< the stop request
        platform::TeventRec* event = nullptr; ///< manual-reset wake-up event
        CthrowBase* error = nullptr; ///< the exception the slot's thread stored, owned
    };

    /// Thread priorities, mapped to the system's levels -15, -2, -1, 0, 1, 2 and 15.
    enum enPriority {
        PRIO_IDLE = 0,
        PRIO_LOWEST,
        PRIO_BELOW_NORMAL,
        PRIO_NORMAL,
        PRIO_ABOVE_NORMAL,
        PRIO_HIGHEST,
        PRIO_TIME_CRITICAL
    };
};

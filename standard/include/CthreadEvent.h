#pragma once

#include "tarkel_0015_export.h"

namespace platform {
struct TeventRec;
}

/// A self-contained auto-reset event: `signal` sets it, and the one `wait` that sees it set
/// resets it again. Not copyable.
class TARKEL_EXPORT CthreadEvent
{
public:
    /// An event that is not signalled. Throws `CthrowIPC` ERR_NOTCREAT with the system's error
    /// text when it cannot be created.
    CthreadEvent();
    /// Closes the event; a failure is logged as a Warning "Error closing handle!". No thread may
    /// still wait on it.
    ~CthreadEvent();
    CthreadEvent(const CthreadEvent&) = delete;
    CthreadEvent& operator=(const CthreadEvent&) = delete;

    /// Waits up to `ms` milliseconds (0: only looks; 0xFFFFFFFF: no limit). True when the event
    /// was signalled within the time, which resets it; false on time-out. A suspended worker
    /// thread first blocks until it is resumed. Throws `CthrowIPC` ERR_ACCESS when the wait
    /// fails.
    bool wait(unsigned long ms);
    /// Sets the event. Throws `CthrowIPC` ERR_ACCESS when that fails.
    void signal();
    /// Resets the event. Throws `CthrowIPC` ERR_ACCESS when that fails.
    void reset();

private:
    platform::TeventRec* m_event;
};

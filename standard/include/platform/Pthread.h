#pragma once

// Threads and events of the platform layer, in the system's own terms: a started thread is an
// opaque shared record, an event an opaque pointer. Nothing here ever kills a thread; a thread
// ends only by returning from its entry function.

#include "tarkel_0015_export.h"

#include <memory>

namespace platform {

/// The time-out value that waits without limit (milliseconds).
constexpr unsigned long waitInfinite = 0xFFFFFFFFul;

struct TthreadRec;
/// A started thread. The record is shared by the thread itself and everyone holding a copy, so
/// it stays valid after the thread has ended. Empty: no thread.
using Tthread = std::shared_ptr<TthreadRec>;

/// The entry function of a thread and its argument.
using TthreadEntry = void (*)(void* arg);

/// Starts `entry(arg)` on a new thread with the system's default stack size. Returns the
/// thread, or an empty handle with `error` set to the system's error number when it cannot be
/// started (then `entry` never runs).
TARKEL_EXPORT Tthread threadStart(TthreadEntry entry, void* arg, int& error);

/// Waits up to `ms` milliseconds (`waitInfinite`: without limit) until the thread's entry
/// function has returned. True when it has (also for an empty handle).
TARKEL_EXPORT bool threadWait(const Tthread& thread, unsigned long ms);

/// True when the calling thread is `thread`.
TARKEL_EXPORT bool threadIsCurrent(const Tthread& thread);

/// Sets the scheduling priority of `thread`. `level` is the system's scale: -15 idle, -2
/// lowest, -1 below normal, 0 normal, 1 above normal, 2 highest, 15 time-critical; on Linux it
/// becomes the thread's nice value relative to the process's (idle 19, time-critical -20, the
/// steps between 10, 5, 0, -5, -10 apart from the process's value). Lowering always works;
/// raising above what the process may use is refused. Returns 0 or the system's error number.
TARKEL_EXPORT int threadSetPriority(const Tthread& thread, int level);

/// Cooperative suspension. `threadSuspend` raises the thread's suspend count, `threadResume`
/// lowers it (not below 0); both return the count before the call. While the count is above 0
/// the thread blocks at its next event wait (`eventWait`), until it is resumed or released.
TARKEL_EXPORT int threadSuspend(const Tthread& thread);
TARKEL_EXPORT int threadResume(const Tthread& thread);
/// Sets the suspend count to 0 and lets the thread go on (used by stop requests, so that a
/// suspended thread can always be stopped).
TARKEL_EXPORT void threadRelease(const Tthread& thread);

struct TeventRec;

/// Creates an event, initially not signalled. A manual-reset event stays signalled until it is
/// reset; an auto-reset event is reset by the wait that sees it signalled. Returns null with
/// `error` set to the system's error number when the event cannot be created.
TARKEL_EXPORT TeventRec* eventCreate(bool manualReset, int& error);

/// Destroys the event (null: nothing). Returns 0 or the system's error number; the event is
/// gone either way. No thread may still wait on it.
TARKEL_EXPORT int eventClose(TeventRec* event);

/// Waits up to `ms` milliseconds (`waitInfinite`: without limit; 0: only looks) for the event.
/// `signalled` tells whether it was signalled within the time. A thread started through
/// `threadStart` that is suspended first blocks until it is resumed or released. Returns 0 or
/// the system's error number (then `signalled` is false).
TARKEL_EXPORT int eventWait(TeventRec* event, unsigned long ms, bool& signalled);

/// Signals the event. Returns 0 or the system's error number.
TARKEL_EXPORT int eventSignal(TeventRec* event);

/// Resets the event to not signalled. Returns 0 or the system's error number.
TARKEL_EXPORT int eventReset(TeventRec* event);

} // namespace platform

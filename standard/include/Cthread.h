#pragma once

#include "CthreadBase.h"
#include "tarkel_0015_export.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

class CthrowBase;

/// The worker base of the system: an object with numbered thread slots, each of which can run
/// one thread executing the derived class's `threadProc(slot)`.
///
/// Around the body the base adds a stop request (`toKill`) that the body polls, a wake-up event
/// that interrupts its `sleep`, and a stored exception that carries the body's failure to the
/// owner: a `CthrowBase` leaving the body is kept (any other exception as `CthrowBase` id 1),
/// logged as an Error "Exception in Thread <name>_<instance>_<slot>: <extended text>", and
/// thrown again in the owner's thread by `errThrow`.
///
/// Threads are never killed. `terminate` sets the stop flag, wakes the body and waits until it
/// returns; after the stop time-out it logs an Error and keeps waiting.
///
/// For authors of derived workers: start your slots with `create` as the last step of your own
/// constructor, when the worker runs from its birth, or leave that to the owner, who calls
/// `create` when the work is due; never through the base constructor's `start` flag, which is
/// refused because the base part's thread would call the pure `threadProc` before the derived
/// object exists. Stop your slots (`terminateAll()`) in your own destructor.
/// When `~Cthread` runs, the derived part of the object is already gone, so a body still
/// running would work on destroyed members; `~Cthread` logs an Error for every slot it still
/// finds running and then stops it, which only keeps the process from losing the thread.
/// A worker must not be destroyed from one of its own slots' threads.
class TARKEL_EXPORT Cthread : public virtual CthreadStructs, protected CthreadBase
{
public:
    /// Keeps a window responsive while `terminate(pump, slot)` waits (for example one pass of
    /// the GUI's event processing).
    using Tpump = std::function<void()>;

    /// `n` idle slots (index 0 to n-1, infinite stop time-out, cleared stop flag, a new
    /// wake-up event, no error) of an unnamed worker. `start` must be false: a thread started
    /// from this constructor would call `threadProc` before the derived class exists; derived
    /// classes start their slots with `create` at the end of their own constructor. The last
    /// flag has no effect. Throws `CthrowBase` ERR_ARG for a negative `n` or `start` true, and
    /// `CthrowIPC` ERR_NOTCREAT when an event cannot be created.
    explicit Cthread(int n = 1, bool start = false, bool = false);
    /// The same with a name, used in log lines.
    Cthread(const std::string& name, int n, bool start, bool);
    /// Logs an Error for every slot still running and stops it (see the class comment); then
    /// deletes the stored errors and closes the events.
    ~Cthread() override;

    using CthreadBase::instance;
    using CthreadBase::isLocked;
    using CthreadBase::lock;
    using CthreadBase::name;
    using CthreadBase::sem;
    using CthreadBase::unlock;

    /// Starts the slot's thread under the object lock; nothing when it already runs. Clears the
    /// stop flag, deletes the stored error and resets the wake-up event first. The flag has no
    /// effect. Throws `CthrowIPC` ERR_NOTCREAT with the system's message when the thread cannot
    /// be started (the slot stays idle), `CthrowBase` ERR_RANGE for a slot outside 0 to n-1
    /// (as every member taking a slot does).
    void create(int slot, bool = false);
    /// Stops the slot: returns at once when it is idle (the stop flag stays as it is);
    /// otherwise sets the stop flag, signals the wake-up event and waits until the body has
    /// returned. After the stop time-out (`toSet`) an Error is logged and the wait goes on.
    /// The caller must not hold the object lock: the ending body takes it to mark its slot idle.
    void terminate(int slot) const;
    /// `terminate` on every slot, slot 0 first.
    void terminateAll() const;
    /// Stops the slot while the caller keeps a window responsive: sets the stop flag (without
    /// signalling the event), then runs up to T/50 passes (2 when that is 0; T the stop
    /// time-out in ms) of `pump()`, a check whether the slot still runs and a 50 ms pause;
    /// finishes with `terminate(slot)`. `pump` may be empty.
    void terminate(const Tpump& pump, int slot) const;

    /// True while the slot runs a thread (read under the object lock).
    bool isRunning(int slot) const;
    bool isCreated(int slot) const { return isRunning(slot); }
    /// True when any slot runs a thread.
    bool anyRunning() const override;
    /// The number of slots.
    int number() const { return static_cast<int>(m_slots.size()); }

    /// Suspends the slot's thread cooperatively: it blocks at its next `sleep` (or other event
    /// wait) until resumed as often as suspended, or until a stop request. Nothing for an idle
    /// slot.
    void suspend(int slot) const;
    void resume(int slot) const;
    /// Sets the priority of the slot's running thread. Nothing for an idle slot or a value
    /// outside the enumeration; throws `CthrowIPC` ERR_ACCESS when the system refuses (raising
    /// above what the process may use; lowering always works).
    void setPrior(int slot, enPriority priority) const;

    /// The slot's stop flag.
    bool toKill(int slot) const;
    /// The slot's stop flag, for callers that set it themselves.
    std::atomic<bool>& toKill(int slot);
    /// Sets the slot's stop time-out in ms (0xFFFFFFFF: no limit).
    void toSet(int slot, unsigned long ms);
    /// Sets every slot's stop time-out.
    void toSet(unsigned long ms);
    unsigned long toGet(int slot) const;

    /// Waits up to `ms` on slot 0's wake-up event; true when it is signalled (a stop request).
    bool sleep(unsigned long ms) const;
    /// Waits up to `ms` on the slot's wake-up event; true when it is signalled. Throws
    /// `CthrowIPC` ERR_ACCESS when the wait fails.
    bool sleep(int slot, unsigned long ms) const;

    /// Throws the slot's stored exception again, with its class, id, parameters, extra
    /// information and throw site; nothing when none is stored. The exception stays stored.
    void errThrow(int slot) const;
    /// True when the slot holds no stored exception.
    bool errCheck(int slot) const;
    /// Deletes the slot's stored exception.
    void errClear(int slot);

    static void dbgEnable(bool on);
    static void dbgDisable();
    static bool dbgIsEnabled();
    static void setCatchExceptions(bool on);
    static bool getCatchExceptions();

protected:
    /// The body wrapper: logs entry and exit when `dbg` is set, runs `threadProc(slot)` inside
    /// the exception catcher when `catchEx` is set, and stores and logs what it throws.
    void threadProc0(TthreadTable& slot) override;
    /// The worker's body for one slot. Poll `toKill(slot)` and wait with `sleep(slot, ms)`, so
    /// that `terminate` ends it promptly.
    virtual void threadProc(int slot) = 0;
    /// Replaces the slot's stored exception by a clone of `e`.
    void errSet(const CthrowBase& e, int slot);
    /// For destructors: from now on no slot enters its body; logs an Error for every slot that
    /// still runs and stops it. Classes between `Cthread` and the workers call it first in
    /// their destructors when the slots may use their members.
    void stopRunningSlots();

private:
    void construct(bool start);
    void _create(int slot, bool);
    TthreadTable& get(int slot) const;
    void storeError(TthreadTable& slot, const CthrowBase& e) noexcept;

    mutable std::vector<TthreadTable> m_slots;
    bool m_closing = false; // the object is being destroyed; guarded by the object lock
};

#pragma once

#include "CsemThread.h"
#include "CthreadStructs.h"
#include "tarkel_0015_export.h"

#include <atomic>
#include <cstdint>
#include <string>

/// The object lock, name and instance number of a worker object, and the static primitives
/// that start, stop and control one thread slot. `Cthread` builds its numbered slots on it.
///
/// Threads are never killed: a slot's thread ends only by returning from its body. Bodies poll
/// their stop flag and wait through `sleep`, which a stop request interrupts.
class TARKEL_EXPORT CthreadBase : protected virtual CthreadStructs
{
public:
    virtual ~CthreadBase();
    CthreadBase(const CthreadBase&) = delete;
    CthreadBase& operator=(const CthreadBase&) = delete;

    /// Enters the object lock (recursive) and returns true.
    bool lock() const;
    /// Leaves the object lock.
    void unlock() const;
    /// Enters the object lock when that is possible without waiting and returns true (the
    /// caller then holds it and must `unlock`); false when another thread holds it.
    bool isLocked() const;
    /// The object lock.
    const CsemThread& sem() const { return m_sem; }
    /// The name given at construction ("" by default).
    const std::string& name() const { return m_name; }
    /// The instance number, taken from `tix` at construction.
    std::int32_t instance() const { return m_instance; }

    /// Thread bodies run inside the exception catcher (true at load).
    static std::atomic<bool> catchEx;
    /// Entry and exit of every thread body are logged (false at load).
    static std::atomic<bool> dbg;
    /// The instance number of the next thread object (0 at load).
    static std::atomic<std::int32_t> tix;

protected:
    explicit CthreadBase(const std::string& name = std::string());

    /// The thread body wrapper the slot's thread runs.
    virtual void threadProc0(TthreadTable& slot) = 0;
    /// True when any slot runs a thread.
    virtual bool anyRunning() const = 0;

    /// "<name>_<instance>_<slot>", the thread's name in log lines.
    static std::string slotName(const TthreadTable& slot);

    // The slot primitives. Those named "without the lock" expect the caller to hold the owner's
    // object lock where other threads may use the slot.

    /// Prepares `slot`: index and handle unset, infinite stop time-out, stop flag cleared, no
    /// error, a new wake-up event. Throws `CthrowIPC` ERR_NOTCREAT when the event cannot be
    /// created.
    static void _init(TthreadTable& slot);
    /// Deletes the stored error and closes the event. The slot must not run a thread.
    static void _deinit(TthreadTable& slot);
    /// Starts the slot's thread (without the lock): nothing when it runs; otherwise clears the
    /// stop flag, deletes the stored error, resets the event and starts a thread on the default
    /// stack that runs the owner's `threadProc0`. Throws `CthrowIPC` ERR_NOTCREAT with the
    /// system's message when the thread cannot be started; the slot then stays idle.
    static void _create(TthreadTable& slot, bool = false);
    /// The entry of every slot thread: the owner's `threadProc0`, then the slot is marked idle.
    static void _proc(TthreadTable* slot);
    /// The stop sequence: when the slot runs, sets its stop flag, signals its event and waits
    /// for its thread to end. After the stop time-out an Error is logged and the wait goes on:
    /// the call returns only when the thread has ended. Called from the slot's own thread it
    /// only sets the flag and signals, since a thread cannot wait for itself.
    static void terminate(TthreadTable& slot);
    /// Waits up to `ms` (0xFFFFFFFF: no limit) on the slot's wake-up event, without the lock;
    /// true when the event is signalled (a stop request signals it and it stays signalled until
    /// the next start). A suspended slot first blocks until it is resumed or stopped. Throws
    /// `CthrowIPC` ERR_ACCESS when the wait fails.
    static bool sleep(TthreadTable& slot, unsigned long ms);
    /// Sets the priority of the slot's running thread (without the lock); nothing for an idle
    /// slot or a value outside the enumeration. Throws `CthrowIPC` ERR_ACCESS with the system's
    /// message when the system refuses (raising above what the process may use).
    static void setPrior(TthreadTable& slot, enPriority priority);
    static void setPrior(const platform::Tthread& handle, enPriority priority);
    /// Cooperative suspension (without the lock): a suspended thread blocks at its next wait
    /// (`sleep`, `CthreadEvent::wait`) until resumed as often as suspended, or stopped.
    static void suspend(TthreadTable& slot);
    static void suspend(const platform::Tthread& handle);
    static void resume(TthreadTable& slot);
    static void resume(const platform::Tthread& handle);
    /// Deletes the slot's stored error (without the lock).
    static void errClear(TthreadTable& slot);
    /// Replaces the slot's stored error by a clone of `e` (without the lock).
    static void errSet(TthreadTable& slot, const CthrowBase& e);
    static bool isCreated(const TthreadTable& slot) { return static_cast<bool>(slot.handle); }
    static bool toKill(const TthreadTable& slot) { return slot.stopFlag.load(); }
    static std::atomic<bool>& toKill(TthreadTable& slot) { return slot.stopFlag; }
    static void toSet(TthreadTable& slot, unsigned long ms);
    static unsigned long toGet(const TthreadTable& slot) { return slot.stopTimeOut; }

private:
    mutable CsemThread m_sem;
    std::string m_name;
    std::int32_t m_instance;
};

/*
 * Owns a fixed array of thread slots, each a TthreadTable set up at construction and handed to
 * CthreadBase for creating, stopping, suspending and querying threads. Slot fields shared with the
 * threads are read and changed under the lock from sem(), and get() range-checks every slot number
 * first. Each thread enters through threadProc0, which refuses to start once destruction has begun
 * and runs the derived threadProc with the slot index. When catchEx is on, threadProc0 stores a
 * thread's exception in its slot for errThrow and errCheck. The destructor marks the object as
 * closing, stops slots still running with a logged error, and then deinitialises every slot.
 */
#include "Cthread.h"

#include "Clog.h"
#include "CthrowBase.h"
#include "CthrowPattern.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace {

// The number of slots, refused when negative.
std::size_t slotCount(int n)
{
    // Zero is accepted and gives an object with no slots.
    if (n < 0)
        CORE_THROW(
            CthrowBase(CthrowBase::ERR_ARG, "Cthread: Anzahl der Threads " + std::to_string(n)));
    return static_cast<std::size_t>(n);
}

// A log line of the thread machinery, its text built by `text()`; logging must never end a
// thread or a destructor.
template <class F> void logLine(ClogDefs::enLogType type, int level, F&& text) noexcept
{
    // The text is built inside the try, so a failure while building the string is swallowed as
    // well.
    try {
        Clog(type, level) << text();
    } catch (...) {
    }
}

} // namespace

// The trailing bool is unnamed and has no effect.
Cthread::Cthread(int n, bool start, bool)
    : m_slots(slotCount(n))
{
    construct(start);
}

Cthread::Cthread(const std::string& name, int n, bool start, bool)
    : CthreadBase(name)
    , m_slots(slotCount(n))
{
    construct(start);
}

void Cthread::construct(bool start)
{
    if (start) {
        // The body is the derived class's threadProc, which does not exist before the derived
        // constructor has run: a thread started here could call it on a half-built object.
        CORE_THROW(CthrowBase(CthrowBase::ERR_ARG,
            "Cthread: Threads erst im Konstruktor der abgeleiteten Klasse mit create starten"));
    }
    // ready counts the slots already initialised. If slot 2 throws, only slots 0 and 1 are
    // deinitialised before the exception goes on.
    std::size_t ready = 0;
    try {
        for (; ready < m_slots.size(); ++ready) {
            TthreadTable& slot = m_slots[ready];
            CthreadBase::_init(slot);
            slot.owner = this;
            slot.index = static_cast<std::int32_t>(ready);
        }
    } catch (...) {
        for (std::size_t i = 0; i < ready; ++i)
            CthreadBase::_deinit(m_slots[i]);
        throw;
    }
}

Cthread::~Cthread()
{
    // Threads are stopped before any slot is deinitialised, so no running thread works on a
    // deinitialised slot.
    stopRunningSlots();
    for (TthreadTable& slot : m_slots)
        CthreadBase::_deinit(slot);
}

void Cthread::stopRunningSlots()
{
    {
        std::lock_guard<const CsemThread> lock(sem());
        // Set under the lock that threadProc0 takes for its check, so a thread starting from now
        // on returns without running its body.
        m_closing = true;
    }
    for (int i = 0; i < number(); ++i) {
        if (!isRunning(i))
            continue;
        logLine(ClogDefs::LT_ERROR, 400, [&] {
            return "Thread " + slotName(get(i))
                + " still running while its object is destroyed; stopping it";
        });
        terminate(i);
    }
}

Cthread::TthreadTable& Cthread::get(int slot) const
{
    if (slot < 0 || slot >= number())
        CORE_THROW(CthrowBase(CthrowBase::ERR_RANGE,
            "Cthread: Slot " + std::to_string(slot) + " von " + std::to_string(number())));
    return m_slots[static_cast<std::size_t>(slot)];
}

void Cthread::create(int slot, bool flag)
{
    // Holds the lock while the thread is created; _create does the same without taking it.
    std::lock_guard<const CsemThread> lock(sem());
    _create(slot, flag);
}

void Cthread::_create(int slot, bool flag)
{
    CthreadBase::_create(get(slot), flag);
}

void Cthread::terminate(int slot) const
{
    CthreadBase::terminate(get(slot));
}

void Cthread::terminateAll() const
{
    for (int i = 0; i < number(); ++i)
        terminate(i);
}

void Cthread::terminate(const Tpump& pump, int slot) const
{
    TthreadTable& record = get(slot);
    unsigned long timeOut;
    {
        std::lock_guard<const CsemThread> lock(sem());
        // The timeout is shared slot state and is read under the lock.
        timeOut = record.stopTimeOut;
    }
    record.stopFlag.store(true);
    // Example: a timeout of 500 gives 10 passes of 50 ms; a timeout of 30 gives 0 passes, raised
    // to 2. The pump runs before each check.
    unsigned long passes = timeOut / 50;
    if (passes == 0)
        passes = 2;
    for (unsigned long pass = 0; pass < passes; ++pass) {
        if (pump)
            pump();
        if (!isRunning(slot))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Called whether or not the thread has already stopped within the passes.
    terminate(slot);
}

bool Cthread::isRunning(int slot) const
{
    // The slot is range-checked before the lock is taken, so a bad number throws without locking.
    const TthreadTable& record = get(slot);
    std::lock_guard<const CsemThread> lock(sem());
    return CthreadBase::isCreated(record);
}

bool Cthread::anyRunning() const
{
    std::lock_guard<const CsemThread> lock(sem());
    for (const TthreadTable& slot : m_slots) {
        if (CthreadBase::isCreated(slot))
            return true;
    }
    return false;
}

void Cthread::suspend(int slot) const
{
    TthreadTable& record = get(slot);
    std::lock_guard<const CsemThread> lock(sem());
    CthreadBase::suspend(record);
}

void Cthread::resume(int slot) const
{
    TthreadTable& record = get(slot);
    std::lock_guard<const CsemThread> lock(sem());
    CthreadBase::resume(record);
}

void Cthread::setPrior(int slot, enPriority priority) const
{
    TthreadTable& record = get(slot);
    std::lock_guard<const CsemThread> lock(sem());
    CthreadBase::setPrior(record, priority);
}

bool Cthread::toKill(int slot) const
{
    // The const form returns the flag's value; the non-const form returns the atomic itself, so a
    // caller can set it.
    return CthreadBase::toKill(static_cast<const TthreadTable&>(get(slot)));
}

std::atomic<bool>& Cthread::toKill(int slot)
{
    return CthreadBase::toKill(get(slot));
}

void Cthread::toSet(int slot, unsigned long ms)
{
    TthreadTable& record = get(slot);
    std::lock_guard<const CsemThread> lock(sem());
    CthreadBase::toSet(record, ms);
}

void Cthread::toSet(unsigned long ms)
{
    std::lock_guard<const CsemThread> lock(sem());
    for (TthreadTable& slot : m_slots)
        CthreadBase::toSet(slot, ms);
}

unsigned long Cthread::toGet(int slot) const
{
    const TthreadTable& record = get(slot);
    std::lock_guard<const CsemThread> lock(sem());
    return CthreadBase::toGet(record);
}

bool Cthread::sleep(unsigned long ms) const
{
    // Always sleeps on slot 0, so an object with no slots throws ERR_RANGE here.
    return sleep(0, ms);
}

bool Cthread::sleep(int slot, unsigned long ms) const
{
    return CthreadBase::sleep(get(slot), ms);
}

void Cthread::errThrow(int slot) const
{
    const TthreadTable& record = get(slot);
    std::lock_guard<const CsemThread> lock(sem());
    // Rethrows the stored error while holding the lock; lock_guard releases it during unwinding.
    // The error stays stored.
    if (record.error)
        record.error->throw_this();
}

bool Cthread::errCheck(int slot) const
{
    const TthreadTable& record = get(slot);
    std::lock_guard<const CsemThread> lock(sem());
    // True means no error is stored for the slot.
    return record.error == nullptr;
}

void Cthread::errClear(int slot)
{
    TthreadTable& record = get(slot);
    std::lock_guard<const CsemThread> lock(sem());
    CthreadBase::errClear(record);
}

void Cthread::errSet(const CthrowBase& e, int slot)
{
    TthreadTable& record = get(slot);
    std::lock_guard<const CsemThread> lock(sem());
    CthreadBase::errSet(record, e);
}

void Cthread::threadProc0(TthreadTable& slot)
{
    {
        // A thread that starts while the object is destroyed must not enter a body whose
        // object is (partly) gone.
        std::lock_guard<const CsemThread> lock(sem());
        if (m_closing)
            return;
    }
    // dbg is read again on exit, so switching it while the thread runs affects only the exit line.
    if (dbg.load())
        logLine(ClogDefs::LT_INFO, 200, [&] { return "Entry thread " + slotName(slot); });
    if (catchEx.load()) {
        try {
            threadProc(slot.index);
        } catch (const CthrowBase& e) {
            // The error is stored before the log line is written.
            storeError(slot, e);
            logLine(ClogDefs::LT_ERROR, 400, [&] {
                return "Exception in Thread " + slotName(slot) + ": " + e.getExtErrStr(false);
            });
        } catch (...) {
            // Foreign exceptions (a std::exception, or a plain int thrown by numeric code) have
            // no class of the system to keep; the owner gets the generic error.
            storeError(slot, CthrowBase(CthrowBase::ERR_UNKNOWNERROR, std::c_empty));
            logLine(ClogDefs::LT_ERROR, 400,
                [&] { return "Systemexception in Thread " + slotName(slot); });
        }
    } else {
        // Without catching, any exception leaves threadProc0 unchanged.
        threadProc(slot.index);
    }
    if (dbg.load())
        logLine(ClogDefs::LT_INFO, 200, [&] { return "Exit  thread " + slotName(slot); });
}

void Cthread::storeError(TthreadTable& slot, const CthrowBase& e) noexcept
{
    // The lock is taken inside the try, so neither locking nor copying the error can make this
    // noexcept function throw.
    try {
        std::lock_guard<const CsemThread> lock(sem());
        CthreadBase::errSet(slot, e);
    } catch (...) {
        // Out of memory for the copy: the log line still reports the failure.
    }
}

void Cthread::dbgEnable(bool on)
{
    dbg.store(on);
}

void Cthread::dbgDisable()
{
    dbg.store(false);
}

bool Cthread::dbgIsEnabled()
{
    return dbg.load();
}

void Cthread::setCatchExceptions(bool on)
{
    catchEx.store(on);
}

bool Cthread::getCatchExceptions()
{
    return catchEx.load();
}

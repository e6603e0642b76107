/*
 * Runs worker threads described by slot records. Each TthreadTable holds the thread handle, an
 * event, a stop flag, a stop timeout and an owned copy of an error. _init makes the slot's event
 * and _deinit frees it. _create resets the stop state and starts a thread running _proc, which
 * calls the owner's threadProc0 and then clears the handle. terminate sets the stop flag, signals
 * the event and waits for the thread, while sleep lets the body wait on that event; the owner's
 * m_sem guards the handle between the ending thread and terminate.
 */
#include "CthreadBase.h"

#include "Clog.h"
#include "CthrowIPC.h"
#include "platform/Psystem.h"

#include <mutex>

namespace {

// The system's levels of the priorities, in the order of enPriority.
constexpr int kSystemPriority[] = { -15, -2, -1, 0, 1, 2, 15 };

// The system's message for `error`, as exceptions carry it (at most 500 characters).
std::string systemMessage(int error)
{
    return platform::errorText(error).substr(0, 500);
}

} // namespace

std::atomic<bool> CthreadBase::catchEx { true };
std::atomic<bool> CthreadBase::dbg { false };
// fetch_add hands out the old value, so the first object gets 0 and each later one the next
// number, which slotName uses to tell same-named objects apart.
std::atomic<std::int32_t> CthreadBase::tix { 0 };

CthreadBase::CthreadBase(const std::string& name)
    : m_name(name)
    , m_instance(tix.fetch_add(1))
{
}

CthreadBase::~CthreadBase() = default;

bool CthreadBase::lock() const
{
    m_sem.lock();
    return true;
}

void CthreadBase::unlock() const
{
    m_sem.unlock();
}

bool CthreadBase::isLocked() const
{
    return m_sem.tryLock();
}

// Builds name_instance_index: owner "worker" with instance 3 and slot index 0 gives "worker_3_0",
// and a slot without owner gives "__0".
std::string CthreadBase::slotName(const TthreadTable& slot)
{
    const CthreadBase* owner = slot.owner;
    return (owner ? owner->m_name + "_" + std::to_string(owner->m_instance) : std::string("_"))
        + "_" + std::to_string(slot.index);
}

void CthreadBase::_init(TthreadTable& slot)
{
    slot.index = -1;
    slot.handle.reset();
    // The stop timeout starts at the largest 32-bit value until toSet changes it; terminate passes
    // it to threadWait.
    slot.stopTimeOut = 0xFFFFFFFFu;
    slot.stopFlag.store(false);
    slot.error = nullptr;
    int error = 0;
    slot.event = platform::eventCreate(true, error);
    // Without an event the slot could not be stopped or woken, so a failed creation throws with
    // the system's text.
    if (!slot.event)
        CORE_THROW(CthrowIPC(CthrowIPC::ERR_NOTCREAT, systemMessage(error)));
}

void CthreadBase::_deinit(TthreadTable& slot)
{
    errClear(slot);
    platform::eventClose(slot.event);
    slot.event = nullptr;
}

void CthreadBase::_create(TthreadTable& slot, bool)
{
    // A slot whose thread still runs is left alone, so a repeated _create starts nothing.
    if (slot.handle)
        return;
    slot.stopFlag.store(false);
    errClear(slot);
    // Clears a signal left by an earlier terminate; otherwise the new body's first sleep would
    // return at once as if it had been stopped.
    int error = platform::eventReset(slot.event);
    if (error)
        CORE_THROW(CthrowIPC(CthrowIPC::ERR_ACCESS, systemMessage(error)));
    // The thread receives the slot's address, so the slot must stay in place until the thread has
    // ended.
    slot.handle = platform::threadStart(
        [](void* arg) { _proc(static_cast<TthreadTable*>(arg)); }, &slot, error);
    if (!slot.handle)
        CORE_THROW(CthrowIPC(CthrowIPC::ERR_NOTCREAT, systemMessage(error)));
}

void CthreadBase::_proc(TthreadTable* slot)
{
    CthreadBase* const owner = slot->owner;
    // terminate ends the body only through the stop flag and the event, so the body has to return
    // by itself.
    owner->threadProc0(*slot);
    // The last touch of the slot and its owner: once the handle is cleared the owner may be
    // destroyed at any moment.
    std::lock_guard<CsemThread> lock(owner->m_sem);
    // Clears the handle only if it still refers to this thread, because terminate may already have
    // cleared it and a later _create may have stored a new one.
    if (platform::threadIsCurrent(slot->handle))
        slot->handle.reset();
}

void CthreadBase::terminate(TthreadTable& slot)
{
    platform::Tthread thread;
    unsigned long timeOut;
    {
        // Handle and timeout are copied under the lock and the wait happens after the lock is
        // released: _proc takes the same lock before ending, so waiting while holding it would
        // never finish.
        std::lock_guard<CsemThread> lock(slot.owner->m_sem);
        if (!slot.handle)
            return;
        slot.stopFlag.store(true);
        thread = slot.handle;
        timeOut = slot.stopTimeOut;
    }
    platform::eventSignal(slot.event);
    // A stop request ends a suspension too, so a suspended body can see it.
    platform::threadRelease(thread);
    // A thread that stops itself cannot wait for its own end; it leaves the request set and
    // returns.
    if (platform::threadIsCurrent(thread))
        return;
    if (!platform::threadWait(thread, timeOut)) {
        // Killing a thread would leave its locks held and its objects half changed, so the
        // stop sequence keeps waiting and says so.
        try {
            Clog(ClogDefs::LT_ERROR, 400) << "Thread " << slotName(slot) << " not stopped within "
                                          << timeOut << " ms, waiting until it ends";
        } catch (...) {
        }
        platform::threadWait(thread, platform::waitInfinite);
    }
    std::lock_guard<CsemThread> lock(slot.owner->m_sem);
    // Cleared only if no new thread was stored meanwhile; _proc may already have reset it.
    if (slot.handle == thread)
        slot.handle.reset();
}

// Waits up to ms on the slot's event and returns true when it was signalled, as terminate does,
// and false when the time ran out.
bool CthreadBase::sleep(TthreadTable& slot, unsigned long ms)
{
    bool signalled = false;
    if (const int error = platform::eventWait(slot.event, ms, signalled))
        CORE_THROW(CthrowIPC(CthrowIPC::ERR_ACCESS, systemMessage(error)));
    return signalled;
}

void CthreadBase::setPrior(TthreadTable& slot, enPriority priority)
{
    setPrior(slot.handle, priority);
}

void CthreadBase::setPrior(const platform::Tthread& handle, enPriority priority)
{
    // An empty handle or a priority outside PRIO_IDLE..PRIO_TIME_CRITICAL is ignored; other values
    // index kSystemPriority, so the checked range must match the table's seven entries.
    if (!handle || priority < PRIO_IDLE || priority > PRIO_TIME_CRITICAL)
        return;
    if (const int error = platform::threadSetPriority(handle, kSystemPriority[priority]))
        CORE_THROW(CthrowIPC(CthrowIPC::ERR_ACCESS, systemMessage(error)));
}

void CthreadBase::suspend(TthreadTable& slot)
{
    suspend(slot.handle);
}

void CthreadBase::suspend(const platform::Tthread& handle)
{
    platform::threadSuspend(handle);
}

void CthreadBase::resume(TthreadTable& slot)
{
    resume(slot.handle);
}

void CthreadBase::resume(const platform::Tthread& handle)
{
    platform::threadResume(handle);
}

void CthreadBase::errClear(TthreadTable& slot)
{
    delete slot.error;
    slot.error = nullptr;
}

void CthreadBase::errSet(TthreadTable& slot, const CthrowBase& e)
{
    // The copy is made before the old error is freed, so if cloning throws, the slot keeps its
    // previous error.
    CthrowBase* copy = e.clone();
    delete slot.error;
    slot.error = copy;
}

void CthreadBase::toSet(TthreadTable& slot, unsigned long ms)
{
    // Stored as 32 bits, so larger values are cut off.
    slot.stopTimeOut = static_cast<std::uint32_t>(ms);
}

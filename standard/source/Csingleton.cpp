#include "Csingleton.h"

#include <new>

namespace core {

std::recursive_mutex* CclassLock::get()
{
    std::recursive_mutex* m = m_mutex.load(std::memory_order_acquire);
    if (m)
        return m;
    // Creation races are settled by a compare-exchange: the loser deletes its candidate. While
    // the exit pool runs no lock is created; the guarded work then runs unlocked.
    if (CatExitPool::exitRunning())
        return nullptr;
    auto* candidate = new (std::nothrow) std::recursive_mutex;
    if (!candidate)
        return nullptr;
    std::recursive_mutex* expected = nullptr;
    if (!m_mutex.compare_exchange_strong(expected, candidate, std::memory_order_acq_rel)) {
        delete candidate;
        return expected;
    }
    return candidate;
}

CclassLockGuard::CclassLockGuard(CclassLock& lock)
    : m_mutex(lock.get())
{
    if (m_mutex)
        m_mutex->lock();
}

CclassLockGuard::~CclassLockGuard()
{
    if (m_mutex)
        m_mutex->unlock();
}

} // namespace core

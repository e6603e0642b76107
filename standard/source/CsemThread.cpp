/*
 * Exposes a mutex's lock, unlock and try-lock through const methods, so holders of a const object
 * can still lock it.
 */
#include "CsemThread.h"

CsemThread::CsemThread() = default;
CsemThread::~CsemThread() = default;

void CsemThread::lock() const
{
    m_mutex.lock();
}

void CsemThread::unlock() const
{
    m_mutex.unlock();
}

bool CsemThread::tryLock() const
{
    return m_mutex.try_lock();
}

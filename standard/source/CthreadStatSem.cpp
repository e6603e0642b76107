/*
 * Adds one CsemThread per slot to Cthread, all made at construction, and locks, unlocks or tries
 * the one chosen by slot index.
 */
#include "CthreadStatSem.h"

#include "CthrowBase.h"
#include "CthrowPattern.h"

CthreadStatSem::CthreadStatSem(int n, bool start, bool flag)
    : Cthread(n, start, flag)
{
    // number() is read after the Cthread base is built, so the vector holds exactly one semaphore
    // per slot.
    m_slotSems.reserve(static_cast<std::size_t>(number()));
    for (int i = 0; i < number(); ++i)
        m_slotSems.push_back(std::make_unique<CsemThread>());
}

CthreadStatSem::~CthreadStatSem()
{
    // Running slots are stopped in the body, before the members, the semaphores among them, are
    // destroyed.
    stopRunningSlots();
}

bool CthreadStatSem::lock(int i) const
{
    getSem(i).lock();
    return true;
}

void CthreadStatSem::unlock(int i) const
{
    getSem(i).unlock();
}

bool CthreadStatSem::isLocked(int i) const
{
    return getSem(i).tryLock();
}

const CsemThread& CthreadStatSem::getSem(int i) const
{
    // Any index outside 0..number()-1 throws ERR_RANGE naming the index and the count.
    if (i < 0 || static_cast<std::size_t>(i) >= m_slotSems.size())
        CORE_THROW(CthrowBase(CthrowBase::ERR_RANGE,
            "CthreadStatSem: Slot " + std::to_string(i) + " von " + std::to_string(number())));
    return *m_slotSems[static_cast<std::size_t>(i)];
}

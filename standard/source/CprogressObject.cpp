/*
 * Counts finished steps under a lock and reports them as a percentage; increase notifies any
 * handler only after the lock is released, so the handler runs outside it and can call
 * getProgress.
 */
#include "CprogressObject.h"

#include <mutex>

std::atomic<bool> CprogressObject::noKill { false };

CprogressObject::CprogressHandler::~CprogressHandler() = default;

CprogressObject::CprogressObject()
    : m_abort(&noKill)
{
}

CprogressObject::CprogressObject(std::atomic<bool>& abort)
    : m_abort(&abort)
{
}

CprogressObject::~CprogressObject() = default;

void CprogressObject::reset()
{
    std::lock_guard<CsemThread> lock(m_sem);
    m_count = 0;
    m_scale = 0.0f;
}

void CprogressObject::initialize(unsigned int total)
{
    std::lock_guard<CsemThread> lock(m_sem);
    m_count = 0;
    // This is one percent of the total: 250 steps give 2.5, so 10 counted steps report 4; a total
    // of 0 makes getProgress report 0.
    m_scale = static_cast<float>(total * 0.01);
}

void CprogressObject::increase()
{
    {
        std::lock_guard<CsemThread> lock(m_sem);
        ++m_count;
    }
    if (m_handler)
        m_handler->changeProgress();
}

float CprogressObject::getProgress() const
{
    std::lock_guard<const CsemThread> lock(m_sem);
    return m_scale == 0.0f ? 0.0f : static_cast<float>(m_count) / m_scale;
}

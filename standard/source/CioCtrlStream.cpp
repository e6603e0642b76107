/*
 * Keeps a pointer to an abort flag, by default a shared flag initialised false; init zeroes the
 * progress counters.
 */
#include "CioCtrlStream.h"

std::atomic<bool> CioCtrlStream::noKill { false };

CioCtrlStream::CioCtrlStream()
    : m_abort(&noKill)
{
}

CioCtrlStream::CioCtrlStream(std::atomic<bool>& abort)
    : m_abort(&abort)
{
}

void CioCtrlStream::init()
{
    m_perc = 0.0f;
    m_max = 0;
    m_act = 0;
}

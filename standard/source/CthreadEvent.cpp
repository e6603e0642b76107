/*
 * Wraps one platform event, created with the flag false, unlike a thread slot's. wait blocks up to
 * ms and reports whether the event was signalled, while signal and reset change its state. Each
 * failing call throws CthrowIPC with the system's text; the destructor only logs a warning when
 * closing fails, since an exception leaving a destructor would end the program.
 */
#include "CthreadEvent.h"

#include "Clog.h"
#include "CthrowIPC.h"
#include "platform/Psystem.h"
#include "platform/Pthread.h"

CthreadEvent::CthreadEvent()
{
    int error = 0;
    m_event = platform::eventCreate(false, error);
    if (!m_event)
        CORE_THROW(CthrowIPC(CthrowIPC::ERR_NOTCREAT, platform::errorText(error)));
}

CthreadEvent::~CthreadEvent()
{
    if (platform::eventClose(m_event) != 0) {
        try {
            Clog(ClogDefs::LT_WARNING, 300) << "Error closing handle!";
        } catch (...) {
        }
    }
}

bool CthreadEvent::wait(unsigned long ms)
{
    bool signalled = false;
    if (const int error = platform::eventWait(m_event, ms, signalled))
        CORE_THROW(CthrowIPC(CthrowIPC::ERR_ACCESS, platform::errorText(error)));
    return signalled;
}

void CthreadEvent::signal()
{
    if (const int error = platform::eventSignal(m_event))
        CORE_THROW(CthrowIPC(CthrowIPC::ERR_ACCESS, platform::errorText(error)));
}

void CthreadEvent::reset()
{
    if (const int error = platform::eventReset(m_event))
        CORE_THROW(CthrowIPC(CthrowIPC::ERR_ACCESS, platform::errorText(error)));
}

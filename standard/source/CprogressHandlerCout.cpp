#include "CprogressHandlerCout.h"

#include <cstdio>

CprogressHandlerCout::CprogressHandlerCout(CprogressObject& progress)
    : m_progress(progress)
{
}

CprogressHandlerCout::CprogressHandlerCout(const CprogressHandlerCout& other) = default;

CprogressHandlerCout::~CprogressHandlerCout() = default;

void CprogressHandlerCout::changeProgress()
{
    std::printf("%s %3.0f%%\r", m_progress.getString().c_str(),
        static_cast<double>(m_progress.getProgress()));
    // The line has no line end, so it is pushed out at once.
    std::fflush(stdout);
}

/*
 * A progress object that installs its own console handler and detaches it again before
 * destruction.
 */
#include "CprogressObjectCout.h"

CprogressObjectCout::CprogressObjectCout()
    : m_cout(*this)
{
    setHandler(&m_cout);
}

CprogressObjectCout::~CprogressObjectCout()
{
    setHandler(nullptr);
}

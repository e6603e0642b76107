#include "CthrowBase.h"

#include "CdebugHelpT.h"

std::string CthrowBase::callStackText(const core::TcallStack& stack)
{
    return debugHelp().callStackText(stack, "  ");
}

CthrowBase::Clog::Clog(const CthrowBase& ex)
    : ::Clog(LT_ERROR, 400)
    , m_info(ex.getErrorInfo())
{
}

CthrowBase::Clog::~Clog()
{
    // The base destructor would only see the base's text views.
    deliver();
}

bool CthrowBase::Clog::hasFrames() const
{
    return m_info.callStack && !m_info.callStack->frames.empty();
}

const std::string& CthrowBase::Clog::text() const
{
    std::string& cache = cached(CM_TEXT);
    if (cache.empty())
        cache = extTextNoLocation(m_info) + locationText(m_info);
    return cache;
}

const std::string& CthrowBase::Clog::textErr() const
{
    std::string& cache = cached(CM_ERRTEXT);
    if (cache.empty()) {
        cache = extTextNoLocation(m_info);
        if (!hasFrames())
            cache += locationText(m_info);
    }
    return cache;
}

const std::string& CthrowBase::Clog::textExt() const
{
    std::string& cache = cached(CM_EXTTEXT);
    if (cache.empty() && hasFrames())
        cache = callStackText(*m_info.callStack);
    return cache;
}

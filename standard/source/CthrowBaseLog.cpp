/*
 * Formats an exception for the log. The nested Clog copies the error info once when built, and its
 * three text views (full text, error text and call-stack listing) are built on first use and
 * cached. callStackText lists one frame per line under translated titles.
 */
#include "CthrowBase.h"

namespace {

// The listing's two titles. They are messages of the call-stack help and are translated
// through the message translation map under its keys.
const CbaseTransl::TtabTransl s_stackTexts[]
    = { { 21, "core::CdebugHelpBase::MSG_CALLSTACK", "Aufrufliste:" },
          { 22, "core::CdebugHelpBase::MSG_INCOMPLETE", "möglichwerweise unvollständig" },
          { 0, nullptr, nullptr } };

std::string stackText(int id)
{
    // Called only with 21 and 22, both in the table, so rec is never null here.
    const CbaseTransl::TtabTransl* rec = CbaseTransl::find(s_stackTexts, id);
    std::string text = Ctranslator::translate(rec->key);
    return text.empty() ? std::string(rec->text) : text;
}

} // namespace

std::string CthrowBase::callStackText(const core::TcallStack& stack)
{
    // Layout: the title line indented by two spaces, then the incomplete note if set, then each
    // frame indented by four.
    std::string out = "  " + stackText(21) + "\n";
    if (stack.incomplete)
        out += "    " + stackText(22) + "\n";
    for (const std::uintptr_t frame : stack.frames)
        out += "    " + frameText(frame) + "\n";
    return out;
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
    // An empty cache counts as not built yet, so an empty result is built again on each call.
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
        // When frames exist the location is left out here, because textExt lists the whole stack.
        if (!hasFrames())
            cache += locationText(m_info);
    }
    return cache;
}

const std::string& CthrowBase::Clog::textExt() const
{
    std::string& cache = cached(CM_EXTTEXT);
    // Without frames the listing stays empty.
    if (cache.empty() && hasFrames())
        cache = callStackText(*m_info.callStack);
    return cache;
}

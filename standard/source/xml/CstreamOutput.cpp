#include "CstreamOutput.h"

CstreamOutput::CstreamOutput(std::ostream& out)
    : m_out(out)
    , m_good(out.good())
{
}

void CstreamOutput::writeChars(
    const XMLByte* const toWrite, const XMLSize_t count, xercesc::XMLFormatter* const)
{
    // The serializer cannot be told of a failure from here: it is recorded and the writer
    // reports it when the serializer returns.
    if (!m_good)
        return;
    m_out.write(reinterpret_cast<const char*>(toWrite), static_cast<std::streamsize>(count));
    m_out.flush();
    m_good = m_out.good();
}

void CstreamOutput::flush()
{
    m_out.flush();
    m_good = m_good && m_out.good();
}

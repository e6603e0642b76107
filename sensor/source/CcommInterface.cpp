/*
 * Base of the communication lines: the timeouts and the buffer's parameter text are property
 * tokens. setCnfParams pushes the text to the shared buffer, and updateBufferParams reads it back.
 */
#include "CcommInterface.h"

#include "CcommBuffer.h"

std::string CcommInterfaceDefs::typeName(int type)
{
    static const char* const names[] = { "tpInvalid", "tpSerial", "tpTCP", "tpUDP" };
    // Codes outside 0 to 3 give an empty name.
    return type >= 0 && type <= 3 ? names[type] : "";
}

CcommInterface::CcommInterface(CcommBuffer& buffer)
    : Cproperty(nullptr)
    , m_buffer(&buffer)
{
    appendToken("comBuffer", m_bufferText);
    appendToken("STO", m_timeouts.STO, 0, 0);
    appendToken("RTO", m_timeouts.RTO, 0, 0);
    appendToken("WSTO", m_timeouts.WSTO, 0, 0);
    appendToken("WRTO", m_timeouts.WRTO, 0, 0);
    appendToken("WETO", m_timeouts.WETO, 0, 0);
}

CcommInterface::~CcommInterface() = default;

bool CcommInterface::setCnfParams()
{
    // The buffer ignores text without "cbS", so a blank token leaves its capacity unchanged.
    m_buffer->setParams(m_bufferText);
    return true;
}

void CcommInterface::setTimeouts(const Ttimeouts& timeouts)
{
    m_timeouts = timeouts;
    applyTimeouts();
}

CcommInterface::Ttimeouts& CcommInterface::getTimeouts()
{
    return m_timeouts;
}

void CcommInterface::setTimeout(std::int32_t Ttimeouts::*field, std::int32_t value)
{
    // Every setter writes one field through the member pointer and then calls applyTimeouts, which
    // does nothing here.
    m_timeouts.*field = value;
    applyTimeouts();
}

void CcommInterface::setWSTO(std::int32_t value)
{
    setTimeout(&Ttimeouts::WSTO, value);
}
void CcommInterface::setSTO(std::int32_t value)
{
    setTimeout(&Ttimeouts::STO, value);
}
void CcommInterface::setWRTO(std::int32_t value)
{
    setTimeout(&Ttimeouts::WRTO, value);
}
void CcommInterface::setRTO(std::int32_t value)
{
    setTimeout(&Ttimeouts::RTO, value);
}
void CcommInterface::setWETO(std::int32_t value)
{
    setTimeout(&Ttimeouts::WETO, value);
}

bool CcommInterface::updateBufferParams()
{
    // Keeps the token in step with the capacity actually in use.
    m_bufferText = m_buffer->getParams();
    return true;
}

void CcommInterface::applyTimeouts()
{
}

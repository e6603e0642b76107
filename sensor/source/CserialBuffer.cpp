/*
 * Decides when the bytes held in the ring form a complete message, using one of seven framing
 * modes: all bytes held, a fixed length, a head byte then a length, up to one of one or two foot
 * bytes, or a head byte then such a foot. isComplete stores the message size in m_msgSize and sets
 * m_complete. The head search runs only while m_msgSize is 0, which is how resetMessage leaves it.
 * getParams and setParams carry these settings as text tokens after the base class parameters.
 */
#include "CserialBuffer.h"

#include <cstdio>

namespace {

// Indexed by the enEvent value, so the order must stay that of the enumeration.
const char* const kModeNames[] = { "evNoEvent", "evToLength", "evHeadToLength", "evToFoot",
    "evToFoot2", "evHeadToFoot", "evHeadToFoot2" };

std::string hexByte(unsigned char b)
{
    char text[3];
    std::snprintf(text, sizeof text, "%02X", b);
    return text;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/// The hexadecimal number at `pos`, modulo 2^32 (only its low bits are used); 0 without digits.
std::uint32_t parseHex(const std::string& text, std::size_t pos)
{
    std::uint32_t v = 0;
    for (int d; pos < text.size() && (d = hexDigit(text[pos])) >= 0; ++pos)
        v = (v << 4) | static_cast<std::uint32_t>(d);
    return v;
}

/// The decimal number at `pos`, modulo 2^32; 0 without digits.
std::uint32_t parseDecimal32(const std::string& text, std::size_t pos)
{
    std::uint32_t v = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        v = v * 10 + static_cast<std::uint32_t>(text[pos] - '0');
    return v;
}

} // namespace

std::string CserialBuffer::getParams() const
{
    std::string text = CcommBuffer::getParams();
    if (!text.empty())
        text += ' ';
    const int mode = static_cast<int>(m_mode);
    text += mode >= 0 && mode <= 6 ? kModeNames[mode] : "";
    // Only the settings the mode uses are written; mode 5 with head 0x02 and foot 0x03 adds
    // "evHeadToFoot cbH02 cbF03".
    if (mode == 2 || mode == 5 || mode == 6)
        text += " cbH" + hexByte(m_head);
    if (mode >= 3 && mode <= 6)
        text += " cbF" + hexByte(m_foot);
    if (mode == 4 || mode == 6)
        text += " cb2F" + hexByte(m_foot2);
    if (mode == 1 || mode == 2)
        text += " cbL" + std::to_string(m_length);
    return text;
}

void CserialBuffer::setParams(const std::string& text)
{
    CcommBuffer::setParams(text);
    // Names are matched as substrings in rising order, so "evToFoot2" first matches mode 3 and
    // then settles on 4; if no name is present, the mode stays unchanged.
    for (int mode = 0; mode <= 6; ++mode) {
        if (text.find(kModeNames[mode]) != std::string::npos)
            m_mode = static_cast<enEvent>(mode);
    }
    std::size_t at;
    if ((at = text.find("cbH")) != std::string::npos)
        m_head = static_cast<unsigned char>(parseHex(text, at + 3) & 0xFF);
    if ((at = text.find("cbF")) != std::string::npos)
        m_foot = static_cast<unsigned char>(parseHex(text, at + 3) & 0xFF);
    if ((at = text.find("cb2F")) != std::string::npos)
        m_foot2 = static_cast<unsigned char>(parseHex(text, at + 4) & 0xFF);
    if ((at = text.find("cbL")) != std::string::npos)
        m_length = parseDecimal32(text, at + 3);
}

void CserialBuffer::resetMessage()
{
    m_msgSize = 0;
    m_complete = false;
}

bool CserialBuffer::headSearch()
{
    const std::size_t held = m_ring.count();
    // If no byte matches, every held byte is discarded; a match drops only the bytes before the
    // head, which leaves the head at index 0.
    for (std::size_t i = 0; i < held; ++i) {
        if (m_ring.at(i) == m_head) {
            m_ring.skip(static_cast<int>(i));
            m_msgSize = HEAD_FOUND;
            return true;
        }
    }
    m_ring.skip(static_cast<int>(held));
    return false;
}

bool CserialBuffer::footSearch(bool second)
{
    const std::size_t held = m_ring.count();
    // The size counts up to and including the foot, so a foot at index 4 gives 5; no bytes are
    // removed here.
    for (std::size_t i = 0; i < held; ++i) {
        const unsigned char b = m_ring.at(i);
        if (b == m_foot || (second && b == m_foot2)) {
            m_msgSize = static_cast<std::uint32_t>(i + 1);
            m_complete = true;
            return true;
        }
    }
    return false;
}

bool CserialBuffer::toLength()
{
    // With m_length 0 the message is complete at once, with size 0.
    if (m_ring.count() < m_length)
        return false;
    m_msgSize = m_length;
    m_complete = true;
    return true;
}

bool CserialBuffer::isComplete()
{
    switch (m_mode) {
    case evNoEvent:
        if (m_ring.count() == 0)
            return false;
        m_msgSize = static_cast<std::uint32_t>(m_ring.count());
        m_complete = true;
        return true;
    case evToLength:
        return toLength();
    case evHeadToLength:
        if (m_msgSize == 0 && !headSearch())
            return false;
        return toLength();
    case evToFoot:
        return footSearch(false);
    case evToFoot2:
        return footSearch(true);
    case evHeadToFoot:
        if (m_msgSize == 0 && !headSearch())
            return false;
        return footSearch(false);
    case evHeadToFoot2:
        if (m_msgSize == 0 && !headSearch())
            return false;
        return footSearch(true);
    }
    return false;
}

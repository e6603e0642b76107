/*
 * Receive buffer over a ring of bytes: the serial reader appends to the ring, and a message counts
 * as complete here once the ring holds any byte. Its capacity travels as the text "cbS" plus a
 * decimal, which getParams writes and setParams reads.
 */
#include "CcommBuffer.h"

#include "CthrowRingBuffer.h"
#include "stdEmpty.h"

#include <climits>
#include <cstring>

namespace {

/// The unsigned decimal number at `pos` of `text`; saturates at ULLONG_MAX, 0 without digits.
unsigned long long parseDecimal(const std::string& text, std::size_t pos)
{
    unsigned long long v = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        const unsigned d = static_cast<unsigned>(text[pos] - '0');
        // Checks that v * 10 + d stays within ULLONG_MAX before computing it.
        if (v > (ULLONG_MAX - d) / 10)
            return ULLONG_MAX;
        v = v * 10 + d;
    }
    return v;
}

} // namespace

CcommBuffer::CcommBuffer()
    : m_ring(0x2800)
{
}

CcommBuffer::~CcommBuffer() = default;

std::string CcommBuffer::getParams() const
{
    return "cbS" + std::to_string(m_ring.capacity());
}

void CcommBuffer::setParams(const std::string& text)
{
    const std::size_t at = text.find("cbS");
    if (at == std::string::npos)
        return;
    // Reads the digits right after the marker: "cbS4096" gives 4096, and no digits give 0.
    const unsigned long long capacity = parseDecimal(text, at + 3);
    // A saturated or larger value is refused before the cast to int.
    if (capacity > static_cast<unsigned long long>(INT_MAX))
        CORE_THROW(CthrowRingBuffer(CthrowBase::ERR_RANGE, std::c_empty));
    m_ring.resize(static_cast<int>(capacity));
    // The held bytes and the completion state are dropped along with the resize.
    clear();
}

void CcommBuffer::clear()
{
    m_ring.clear();
    resetMessage();
}

std::uint32_t CcommBuffer::msgSize()
{
    if (!testComplete())
        return 0;
    return static_cast<std::uint32_t>(messageLength());
}

CcommBuffer::Tposition CcommBuffer::begin()
{
    return Tposition(0, &m_ring);
}

CcommBuffer::Tposition CcommBuffer::end()
{
    if (!testComplete())
        return begin();
    return Tposition(messageLength(), &m_ring);
}

CbaseVecN<unsigned char>& CcommBuffer::getMessage(CbaseVecN<unsigned char>& out)
{
    if (!testComplete()) {
        out.clear();
        return out;
    }
    // Copies exactly one message out of the ring, then clears the completion state so that the
    // next call tests again.
    out.resize(messageLength());
    m_ring.read(out.data(), out.size());
    resetMessage();
    return out;
}

void CcommBuffer::skipMessage()
{
    if (!testComplete())
        return;
    m_ring.skip(static_cast<int>(messageLength()));
    resetMessage();
}

void CcommBuffer::resetMessage()
{
    m_complete = false;
}

bool CcommBuffer::isComplete()
{
    if (m_ring.count() == 0)
        return false;
    m_complete = true;
    return true;
}

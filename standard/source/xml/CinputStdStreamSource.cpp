/*
 * Feeds a standard stream buffer to the XML parser: each `makeStream` hands out a new byte stream
 * over the same buffer, which reads with `sgetn` and counts the bytes it delivered for `curPos`.
 */
#include "CinputStdStreamSource.h"

#include <limits>

CinputStdStreamSource::Cstream::Cstream(std::streambuf* buffer)
    : m_buffer(buffer)
{
}

XMLSize_t CinputStdStreamSource::Cstream::readBytes(
    XMLByte* const toFill, const XMLSize_t maxToRead)
{
    if (!m_buffer)
        return 0;
    // Clamped so that the cast to the signed stream size cannot overflow.
    const auto wanted = static_cast<std::streamsize>(
        std::min<XMLSize_t>(maxToRead, std::numeric_limits<std::streamsize>::max()));
    const std::streamsize got = m_buffer->sgetn(reinterpret_cast<char*>(toFill), wanted);
    // Zero or negative means the end of input.
    if (got <= 0)
        return 0;
    m_position += static_cast<XMLFilePos>(got);
    return static_cast<XMLSize_t>(got);
}

CinputStdStreamSource::CinputStdStreamSource(std::streambuf* buffer)
    : m_buffer(buffer)
{
}

xercesc::BinInputStream* CinputStdStreamSource::makeStream() const
{
    // The parser owns and deletes the stream.
    return new Cstream(m_buffer);
}

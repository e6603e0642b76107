#pragma once

#include <streambuf>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/BinInputStream.hpp>

/// Lets the XML parser read from the buffer of a standard stream; the parser detects the
/// document's encoding from the bytes.
class CinputStdStreamSource : public xercesc::InputSource
{
public:
    /// The parser's byte stream: hands out whatever one read of the buffer delivers.
    class Cstream : public xercesc::BinInputStream
    {
    public:
        explicit Cstream(std::streambuf* buffer);

        XMLFilePos curPos() const override { return m_position; }
        XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override;
        const XMLCh* getContentType() const override { return nullptr; }

    private:
        std::streambuf* m_buffer;
        XMLFilePos m_position = 0;
    };

    /// `buffer` must outlive the parse; null reads as an empty stream.
    explicit CinputStdStreamSource(std::streambuf* buffer);

    xercesc::BinInputStream* makeStream() const override;

private:
    std::streambuf* m_buffer;
};

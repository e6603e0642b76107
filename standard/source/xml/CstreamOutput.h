#pragma once

#include <ostream>
#include <xercesc/framework/XMLFormatter.hpp>

/// Lets the XML serializer write to a standard stream, flushing after every chunk.
class CstreamOutput : public xercesc::XMLFormatTarget
{
public:
    /// `out` must outlive the object.
    explicit CstreamOutput(std::ostream& out);

    void writeChars(const XMLByte* const toWrite, const XMLSize_t count,
        xercesc::XMLFormatter* const formatter) override;
    void flush() override;

    /// False once the stream failed; what the serializer wrote after that is lost.
    bool good() const { return m_good; }

private:
    std::ostream& m_out;
    bool m_good;
};

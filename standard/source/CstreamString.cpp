/*
 * A Cstream whose string forms differ: a text string goes out as one line and comes back as a
 * whole line, and a binary string uses the length-prefixed form. Every other operation is passed
 * on to Cstream and returns this object as CstreamString, so a chain of calls keeps reaching these
 * string overloads. Construction takes an output stream, an input stream, or a copy of an existing
 * Cstream's state.
 */
#include "CstreamString.h"

#include <istream>
#include <ostream>

CstreamString::CstreamString(std::ostream& out)
    : Cstream(out)
{
}

CstreamString::CstreamString(std::istream& in)
    : Cstream(in)
{
}

CstreamString::CstreamString(const Cstream& other)
    : Cstream(other)
{
}

CstreamString::CstreamString(const CstreamString& other) = default;
CstreamString& CstreamString::operator=(const CstreamString& other) = default;
CstreamString::~CstreamString() = default;

CstreamString& CstreamString::operator<<(const std::string& v)
{
    // Pending precision and notation are applied, but no field width is set. The text ends at the
    // first embedded NUL, and a newline closes the line.
    wFrmt();
    if (std::ostream* os = OS())
        *os << v.c_str() << '\n';
    return *this;
}

CstreamString& CstreamString::operator>>(std::string& v)
{
    std::istream* is = IS();
    // Nothing is read, and v is left as it was, unless the stream is good.
    if (!is || !good())
        return *this;
    *is >> std::ws;
    std::getline(*is, v);
    // Lines written elsewhere may end in CR LF.
    if (!v.empty() && v.back() == '\r')
        v.pop_back();
    return *this;
}

CstreamString& CstreamString::write(const std::string& v)
{
    // The string goes out behind its 32-bit length instead of with a NUL, so it must be read back
    // with this class's read.
    writeCounted(v);
    return *this;
}

CstreamString& CstreamString::read(std::string& v)
{
    // Reads only from a good stream; otherwise v is left as it was.
    if (good())
        readCounted(v);
    return *this;
}

// Every other operation is Cstream's, returning this stream.
#define FORWARD(call, ...)                                                                         \
    CstreamString& CstreamString::__VA_ARGS__                                                      \
    {                                                                                              \
        Cstream::call;                                                                             \
        return *this;                                                                              \
    }

// Each line names the base call first and the full signature second; the body runs Cstream's
// version and returns *this.
FORWARD(operator<<(manip), operator<<(std::ostream& (*manip)(std::ostream&)))
FORWARD(operator<<(manip), operator<<(std::ios& (*manip)(std::ios&)))
FORWARD(operator<<(manip), operator<<(std::ios_base& (*manip)(std::ios_base&)))
FORWARD(operator<<(manip), operator<<(decltype(std::setw(0)) manip))
FORWARD(operator<<(manip), operator<<(decltype(std::setprecision(0)) manip))
FORWARD(operator<<(manip), operator<<(decltype(std::setfill('0')) manip))
FORWARD(operator<<(manip), operator<<(decltype(std::setbase(0)) manip))
FORWARD(operator<<(manip), operator<<(decltype(std::setiosflags(std::ios_base::fmtflags())) manip))
FORWARD(operator<<(manip),
        operator<<(decltype(std::resetiosflags(std::ios_base::fmtflags())) manip))
FORWARD(operator<<(manip), operator<<(Cstream& (*manip)(Cstream&)))
FORWARD(operator<<(v), operator<<(bool v))
FORWARD(operator<<(v), operator<<(char v))
FORWARD(operator<<(v), operator<<(signed char v))
FORWARD(operator<<(v), operator<<(unsigned char v))
FORWARD(operator<<(v), operator<<(const char* v))
FORWARD(operator<<(v), operator<<(const signed char* v))
FORWARD(operator<<(v), operator<<(const unsigned char* v))
FORWARD(operator<<(v), operator<<(short v))
FORWARD(operator<<(v), operator<<(unsigned short v))
FORWARD(operator<<(v), operator<<(int v))
FORWARD(operator<<(v), operator<<(unsigned int v))
FORWARD(operator<<(v), operator<<(long v))
FORWARD(operator<<(v), operator<<(unsigned long v))
FORWARD(operator<<(v), operator<<(float v))
FORWARD(operator<<(v), operator<<(double v))
FORWARD(operator<<(v), operator<<(long double v))
FORWARD(operator>>(v), operator>>(bool& v))
FORWARD(operator>>(v), operator>>(char& v))
FORWARD(operator>>(v), operator>>(signed char& v))
FORWARD(operator>>(v), operator>>(unsigned char& v))
FORWARD(operator>>(v), operator>>(short& v))
FORWARD(operator>>(v), operator>>(unsigned short& v))
FORWARD(operator>>(v), operator>>(int& v))
FORWARD(operator>>(v), operator>>(unsigned int& v))
FORWARD(operator>>(v), operator>>(long& v))
FORWARD(operator>>(v), operator>>(unsigned long& v))
FORWARD(operator>>(v), operator>>(float& v))
FORWARD(operator>>(v), operator>>(double& v))
FORWARD(operator>>(v), operator>>(long double& v))
FORWARD(write(v), write(char v))
FORWARD(write(v), write(signed char v))
FORWARD(write(v), write(unsigned char v))
FORWARD(write(v), write(short v))
FORWARD(write(v), write(unsigned short v))
FORWARD(write(v), write(int v))
FORWARD(write(v), write(unsigned int v))
FORWARD(write(v), write(long v))
FORWARD(write(v), write(unsigned long v))
FORWARD(write(v), write(float v))
FORWARD(write(v), write(double v))
FORWARD(write(v), write(long double v))
FORWARD(read(v), read(char& v))
FORWARD(read(v), read(signed char& v))
FORWARD(read(v), read(unsigned char& v))
FORWARD(read(v), read(short& v))
FORWARD(read(v), read(unsigned short& v))
FORWARD(read(v), read(int& v))
FORWARD(read(v), read(unsigned int& v))
FORWARD(read(v), read(long& v))
FORWARD(read(v), read(unsigned long& v))
FORWARD(read(v), read(float& v))
FORWARD(read(v), read(double& v))
FORWARD(read(v), read(long double& v))

#undef FORWARD

CstreamString& CstreamString::write(const unsigned char* block, int n)
{
    // Written out by hand because the two parameters do not fit the single argument that the
    // forwarding lines pass on.
    Cstream::write(block, n);
    return *this;
}

CstreamString& CstreamString::read(unsigned char* block, int n)
{
    Cstream::read(block, n);
    return *this;
}

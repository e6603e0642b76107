#pragma once

#include "Cstream.h"
#include "tarkel_0015_export.h"

#include <string>
#include <utility>

/// A `Cstream` whose strings differ: in text a string is a whole line, in binary it carries a
/// 4-byte length. Every other operation is that of `Cstream`, returning `CstreamString&`.
class TARKEL_EXPORT CstreamString : public Cstream
{
public:
    explicit CstreamString(std::ostream& out);
    explicit CstreamString(std::istream& in);
    /// The same stream and settings as `other`.
    explicit CstreamString(const Cstream& other);
    CstreamString(const CstreamString& other);
    CstreamString& operator=(const CstreamString& other);
    ~CstreamString() override;

    /// The characters up to the first NUL and a line end; no width.
    CstreamString& operator<<(const std::string& v);
    /// When the stream is good: skips leading white space and reads the rest of the line; the
    /// line end (LF, or CR LF) is consumed and not stored.
    CstreamString& operator>>(std::string& v);
    /// A 4-byte unsigned length (byte-order rule), then the characters without a NUL. A string
    /// longer than the length field can count fails the stream and writes nothing.
    CstreamString& write(const std::string& v);
    /// When the stream is good: a 4-byte length and that many characters. A length beyond what
    /// the stream still holds fails the stream before anything is allocated; on any failure the
    /// string is empty.
    CstreamString& read(std::string& v);

    // The operations of Cstream.
    CstreamString& operator<<(std::ostream& (*manip)(std::ostream&))
    {
        Cstream::operator<<(manip);
        return *this;
    }
    CstreamString& operator<<(std::ios& (*manip)(std::ios&))
    {
        Cstream::operator<<(manip);
        return *this;
    }
    CstreamString& operator<<(std::ios_base& (*manip)(std::ios_base&))
    {
        Cstream::operator<<(manip);
        return *this;
    }
    CstreamString& operator<<(decltype(std::setw(0)) manip)
    {
        Cstream::operator<<(manip);
        return *this;
    }
    CstreamString& operator<<(decltype(std::setprecision(0)) manip)
    {
        Cstream::operator<<(manip);
        return *this;
    }
    CstreamString& operator<<(decltype(std::setfill('0')) manip)
    {
        Cstream::operator<<(manip);
        return *this;
    }
    CstreamString& operator<<(decltype(std::setbase(0)) manip)
    {
        Cstream::operator<<(manip);
        return *this;
    }
    CstreamString& operator<<(decltype(std::setiosflags(std::ios_base::fmtflags())) manip)
    {
        Cstream::operator<<(manip);
        return *this;
    }
    CstreamString& operator<<(decltype(std::resetiosflags(std::ios_base::fmtflags())) manip)
    {
        Cstream::operator<<(manip);
        return *this;
    }
    CstreamString& operator<<(Cstream& (*manip)(Cstream&))
    {
        Cstream::operator<<(manip);
        return *this;
    }
    CstreamString& operator<<(bool v)
    {
        Cstream::operator<<(v);
        return *this;
    }
    CstreamString& operator<<(char v)
    {
        Cstream::operator<<(v);
        return *this;
    }
    CstreamString& operator<<(signed char v)
    {
        Cstream::operator<<(v);
        return *this;
    }
    CstreamString& operator<<(unsigned char v)
    {
        Cstream::operator<<(v);
        return *this;
    }
    CstreamString& operator<<(const char* v)
    {
        Cstream::operator<<(v);
        return *this;
    }
    CstreamString& operator<<(const signed char* v)
    {
        Cstream::operator<<(v);
        return *this;
    }
    CstreamString& operator<<(const unsigned char* v)
    {
        Cstream::operator<<(v);
        return *this;
    }
    CstreamString& operator<<(short v)
    {
        Cstream::operator<<(v);
        return *this;
    }
    CstreamString& operator<<(unsigned short v)
    {
        Cstream::operator<<(v);
        return *this;
    }
    CstreamString& operator<<(int v)
    {
        Cstream::operator<<(v);
        return *this;
    }
    CstreamString& operator<<(unsigned int v)
    {
        Cstream::operator<<(v);
        return *this;
    }
    CstreamString& operator<<(long v)
    {
        Cstream::operator<<(v);
        return *this;
    }
    CstreamString& operator<<(unsigned long v)
    {
        Cstream::operator<<(v);
        return *this;
    }
    CstreamString& operator<<(float v)
    {
        Cstream::operator<<(v);
        return *this;
    }
    CstreamString& operator<<(double v)
    {
        Cstream::operator<<(v);
        return *this;
    }
    CstreamString& operator<<(long double v)
    {
        Cstream::operator<<(v);
        return *this;
    }
    CstreamString& operator>>(bool& v)
    {
        Cstream::operator>>(v);
        return *this;
    }
    CstreamString& operator>>(char& v)
    {
        Cstream::operator>>(v);
        return *this;
    }
    CstreamString& operator>>(signed char& v)
    {
        Cstream::operator>>(v);
        return *this;
    }
    CstreamString& operator>>(unsigned char& v)
    {
        Cstream::operator>>(v);
        return *this;
    }
    CstreamString& operator>>(short& v)
    {
        Cstream::operator>>(v);
        return *this;
    }
    CstreamString& operator>>(unsigned short& v)
    {
        Cstream::operator>>(v);
        return *this;
    }
    CstreamString& operator>>(int& v)
    {
        Cstream::operator>>(v);
        return *this;
    }
    CstreamString& operator>>(unsigned int& v)
    {
        Cstream::operator>>(v);
        return *this;
    }
    CstreamString& operator>>(long& v)
    {
        Cstream::operator>>(v);
        return *this;
    }
    CstreamString& operator>>(unsigned long& v)
    {
        Cstream::operator>>(v);
        return *this;
    }
    CstreamString& operator>>(float& v)
    {
        Cstream::operator>>(v);
        return *this;
    }
    CstreamString& operator>>(double& v)
    {
        Cstream::operator>>(v);
        return *this;
    }
    CstreamString& operator>>(long double& v)
    {
        Cstream::operator>>(v);
        return *this;
    }
    template <class B>
    auto operator>>(B&& buffer)
        -> decltype(std::declval<Cstream&>() >> buffer, std::declval<CstreamString&>())
    {
        Cstream::operator>>(buffer);
        return *this;
    }
    CstreamString& write(char v)
    {
        Cstream::write(v);
        return *this;
    }
    CstreamString& write(signed char v)
    {
        Cstream::write(v);
        return *this;
    }
    CstreamString& write(unsigned char v)
    {
        Cstream::write(v);
        return *this;
    }
    CstreamString& write(short v)
    {
        Cstream::write(v);
        return *this;
    }
    CstreamString& write(unsigned short v)
    {
        Cstream::write(v);
        return *this;
    }
    CstreamString& write(int v)
    {
        Cstream::write(v);
        return *this;
    }
    CstreamString& write(unsigned int v)
    {
        Cstream::write(v);
        return *this;
    }
    CstreamString& write(long v)
    {
        Cstream::write(v);
        return *this;
    }
    CstreamString& write(unsigned long v)
    {
        Cstream::write(v);
        return *this;
    }
    CstreamString& write(float v)
    {
        Cstream::write(v);
        return *this;
    }
    CstreamString& write(double v)
    {
        Cstream::write(v);
        return *this;
    }
    CstreamString& write(long double v)
    {
        Cstream::write(v);
        return *this;
    }
    CstreamString& write(const unsigned char* block, int n)
    {
        Cstream::write(block, n);
        return *this;
    }
    CstreamString& read(char& v)
    {
        Cstream::read(v);
        return *this;
    }
    CstreamString& read(signed char& v)
    {
        Cstream::read(v);
        return *this;
    }
    CstreamString& read(unsigned char& v)
    {
        Cstream::read(v);
        return *this;
    }
    CstreamString& read(short& v)
    {
        Cstream::read(v);
        return *this;
    }
    CstreamString& read(unsigned short& v)
    {
        Cstream::read(v);
        return *this;
    }
    CstreamString& read(int& v)
    {
        Cstream::read(v);
        return *this;
    }
    CstreamString& read(unsigned int& v)
    {
        Cstream::read(v);
        return *this;
    }
    CstreamString& read(long& v)
    {
        Cstream::read(v);
        return *this;
    }
    CstreamString& read(unsigned long& v)
    {
        Cstream::read(v);
        return *this;
    }
    CstreamString& read(float& v)
    {
        Cstream::read(v);
        return *this;
    }
    CstreamString& read(double& v)
    {
        Cstream::read(v);
        return *this;
    }
    CstreamString& read(long double& v)
    {
        Cstream::read(v);
        return *this;
    }
    CstreamString& read(unsigned char* block, int n)
    {
        Cstream::read(block, n);
        return *this;
    }
};

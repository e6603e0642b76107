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

    // The operations of Cstream, returning this stream.
    CstreamString& operator<<(std::ostream& (*manip)(std::ostream&));
    CstreamString& operator<<(std::ios& (*manip)(std::ios&));
    CstreamString& operator<<(std::ios_base& (*manip)(std::ios_base&));
    CstreamString& operator<<(decltype(std::setw(0)) manip);
    CstreamString& operator<<(decltype(std::setprecision(0)) manip);
    CstreamString& operator<<(decltype(std::setfill('0')) manip);
    CstreamString& operator<<(decltype(std::setbase(0)) manip);
    CstreamString& operator<<(decltype(std::setiosflags(std::ios_base::fmtflags())) manip);
    CstreamString& operator<<(decltype(std::resetiosflags(std::ios_base::fmtflags())) manip);
    CstreamString& operator<<(Cstream& (*manip)(Cstream&));
    CstreamString& operator<<(bool v);
    CstreamString& operator<<(char v);
    CstreamString& operator<<(signed char v);
    CstreamString& operator<<(unsigned char v);
    CstreamString& operator<<(const char* v);
    CstreamString& operator<<(const signed char* v);
    CstreamString& operator<<(const unsigned char* v);
    CstreamString& operator<<(short v);
    CstreamString& operator<<(unsigned short v);
    CstreamString& operator<<(int v);
    CstreamString& operator<<(unsigned int v);
    CstreamString& operator<<(long v);
    CstreamString& operator<<(unsigned long v);
    CstreamString& operator<<(float v);
    CstreamString& operator<<(double v);
    CstreamString& operator<<(long double v);
    CstreamString& operator>>(bool& v);
    CstreamString& operator>>(char& v);
    CstreamString& operator>>(signed char& v);
    CstreamString& operator>>(unsigned char& v);
    CstreamString& operator>>(short& v);
    CstreamString& operator>>(unsigned short& v);
    CstreamString& operator>>(int& v);
    CstreamString& operator>>(unsigned int& v);
    CstreamString& operator>>(long& v);
    CstreamString& operator>>(unsigned long& v);
    CstreamString& operator>>(float& v);
    CstreamString& operator>>(double& v);
    CstreamString& operator>>(long double& v);
    CstreamString& write(char v);
    CstreamString& write(signed char v);
    CstreamString& write(unsigned char v);
    CstreamString& write(short v);
    CstreamString& write(unsigned short v);
    CstreamString& write(int v);
    CstreamString& write(unsigned int v);
    CstreamString& write(long v);
    CstreamString& write(unsigned long v);
    CstreamString& write(float v);
    CstreamString& write(double v);
    CstreamString& write(long double v);
    CstreamString& write(const unsigned char* block, int n);
    CstreamString& read(char& v);
    CstreamString& read(signed char& v);
    CstreamString& read(unsigned char& v);
    CstreamString& read(short& v);
    CstreamString& read(unsigned short& v);
    CstreamString& read(int& v);
    CstreamString& read(unsigned int& v);
    CstreamString& read(long& v);
    CstreamString& read(unsigned long& v);
    CstreamString& read(float& v);
    CstreamString& read(double& v);
    CstreamString& read(long double& v);
    CstreamString& read(unsigned char* block, int n);
    /// A word into a character array or a width-bounded buffer, as `Cstream` reads it.
    template <class B>
    auto operator>>(B&& buffer)
        -> decltype(std::declval<Cstream&>() >> buffer, std::declval<CstreamString&>())
    {
        Cstream::operator>>(buffer);
        return *this;
    }
};

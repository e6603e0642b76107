#pragma once

#include "Cmatrix.h"
#include "Cstream.h"
#include "numvo_0015_export.h"

#include <iomanip>
#include <string>

namespace math {

/// Writes a `Cmatrix<T>` to a `Cstream` and reads it back (T = float, double; S = `Cstream`), as
/// text or in binary form. It is a `Cstream` over the caller's stream and forwards every
/// `Cstream` operation, returning itself so that chains keep the type.
///
/// Text form: the header "m  n\n" (unless `writeHeader(false)`), then each row's elements, each
/// written by the stream's text output for T (its width, precision and notation) and followed by
/// one blank, and a line feed after each row. Reading always expects the header.
///
/// Binary form: m and n as 32-bit unsigned numbers (big-endian while the stream's byte-order
/// setting is on, host order otherwise), then the m·n elements as one raw block in host byte
/// order (little-endian here), row by row.
///
/// Reading never throws. It leaves the matrix 0 x 0 and the stream failed when a size cannot be
/// parsed or is negative, when the element count or its byte count overflows, when the stream
/// cannot hold that many elements (binary: m·n·sizeof(T) bytes; text: at least two characters
/// per element but the last; a stream that cannot tell what it holds: at most 2^30 bytes of
/// elements), when an element cannot be read, and when an allocation fails. A refused size is
/// refused before anything is allocated. Writing checks nothing: the stream's state tells.
template <class T, class S = Cstream> class NUMVO_EXPORT CioStreamMatrix : public S
{
public:
    /// Output over `out`, with the header.
    explicit CioStreamMatrix(std::ostream& out);
    /// Input over `in`.
    explicit CioStreamMatrix(std::istream& in);
    /// Over the streams and with the settings of `stream`, with the header.
    explicit CioStreamMatrix(S const& stream);
    CioStreamMatrix(CioStreamMatrix const& other) = default;
    CioStreamMatrix& operator=(CioStreamMatrix const& other) = default;
    ~CioStreamMatrix() override = default;

    void writeHeader(bool on) { m_writeHeader = on; }
    bool writeHeader() const { return m_writeHeader; }

    /// The text form.
    CioStreamMatrix& operator<<(Cmatrix<T> const& M)
    {
        write_txt(M);
        return *this;
    }
    CioStreamMatrix& operator>>(Cmatrix<T>& M)
    {
        read_txt(M);
        return *this;
    }
    /// The binary form.
    CioStreamMatrix& write(Cmatrix<T> const& M)
    {
        write_bin(M);
        return *this;
    }
    CioStreamMatrix& read(Cmatrix<T>& M)
    {
        read_bin(M);
        return *this;
    }

    // The operations of the stream, returning this object.
    CioStreamMatrix& operator<<(std::ostream& (*m)(std::ostream&)) { return fwdOut(m); }
    CioStreamMatrix& operator<<(std::ios& (*m)(std::ios&)) { return fwdOut(m); }
    CioStreamMatrix& operator<<(std::ios_base& (*m)(std::ios_base&)) { return fwdOut(m); }
    CioStreamMatrix& operator<<(S& (*m)(S&)) { return fwdOut(m); }
    CioStreamMatrix& operator<<(decltype(std::setw(0)) m) { return fwdOut(m); }
    CioStreamMatrix& operator<<(decltype(std::setprecision(0)) m) { return fwdOut(m); }
    CioStreamMatrix& operator<<(decltype(std::setfill('0')) m) { return fwdOut(m); }
    CioStreamMatrix& operator<<(decltype(std::setbase(0)) m) { return fwdOut(m); }
    CioStreamMatrix& operator<<(decltype(std::setiosflags(std::ios_base::fmtflags())) m)
    {
        return fwdOut(m);
    }
    CioStreamMatrix& operator<<(decltype(std::resetiosflags(std::ios_base::fmtflags())) m)
    {
        return fwdOut(m);
    }
    CioStreamMatrix& operator<<(std::string const& v) { return fwdOut(v); }
    CioStreamMatrix& operator<<(bool v) { return fwdOut(v); }
    CioStreamMatrix& operator<<(char v) { return fwdOut(v); }
    CioStreamMatrix& operator<<(unsigned char v) { return fwdOut(v); }
    CioStreamMatrix& operator<<(signed char v) { return fwdOut(v); }
    CioStreamMatrix& operator<<(char const* v) { return fwdOut(v); }
    CioStreamMatrix& operator<<(unsigned char const* v) { return fwdOut(v); }
    CioStreamMatrix& operator<<(signed char const* v) { return fwdOut(v); }
    CioStreamMatrix& operator<<(short v) { return fwdOut(v); }
    CioStreamMatrix& operator<<(unsigned short v) { return fwdOut(v); }
    CioStreamMatrix& operator<<(int v) { return fwdOut(v); }
    CioStreamMatrix& operator<<(unsigned int v) { return fwdOut(v); }
    CioStreamMatrix& operator<<(long v) { return fwdOut(v); }
    CioStreamMatrix& operator<<(unsigned long v) { return fwdOut(v); }
    CioStreamMatrix& operator<<(float v) { return fwdOut(v); }
    CioStreamMatrix& operator<<(double v) { return fwdOut(v); }
    CioStreamMatrix& operator<<(long double v) { return fwdOut(v); }

    CioStreamMatrix& operator>>(std::string& v) { return fwdIn(v); }
    CioStreamMatrix& operator>>(bool& v) { return fwdIn(v); }
    CioStreamMatrix& operator>>(char& v) { return fwdIn(v); }
    CioStreamMatrix& operator>>(unsigned char& v) { return fwdIn(v); }
    CioStreamMatrix& operator>>(signed char& v) { return fwdIn(v); }
    CioStreamMatrix& operator>>(short& v) { return fwdIn(v); }
    CioStreamMatrix& operator>>(unsigned short& v) { return fwdIn(v); }
    CioStreamMatrix& operator>>(int& v) { return fwdIn(v); }
    CioStreamMatrix& operator>>(unsigned int& v) { return fwdIn(v); }
    CioStreamMatrix& operator>>(long& v) { return fwdIn(v); }
    CioStreamMatrix& operator>>(unsigned long& v) { return fwdIn(v); }
    CioStreamMatrix& operator>>(float& v) { return fwdIn(v); }
    CioStreamMatrix& operator>>(double& v) { return fwdIn(v); }
    CioStreamMatrix& operator>>(long double& v) { return fwdIn(v); }
    /// One word into a buffer, bounded by the stream's width (see `Cstream`).
    CioStreamMatrix& operator>>(char* v) { return fwdIn(v); }
    CioStreamMatrix& operator>>(unsigned char* v) { return fwdIn(v); }
    CioStreamMatrix& operator>>(signed char* v) { return fwdIn(v); }

    CioStreamMatrix& write(std::string const& v) { return fwdWrite(v); }
    CioStreamMatrix& write(char v) { return fwdWrite(v); }
    CioStreamMatrix& write(unsigned char v) { return fwdWrite(v); }
    CioStreamMatrix& write(signed char v) { return fwdWrite(v); }
    CioStreamMatrix& write(short v) { return fwdWrite(v); }
    CioStreamMatrix& write(unsigned short v) { return fwdWrite(v); }
    CioStreamMatrix& write(int v) { return fwdWrite(v); }
    CioStreamMatrix& write(unsigned int v) { return fwdWrite(v); }
    CioStreamMatrix& write(long v) { return fwdWrite(v); }
    CioStreamMatrix& write(unsigned long v) { return fwdWrite(v); }
    CioStreamMatrix& write(float v) { return fwdWrite(v); }
    CioStreamMatrix& write(double v) { return fwdWrite(v); }
    CioStreamMatrix& write(long double v) { return fwdWrite(v); }
    CioStreamMatrix& write(unsigned char const* block, int n)
    {
        S::write(block, n);
        return *this;
    }

    CioStreamMatrix& read(std::string& v) { return fwdRead(v); }
    CioStreamMatrix& read(char& v) { return fwdRead(v); }
    CioStreamMatrix& read(unsigned char& v) { return fwdRead(v); }
    CioStreamMatrix& read(signed char& v) { return fwdRead(v); }
    CioStreamMatrix& read(short& v) { return fwdRead(v); }
    CioStreamMatrix& read(unsigned short& v) { return fwdRead(v); }
    CioStreamMatrix& read(int& v) { return fwdRead(v); }
    CioStreamMatrix& read(unsigned int& v) { return fwdRead(v); }
    CioStreamMatrix& read(long& v) { return fwdRead(v); }
    CioStreamMatrix& read(unsigned long& v) { return fwdRead(v); }
    CioStreamMatrix& read(float& v) { return fwdRead(v); }
    CioStreamMatrix& read(double& v) { return fwdRead(v); }
    CioStreamMatrix& read(long double& v) { return fwdRead(v); }
    CioStreamMatrix& read(unsigned char* block, int n)
    {
        S::read(block, n);
        return *this;
    }

protected:
    void write_txt(Cmatrix<T> const& M);
    void read_txt(Cmatrix<T>& M);
    void write_bin(Cmatrix<T> const& M);
    void read_bin(Cmatrix<T>& M);

private:
    template <class V> CioStreamMatrix& fwdOut(V const& v)
    {
        S::operator<<(v);
        return *this;
    }
    template <class V> CioStreamMatrix& fwdIn(V& v)
    {
        S::operator>>(v);
        return *this;
    }
    template <class V> CioStreamMatrix& fwdWrite(V const& v)
    {
        S::write(v);
        return *this;
    }
    template <class V> CioStreamMatrix& fwdRead(V& v)
    {
        S::read(v);
        return *this;
    }
    /// An m x n matrix in the given form may follow in the stream: the counts fit the matrix,
    /// the byte count of its elements does not overflow, and the stream holds enough.
    bool sizeFits(unsigned long long m, unsigned long long n, bool binary);
    /// True when the last input failed (or there is no input stream).
    bool inputFailed() const;
    /// Marks the read as failed: M becomes 0 x 0 and the stream's fail bit is set.
    void refuse(Cmatrix<T>& M);

    bool m_writeHeader = true;
};

} // namespace math

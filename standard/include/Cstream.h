#pragma once

#include "tarkel_0015_export.h"

#include <cstddef>
#include <cstdint>
#include <iomanip>
#include <iosfwd>
#include <string>
#include <type_traits>

/// A thin wrapper around one borrowed output or input stream that gives every value type a text
/// form (`<<`, `>>`) and a fixed-size binary form (`write`, `read`).
///
/// Text output keeps a persistent field width (not consumed by an output), a precision and fixed
/// or scientific notation, applied to the wrapped stream when they were changed. Binary values
/// of 2, 4 and 8 bytes are written most significant byte first (network order) while byte order
/// is in use (the default), else as they lie in memory. Binary sizes: char kinds 1 byte; short
/// 2; int, long and their unsigned kinds 4 (a `long` that does not fit in 32 bits is not written
/// and fails the stream); float 4; double 8; long double 8 (as a double).
///
/// No operation throws: failures show in the wrapped stream's state (`good()`). An output on an
/// input-mode stream, or an input on an output-mode stream, does nothing. A `Cstream` is used by
/// one thread at a time; copies share the wrapped stream.
class TARKEL_EXPORT Cstream
{
    /// The character types whose buffers `operator>>` fills (not const).
    template <class C> static constexpr bool isCharKind()
    {
        return std::is_same_v<C,
                   char> || std::is_same_v<C, signed char> || std::is_same_v<C, unsigned char>;
    }

public:
    /// Output mode over `out`.
    explicit Cstream(std::ostream& out);
    /// Input mode over `in`.
    explicit Cstream(std::istream& in);
    Cstream(const Cstream& other);
    Cstream& operator=(const Cstream& other);
    virtual ~Cstream();

    bool isOutput() const { return m_mode == MODE_OUTPUT; }
    bool isInput() const { return m_mode == MODE_INPUT; }

    /// Sets the field width of every later text value (numbers, bool, std::string) and returns
    /// the previous one. In input mode it bounds the word that `operator>>(char*)` stores.
    int width(int w);
    int width() const { return m_width; }
    /// Sets the precision of floating-point text; returns the previous one.
    int prec(int p);
    int prec() const { return m_prec; }
    /// Fixed (true) or scientific (false) notation for floating-point text; returns the
    /// previous setting. In fixed notation a value above 1e17 or below -1e17 is still written
    /// in scientific notation.
    bool fixed(bool on);
    bool fixed() const { return m_fixed; }
    /// Sets the blank count that the `spc` manipulator writes; returns the previous one.
    int spc(int count);
    int spc() const { return m_spc; }
    /// Switches network byte order of the binary forms on (the default) or off.
    void useByteOrder() { m_byteOrder = true; }
    void ignByteOrder() { m_byteOrder = false; }
    bool byteOrder() const { return m_byteOrder; }

    /// The wrapped streams; null where the mode has none.
    std::ostream* OS() const { return m_os; }
    std::istream* IS() const { return m_is; }

    /// True when the wrapped stream (the output stream when there is one) has no state flag set;
    /// end of file counts as not good.
    bool good() const;
    /// Sets the wrapped stream's state to `state` (the input stream when there is one).
    void clear(int state = 0);
    /// Input mode: skips white space; with `all` false only blanks and tabs.
    void eatwhite(bool all);

    // Manipulators.
    Cstream& operator<<(std::ostream& (*manip)(std::ostream&));
    Cstream& operator<<(std::ios& (*manip)(std::ios&));
    Cstream& operator<<(std::ios_base& (*manip)(std::ios_base&));
    Cstream& operator<<(decltype(std::setw(0)) manip);
    Cstream& operator<<(decltype(std::setprecision(0)) manip);
    Cstream& operator<<(decltype(std::setfill('0')) manip);
    Cstream& operator<<(decltype(std::setbase(0)) manip);
    Cstream& operator<<(decltype(std::setiosflags(std::ios_base::fmtflags())) manip);
    Cstream& operator<<(decltype(std::resetiosflags(std::ios_base::fmtflags())) manip);
    /// Calls `manip` with this stream (for the `spc` manipulator).
    Cstream& operator<<(Cstream& (*manip)(Cstream&));

    // Text output. Numbers, bool and std::string are right-aligned in the field width; single
    // characters and C strings are not padded. A null C string writes nothing.
    Cstream& operator<<(bool v);
    Cstream& operator<<(char v);
    Cstream& operator<<(signed char v);
    Cstream& operator<<(unsigned char v);
    Cstream& operator<<(const char* v);
    Cstream& operator<<(const signed char* v);
    Cstream& operator<<(const unsigned char* v);
    Cstream& operator<<(short v);
    Cstream& operator<<(unsigned short v);
    Cstream& operator<<(int v);
    Cstream& operator<<(unsigned int v);
    Cstream& operator<<(long v);
    Cstream& operator<<(unsigned long v);
    Cstream& operator<<(float v);
    Cstream& operator<<(double v);
    /// Written with the precision of a double.
    Cstream& operator<<(long double v);
    /// The characters up to the first NUL, without a line end.
    Cstream& operator<<(const std::string& v);

    // Text input, with the wrapped stream's white-space skipping. A value that cannot be read
    // fails the stream.
    /// Reads an integer; non-zero gives true.
    Cstream& operator>>(bool& v);
    /// One character after skipping white space.
    Cstream& operator>>(char& v);
    Cstream& operator>>(signed char& v);
    Cstream& operator>>(unsigned char& v);
    Cstream& operator>>(short& v);
    Cstream& operator>>(unsigned short& v);
    Cstream& operator>>(int& v);
    Cstream& operator>>(unsigned int& v);
    Cstream& operator>>(long& v);
    Cstream& operator>>(unsigned long& v);
    Cstream& operator>>(float& v);
    Cstream& operator>>(double& v);
    Cstream& operator>>(long double& v);
    /// One word delimited by white space.
    Cstream& operator>>(std::string& v);
    /// One word into an array: at most N - 1 characters and a NUL; the rest of a longer word
    /// stays in the stream.
    template <class C, std::size_t N, class = std::enable_if_t<isCharKind<C>()>>
    Cstream& operator>>(C (&buffer)[N])
    {
        return readWord(reinterpret_cast<char*>(buffer), N);
    }
    /// One word into the buffer at `buffer`, bounded by the width: at most width() - 1
    /// characters and a NUL. With width 0 (no bound) nothing is read and the stream fails.
    template <class P,
        class = std::enable_if_t<std::is_pointer_v<P> && isCharKind<std::remove_pointer_t<P>>()>>
    Cstream& operator>>(P buffer)
    {
        return readWord(
            reinterpret_cast<char*>(buffer), m_width > 0 ? static_cast<std::size_t>(m_width) : 0);
    }

    // Binary output.
    Cstream& write(char v);
    Cstream& write(signed char v);
    Cstream& write(unsigned char v);
    Cstream& write(short v);
    Cstream& write(unsigned short v);
    Cstream& write(int v);
    Cstream& write(unsigned int v);
    /// 4 bytes; a value outside the 32-bit range fails the stream and writes nothing.
    Cstream& write(long v);
    Cstream& write(unsigned long v);
    Cstream& write(float v);
    Cstream& write(double v);
    /// 8 bytes, as a double.
    Cstream& write(long double v);
    /// The characters and one NUL byte (length + 1 bytes), no length field.
    Cstream& write(const std::string& v);
    /// `n` bytes as they are, never swapped; nothing for n <= 0.
    Cstream& write(const unsigned char* block, int n);

    // Binary input; the target keeps its value when the value cannot be read whole.
    Cstream& read(char& v);
    Cstream& read(signed char& v);
    Cstream& read(unsigned char& v);
    Cstream& read(short& v);
    Cstream& read(unsigned short& v);
    Cstream& read(int& v);
    Cstream& read(unsigned int& v);
    Cstream& read(long& v);
    Cstream& read(unsigned long& v);
    Cstream& read(float& v);
    Cstream& read(double& v);
    Cstream& read(long double& v);
    /// The characters up to the next NUL byte, which is consumed and not stored.
    Cstream& read(std::string& v);
    /// `n` bytes as they are; nothing for n <= 0.
    Cstream& read(unsigned char* block, int n);

protected:
    /// Applies a pending precision and notation to the output stream (output mode only).
    void wFrmt();
    /// Writes a 4-byte length (byte-order rule) and the characters; fails the stream when the
    /// string is too long for the length field.
    void writeCounted(const std::string& v);
    /// Reads a 4-byte length and that many characters into `v`. A length beyond what the
    /// stream still holds fails the stream before anything is allocated. On failure `v` is empty.
    void readCounted(std::string& v);
    /// Input mode: how many bytes the input stream still holds after its position, or -1 when
    /// it cannot tell (no input stream, or one that cannot seek). The position is kept. Readers
    /// check a count they read against it before they allocate for it.
    std::int64_t bytesLeft();

private:
    enum { MODE_INPUT = 1, MODE_OUTPUT = 2 };

    void init();
    /// Applies a pending format, copies the width to the output stream when `withWidth` is true,
    /// and returns the output stream (null in input mode).
    std::ostream* outSimple(bool withWidth);
    std::istream* inpSimple() { return m_is; }
    bool swapping() const;
    template <class T> Cstream& writeText(T v);
    template <class T> Cstream& writeFloat(T v);
    template <class T> Cstream& readText(T& v);
    template <class M> Cstream& applyManip(const M& manip);
    template <class U> void writeBits(U bits);
    template <class U> bool readBits(U& bits);
    /// Writes `v` converted to `Stored` (whose size is the field's), byte-order rule applied.
    template <class Stored, class T> Cstream& writeAs(T v);
    template <class Stored, class T> Cstream& readAs(T& v);
    Cstream& readWord(char* buffer, std::size_t size);

    int m_mode;
    bool m_pending = false;
    bool m_byteOrder = true;
    bool m_fixed = true;
    int m_width = 0;
    int m_prec = 10;
    int m_spc = 0;
    std::istream* m_is = nullptr;
    std::ostream* m_os = nullptr;
};

/// Writes the stream's spacing count of blanks (nothing when it is 0): `out << spc << value`.
TARKEL_EXPORT Cstream& spc(Cstream& stream);

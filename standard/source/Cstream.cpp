/*
 * Wraps one std::ostream or one std::istream and offers two forms over it: formatted text through
 * << and >>, and a binary form through write and read. Precision and the fixed or scientific float
 * notation are kept here and reach the stream lazily through wFrmt just before a value goes out;
 * the field width is set again for every number, but not for characters or C strings. The binary
 * form stores integers at fixed widths of 8, 16 or 32 bits and floats by their bit pattern. While
 * byte ordering is on, multi-byte values are swapped on little-endian hosts, so they are stored in
 * big-endian order. Strings are stored either NUL-terminated or behind a 32-bit length
 * (writeCounted/readCounted).
 */
#include "Cstream.h"

#include "CbyteOrder.h"

#include <cstring>
#include <istream>
#include <limits>
#include <ostream>

Cstream::Cstream(std::ostream& out)
    : m_mode(MODE_OUTPUT)
    , m_os(&out)
{
    init();
    CbyteOrder::endianActual();
}

Cstream::Cstream(std::istream& in)
    : m_mode(MODE_INPUT)
    , m_is(&in)
{
    init();
    CbyteOrder::endianActual();
}

Cstream::Cstream(const Cstream& other) = default;
Cstream& Cstream::operator=(const Cstream& other) = default;
Cstream::~Cstream() = default;

// Defaults are byte ordering on, fixed notation, width 0, precision 10 and no spacing. m_pending
// stays false, so the stream keeps its own precision and notation until prec, fixed or spc is
// called.
void Cstream::init()
{
    m_pending = false;
    m_byteOrder = true;
    m_fixed = true;
    m_width = 0;
    m_prec = 10;
    m_spc = 0;
}

// Width does not mark formatting as pending, because outSimple applies it to each value anyway;
// the old width is returned.
int Cstream::width(int w)
{
    const int old = m_width;
    m_width = w;
    return old;
}

int Cstream::prec(int p)
{
    const int old = m_prec;
    m_prec = p;
    m_pending = true;
    return old;
}

bool Cstream::fixed(bool on)
{
    const bool old = m_fixed;
    m_fixed = on;
    m_pending = true;
    return old;
}

int Cstream::spc(int count)
{
    const int old = m_spc;
    m_spc = count;
    m_pending = true;
    return old;
}

// Good only when no state bit is set at all, so a stream that has only reached end of file counts
// as not good.
bool Cstream::good() const
{
    if (m_os)
        return m_os->rdstate() == std::ios_base::goodbit;
    return m_is && m_is->rdstate() == std::ios_base::goodbit;
}

void Cstream::clear(int state)
{
    const auto s = static_cast<std::ios_base::iostate>(state);
    // The input stream takes precedence; a state of 0 resets the stream to good.
    if (m_is)
        m_is->clear(s);
    else if (m_os)
        m_os->clear(s);
}

void Cstream::eatwhite(bool all)
{
    if (!m_is)
        return;
    // With all set, every whitespace is skipped, newlines included; otherwise only blanks and tabs
    // are skipped and a newline stops the loop.
    if (all) {
        *m_is >> std::ws;
        return;
    }
    // Looking ahead instead of seeking back works on streams that cannot seek.
    for (;;) {
        const auto c = m_is->peek();
        if (c != ' ' && c != '\t')
            return;
        m_is->get();
    }
}

void Cstream::wFrmt()
{
    // Nothing is written to the stream unless a setter marked a change since the last call, and
    // never on an input stream.
    if (!m_pending || !m_os)
        return;
    m_os->precision(m_prec);
    m_os->setf(
        m_fixed ? std::ios_base::fixed : std::ios_base::scientific, std::ios_base::floatfield);
    m_pending = false;
}

std::ostream* Cstream::outSimple(bool withWidth)
{
    // A null result makes each text writer a no-op, which is the case on an input stream.
    if (!m_os)
        return nullptr;
    wFrmt();
    // The width is set before every value that uses it, because formatted output resets the
    // stream's width to 0 after each value.
    if (withWidth)
        m_os->width(m_width);
    return m_os;
}

bool Cstream::swapping() const
{
    // Swapping needs both byte ordering switched on and a little-endian host; on a big-endian host
    // values are written as they are.
    return m_byteOrder && CbyteOrder::endianActual() == CbyteOrder::EN_LITTLE;
}

template <class M> Cstream& Cstream::applyManip(const M& manip)
{
    if (m_os)
        *m_os << manip;
    return *this;
}

// Manipulators --------------------------------------------------------------------------------

Cstream& Cstream::operator<<(std::ostream& (*manip)(std::ostream&))
{
    return applyManip(manip);
}

Cstream& Cstream::operator<<(std::ios& (*manip)(std::ios&))
{
    return applyManip(manip);
}

Cstream& Cstream::operator<<(std::ios_base& (*manip)(std::ios_base&))
{
    return applyManip(manip);
}

Cstream& Cstream::operator<<(decltype(std::setw(0)) manip)
{
    return applyManip(manip);
}

Cstream& Cstream::operator<<(decltype(std::setprecision(0)) manip)
{
    return applyManip(manip);
}

Cstream& Cstream::operator<<(decltype(std::setfill('0')) manip)
{
    return applyManip(manip);
}

Cstream& Cstream::operator<<(decltype(std::setbase(0)) manip)
{
    return applyManip(manip);
}

Cstream& Cstream::operator<<(decltype(std::setiosflags(std::ios_base::fmtflags())) manip)
{
    return applyManip(manip);
}

Cstream& Cstream::operator<<(decltype(std::resetiosflags(std::ios_base::fmtflags())) manip)
{
    return applyManip(manip);
}

Cstream& Cstream::operator<<(Cstream& (*manip)(Cstream&))
{
    return manip(*this);
}

Cstream& spc(Cstream& stream)
{
    // A spacing count of zero or less writes nothing. The blanks go straight to the stream, so
    // pending precision or notation is not applied here.
    if (stream.spc() > 0) {
        // One blank in a field of the spacing count: that many blanks.
        if (std::ostream* os = stream.OS())
            *os << std::setw(stream.spc()) << ' ';
    }
    return stream;
}

// Text output ---------------------------------------------------------------------------------

template <class T> Cstream& Cstream::writeText(T v)
{
    if (std::ostream* os = outSimple(true))
        *os << v;
    return *this;
}

template <class T> Cstream& Cstream::writeFloat(T v)
{
    std::ostream* os = outSimple(true);
    if (!os)
        return *this;
    // Example: with fixed notation, 2e20 is printed as 2.0000000000e+20 at precision 10 instead of
    // 21 digits. The bound is exclusive, so exactly 1e17 still prints fixed.
    if (m_fixed && (v > 1e17 || v < -1e17)) {
        // Fixed notation would print every digit of a huge value: this one goes scientific.
        const std::ios_base::fmtflags old = os->flags(std::ios_base::scientific);
        *os << v;
        // flags() replaced every flag with scientific for this one value, so the old set is
        // restored in full.
        os->flags(old);
    } else {
        *os << v;
    }
    return *this;
}

Cstream& Cstream::operator<<(bool v)
{
    // A bool is written as the number 1 or 0, whatever boolalpha says.
    return writeText(v ? 1 : 0);
}

Cstream& Cstream::operator<<(char v)
{
    // Characters are written without the field width.
    if (std::ostream* os = outSimple(false))
        *os << v;
    return *this;
}

Cstream& Cstream::operator<<(signed char v)
{
    if (std::ostream* os = outSimple(false))
        *os << v;
    return *this;
}

Cstream& Cstream::operator<<(unsigned char v)
{
    if (std::ostream* os = outSimple(false))
        *os << v;
    return *this;
}

Cstream& Cstream::operator<<(const char* v)
{
    std::ostream* os = outSimple(false);
    // A null pointer writes nothing and does not touch the stream's state.
    if (os && v)
        *os << v;
    return *this;
}

Cstream& Cstream::operator<<(const signed char* v)
{
    return *this << reinterpret_cast<const char*>(v);
}

Cstream& Cstream::operator<<(const unsigned char* v)
{
    return *this << reinterpret_cast<const char*>(v);
}

Cstream& Cstream::operator<<(short v)
{
    return writeText(v);
}

Cstream& Cstream::operator<<(unsigned short v)
{
    return writeText(v);
}

Cstream& Cstream::operator<<(int v)
{
    return writeText(v);
}

Cstream& Cstream::operator<<(unsigned int v)
{
    return writeText(v);
}

Cstream& Cstream::operator<<(long v)
{
    return writeText(v);
}

Cstream& Cstream::operator<<(unsigned long v)
{
    return writeText(v);
}

Cstream& Cstream::operator<<(float v)
{
    return writeFloat(v);
}

Cstream& Cstream::operator<<(double v)
{
    return writeFloat(v);
}

Cstream& Cstream::operator<<(long double v)
{
    // A long double is narrowed to double before printing.
    return writeFloat(static_cast<double>(v));
}

Cstream& Cstream::operator<<(const std::string& v)
{
    // Goes through c_str, so the text ends at the first embedded NUL; the field width applies.
    return writeText(v.c_str());
}

// Text input ----------------------------------------------------------------------------------

template <class T> Cstream& Cstream::readText(T& v)
{
    if (std::istream* is = inpSimple())
        *is >> v;
    return *this;
}

Cstream& Cstream::operator>>(bool& v)
{
    // Reads an integer, and any non-zero value means true. If extraction fails, v keeps its old
    // value.
    int i = 0;
    if (std::istream* is = inpSimple()) {
        if (*is >> i)
            v = i != 0;
    }
    return *this;
}

Cstream& Cstream::operator>>(char& v)
{
    return readText(v);
}

Cstream& Cstream::operator>>(signed char& v)
{
    return readText(v);
}

Cstream& Cstream::operator>>(unsigned char& v)
{
    return readText(v);
}

Cstream& Cstream::operator>>(short& v)
{
    return readText(v);
}

Cstream& Cstream::operator>>(unsigned short& v)
{
    return readText(v);
}

Cstream& Cstream::operator>>(int& v)
{
    return readText(v);
}

Cstream& Cstream::operator>>(unsigned int& v)
{
    return readText(v);
}

Cstream& Cstream::operator>>(long& v)
{
    return readText(v);
}

Cstream& Cstream::operator>>(unsigned long& v)
{
    return readText(v);
}

Cstream& Cstream::operator>>(float& v)
{
    return readText(v);
}

Cstream& Cstream::operator>>(double& v)
{
    return readText(v);
}

Cstream& Cstream::operator>>(long double& v)
{
    return readText(v);
}

Cstream& Cstream::operator>>(std::string& v)
{
    return readText(v);
}

Cstream& Cstream::readWord(char* buffer, std::size_t size)
{
    std::istream* is = inpSimple();
    if (!is)
        return *this;
    // A size of 0 leaves no room even for the NUL. A size that does not fit streamsize cannot be
    // given as a width. Both set failbit.
    if (size == 0 || size > static_cast<std::size_t>(std::numeric_limits<std::streamsize>::max())) {
        is->setstate(std::ios_base::failbit);
        return *this;
    }
    // The stream's field width bounds the extraction to size - 1 characters and the NUL.
    is->width(static_cast<std::streamsize>(size));
    *is >> buffer;
    return *this;
}

// Binary forms ---------------------------------------------------------------------------------

namespace {

// The unsigned integer of N bytes that carries a stored value's bits.
template <std::size_t N> struct Tbits;
template <> struct Tbits<1>
{
    using type = std::uint8_t;
};
template <> struct Tbits<2>
{
    using type = std::uint16_t;
};
template <> struct Tbits<4>
{
    using type = std::uint32_t;
};
template <> struct Tbits<8>
{
    using type = std::uint64_t;
};

// Copies the object's bytes into an unsigned integer of the same size. Only sizes 1, 2, 4 and 8
// have a Tbits, so any other size does not compile.
template <class T> typename Tbits<sizeof(T)>::type bitsOf(T v)
{
    typename Tbits<sizeof(T)>::type bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

template <class T> T valueOf(typename Tbits<sizeof(T)>::type bits)
{
    T v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

} // namespace

template <class U> void Cstream::writeBits(U bits)
{
    if (!m_os)
        return;
    // Single bytes are never swapped.
    if constexpr (sizeof(U) > 1) {
        if (swapping())
            bits = CbyteOrder::swap(bits);
    }
    // Writes only to an output stream; on an input stream the call does nothing.
    m_os->write(reinterpret_cast<const char*>(&bits), sizeof bits);
}

template <class U> bool Cstream::readBits(U& bits)
{
    if (!m_is)
        return false;
    U raw;
    m_is->read(reinterpret_cast<char*>(&raw), sizeof raw);
    // A short read returns false and leaves bits untouched, so callers keep their old value.
    if (m_is->gcount() != static_cast<std::streamsize>(sizeof raw))
        return false;
    if constexpr (sizeof(U) > 1) {
        if (swapping())
            raw = CbyteOrder::swap(raw);
    }
    bits = raw;
    return true;
}

// Swapping the bits as an integer keeps every float pattern intact, NaN payloads included.
template <class Stored, class T> Cstream& Cstream::writeAs(T v)
{
    // The value is first converted to the stored type, so the byte count on the stream depends on
    // Stored, not on T.
    writeBits(bitsOf(static_cast<Stored>(v)));
    return *this;
}

template <class Stored, class T> Cstream& Cstream::readAs(T& v)
{
    typename Tbits<sizeof(Stored)>::type bits;
    if (readBits(bits))
        v = static_cast<T>(valueOf<Stored>(bits));
    return *this;
}

Cstream& Cstream::write(char v)
{
    return writeAs<char>(v);
}

Cstream& Cstream::write(signed char v)
{
    return writeAs<signed char>(v);
}

Cstream& Cstream::write(unsigned char v)
{
    return writeAs<unsigned char>(v);
}

Cstream& Cstream::write(short v)
{
    // Short is always stored in 2 bytes and int in 4, whatever their native sizes.
    return writeAs<std::int16_t>(v);
}

Cstream& Cstream::write(unsigned short v)
{
    return writeAs<std::uint16_t>(v);
}

Cstream& Cstream::write(int v)
{
    return writeAs<std::int32_t>(v);
}

Cstream& Cstream::write(unsigned int v)
{
    return writeAs<std::uint32_t>(v);
}

Cstream& Cstream::write(long v)
{
    // Example: 2147483648 is out of range, so nothing is written and failbit is set; -5 is stored
    // as 4 bytes.
    if (v >= std::numeric_limits<std::int32_t>::min()
        && v <= std::numeric_limits<std::int32_t>::max())
        return writeAs<std::int32_t>(v);
    // The field holds 32 bits: a cut value would read back as another number.
    if (m_os)
        m_os->setstate(std::ios_base::failbit);
    return *this;
}

Cstream& Cstream::write(unsigned long v)
{
    if (v <= std::numeric_limits<std::uint32_t>::max())
        return writeAs<std::uint32_t>(v);
    if (m_os)
        m_os->setstate(std::ios_base::failbit);
    return *this;
}

Cstream& Cstream::write(float v)
{
    return writeAs<float>(v);
}

Cstream& Cstream::write(double v)
{
    return writeAs<double>(v);
}

Cstream& Cstream::write(long double v)
{
    // A long double is stored as an 8-byte double, so precision beyond double is lost and
    // read(long double&) reads it back the same way.
    return writeAs<double>(v);
}

Cstream& Cstream::write(const std::string& v)
{
    // The terminating NUL is written as well, size + 1 bytes. A string with an embedded NUL reads
    // back cut at that NUL.
    if (m_os)
        m_os->write(v.c_str(), static_cast<std::streamsize>(v.size() + 1));
    return *this;
}

Cstream& Cstream::write(const unsigned char* block, int n)
{
    if (m_os && block && n > 0)
        m_os->write(reinterpret_cast<const char*>(block), n);
    return *this;
}

void Cstream::writeCounted(const std::string& v)
{
    std::ostream* os = outSimple(false);
    if (!os)
        return;
    // The layout is a 4-byte length, swapped like any other integer, followed by the raw bytes
    // with no terminator. Lengths that do not fit 32 bits set failbit and write nothing.
    if (v.size() > std::numeric_limits<std::uint32_t>::max()) {
        os->setstate(std::ios_base::failbit);
        return;
    }
    writeBits(static_cast<std::uint32_t>(v.size()));
    os->write(v.data(), static_cast<std::streamsize>(v.size()));
}

Cstream& Cstream::read(char& v)
{
    return readAs<char>(v);
}

Cstream& Cstream::read(signed char& v)
{
    return readAs<signed char>(v);
}

Cstream& Cstream::read(unsigned char& v)
{
    return readAs<unsigned char>(v);
}

Cstream& Cstream::read(short& v)
{
    return readAs<std::int16_t>(v);
}

Cstream& Cstream::read(unsigned short& v)
{
    return readAs<std::uint16_t>(v);
}

Cstream& Cstream::read(int& v)
{
    return readAs<std::int32_t>(v);
}

Cstream& Cstream::read(unsigned int& v)
{
    return readAs<std::uint32_t>(v);
}

Cstream& Cstream::read(long& v)
{
    // The 32-bit field is sign-extended into the long, which matches how write(long) stores it.
    return readAs<std::int32_t>(v);
}

Cstream& Cstream::read(unsigned long& v)
{
    return readAs<std::uint32_t>(v);
}

Cstream& Cstream::read(float& v)
{
    return readAs<float>(v);
}

Cstream& Cstream::read(double& v)
{
    return readAs<double>(v);
}

Cstream& Cstream::read(long double& v)
{
    return readAs<double>(v);
}

Cstream& Cstream::read(std::string& v)
{
    // Reads up to the next NUL and consumes it, pairing with write(const std::string&).
    if (m_is)
        std::getline(*m_is, v, '\0');
    return *this;
}

Cstream& Cstream::read(unsigned char* block, int n)
{
    if (m_is && block && n > 0)
        m_is->read(reinterpret_cast<char*>(block), n);
    return *this;
}

// Returns -1 when the stream cannot report positions. Otherwise it seeks to the end and back; for
// example, position 10 in a 30-byte stream gives 20.
std::int64_t Cstream::bytesLeft()
{
    std::istream* is = inpSimple();
    if (!is)
        return -1;
    const std::streampos pos = is->tellg();
    if (pos == std::streampos(-1))
        return -1;
    is->seekg(0, std::ios_base::end);
    const std::streampos end = is->tellg();
    is->seekg(pos);
    if (end == std::streampos(-1) || end < pos)
        return -1;
    return static_cast<std::int64_t>(end - pos);
}

void Cstream::readCounted(std::string& v)
{
    std::istream* is = inpSimple();
    if (!is)
        return;
    std::uint32_t length = 0;
    // Without a complete length field, v is cleared.
    if (!readBits(length)) {
        v.clear();
        return;
    }
    // Where the stream can tell how much it still holds, a length beyond that is refused
    // before anything is allocated.
    const std::int64_t available = bytesLeft();
    // Example: a length of 1000 with 20 bytes left clears v and sets failbit without reading. An
    // available value of -1 skips this check.
    if (available >= 0 && available < static_cast<std::int64_t>(length)) {
        v.clear();
        is->setstate(std::ios_base::failbit);
        return;
    }
    // Elsewhere the string grows with the data that actually arrives.
    std::string text;
    std::size_t left = length;
    char chunk[4096];
    while (left > 0) {
        // Example: a length of 10000 reads chunks of 4096, 4096 and 1808.
        const std::size_t want = left < sizeof chunk ? left : sizeof chunk;
        is->read(chunk, static_cast<std::streamsize>(want));
        const auto got = static_cast<std::size_t>(is->gcount());
        text.append(chunk, got);
        // On a short read, v is cleared, the partial text is dropped and the stream keeps the fail
        // and eof bits from the read.
        if (got != want) {
            v.clear();
            return;
        }
        left -= got;
    }
    // v is replaced only once every byte has arrived.
    v.swap(text);
}

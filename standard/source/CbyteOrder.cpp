/*
 * Reverses the bytes of integer and floating-point values, and reads and writes 16- and 32-bit
 * words in a chosen byte order whatever the host's order is. The host order is kept in the static
 * end, which starts from the compiler's byte-order macro and is little-endian when that macro is
 * absent. init replaces it with a runtime probe, and endianActual runs init only while end is
 * EN_UNKNOWN. The static bo calls endianActual during static initialisation.
 */
#include "CbyteOrder.h"

#include <algorithm>
#include <cstring>

namespace {

// Goes through a byte array with memcpy rather than casts, so it works for float and double as
// well as for integers; a 16-bit 0x1234 becomes 0x3412.
template <class T> T reverseBytes(T x)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &x, sizeof(T));
    std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(&x, bytes, sizeof(T));
    return x;
}

CbyteOrder::enEndian hostOrder()
{
    // Stores 1 in a 16-bit value and reads its lowest-addressed byte: a 1 there means the low byte
    // comes first, which is little-endian.
    const std::uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return first == 1 ? CbyteOrder::EN_LITTLE : CbyteOrder::EN_BIG;
}

} // namespace

// Known at build time, so concurrent first uses never race on it.
CbyteOrder::enEndian CbyteOrder::end =
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    CbyteOrder::EN_BIG;
#else
    CbyteOrder::EN_LITTLE;
#endif

CbyteOrder CbyteOrder::bo;

CbyteOrder::CbyteOrder()
{
    endianActual();
}

void CbyteOrder::init()
{
    end = hostOrder();
}

CbyteOrder::enEndian CbyteOrder::endianActual()
{
    if (end == EN_UNKNOWN)
        init();
    return end;
}

short CbyteOrder::swap(short x)
{
    return reverseBytes(x);
}
unsigned short CbyteOrder::swap(unsigned short x)
{
    return reverseBytes(x);
}
int CbyteOrder::swap(int x)
{
    return reverseBytes(x);
}
unsigned int CbyteOrder::swap(unsigned int x)
{
    return reverseBytes(x);
}
long CbyteOrder::swap(long x)
{
    return reverseBytes(x);
}
unsigned long CbyteOrder::swap(unsigned long x)
{
    return reverseBytes(x);
}
long long CbyteOrder::swap(long long x)
{
    return reverseBytes(x);
}
unsigned long long CbyteOrder::swap(unsigned long long x)
{
    return reverseBytes(x);
}
float CbyteOrder::swap(float x)
{
    return reverseBytes(x);
}
double CbyteOrder::swap(double x)
{
    return reverseBytes(x);
}

long double CbyteOrder::swap(long double x)
{
    return reverseBytes(static_cast<double>(x));
}

void CbyteOrder::setWord(enEndian order, unsigned char* buf, std::uint16_t v)
{
    // The bytes come from shifts, not from memory, so the host order has no effect: 0x1234 gives
    // {0x12, 0x34} for EN_BIG and {0x34, 0x12} for any other order. buf must hold two bytes.
    const unsigned char hi = static_cast<unsigned char>(v >> 8);
    const unsigned char lo = static_cast<unsigned char>(v);
    buf[0] = order == EN_BIG ? hi : lo;
    buf[1] = order == EN_BIG ? lo : hi;
}

void CbyteOrder::setDWord(enEndian order, unsigned char* buf, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        // Byte i takes bits from the top down for EN_BIG and from the bottom up otherwise:
        // 0x11223344 gives 11 22 33 44 big-endian and 44 33 22 11 little-endian. buf must hold
        // four bytes.
        const int shift = order == EN_BIG ? 8 * (3 - i) : 8 * i;
        buf[i] = static_cast<unsigned char>(v >> shift);
    }
}

std::uint16_t CbyteOrder::getWord(enEndian order, const unsigned char* buf)
{
    // This is the inverse of setWord for the same order; the bytes are promoted to int before
    // shifting, so no bits are lost before the cast.
    return order == EN_BIG ? static_cast<std::uint16_t>(buf[0] << 8 | buf[1])
                           : static_cast<std::uint16_t>(buf[1] << 8 | buf[0]);
}

std::uint32_t CbyteOrder::getDWord(enEndian order, const unsigned char* buf)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const int shift = order == EN_BIG ? 8 * (3 - i) : 8 * i;
        // Each byte is widened to 32 bits before the shift, so byte 0 shifted by 24 cannot
        // overflow a signed int.
        v |= static_cast<std::uint32_t>(buf[i]) << shift;
    }
    return v;
}

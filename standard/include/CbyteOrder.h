#pragma once

#include "tarkel_0015_export.h"

#include <cstdint>

/// Byte-order helpers: reversing the bytes of a value, conversion to and from network order
/// (big-endian), and reading and writing 16- and 32-bit words in a given order.
///
/// `swap` reverses all `sizeof` bytes of its argument: `long` and `unsigned long` are 8 bytes
/// here, so files with 32-bit fields use `int32_t`/`uint32_t` (or `setDWord`/`getDWord`).
class TARKEL_EXPORT CbyteOrder
{
public:
    enum enEndian {
        EN_UNKNOWN = -1,
        EN_BIG = 0, ///< network order, most significant byte first
        EN_LITTLE = 1
    };

    /// Determines the host order when it is still unknown.
    CbyteOrder();

    /// The host order (determined on first use).
    static enEndian endianActual();
    /// EN_BIG.
    static enEndian endianNetwork() { return EN_BIG; }

    static short swap(short x);
    static unsigned short swap(unsigned short x);
    static int swap(int x);
    static unsigned int swap(unsigned int x);
    static long swap(long x);
    static unsigned long swap(unsigned long x);
    static long long swap(long long x);
    static unsigned long long swap(unsigned long long x);
    /// The float whose 4 bytes are those of `x` in reverse order.
    static float swap(float x);
    static double swap(double x);
    /// Swaps the 8 bytes of `x` taken as a double (the only precision that travels).
    static long double swap(long double x);

    /// `swap(x)` on a little-endian host, else `x`; `fromNetw` is the same operation.
    static short toNetw(short x) { return convert(x); }
    static unsigned short toNetw(unsigned short x) { return convert(x); }
    static int toNetw(int x) { return convert(x); }
    static unsigned int toNetw(unsigned int x) { return convert(x); }
    static long toNetw(long x) { return convert(x); }
    static unsigned long toNetw(unsigned long x) { return convert(x); }
    static long long toNetw(long long x) { return convert(x); }
    static unsigned long long toNetw(unsigned long long x) { return convert(x); }
    static float toNetw(float x) { return convert(x); }
    static double toNetw(double x) { return convert(x); }
    static long double toNetw(long double x) { return convert(x); }
    static short fromNetw(short x) { return convert(x); }
    static unsigned short fromNetw(unsigned short x) { return convert(x); }
    static int fromNetw(int x) { return convert(x); }
    static unsigned int fromNetw(unsigned int x) { return convert(x); }
    static long fromNetw(long x) { return convert(x); }
    static unsigned long fromNetw(unsigned long x) { return convert(x); }
    static long long fromNetw(long long x) { return convert(x); }
    static unsigned long long fromNetw(unsigned long long x) { return convert(x); }
    static float fromNetw(float x) { return convert(x); }
    static double fromNetw(double x) { return convert(x); }
    static long double fromNetw(long double x) { return convert(x); }
    /// The same conversion in place; a pointer to anything else (`void*`, single bytes) is
    /// left as it is.
    static void toNetw(short* x) { *x = convert(*x); }
    static void toNetw(unsigned short* x) { *x = convert(*x); }
    static void toNetw(int* x) { *x = convert(*x); }
    static void toNetw(unsigned int* x) { *x = convert(*x); }
    static void toNetw(long* x) { *x = convert(*x); }
    static void toNetw(unsigned long* x) { *x = convert(*x); }
    static void toNetw(long long* x) { *x = convert(*x); }
    static void toNetw(unsigned long long* x) { *x = convert(*x); }
    static void toNetw(float* x) { *x = convert(*x); }
    static void toNetw(double* x) { *x = convert(*x); }
    static void toNetw(long double* x) { *x = convert(*x); }
    static void toNetw(void*) { }
    static void fromNetw(short* x) { *x = convert(*x); }
    static void fromNetw(unsigned short* x) { *x = convert(*x); }
    static void fromNetw(int* x) { *x = convert(*x); }
    static void fromNetw(unsigned int* x) { *x = convert(*x); }
    static void fromNetw(long* x) { *x = convert(*x); }
    static void fromNetw(unsigned long* x) { *x = convert(*x); }
    static void fromNetw(long long* x) { *x = convert(*x); }
    static void fromNetw(unsigned long long* x) { *x = convert(*x); }
    static void fromNetw(float* x) { *x = convert(*x); }
    static void fromNetw(double* x) { *x = convert(*x); }
    static void fromNetw(long double* x) { *x = convert(*x); }
    static void fromNetw(void*) { }

    /// Stores `v` in the two bytes at `buf` in `order` (EN_BIG: high byte first).
    static void setWord(enEndian order, unsigned char* buf, std::uint16_t v);
    /// Stores `v` in the four bytes at `buf` in `order`.
    static void setDWord(enEndian order, unsigned char* buf, std::uint32_t v);
    /// The 16-bit value stored at `buf` in `order`, whatever the host order.
    static std::uint16_t getWord(enEndian order, const unsigned char* buf);
    /// The 32-bit value stored at `buf` in `order`.
    static std::uint32_t getDWord(enEndian order, const unsigned char* buf);

    /// The host order; EN_UNKNOWN until determined.
    static enEndian end;
    /// Determines the host order when the library is loaded.
    static CbyteOrder bo;

private:
    static void init();

    template <class T> static T convert(T x) { return endianActual() == EN_BIG ? x : swap(x); }
};

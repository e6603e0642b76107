/*
 * Checks CbyteOrder on a little-endian host. It covers the endianness queries and byte reversal
 * for every integer width and for the floating types. It also covers conversion to and from
 * network (big-endian) order, both by value and in place through pointers. Finally it stores and
 * reads 16- and 32-bit words in an explicitly given byte order.
 */
#include "CbyteOrder.h"

#include <cstring>

#include <gtest/gtest.h>

TEST(CbyteOrder, HostIsLittleEndianAndNetworkIsBig)
{
    // These expectations pin the host to little-endian, and the constant CbyteOrder::end must
    // agree with the runtime query.
    EXPECT_EQ(CbyteOrder::EN_LITTLE, CbyteOrder::endianActual());
    EXPECT_EQ(CbyteOrder::EN_LITTLE, CbyteOrder::end);
    EXPECT_EQ(CbyteOrder::EN_BIG, CbyteOrder::endianNetwork());
}

TEST(CbyteOrder, SwapReversesEveryByte)
{
    EXPECT_EQ(0x3412, CbyteOrder::swap(static_cast<unsigned short>(0x1234)));
    // -2 as a short is 0xfffe, and reversed it is 0xfeff, so the comparison is made as short.
    EXPECT_EQ(static_cast<short>(0xfeff), CbyteOrder::swap(static_cast<short>(-2)));
    EXPECT_EQ(0x78563412u, CbyteOrder::swap(0x12345678u));
    // -2 is 0xfffffffe, and reversing the four bytes gives 0xfeffffff.
    EXPECT_EQ(static_cast<int>(0xfeffffff), CbyteOrder::swap(-2));
    EXPECT_EQ(0x0807060504030201ul, CbyteOrder::swap(0x0102030405060708ul));
    EXPECT_EQ(0x0807060504030201ull, CbyteOrder::swap(0x0102030405060708ull));
    // Only the round trip is checked, because the swapped float need not be a meaningful number.
    EXPECT_EQ(1.0f, CbyteOrder::swap(CbyteOrder::swap(1.0f)));

    const double d = 1.0;
    const double swapped = CbyteOrder::swap(d);
    unsigned char bytes[8];
    std::memcpy(bytes, &swapped, 8);
    // An IEEE 754 double 1.0 is 0x3ff0000000000000, and after the swap the most significant byte
    // 0x3f comes first in memory.
    const unsigned char expected[8] = { 0x3f, 0xf0, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(0, std::memcmp(expected, bytes, 8));
    // A long double travels as a double.
    EXPECT_EQ(swapped, static_cast<double>(CbyteOrder::swap(1.0L)));
}

TEST(CbyteOrder, NetworkConversionSwapsOnThisHostAndLeavesOtherPointersAlone)
{
    // On this host both directions reverse the bytes, so toNetw and fromNetw give the same 0x3412.
    EXPECT_EQ(0x3412, CbyteOrder::toNetw(static_cast<unsigned short>(0x1234)));
    EXPECT_EQ(0x3412, CbyteOrder::fromNetw(static_cast<unsigned short>(0x1234)));
    int value = 0x01020304;
    // The pointer overloads convert in place, and fromNetw afterwards restores the original value.
    CbyteOrder::toNetw(&value);
    EXPECT_EQ(0x04030201, value);
    CbyteOrder::fromNetw(&value);
    EXPECT_EQ(0x01020304, value);
    char bytes[2] = { 1, 2 };
    // A void pointer carries no element size, and the buffer is expected to stay exactly as it
    // was.
    CbyteOrder::toNetw(static_cast<void*>(bytes));
    CbyteOrder::toNetw(bytes); // single bytes: nothing to swap
    EXPECT_EQ(1, bytes[0]);
    EXPECT_EQ(2, bytes[1]);
}

TEST(CbyteOrder, WordsAreStoredAndReadInTheGivenOrder)
{
    struct Case
    {
        CbyteOrder::enEndian order;
        unsigned char word[2];
        unsigned char dword[4];
    };
    // Each row gives the exact bytes expected in memory for 0x1234 and 0x12345678: big-endian puts
    // the most significant byte first, little-endian puts it last.
    const Case cases[] = {
        { CbyteOrder::EN_BIG, { 0x12, 0x34 }, { 0x12, 0x34, 0x56, 0x78 } },
        { CbyteOrder::EN_LITTLE, { 0x34, 0x12 }, { 0x78, 0x56, 0x34, 0x12 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        // Zeroed once per case, since setDWord later overwrites all four bytes that setWord partly
        // filled.
        unsigned char buf[4] = {};
        CbyteOrder::setWord(c.order, buf, 0x1234);
        EXPECT_EQ(0, std::memcmp(c.word, buf, 2));
        EXPECT_EQ(0x1234, CbyteOrder::getWord(c.order, buf));
        CbyteOrder::setDWord(c.order, buf, 0x12345678);
        EXPECT_EQ(0, std::memcmp(c.dword, buf, 4));
        EXPECT_EQ(0x12345678u, CbyteOrder::getDWord(c.order, buf));
    }
}

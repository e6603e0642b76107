/*
 * Checks Cstream and CstreamString against string streams. A table of binary values is written
 * with byte order on and with it switched off, compared byte for byte as hex, and read back. Other
 * cases cover out-of-range or short binary data, how width, precision and fixed notation reach
 * text output, bounded word input into character buffers, white-space skipping, calls in the wrong
 * direction, and copies that share one underlying stream.
 */
#include "Cstream.h"

#include "CstreamString.h"

#include <cstdio>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

namespace {

// Renders bytes as two-digit lower-case hex with single blanks between them, so {0x12, 0x34} gives
// "12 34". The buffer of 4 holds a blank, two digits and the terminator.
std::string hex(const std::string& bytes)
{
    std::string out;
    char byte[4];
    for (unsigned char c : bytes) {
        // A blank goes before a byte only once out already holds one, so the text never starts
        // with a blank.
        std::snprintf(byte, sizeof byte, out.empty() ? "%02x" : " %02x", c);
        out += byte;
    }
    return out;
}

// One binary value: how to write it, its bytes in network order and with byte order switched
// off (this host's order), and a check that reading the bytes back gives the value.
struct TbinaryCase
{
    const char* name;
    std::function<void(CstreamString&)> write;
    // Expected hex with byte order on: most significant byte first.
    const char* network;
    // Expected hex after ignByteOrder; the table's values are those of a little-endian host.
    const char* host;
    // Reads from a fresh stream over the written bytes and must recover the value written.
    std::function<bool(CstreamString&)> readsBack;
};

// The check passes only if the stream stayed good and the value read equals expected; value starts
// zero-initialised, so a read that stores nothing fails for the nonzero values of the table.
template <class T> std::function<bool(CstreamString&)> readsAs(T expected)
{
    return [expected](CstreamString& in) {
        T value {};
        in.read(value);
        return in.good() && value == expected;
    };
}

template <class T> std::function<void(CstreamString&)> writes(T value)
{
    return [value](CstreamString& out) { out.write(value); };
}

// Single bytes, byte blocks and plain strings look the same in both orders. long takes four bytes
// like int, and long double is expected as eight bytes, as many as double.
const TbinaryCase kBinaryCases[] = {
    { "char", writes('A'), "41", "41", readsAs('A') },
    { "signed char", writes<signed char>(-2), "fe", "fe", readsAs<signed char>(-2) },
    { "unsigned char", writes<unsigned char>(0xab), "ab", "ab", readsAs<unsigned char>(0xab) },
    { "short", writes<short>(0x1234), "12 34", "34 12", readsAs<short>(0x1234) },
    { "negative short", writes<short>(-2), "ff fe", "fe ff", readsAs<short>(-2) },
    { "unsigned short", writes<unsigned short>(0xbeef), "be ef", "ef be",
        readsAs<unsigned short>(0xbeef) },
    { "int", writes(0x12345678), "12 34 56 78", "78 56 34 12", readsAs(0x12345678) },
    { "negative int", writes(-2), "ff ff ff fe", "fe ff ff ff", readsAs(-2) },
    { "unsigned int", writes(0xdeadbeefu), "de ad be ef", "ef be ad de", readsAs(0xdeadbeefu) },
    { "long", writes(-2L), "ff ff ff fe", "fe ff ff ff", readsAs(-2L) },
    { "largest long", writes(2147483647L), "7f ff ff ff", "ff ff ff 7f", readsAs(2147483647L) },
    { "unsigned long", writes(0xdeadbeeful), "de ad be ef", "ef be ad de", readsAs(0xdeadbeeful) },
    { "float", writes(1.0f), "3f 80 00 00", "00 00 80 3f", readsAs(1.0f) },
    { "negative float", writes(-2.5f), "c0 20 00 00", "00 00 20 c0", readsAs(-2.5f) },
    { "double", writes(1.0), "3f f0 00 00 00 00 00 00", "00 00 00 00 00 00 f0 3f", readsAs(1.0) },
    { "long double", writes(-2.5L), "c0 04 00 00 00 00 00 00", "00 00 00 00 00 00 04 c0",
        readsAs(-2.5L) },
    { "string", [](CstreamString& out) { out.Cstream::write(std::string("ab")); }, "61 62 00",
        "61 62 00",
        [](CstreamString& in) {
            // The base Cstream string write ends the characters with a zero byte instead of a
            // length prefix, so the base read is called here too, not CstreamString's counted
            // read.
            std::string s;
            in.Cstream::read(s);
            return in.good() && s == "ab";
        } },
    { "counted string", writes(std::string("ab")), "00 00 00 02 61 62", "02 00 00 00 61 62",
        readsAs(std::string("ab")) },
    { "byte block",
        [](CstreamString& out) {
            const unsigned char block[] = { 1, 2, 3 };
            out.write(block, 3);
        },
        "01 02 03", "01 02 03",
        [](CstreamString& in) {
            unsigned char block[3] = {};
            in.read(block, 3);
            return in.good() && block[0] == 1 && block[1] == 2 && block[2] == 3;
        } },
};

} // namespace

TEST(Cstream, BinaryValuesAreByteExactInBothOrders)
{
    for (const TbinaryCase& c : kBinaryCases) {
        // Each case runs twice, and writer and reader always get the same order setting; mixing
        // them would swap the bytes of multi-byte values.
        for (bool network : { true, false }) {
            SCOPED_TRACE(std::string(c.name) + (network ? " network order" : " host order"));
            std::ostringstream bytes;
            CstreamString out(bytes);
            if (!network)
                out.ignByteOrder();
            c.write(out);
            EXPECT_TRUE(out.good());
            EXPECT_EQ(network ? c.network : c.host, hex(bytes.str()));

            std::istringstream source(bytes.str());
            CstreamString in(source);
            if (!network)
                in.ignByteOrder();
            EXPECT_TRUE(c.readsBack(in));
        }
    }
}

TEST(Cstream, LongOutsideThirtyTwoBitsFailsTheStreamInsteadOfTruncating)
{
    for (bool isSigned : { true, false }) {
        SCOPED_TRACE(isSigned ? "long" : "unsigned long");
        std::ostringstream bytes;
        Cstream out(bytes);
        if (isSigned)
            out.write(0x100000000L);
        else
            out.write(0x100000000ul);
        // 0x100000000 needs 33 bits; rather than writing its low four bytes, the stream fails and
        // writes nothing at all.
        EXPECT_FALSE(out.good());
        EXPECT_EQ("", bytes.str());
    }
}

TEST(Cstream, ShortBinaryReadKeepsTheTargetAndFailsTheStream)
{
    std::istringstream source(std::string("\x01\x02", 2));
    Cstream in(source);
    int value = 77;
    // Only two of four bytes are there, so the int keeps 77.
    in.read(value);
    EXPECT_EQ(77, value);
    EXPECT_FALSE(in.good());
}

TEST(Cstream, WidthStaysInForceForNumbersButNotForCharactersAndCStrings)
{
    std::ostringstream text;
    Cstream out(text);
    EXPECT_EQ(0, out.width(5));
    out << 7 << 8 << 'c' << "ab" << true << std::string("xy");
    // Width 5 pads the numbers, the bool written as 1 and the std::string, but not 'c' or "ab".
    // Unlike std::ostream, which resets width after each formatted output, the width is still 5
    // afterwards.
    EXPECT_EQ("    7    8cab    1   xy", text.str());
    EXPECT_EQ(5, out.width());
}

TEST(Cstream, FixedNotationSwitchesToScientificForHugeValues)
{
    struct Case
    {
        bool fixed;
        double value;
        const char* text;
    };
    // With fixed on and precision 3, 2e17 and -2e17 switch to scientific while 1e17 stays fixed
    // with all 18 digits. With fixed off, every value is scientific, and precision gives the
    // digits after the point in both notations.
    const Case cases[] = {
        { true, 2e17, "2.000e+17" },
        { true, -2e17, "-2.000e+17" },
        { true, 1e17, "100000000000000000.000" },
        { true, 1.5, "1.500" },
        { false, 1.5, "1.500e+00" },
        { false, 1e17, "1.000e+17" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::ostringstream text;
        Cstream out(text);
        out.prec(3);
        out.fixed(c.fixed);
        out << c.value;
        EXPECT_EQ(c.text, text.str());
        // The exception for one huge value leaves the stream's notation as it was.
        EXPECT_EQ(c.fixed, (text.flags() & std::ios_base::fixed) != 0);
    }
    std::ostringstream text;
    Cstream out(text);
    out.prec(2);
    // float and long double follow the same precision as double.
    out << 2.5f << ' ' << 2.5L;
    EXPECT_EQ("2.50 2.50", text.str());
}

TEST(Cstream, NothingIsAppliedUntilAFormatIsSet)
{
    std::ostringstream text;
    Cstream out(text);
    // The getters report precision 10 and fixed on, yet 1.5 prints as plain "1.5": the stream
    // keeps its own defaults until prec or fixed is called.
    EXPECT_EQ(10, out.prec());
    EXPECT_TRUE(out.fixed());
    out << 1.5;
    EXPECT_EQ("1.5", text.str());
}

namespace {
class TformatStream : public Cstream
{
public:
    using Cstream::Cstream;
    using Cstream::wFrmt;
};
} // namespace

TEST(Cstream, WFrmtAppliesAPendingFormatOnce)
{
    std::ostringstream text;
    TformatStream out(text);
    out.wFrmt(); // nothing pending: the stream keeps its defaults
    // 6 is std::ostream's default precision, untouched by a wFrmt with nothing pending.
    EXPECT_EQ(6, text.precision());
    // prec and fixed return the previous settings, 10 and true, and only mark a format as pending.
    EXPECT_EQ(10, out.prec(4));
    EXPECT_TRUE(out.fixed(false));
    out.wFrmt();
    EXPECT_EQ(4, text.precision());
    // fixed(false) becomes scientific notation on the stream, not the default float field.
    EXPECT_EQ(std::ios_base::scientific, text.flags() & std::ios_base::floatfield);
    text.precision(9);
    // The pending format was used up, so the precision set directly on the ostream survives this
    // call.
    out.wFrmt(); // applied already
    EXPECT_EQ(9, text.precision());
}

TEST(Cstream, SpacingManipulatorWritesTheSpacingCount)
{
    std::ostringstream text;
    Cstream out(text);
    // spc starts at count 0 and writes nothing between a and b; spc(3) returns the old count 0,
    // and the next spc writes three blanks.
    out << 'a' << spc << 'b';
    EXPECT_EQ(0, out.spc(3));
    out << spc << 'c';
    EXPECT_EQ("ab   c", text.str());
}

TEST(Cstream, StandardManipulatorsReachTheWrappedStream)
{
    std::ostringstream text;
    Cstream out(text);
    // std::setw acts on the wrapped stream directly, so here the character 'x' is padded to "00x"
    // with fill '0', unlike Cstream's own width.
    out << std::hex << 255 << std::dec << std::endl << std::setfill('0') << std::setw(3) << 'x';
    EXPECT_EQ("ff\n00x", text.str());
}

TEST(Cstream, TextInputReadsTheValueTypes)
{
    // The bool reads take numbers: 5 gives true, 0 false. 40000 is read into an unsigned int and
    // 123456 into a long.
    std::istringstream source("5 0 x -3 40000 123456 4.5 2.25 word rest");
    Cstream in(source);
    bool yes = false, no = true;
    char c = 0;
    short s = 0;
    unsigned int u = 0;
    long l = 0;
    float f = 0;
    double d = 0;
    std::string word;
    in >> yes >> no >> c >> s >> u >> l >> f >> d >> word;
    EXPECT_TRUE(in.good());
    EXPECT_TRUE(yes);
    EXPECT_FALSE(no);
    EXPECT_EQ('x', c);
    EXPECT_EQ(-3, s);
    EXPECT_EQ(40000u, u);
    EXPECT_EQ(123456, l);
    EXPECT_EQ(4.5f, f);
    EXPECT_EQ(2.25, d);
    EXPECT_EQ("word", word);
    int bad = 11;
    in >> bad;
    EXPECT_FALSE(in.good());
    in.clear();
    EXPECT_TRUE(in.good());
}

// A word read into a character buffer used to be bounded only by the caller's good luck.
TEST(Cstream, WordIntoACharacterBufferIsBounded)
{
    std::istringstream source("abcdefg hi");
    Cstream in(source);
    char array[4] = { '#', '#', '#', '#' };
    in >> array;
    EXPECT_STREQ("abc", array);

    char storage[8] = "#######";
    char* pointer = storage;
    // A plain pointer has no size, so the width gives the bound: 3 means two characters plus
    // terminator, so "de" is taken.
    in.width(3);
    in >> pointer;
    EXPECT_STREQ("de", storage);

    unsigned char bytes[8] = {};
    in.width(0);
    in >> &bytes[0]; // no bound known: nothing is read
    // The stream fails, and bytes[0] keeps its zero.
    EXPECT_FALSE(in.good());
    EXPECT_EQ(0, bytes[0]);
    in.clear();
    in >> bytes;
    // An unsigned char array of 8 is bounded by its size, and the rest of the word, "fg", fits.
    EXPECT_STREQ("fg", reinterpret_cast<const char*>(bytes));
}

TEST(Cstream, EatwhiteSkipsBlanksAndTabsOrAllWhiteSpace)
{
    std::istringstream source(" \tx y\n \n z");
    Cstream in(source);
    // eatwhite(false) skips only blanks and tabs, so it stops at 'x' and getline takes "x y".
    in.eatwhite(false);
    std::string rest;
    std::getline(source, rest);
    EXPECT_EQ("x y", rest);
    // At the newline left by getline, false stops at once; true then skips newline, blank, newline
    // and blank up to 'z'.
    in.eatwhite(false);
    EXPECT_EQ('\n', source.peek());
    in.eatwhite(true);
    EXPECT_EQ('z', source.peek());
}

TEST(Cstream, OperationsOfTheOtherModeDoNothing)
{
    std::istringstream source("12");
    Cstream in(source);
    in << 5 << "x" << spc;
    // An input-only Cstream ignores output operators and write; an output-only one ignores >>,
    // read and eatwhite. None of these fails the stream.
    in.write(5);
    EXPECT_TRUE(in.isInput());
    EXPECT_FALSE(in.isOutput());
    EXPECT_EQ(nullptr, in.OS());
    EXPECT_EQ(&source, in.IS());

    std::ostringstream text;
    Cstream out(text);
    int value = 3;
    out >> value;
    out.read(value);
    out.eatwhite(true);
    EXPECT_EQ(3, value);
    EXPECT_TRUE(out.good());
    EXPECT_EQ("", text.str());
    // A null C string writes nothing and leaves the stream good.
    out << static_cast<const char*>(nullptr);
    EXPECT_TRUE(out.good());
}

TEST(Cstream, CopiesShareTheStreamAndSettings)
{
    std::ostringstream text;
    Cstream out(text);
    out.width(3);
    out.ignByteOrder();
    // The copy writes to the same ostringstream with width 3 and host byte order: "  1", then the
    // short 1 as the bytes 01 00.
    Cstream copy(out);
    copy << 1;
    copy.write(static_cast<short>(1));
    EXPECT_EQ(std::string("  1\x01\x00", 5), text.str());
    // Assignment takes over out's target and width, so std::cout is no longer written to.
    Cstream assigned(std::cout);
    assigned = out;
    EXPECT_EQ(&text, assigned.OS());
    EXPECT_EQ(3, assigned.width());
}

/*
 * Exercises CstreamString on string streams and on an input buffer that cannot seek. Text output
 * ends each std::string with a newline, and text input takes whole lines. Binary strings are a
 * four-byte length, most significant byte first, followed by the characters. A length larger than
 * the data still there must fail the stream and leave the target empty, both when the stream can
 * tell its size and when it cannot. countedBytes builds such inputs, and TpipeBuf makes a stream
 * that cannot seek.
 */
#include "CstreamString.h"

#include <limits>
#include <sstream>

#include <gtest/gtest.h>

namespace {

// An input that cannot seek, as a pipe: the length check has to do without the stream's size.
class TpipeBuf : public std::stringbuf
{
public:
    explicit TpipeBuf(const std::string& s)
        : std::stringbuf(s, std::ios_base::in)
    {
    }

protected:
    pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override
    {
        // Returning -1 makes tellg and seekg fail, so the reader cannot learn how many bytes are
        // left.
        return pos_type(off_type(-1));
    }
    pos_type seekpos(pos_type, std::ios_base::openmode) override { return pos_type(off_type(-1)); }
};

std::string countedBytes(std::uint32_t length, const std::string& data)
{
    std::string out;
    // Writes the length from the most significant byte down: shifts 24, 16, 8, 0, so 5 becomes the
    // bytes 00 00 00 05.
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((length >> shift) & 0xff);
    return out + data;
}

} // namespace

TEST(CstreamString, TextStringIsALine)
{
    std::ostringstream text;
    CstreamString out(text);
    out.width(4);
    out << std::string("x") << std::string("a\0b", 3) << 7 << "c";
    // The string with an embedded NUL is written only up to the NUL, each std::string gets a
    // newline, and width 4 pads the 7 but neither string nor the C string "c".
    EXPECT_EQ("x\na\n   7c", text.str());

    std::ostringstream plain;
    Cstream(plain) << std::string("x");
    EXPECT_EQ("x", plain.str());
}

TEST(CstreamString, LineInputSkipsLeadingWhiteSpaceAndTakesTheRestOfTheLine)
{
    // The first line holds only blanks and is skipped as leading white space; the carriage return
    // before the newline is not part of the line.
    std::istringstream source("  \n  hello world\r\nnext line\nlast");
    CstreamString in(source);
    std::string line;
    in >> line;
    EXPECT_EQ("hello world", line);
    in >> line;
    EXPECT_EQ("next line", line);
    int number = 0;
    std::istringstream numbers("12 rest of it\n");
    CstreamString in2(numbers);
    in2 >> number >> line;
    EXPECT_EQ(12, number);
    EXPECT_EQ("rest of it", line);
    // A stream that is not good is not read.
    in2 >> line;
    EXPECT_FALSE(in2.good());
    EXPECT_EQ("rest of it", line);
}

TEST(CstreamString, CountedStringRoundTripsOnAPipe)
{
    // A zero length is a valid empty string and must leave the stream good.
    TpipeBuf buf(countedBytes(5, "hello") + countedBytes(0, ""));
    std::istream pipe(&buf);
    CstreamString in(pipe);
    std::string s;
    in.read(s);
    EXPECT_EQ("hello", s);
    in.read(s);
    EXPECT_EQ("", s);
    EXPECT_TRUE(in.good());
}

// A corrupt length used to size the string before a single character was read.
TEST(CstreamString, LengthBeyondTheRemainingDataFailsBeforeAllocating)
{
    const std::uint32_t huge = std::numeric_limits<std::uint32_t>::max();
    {
        SCOPED_TRACE("seekable");
        std::istringstream source(countedBytes(huge, "abc"));
        CstreamString in(source);
        std::string s = "old";
        in.read(s);
        EXPECT_FALSE(in.good());
        EXPECT_EQ("", s);
    }
    {
        SCOPED_TRACE("pipe");
        // 10000 bytes are present, but the length claims the largest 32-bit value; with no size to
        // check, the read must still fail rather than size the string to that length.
        TpipeBuf buf(countedBytes(huge, std::string(10000, 'x')));
        std::istream pipe(&buf);
        CstreamString in(pipe);
        std::string s = "old";
        in.read(s);
        EXPECT_FALSE(in.good());
        EXPECT_EQ("", s);
    }
    {
        SCOPED_TRACE("length cut short");
        // Only two of the four length bytes exist.
        std::istringstream source(std::string("\0\0", 2));
        CstreamString in(source);
        std::string s = "old";
        in.read(s);
        EXPECT_FALSE(in.good());
        EXPECT_EQ("", s);
        in.read(s = "kept"); // not good: nothing happens
        EXPECT_EQ("kept", s);
    }
}

TEST(CstreamString, ExactLengthAtTheEndOfTheStreamIsRead)
{
    std::istringstream source(countedBytes(3, "abc"));
    CstreamString in(source);
    std::string s;
    in.read(s);
    EXPECT_EQ("abc", s);
    EXPECT_TRUE(in.good());
}

TEST(CstreamString, BuiltFromACstreamKeepsItsSettings)
{
    std::ostringstream bytes;
    Cstream base(bytes);
    base.ignByteOrder();
    CstreamString out(base);
    out.write(std::string("a")).write(static_cast<short>(1));
    // Expected: the length 1 in host order, then 'a' with no newline because this is the binary
    // write, then the short 1 in host order. The byte-order setting of base carried over.
    EXPECT_EQ(std::string("\x01\0\0\0a\x01\0", 7), bytes.str());
}

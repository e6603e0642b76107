/*
 * Tests CioStreamMatrix, which writes and reads Cmatrix objects over std streams in a text form
 * (optional "m  n" header, each element followed by a space, one line per row) and a binary form
 * (two 4-byte sizes, then the elements). Sizes read back are checked against what the stream still
 * holds, or against a fixed byte bound when it cannot seek, and any refusal leaves the matrix 0 x
 * 0 and the stream failed. Other tests cover the byte-order switch, stream formatting, forwarding
 * of plain values and copying the wrapper.
 */
#include "CioStreamMatrix.h"

#include "testMatrix.h"

#include <cstdint>
#include <cstring>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using math::CioStreamMatrix;
using math::Cmatrix;
using testMatrix::rows;

namespace {

// Builds a string from byte values so that binary input and expected output can be spelled out
// exactly, zero bytes included.
std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s.push_back(char(b));
    return s;
}

// An input that cannot seek: it cannot tell how much it still holds.
class CforwardOnly : public std::streambuf
{
public:
    // Exposes the whole string as the get area; with no seek overrides, the std::streambuf
    // defaults make every seek fail.
    explicit CforwardOnly(std::string data)
        : m_data(std::move(data))
    {
        setg(&m_data[0], &m_data[0], &m_data[0] + m_data.size());
    }

private:
    // Owns the characters the get area points into, so it must outlive every read.
    std::string m_data;
};

template <class T> class CioStreamMatrixTyped : public testing::Test
{
};
using Types = testing::Types<float, double>;
TYPED_TEST_SUITE(CioStreamMatrixTyped, Types);

} // namespace

TEST(CioStreamMatrix, WritesTheTextForm)
{
    struct Tcase
    {
        const char* name;
        Cmatrix<double> M;
        bool header;
        std::string text;
    };
    // Case "empty" shows that a 0 x 0 matrix still writes its header, while without the header
    // nothing is written at all.
    const Tcase cases[] = {
        { "with header", rows({ { 1, 2, 3 }, { 4, 5, 6 } }), true, "2  3\n1 2 3 \n4 5 6 \n" },
        { "without header", rows({ { 1, 2, 3 }, { 4, 5, 6 } }), false, "1 2 3 \n4 5 6 \n" },
        { "empty", Cmatrix<double>(), true, "0  0\n" },
        { "empty without header", Cmatrix<double>(), false, "" },
        { "fractions", rows({ { 0.5, -1.25 } }), true, "1  2\n0.5 -1.25 \n" },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out;
        CioStreamMatrix<double> s(out);
        // The header flag starts on.
        EXPECT_TRUE(s.writeHeader());
        s.writeHeader(c.header);
        s << c.M;
        EXPECT_EQ(c.text, out.str());
    }
}

TEST(CioStreamMatrix, TextFollowsTheStreamFormat)
{
    std::ostringstream out;
    CioStreamMatrix<double> s(out);
    s.prec(3);
    s.fixed(true);
    s << rows({ { 1, 2.5 } });
    // prec and fixed apply to the elements, so 2.5 prints as 2.500, while the header sizes stay
    // plain integers.
    EXPECT_EQ("1  2\n1.000 2.500 \n", out.str());

    std::ostringstream wide;
    CioStreamMatrix<double> w(wide);
    w.width(4);
    w << rows({ { 1, 22 } }) << "|" << 7;
    // The wrapper's width pads each number, including the 7 written after the matrix, but not the
    // header sizes or the "|" string.
    EXPECT_EQ("1  2\n   1   22 \n|   7", wide.str());
}

TYPED_TEST(CioStreamMatrixTyped, TextRoundTrips)
{
    using T = TypeParam;
    const Cmatrix<T> M = rows<T>({ { 1, -2.5, 3 }, { 0.125, 5, -6e10 } });
    std::stringstream io;
    // One stringstream serves as output and then as input; the casts pick the ostream and istream
    // constructors.
    CioStreamMatrix<T> out(static_cast<std::ostream&>(io));
    out << M;
    CioStreamMatrix<T> in(static_cast<std::istream&>(io));
    Cmatrix<T> back;
    in >> back;
    testMatrix::expectMatrix(M, back);
    // The round trip must not leave the stream failed, so the reader consumed exactly what was
    // written.
    EXPECT_FALSE(in.IS()->fail());
}

TEST(CioStreamMatrix, TextWithoutHeaderTakesTheFirstValuesAsSizes)
{
    std::istringstream in("1 2 3 \n4 5 6 \n");
    CioStreamMatrix<double> s(in);
    Cmatrix<double> M;
    s >> M;
    // Without a header the reader still expects sizes first: 1 and 2 make a 1 x 2 matrix filled
    // from 3 and 4, and the rest stays unread.
    testMatrix::expectMatrix(rows({ { 3, 4 } }), M);
}

TEST(CioStreamMatrix, WritesTheBinaryForm)
{
    // The element bytes are the same in both cases; only the size prefix changes with the
    // byte-order setting.
    const std::string elements = bytes({ 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0 });
    struct Tcase
    {
        const char* name;
        bool byteOrder;
        std::string sizes;
    };
    const Tcase cases[] = {
        { "byte order on", true, bytes({ 0, 0, 0, 1, 0, 0, 0, 2 }) },
        { "byte order off", false, bytes({ 1, 0, 0, 0, 2, 0, 0, 0 }) },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out;
        CioStreamMatrix<double> s(out);
        // Writer and reader are set alike, so the prefix is read back in the layout it was written
        // in.
        if (!c.byteOrder)
            s.ignByteOrder();
        s.write(rows({ { 1.5, -2 } }));
        EXPECT_EQ(c.sizes + elements, out.str());

        std::istringstream in(out.str());
        CioStreamMatrix<double> r(in);
        if (!c.byteOrder)
            r.ignByteOrder();
        Cmatrix<double> M;
        r.read(M);
        testMatrix::expectMatrix(rows({ { 1.5, -2 } }), M);
    }
}

TYPED_TEST(CioStreamMatrixTyped, BinaryRoundTrips)
{
    using T = TypeParam;
    const Cmatrix<T> M = rows<T>({ { 1, -2.5, 3 }, { 0.1f, 5, -6e10f } });
    std::ostringstream out;
    CioStreamMatrix<T> w(out);
    w.write(M).write(7);
    // Example for double: 8 bytes of sizes, 6 elements of 8 bytes and 4 bytes for the int make 60
    // bytes.
    EXPECT_EQ(8 + 6 * sizeof(T) + 4, out.str().size());
    std::istringstream in(out.str());
    CioStreamMatrix<T> r(in);
    Cmatrix<T> back;
    int tail = 0;
    // read returns the wrapper, so the int is taken from the bytes right after the matrix.
    r.read(back).read(tail);
    testMatrix::expectMatrix(M, back);
    EXPECT_EQ(7, tail);
}

// Counts read from the stream decide nothing before they are checked against what it holds.
TEST(CioStreamMatrix, RefusesHostileSizes)
{
    struct Tcase
    {
        const char* name;
        bool binary;
        std::string data;
    };
    const std::string u32max = bytes({ 0xFF, 0xFF, 0xFF, 0xFF });
    // Binary cases claim more elements than the remaining bytes or cannot supply both sizes; text
    // cases claim too much, end early, or give sizes that are negative, not numeric, beyond
    // unsigned or whose product overflows.
    const Tcase cases[] = {
        { "binary 65536 x 65537", true, bytes({ 0, 1, 0, 0, 0, 1, 0, 1 }) + std::string(64, '\0') },
        { "binary 0xFFFFFFFF x 2", true, u32max + bytes({ 0, 0, 0, 2 }) + std::string(64, '\0') },
        { "binary 0xFFFFFFFF x 0xFFFFFFFF", true, u32max + u32max },
        { "binary one element short", true,
            bytes({ 0, 0, 0, 2, 0, 0, 0, 2 }) + std::string(24, 'x') },
        { "binary truncated sizes", true, bytes({ 0, 0, 0 }) },
        { "text 1000 x 1000 with ten values", false, "1000 1000\n1 2 3 4 5 6 7 8 9 10\n" },
        { "text truncated", false, "2 2\n1 2 3" },
        { "text ends early", false, "2 2\n1 2 3      " },
        { "text negative", false, "-3 2\n1 2 3 4 5 6\n" },
        { "text not a number", false, "x 2\n1 2\n" },
        { "text bad value", false, "1 3\n1 x 3\n" },
        { "text beyond unsigned", false, "4294967296 1\n1\n" },
        { "text count overflow", false, "4294967295 4294967295\n1\n" },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.data);
        CioStreamMatrix<double> s(in);
        // M starts non-empty to show that a refused read clears it instead of leaving it as it
        // was.
        Cmatrix<double> M = rows({ { 1, 2 } });
        if (c.binary)
            s.read(M);
        else
            s >> M;
        EXPECT_EQ(0u, M.m());
        EXPECT_EQ(0u, M.n());
        EXPECT_EQ(0u, M.size());
        EXPECT_TRUE(in.fail());
    }
}

// Without a way to measure the rest of the stream, the element block is bounded at 2^30 bytes.
TEST(CioStreamMatrix, BoundsStreamsThatCannotSeek)
{
    // The stream cannot report its length, and the claimed element block is over the bound, so the
    // read is refused even though data follows.
    CforwardOnly huge(bytes({ 0, 0, 0x40, 0, 0, 0, 0x40, 0 }) + std::string(64, '\0'));
    std::istream in(&huge);
    CioStreamMatrix<double> s(in);
    Cmatrix<double> M;
    s.read(M);
    EXPECT_EQ(0u, M.size());
    EXPECT_TRUE(in.fail());

    // A small block within the bound reads normally: 1 x 2 zeros from 16 zero bytes.
    CforwardOnly fine(bytes({ 0, 0, 0, 1, 0, 0, 0, 2 }) + std::string(16, '\0'));
    std::istream in2(&fine);
    CioStreamMatrix<double> s2(in2);
    s2.read(M);
    testMatrix::expectMatrix(rows({ { 0, 0 } }), M);

    // Text input from a stream that cannot seek also reads.
    CforwardOnly text("2 2\n1 2\n3 4\n");
    std::istream in3(&text);
    CioStreamMatrix<double> s3(in3);
    s3 >> M;
    testMatrix::expectMatrix(rows({ { 1, 2 }, { 3, 4 } }), M);
}

// The text bound counts two characters per element, so the tightest valid text still reads.
TEST(CioStreamMatrix, ReadsADenseTextMatrix)
{
    // Each element is one digit plus one separator: 10000 elements take 20000 characters after the
    // header, exactly two per element.
    std::string text = "100 100";
    for (int k = 0; k < 100 * 100; ++k)
        text += (k % 100 == 0 ? "\n" : " ") + std::to_string(k % 10);
    std::istringstream in(text);
    CioStreamMatrix<float> s(in);
    Cmatrix<float> M;
    s >> M;
    ASSERT_EQ(100u, M.m());
    ASSERT_EQ(100u, M.n());
    // The digits cycle 0 to 9 along each row, so column 9 holds 9 in every row.
    EXPECT_EQ(9.0f, M(0, 9));
    EXPECT_EQ(9.0f, M(99, 99));
    EXPECT_FALSE(in.fail());
}

TEST(CioStreamMatrix, ForwardsTheStreamOperations)
{
    std::ostringstream out;
    CioStreamMatrix<double> s(out);
    // true prints as 1, since boolalpha is not set.
    s << "a" << std::string("b") << 'c' << 1 << 2u << -3L << 4UL << short(5) << true << 1.5f << 2.5
      << std::endl;
    // Writing a std::string emits its characters and then a zero byte.
    s.write(std::uint16_t(0x0102)).write(std::string("xy"));
    EXPECT_EQ(
        std::string("abc12-3451") + "1.52.5\n" + bytes({ 1, 2 }) + "xy" + bytes({ 0 }), out.str());

    std::istringstream in("7 word 2.5 " + bytes({ 0, 0, 0, 9 }));
    CioStreamMatrix<double> r(in);
    int i = 0;
    std::string w;
    double d = 0;
    char blank = 0;
    int n = 0;
    r >> i >> w >> d;
    // After >> d the space before the binary int remains; read(blank) consumes that one byte so
    // that read(n) starts on the four-byte integer.
    r.read(blank).read(n);
    EXPECT_EQ(7, i);
    EXPECT_EQ("word", w);
    EXPECT_EQ(2.5, d);
    EXPECT_EQ(9, n);

    // A copy keeps the streams, the settings and the header flag.
    CioStreamMatrix<double> base(out);
    base.writeHeader(false);
    CioStreamMatrix<double> copy(base);
    EXPECT_FALSE(copy.writeHeader());
    // Built from the Cstream base, the new wrapper shares the stream but has the default header
    // flag, not the copy's.
    CioStreamMatrix<double> fromStream(static_cast<Cstream const&>(base));
    EXPECT_TRUE(fromStream.writeHeader());
    EXPECT_EQ(&out, fromStream.OS());
}

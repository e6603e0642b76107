// The point-file readers, the file inspection and the number parser.
#include "CpcLoader.h"

#include "CallocLimit.h"
#include "CprogressObject.h"
#include "CthrowKora3D.h"
#include "testFiles.h"
#include "testLogTexts.h"
#include "testProgress.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using kora3D::CpcLoader;
using kora3D::CthrowKora3D;
using kora3D::TreadStop;
using testFiles::CtempDir;
using testFiles::expectThrow;

namespace {

using TpointF = math::Cpoint3<float>;
using TpointCF = CglPointC<float, unsigned char>;
using TloaderF = CpcLoader<TpointF>;
using TloaderCF = CpcLoader<TpointCF>;

// The bytes are written exactly as given, with no line-end translation.
void writeText(const std::string& path, const std::string& text)
{
    testFiles::writeBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

// The same text with CR LF line ends.
std::string crlf(const std::string& text)
{
    // A CR goes before every LF, so "a\nb" becomes "a\r\nb"; text without LF comes back as it was.
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Adds three colour values to every line with content, before its line end.
std::string withColours(const std::string& text)
{
    // Each line is collected up to its LF, a trailing CR is set aside, " 1 2 3" is added only when
    // the line has something besides blanks and tabs, and the same line end is put back. For
    // example "1 2 3\r\n\r\n" becomes "1 2 3 1 2 3\r\n\r\n". A last line without LF is returned
    // unchanged, with no colours.
    std::string out, line;
    for (char c : text) {
        if (c != '\n') {
            line += c;
            continue;
        }
        const bool cr = !line.empty() && line.back() == '\r';
        if (cr)
            line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos)
            line += " 1 2 3";
        out += line + (cr ? "\r\n" : "\n");
        line.clear();
    }
    return out + line;
}

// The bits of each double are read as a signed integer. Negative patterns are reflected through
// the minimum so that integer order follows double order and both zeros map to 0. Neighbouring
// doubles are then 1 apart.
std::int64_t ulpDistance(double a, double b)
{
    std::int64_t ia, ib;
    std::memcpy(&ia, &a, sizeof a);
    std::memcpy(&ib, &b, sizeof b);
    if (ia < 0)
        ia = std::numeric_limits<std::int64_t>::min() - ia;
    if (ib < 0)
        ib = std::numeric_limits<std::int64_t>::min() - ib;
    return ia > ib ? ia - ib : ib - ia;
}

} // namespace

// Blanks and tabs before the number are skipped, text after it is ignored, a CR ends it, and a
// lone sign, a lone dot or an empty string throws ERR_INVALID_CHAR.
TEST(CpcLoader, ParseNumberFollowsTheFileSyntax)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Tcase
    {
        const char* text;
        bool ok;
        double value;
    };
    const Tcase cases[] = {
        { "1.5abc", true, 1.5 },
        { "abc", false, 0 },
        { "", false, 0 },
        { ".", false, 0 },
        { "+", false, 0 },
        { "-", false, 0 },
        { ".5", true, 0.5 },
        { "5.", true, 5.0 },
        { "1e", true, 1.0 },
        { "  \t+2E+2", true, 200.0 },
        { "-0", true, -0.0 },
        { "1e308", true, 1e308 },
        { "1e309", false, 0 },
        { "-1e309", true, -inf },
        { "1e1022", false, 0 },
        { "1e-1022", false, 0 },
        { "1e-400", true, 0.0 },
        { "0.1e-1021", false, 0 },
        { "3\r", true, 3.0 },
        { "\r", false, 0 },
        // The exponent saturates instead of overflowing.
        { "1e99999999999999999999", false, 0 },
        { "1e-99999999999999999999", false, 0 },
        // Zero stays zero even where 10^n is infinite in double.
        { "0e600", true, 0.0 },
        { "-0.0e1000", true, -0.0 },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        if (!c.ok) {
            expectThrow<CthrowKora3D>(
                [&] { TloaderF::parseNumber(c.text); }, CthrowKora3D::ERR_INVALID_CHAR);
            continue;
        }
        // Four ulps of slack are allowed. The sign is checked apart because ulpDistance puts -0
        // and +0 at distance 0.
        const double v = TloaderF::parseNumber(c.text);
        EXPECT_LE(ulpDistance(c.value, v), 4) << v;
        EXPECT_EQ(std::signbit(c.value), std::signbit(v));
    }
}

// Numbers are built as point files write them: up to nine whole digits, shortened by shifting
// right n%30 bits, negative for odd n, with zero to nine fraction digits. The fixed seed keeps
// every run the same.
TEST(CpcLoader, ParseNumberAgreesWithStrtodOnPointFileNumbers)
{
    std::mt19937 random(20261214);
    std::uniform_int_distribution<long> whole(0, 999999999);
    std::uniform_int_distribution<int> fractionLength(0, 9);
    std::uniform_int_distribution<int> digit(0, 9);
    for (int n = 0; n < 5000; ++n) {
        std::string text = (n % 2 ? "-" : "") + std::to_string(whole(random) >> (n % 30));
        const int k = fractionLength(random);
        if (k)
            text += '.';
        for (int i = 0; i < k; ++i)
            text += char('0' + digit(random));
        SCOPED_TRACE(text);
        const double expected = std::strtod(text.c_str(), nullptr);
        EXPECT_LE(ulpDistance(expected, TloaderF::parseNumber(text.c_str())), 4);
    }
}

// Columns are counted on the first line only, lines is the number of LF bytes (so a last line
// without LF is not counted), and size is the byte count. Starting the outputs at 99 shows they
// are really written.
TEST(CpcLoader, GetFileInfoCountsLineFeedsAndFirstLineColumns)
{
    CtempDir dir;
    struct Tcase
    {
        const char* name;
        std::string text;
        bool ok;
        unsigned columns;
        unsigned lines;
    };
    const std::string longLine(300, '1');
    const Tcase cases[] = {
        { "lf", "1 2 3\n4 5 6\n", true, 3, 2 },
        { "crlf", "1 2 3\r\n4 5 6\r\n", true, 3, 2 },
        { "tabs and runs", "\t1\t 2  3\t4 5 6\n", true, 6, 1 },
        // A blank, a tab or a CR before the line end is no column.
        { "blank before crlf", "1 2 3 \r\n", true, 3, 1 },
        { "tab before lf", "1 2 3\t\n", true, 3, 1 },
        { "no line feed at the end", "1 2 3\n4 5 6", true, 3, 1 },
        { "one line without line feed", "1 2 3 4", true, 4, 0 },
        { "empty", "", false, 0, 0 },
        { "first line too long", longLine + "\n", false, 0, 0 },
        { "one long line without line feed", longLine, false, 0, 0 },
        { "first line ends at byte 255", std::string(255, '7') + "\n1\n", true, 1, 2 },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("f.xyz");
        writeText(path, c.text);
        unsigned columns = 99, size = 99, lines = 99;
        EXPECT_EQ(c.ok, TloaderF::getFileInfo(columns, nullptr, path, size, lines));
        if (c.ok) {
            EXPECT_EQ(c.columns, columns);
            EXPECT_EQ(c.lines, lines);
            EXPECT_EQ(c.text.size(), size);
        }
    }
}

// Both getFileInfo overloads print one report line to standard output and return false for a
// missing file.
TEST(CpcLoader, GetFileInfoReportsAMissingFileOnStandardOutput)
{
    CtempDir dir;
    const std::string path = dir.file("missing.xyz");
    unsigned columns = 0, size = 7, lines = 0;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(TloaderF::getFileInfo(columns, nullptr, path, size, lines));
    EXPECT_FALSE(TloaderF::getFileInfo(path, size));
    EXPECT_EQ(
        "CpcLoader: error load file: " + path + "\nCpcLoader: error load file: " + path + "\n",
        testing::internal::GetCapturedStdout());
}

// A file of 4 GiB or more must not look small: the size form saturates, the 64-bit form is exact.
TEST(CpcLoader, SizeOfAFileBeyondFourGibibytesDoesNotWrap)
{
    CtempDir dir;
    const std::string path = dir.file("big.xyz");
    writeText(path, "1 2 3\n");
    const std::uint64_t big = (std::uint64_t(1) << 32) + 5;
    std::error_code ec;
    // The file is grown to 2^32 + 5 bytes; where the file system refuses, the test is skipped
    // rather than failed.
    std::filesystem::resize_file(path, big, ec); // sparse: takes no disk space
    if (ec)
        GTEST_SKIP() << "no sparse file: " << ec.message();
    unsigned size32 = 0;
    std::uint64_t size64 = 0;
    EXPECT_TRUE(TloaderF::getFileInfo(path, size32));
    // The 32-bit size saturates at the largest unsigned value instead of wrapping to 5.
    EXPECT_EQ(std::numeric_limits<unsigned>::max(), size32);
    EXPECT_TRUE(TloaderF::getFileInfo(path, size64));
    EXPECT_EQ(big, size64);
}

TEST(CpcLoader, ReadsEachFormatIntoItsPointType)
{
    CtempDir dir;
    const std::string xyz = "1 2 3\n-4.5 5e1 .25\n";
    const std::string xyzc = "1 2 3 10 20 30\n4 5 6 300 -1 255.9\n";
    // Every reader runs once on LF files and once on the same text with CR LF.
    for (const bool windows : { false, true }) {
        SCOPED_TRACE(windows ? "CR LF" : "LF");
        const auto text = [&](const std::string& t) { return windows ? crlf(t) : t; };

        writeText(dir.file("a.xyz"), text(xyz));
        // The vector starts with one stray point, so the final size of 2 shows the reader replaces
        // the contents.
        std::vector<TpointF> points { TpointF(9, 9, 9) };
        TloaderF::loadXYZ(dir.file("a.xyz"), points, nullptr);
        ASSERT_EQ(2u, points.size());
        EXPECT_EQ(TpointF(-4.5f, 50.f, 0.25f), points[1]);

        writeText(dir.file("a.xyzc"), text(xyzc));
        std::vector<TpointCF> coloured;
        TloaderCF::loadXYZC(dir.file("a.xyzc"), coloured, nullptr);
        ASSERT_EQ(2u, coloured.size());
        EXPECT_EQ(4.f, coloured[1].x);
        EXPECT_EQ(6.f, coloured[1].z);
        // Colours are truncated and keep their low eight bits: 300 becomes 44, -1 becomes 255, and
        // 255.9 becomes 255.
        EXPECT_EQ((std::vector<int> { 10, 20, 30, 44, 255, 255 }),
            (std::vector<int> { coloured[0].r, coloured[0].g, coloured[0].b, coloured[1].r,
                coloured[1].g, coloured[1].b }));

        std::vector<Trgb> colours { { 1, 1, 1 } };
        // loadXYZC2 puts the colours into the separate vector and leaves the point's own colour at
        // zero. The one-entry colours vector is replaced as well.
        TloaderCF::loadXYZC2(dir.file("a.xyzc"), coloured, colours, nullptr);
        ASSERT_EQ(2u, coloured.size());
        ASSERT_EQ(2u, colours.size());
        EXPECT_EQ(0, coloured[1].r + coloured[1].g + coloured[1].b);
        EXPECT_EQ(44, colours[1].r);
        EXPECT_EQ(255, colours[1].g);
        EXPECT_EQ(4.f, coloured[1].x);

        // The count line says 5, the file holds 2 point lines: both are read.
        writeText(dir.file("a.pts"), text("5\n1 2 3 0.5 10 20 30\n4 5 6 x 7 8 9\n"));
        // A pts line is x y z, a fourth value and r g b. The fourth value is not checked, so "x"
        // there still gives a point.
        TloaderCF::loadPTSC(dir.file("a.pts"), coloured, nullptr);
        ASSERT_EQ(2u, coloured.size());
        EXPECT_EQ(5.f, coloured[1].y);
        EXPECT_EQ(9, coloured[1].b);
        EXPECT_EQ(20, coloured[0].g);
    }
}

// An .asc file is read by whichever loader fits its first-line column count: 3 for loadXYZ, 6 for
// loadXYZC; the 4-column case only checks the count.
TEST(CpcLoader, AscFilesAreReadByTheirColumnCount)
{
    CtempDir dir;
    struct Tcase
    {
        const char* text;
        unsigned columns;
    };
    const Tcase cases[]
        = { { "1 2 3\n4 5 6\n", 3 }, { "1 2 3 4 5 6\n7 8 9 1 2 3\n", 6 }, { "1 2 3 4\n", 4 } };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = dir.file("a.asc");
        writeText(path, c.text);
        unsigned columns = 0, size = 0, lines = 0;
        ASSERT_TRUE(TloaderF::getFileInfo(columns, nullptr, path, size, lines));
        EXPECT_EQ(c.columns, columns);
        if (columns == 3) {
            std::vector<TpointF> points;
            TloaderF::loadXYZ(path, points, nullptr);
            EXPECT_EQ(2u, points.size());
        } else if (columns == 6) {
            std::vector<TpointCF> points;
            TloaderCF::loadXYZC(path, points, nullptr);
            ASSERT_EQ(2u, points.size());
            EXPECT_EQ(3, points[1].b);
        }
    }
}

TEST(CpcLoader, ColourValuesKeepTheLowEightBitsOfTheTruncatedValue)
{
    CtempDir dir;
    struct Tcase
    {
        const char* value;
        int byte;
    };
    // Truncation is toward zero before the low eight bits are kept: -0.5 becomes 0, -256.5 becomes
    // -256 and so 0, and 4294967297 (2^32 + 1) becomes 1.
    const Tcase cases[] = { { "0", 0 }, { "255", 255 }, { "255.9", 255 }, { "256", 0 },
        { "300", 44 }, { "-1", 255 }, { "-0.5", 0 }, { "-256.5", 0 }, { "1e30", 0 },
        { "4294967297", 1 }, { "-1e309", 0 } };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string path = dir.file("c.xyzc");
        writeText(path, std::string("0 0 0 ") + c.value + " 1 2\n");
        std::vector<TpointCF> points;
        TloaderCF::loadXYZC(path, points, nullptr);
        ASSERT_EQ(1u, points.size());
        EXPECT_EQ(c.byte, points[0].r);
        EXPECT_EQ(2, points[0].b);
    }
}

TEST(CpcLoader, LinesAreReadWholeAndToTheLastOne)
{
    CtempDir dir;
    struct Tcase
    {
        const char* name;
        std::string text;
        std::size_t points;
    };
    // Grows by " 4" until the line holds at least 300 characters.
    std::string longLine = "1 2 3";
    while (longLine.size() < 300)
        longLine += " 4";
    const Tcase cases[] = {
        // The last line without a line feed is a point like the others.
        { "last line without line feed", "1 2 3\n4 5 6", 2 },
        { "one line without line feed", "4 5 6", 1 },
        // A line longer than any buffer adds one point, not a second one from its tail.
        { "300-character line", "7 8 9\n" + longLine + "\n1 1 1\n", 3 },
        { "long last line", "7 8 9\n" + longLine, 2 },
        { "blank before CR LF", "1 2 3 \r\n4 5 6 \r\n", 2 },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("l.xyz");
        writeText(path, c.text);
        std::vector<TpointF> points;
        TreadStop stop;
        TloaderF::loadXYZ(path, points, nullptr, stop);
        EXPECT_EQ(c.points, points.size());
        // A read that reaches the end of the file leaves stop.stopped false.
        EXPECT_FALSE(stop.stopped);
    }
}

TEST(CpcLoader, AFileWithoutEnoughColumnsIsRefused)
{
    CtempDir dir;
    struct Tcase
    {
        const char* name;
        const char* text;
        bool coloured;
    };
    const Tcase cases[] = { { "empty", "", false }, { "two values", "1 2\n3 4 5\n", false },
        { "three values for colours", "1 2 3\n", true }, { "missing", nullptr, false } };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".xyz");
        if (c.text)
            writeText(path, c.text);
        // Standard output is captured so the readers' reports stay out of the test output; the
        // text itself is not checked.
        testing::internal::CaptureStdout();
        std::vector<TpointF> points { TpointF(1, 1, 1) };
        std::vector<TpointCF> coloured { TpointCF(1, 1, 1) };
        if (c.coloured)
            expectThrow<CthrowKora3D>([&] { TloaderCF::loadXYZC(path, coloured, nullptr); },
                CthrowKora3D::ERR_INVALID_FILE);
        else
            expectThrow<CthrowKora3D>(
                [&] { TloaderF::loadXYZ(path, points, nullptr); }, CthrowKora3D::ERR_INVALID_FILE);
        testing::internal::GetCapturedStdout();
        // In each case that uses loadXYZ, the stray starting point is gone even though the read
        // threw.
        EXPECT_TRUE(points.empty() || c.coloured);
        if (c.coloured) {
            std::vector<Trgb> colours;
            expectThrow<CthrowKora3D>(
                [&] { TloaderCF::loadXYZC2(path, coloured, colours, nullptr); },
                CthrowKora3D::ERR_INVALID_FILE);
        }
    }
    // The ERR_INVALID_FILE message keeps its %0 placeholder when the argument is empty.
    EXPECT_EQ("Datei nicht gefunden (%0).",
        static_cast<std::string>(CthrowKora3D(CthrowKora3D::ERR_INVALID_FILE, std::c_empty)));
}

TEST(CpcLoader, AMalformedLineEndsTheReadKeepsThePointsAndReportsWhereOnlyBeforeContent)
{
    CtempDir dir;
    struct Tcase
    {
        const char* name;
        std::string text;
        std::size_t points;
        bool stopped;
        std::uint64_t line;
    };
    const Tcase cases[] = {
        { "bad value", "1 2 3\n4 5 6\n7 x 9\n1 1 1\n", 2, true, 3 },
        { "missing value", "1 2 3\n4 5\n7 8 9\n", 1, true, 2 },
        { "blank line before content", "1 2 3\n\n7 8 9\n", 1, true, 2 },
        { "blank CR LF line before content", "1 2 3\r\n\r\n7 8 9\r\n", 1, true, 2 },
        { "blank lines at the end", "1 2 3\n4 5 6\n\n\n", 2, false, 0 },
        { "CR LF blank lines at the end", "1 2 3\r\n4 5 6\r\n\r\n\r\n", 2, false, 0 },
        { "white space at the end", "1 2 3\n \t\n  ", 1, false, 0 },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("m.xyz");
        writeText(path, c.text);
        TlogRecorder log;
        std::vector<TpointF> points;
        TreadStop stop;
        TloaderF::loadXYZ(path, points, nullptr, stop);
        EXPECT_EQ(c.points, points.size());
        EXPECT_EQ(c.stopped, stop.stopped);
        EXPECT_EQ(c.line, stop.line);
        EXPECT_EQ(path, stop.file);
        // The stop is logged once, as an Error with the exception's text, in every case.
        const auto errors = testLog::texts(log, ClogDefs::LT_ERROR);
        ASSERT_EQ(1u, errors.size());
        EXPECT_NE(std::string::npos, errors[0].find("ungueltiges Zeichen gefunden (%0)."));
        EXPECT_TRUE(
            testLog::logged(log, ClogDefs::LT_INFO, "points loaded: " + std::to_string(c.points)));

        // The colour readers stop alike.
        const std::string colouredPath = dir.file("m.xyzc");
        // withColours gives the coloured file the same lines, blanks and bad values, so both
        // readers must stop at the same place and keep the same count.
        writeText(colouredPath, withColours(c.text));
        std::vector<TpointCF> coloured;
        std::vector<Trgb> colours;
        TreadStop stop2;
        TloaderCF::loadXYZC2(colouredPath, coloured, colours, nullptr, stop2);
        EXPECT_EQ(stop.stopped, stop2.stopped);
        EXPECT_EQ(stop.line, stop2.line);
        EXPECT_EQ(c.points, coloured.size());
        EXPECT_EQ(c.points, colours.size());
    }
}

// Unlike the xyz readers, the pts reader throws ERR_INVALID_CHAR at a bad count, value, short line
// or blank line, keeping the points read before it.
TEST(CpcLoader, PtsReaderThrowsAtTheFirstBadLineAndKeepsTheEarlierPoints)
{
    CtempDir dir;
    struct Tcase
    {
        const char* name;
        const char* text;
        std::size_t points;
    };
    const Tcase cases[] = {
        { "bad count", "many\n1 2 3 0 1 2 3\n", 0 },
        { "bad value", "3\n1 2 3 0 1 2 3\n4 5 6 0 7 8 x\n7 8 9 0 1 1 1\n", 1 },
        { "short line", "3\n1 2 3 0 1 2 3\n4 5 6 0\n", 1 },
        { "blank line", "3\n1 2 3 0 1 2 3\n\n7 8 9 0 1 1 1\n", 1 },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("p.pts");
        writeText(path, c.text);
        std::vector<TpointCF> points;
        expectThrow<CthrowKora3D>(
            [&] { TloaderCF::loadPTSC(path, points, nullptr); }, CthrowKora3D::ERR_INVALID_CHAR);
        EXPECT_EQ(c.points, points.size());
    }
}

TEST(CpcLoader, PtsReaderReportsAReservationThatFails)
{
    CtempDir dir;
    const std::string path = dir.file("p.pts");
    writeText(path, "2\n1 2 3 0 1 2 3\n4 5 6 0 7 8 9\n");
    std::vector<TpointCF> points;
    {
        // The limit is one byte short of two points, so reserving room for the count of 2 fails.
        // Once the scope ends, the same read succeeds.
        const kora3D::CallocLimit::Cscope limit(sizeof(TpointCF) * 2 - 1);
        expectThrow<CthrowKora3D>(
            [&] { TloaderCF::loadPTSC(path, points, nullptr); }, CthrowKora3D::ERR_MEMORY_ALLOC);
    }
    EXPECT_EQ("Fehler beim Alloziieren von Speicher (%0).",
        static_cast<std::string>(CthrowKora3D(CthrowKora3D::ERR_MEMORY_ALLOC, std::c_empty)));
    TloaderCF::loadPTSC(path, points, nullptr);
    EXPECT_EQ(2u, points.size());
}

// Ten thousand lines give the last point 9999.5, -9999, 1e-3; progress must reach at least 100.
// The info log must hold the count and a timing line from both loadXYZ and getFileInfo, with no
// error logged.
TEST(CpcLoader, ALargeFileLoadsWithProgressAndTiming)
{
    CtempDir dir;
    const std::string path = dir.file("big.xyz");
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += std::to_string(i) + ".5 " + std::to_string(-i) + " 1e-3\n";
    writeText(path, text);
    TlogRecorder log;
    CprogressObject progress;
    std::vector<TpointF> points;
    TloaderF::loadXYZ(path, points, &progress);
    ASSERT_EQ(10000u, points.size());
    EXPECT_EQ(TpointF(9999.5f, -9999.f, 1e-3f), points.back());
    EXPECT_GE(progress.getProgress(), 100.f);
    EXPECT_TRUE(testLog::logged(log, ClogDefs::LT_INFO, "points loaded: 10000"));
    EXPECT_TRUE(testLog::logged(log, ClogDefs::LT_INFO, "CpcLoader<T>::loadXYZ: "));
    EXPECT_TRUE(testLog::logged(log, ClogDefs::LT_INFO, "CpcLoader<T>::getFileInfo: "));
    EXPECT_TRUE(testLog::texts(log, ClogDefs::LT_ERROR).empty());
}

TEST(CpcLoader, GetFileInfoCountsBlocksAsProgressAndResetsAtTheEnd)
{
    CtempDir dir;
    const std::string path = dir.file("blocks.xyz");
    // The file is 3 full 8192-byte blocks plus 100 bytes, all LF, so the first line is empty and
    // has no columns.
    writeText(path, std::string(3 * 8192 + 100, '\n'));
    testProgress::TstepCounter counter;
    CprogressObject progress;
    progress.setHandler(&counter);
    unsigned columns = 0, size = 0, lines = 0;
    EXPECT_TRUE(TloaderF::getFileInfo(columns, &progress, path, size, lines));
    // The handler sees one step per full block, 3 in all, and the progress ends at 0 while its
    // text stays.
    EXPECT_EQ(3, counter.steps);
    EXPECT_EQ(0.f, progress.getProgress());
    EXPECT_EQ("parsing file...", progress.getString());
    EXPECT_EQ(3u * 8192 + 100, lines);
    EXPECT_EQ(0u, columns);
}

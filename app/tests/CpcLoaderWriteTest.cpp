// The point-file writers.
#include "CpcLoader.h"
#include "CprogressObject.h"
#include "CthrowKora3D.h"
#include "testFiles.h"
#include "testLocale.h"
#include "testLogRecorder.h"
#include "testSupport.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using kora3D::CpcLoader;
using kora3D::CthrowKora3D;
using testFiles::CtempDir;
using testFiles::expectThrow;

namespace {

using TpointF = math::Cpoint3<float>;
using TpointD = math::Cpoint3<double>;
using TpointCF = CglPointC<float, unsigned char>;
using TpointCD = CglPointC<double, unsigned char>;

// Returns the file's bytes unchanged as a string, so the expected texts below compare byte for
// byte, tabs and newlines included.
std::string readText(const std::string& path)
{
    const std::vector<unsigned char> bytes = testFiles::readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Overwrites the file with the text's bytes; used to plant an "old" file that the tests expect to
// survive or to be replaced.
void writeText(const std::string& path, const std::string& text)
{
    testFiles::writeBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

// Sets the writers' append flag of T for one scope.
template <class T> class CappendMode
{
public:
    // Saves the flag's current value before setting it and puts it back in the destructor, so
    // later scopes see the flag as it was. The flag is static per point type, so
    // CappendMode<TpointF> leaves CpcLoader<TpointD> untouched.
    explicit CappendMode(bool on)
        : m_old(CpcLoader<T>::s_append)
    {
        CpcLoader<T>::s_append = on;
    }
    ~CappendMode() { CpcLoader<T>::s_append = m_old; }

private:
    bool m_old;
};

// Both writers of T, for the point (1.5, -2, 0.25) with colour (10, 20, 30).
template <class T> void expectExactLines(const CtempDir& dir)
{
    // Truncation is forced so each writer call replaces w.txt and the second expectation sees only
    // the coloured line.
    const CappendMode<T> mode(false);
    const std::vector<T> points { T(1.5, -2, 0.25) };
    const std::vector<Trgb> colours { { 10, 20, 30 } };
    const std::string path = dir.file("w.txt");
    CpcLoader<T>::writeXYZ(path.c_str(), points, nullptr);
    // writeXYZ writes six decimals ("%lf"); for the coloured point types the point's own colour
    // fields are not written.
    EXPECT_EQ("1.500000\t-2.000000\t0.250000\n", readText(path));
    CpcLoader<T>::writeXYZC(path.c_str(), points, colours, nullptr);
    // writeXYZC writes four decimals and appends the separate colour as integers, so 1.5 becomes
    // "1.5000" and the colour becomes "10\t20\t30".
    EXPECT_EQ("1.5000\t-2.0000\t0.2500\t10\t20\t30\n", readText(path));
}

} // namespace

TEST(CpcLoader, WritersProduceTheExactLinesForEveryPointType)
{
    // One temporary directory serves all four types, and every run reuses w.txt, which is why
    // expectExactLines turns truncation on.
    CtempDir dir;
    {
        SCOPED_TRACE("Cpoint3<float>");
        expectExactLines<TpointF>(dir);
    }
    {
        SCOPED_TRACE("Cpoint3<double>");
        expectExactLines<TpointD>(dir);
    }
    {
        SCOPED_TRACE("CglPointC<float>");
        expectExactLines<TpointCF>(dir);
    }
    {
        SCOPED_TRACE("CglPointC<double>");
        expectExactLines<TpointCD>(dir);
    }
}

// The numbers are those of printf's "%lf" and "%5.4lf" in the C locale, whatever the locale.
TEST(CpcLoader, WrittenNumbersMatchPrintfInTheCLocaleUnderAnyLocale)
{
    CtempDir dir;
    // The values cover signed zero, halfway cases at the sixth and the fourth decimal (5e-7,
    // 0.00005, 0.00015), large magnitudes, the largest double, both infinities and NaN.
    const double values[] = { 0.0, -0.0, 1e-7, -4e-7, 5e-7, 0.00005, 0.00015, 123456789.123456789,
        -98765.4321, 1e20, 1.7976931348623157e308, std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::nan("") };
    const testLocale::CdecimalComma german;
    // The writers must not pick up the decimal comma from this locale; if the locale cannot be
    // set, the test stops here.
    ASSERT_NE(nullptr, std::setlocale(LC_ALL, german.name()));
    std::string expected6, expected4;
    std::vector<TpointD> points;
    std::vector<Trgb> colours;
    // The largest double prints with 309 integer digits, so one "%lf" line of x, -x and x/3 is
    // about 950 characters; 1200 leaves room.
    char line[1200];
    for (double v : values) {
        points.emplace_back(v, -v, v / 3);
        colours.push_back({ 0, 128, 255 });
    }
    // The expected text is built under "C" so snprintf uses a decimal point; the German locale is
    // set again before the writers run.
    std::setlocale(LC_ALL, "C");
    for (const TpointD& p : points) {
        std::snprintf(line, sizeof line, "%lf\t%lf\t%lf\n", p.x, p.y, p.z);
        expected6 += line;
        std::snprintf(
            line, sizeof line, "%5.4lf\t%5.4lf\t%5.4lf\t%d\t%d\t%d\n", p.x, p.y, p.z, 0, 128, 255);
        expected4 += line;
    }
    std::setlocale(LC_ALL, german.name());
    const CappendMode<TpointD> mode(false);
    const std::string path = dir.file("n.xyz");
    CpcLoader<TpointD>::writeXYZ(path.c_str(), points, nullptr);
    EXPECT_EQ(expected6, readText(path));
    CpcLoader<TpointD>::writeXYZC(path.c_str(), points, colours, nullptr);
    EXPECT_EQ(expected4, readText(path));
    // Restores "C" so later tests do not run under the decimal-comma locale.
    std::setlocale(LC_ALL, "C");
}

TEST(CpcLoader, TruncateReplacesAndAppendAddsAndAnEmptyAppendChangesNothing)
{
    CtempDir dir;
    const std::string path = dir.file("t.xyz");
    writeText(path, "old\n");
    const std::vector<TpointF> a { TpointF(1, 2, 3) };
    const std::vector<TpointF> b { TpointF(4, 5, 6) };
    const std::vector<TpointF> none;
    const std::string lineA = "1.000000\t2.000000\t3.000000\n";
    const std::string lineB = "4.000000\t5.000000\t6.000000\n";
    {
        const CappendMode<TpointF> mode(true);
        CpcLoader<TpointF>::writeXYZ(path.c_str(), a, nullptr);
        EXPECT_EQ("old\n" + lineA, readText(path));
        // An empty list in append mode leaves the file as it was.
        CpcLoader<TpointF>::writeXYZ(path.c_str(), none, nullptr);
        EXPECT_EQ("old\n" + lineA, readText(path));
        // Appending to a missing file creates it.
        CpcLoader<TpointF>::writeXYZ(dir.file("new.xyz").c_str(), b, nullptr);
        EXPECT_EQ(lineB, readText(dir.file("new.xyz")));
    }
    {
        const CappendMode<TpointF> mode(false);
        CpcLoader<TpointF>::writeXYZ(path.c_str(), b, nullptr);
        EXPECT_EQ(lineB, readText(path));
        // An empty list in truncate mode still opens the file, so it exists afterwards and is
        // empty.
        CpcLoader<TpointF>::writeXYZ(path.c_str(), none, nullptr);
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ("", readText(path));
    }
    // The save action's sequence: empty the target, then append object after object.
    {
        writeText(path, "old\n");
        // Set directly, not scoped, so the flag stays false after this block: the CappendMode
        // below saves this false and restores it, and the large write further down therefore
        // truncates.
        CpcLoader<TpointF>::s_append = false;
        CpcLoader<TpointF>::writeXYZ(path.c_str(), none, nullptr);
        const CappendMode<TpointF> mode(true);
        CpcLoader<TpointF>::writeXYZ(path.c_str(), a, nullptr);
        CpcLoader<TpointF>::writeXYZ(path.c_str(), b, nullptr);
        EXPECT_EQ(lineA + lineB, readText(path));
    }
    // A list larger than the writer's buffer.
    std::vector<TpointF> many(100000, TpointF(1, 2, 3));
    // With append off, the file holds only the 100000 lines. Each is 27 bytes, so the size must be
    // 2,700,000.
    CpcLoader<TpointF>::writeXYZ(path.c_str(), many, nullptr);
    EXPECT_EQ(many.size() * lineA.size(), readText(path).size());
}

TEST(CpcLoader, ScanLinesAreWrittenLineAfterLineWithProgressPerLine)
{
    CtempDir dir;
    // Three scan lines, the middle one empty. The output holds all points in line order, and
    // nothing is written for the empty line.
    CbaseVecN<CbaseVecN<TpointD>> lines(3);
    lines[0].push_back(TpointD(1, 2, 3));
    lines[2].push_back(TpointD(4, 5, 6));
    lines[2].push_back(TpointD(7, 8, 9));
    const CappendMode<TpointD> mode(false);
    CprogressObject progress;
    const std::string path = dir.file("s.xyz");
    CpcLoader<TpointD>::writeXYZ(path.c_str(), lines, &progress);
    EXPECT_EQ("1.000000\t2.000000\t3.000000\n4.000000\t5.000000\t6.000000\n"
              "7.000000\t8.000000\t9.000000\n",
        readText(path));
    // The empty middle line still counts as a step.
    EXPECT_FLOAT_EQ(3.f, progress.getProgress()); // one step per scan line of 3
}

TEST(CpcLoader, WriteFailuresThrowAndLeaveTheOldFile)
{
    CtempDir dir;
    testSupport::refusedDir() = dir.path().string();
    const std::string path = dir.file("keep.xyz");
    writeText(path, "old\n");
    const std::vector<TpointF> points(1000, TpointF(1, 2, 3));
    // One colour short of the 1000 points, for the mismatch check at the end.
    const std::vector<Trgb> colours(999, Trgb { 1, 2, 3 });
    struct Tcase
    {
        const char* name;
        void (*fail)();
        bool append;
        const char* target;
    };
    // Each case installs a failing system call or names a target that cannot be written; a null
    // target means keep.xyz. On Linux, /dev/full accepts an open but fails every write, and a path
    // under a missing directory fails at open.
    const Tcase cases[] = {
        { "directory refuses new files",
            [] { platform::sysCalls().open = &testSupport::openRefused; }, false, nullptr },
        { "disk full while writing",
            [] { platform::sysCalls().write = &testSupport::writeFullDisk; }, false, nullptr },
        { "disk full while appending",
            [] { platform::sysCalls().write = &testSupport::writeFullDisk; }, true, nullptr },
        { "appending to a full device", [] {}, true, "/dev/full" },
        { "directory missing", [] {}, false, "/nonexistent/dir/a.xyz" },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = c.target ? c.target : path;
        TlogRecorder log;
        {
            // Restores the system-call table when the inner scope ends, so readText below and the
            // next case use the real calls.
            const testSupport::CsysCallsRestore restore;
            c.fail();
            const CappendMode<TpointF> mode(c.append);
            expectThrow<CthrowKora3D>(
                [&] { CpcLoader<TpointF>::writeXYZ(target.c_str(), points, nullptr); },
                CthrowKora3D::ERR_FILE_WRIT);
        }
        // Every failure, including those aimed at other targets, must leave keep.xyz with its
        // original content.
        EXPECT_EQ("old\n", readText(path));
        ASSERT_FALSE(log.entries.empty());
        EXPECT_EQ(ClogDefs::LT_ERROR, log.entries.back().type);
        // rfind at position 0 is a starts-with test: the error text must begin with the message
        // followed by the target path.
        EXPECT_EQ(0u, log.entries.back().text.rfind("can not write to file " + target, 0));
    }
    // Nothing but the old file is left in the directory.
    std::size_t files = 0;
    // Counting the entries shows that the failed writes left no partial or side file next to
    // keep.xyz.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(1u, files);

    // Fewer colours than points: refused before anything is opened.
    const CappendMode<TpointF> mode(false);
    // With 999 colours for 1000 points, writeXYZC throws the same write error and the file keeps
    // "old\n".
    expectThrow<CthrowKora3D>(
        [&] { CpcLoader<TpointF>::writeXYZC(path.c_str(), points, colours, nullptr); },
        CthrowKora3D::ERR_FILE_WRIT);
    EXPECT_EQ("old\n", readText(path));
    // This is the message template of ERR_FILE_WRIT; the %0 placeholder stays in place when the
    // parameter is empty.
    EXPECT_EQ("Zieldatei kann nicht geschrieben werden (%0).",
        static_cast<std::string>(CthrowKora3D(CthrowKora3D::ERR_FILE_WRIT, std::c_empty)));
}

TEST(CpcLoader, WrittenFilesReadBackToTheSamePoints)
{
    CtempDir dir;
    std::vector<TpointCF> points;
    std::vector<Trgb> colours;
    // Coordinates are multiples of 0.25, so writeXYZC's four decimals hold them exactly and the
    // read-back must compare equal. The point's own colour fields are 0, because the colours
    // travel in the separate vector.
    for (int i = 0; i < 500; ++i) {
        points.emplace_back(i * 0.25f, -i * 1.5f, 1000.f + i, 0, 0, 0);
        // Colour components wrap to unsigned char. For i = 300 this gives r = 44, g = 2100 mod 256
        // = 52 and b = 255 - 44 = 211.
        colours.push_back({ static_cast<unsigned char>(i), static_cast<unsigned char>(i * 7),
            static_cast<unsigned char>(255 - i % 256) });
    }
    const CappendMode<TpointCF> mode(false);
    const std::string path = dir.file("r.xyzc");
    CpcLoader<TpointCF>::writeXYZC(path.c_str(), points, colours, nullptr);
    std::vector<TpointCF> back;
    std::vector<Trgb> backColours;
    // loadXYZC2 reads the file back into separate point and colour vectors, which are compared
    // index by index.
    CpcLoader<TpointCF>::loadXYZC2(path, back, backColours, nullptr);
    ASSERT_EQ(points.size(), back.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(points[i].x, back[i].x);
        EXPECT_EQ(points[i].y, back[i].y);
        EXPECT_EQ(points[i].z, back[i].z);
        EXPECT_EQ(colours[i].r, backColours[i].r);
        EXPECT_EQ(colours[i].g, backColours[i].g);
        EXPECT_EQ(colours[i].b, backColours[i].b);
    }
}

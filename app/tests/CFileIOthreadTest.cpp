/*
 * Tests the threaded point-file readers and writers. Each one is driven to its end by
 * testThreads::run, and its outcome is read back afterwards through errCheck, errThrow, readStop,
 * the target vector or the written file. The reader tests cover plain coordinates, coordinates
 * with colours (put into the points or into a separate colour vector), and the pts form that
 * starts with a count. The failure tests check that an exception comes back through errThrow with
 * its own type and code and is logged once. A bad value in an xyz file is the exception to this:
 * the points above it are kept and the stop is reported instead.
 */
#include "CFileIOthread.h"

#include "CthrowKora3D.h"
#include "testFiles.h"
#include "testLogTexts.h"
#include "testThreads.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace kora3D;
using math::Cpoint3;
using testThreads::exceptionLines;
using testThreads::run;

namespace {

using F = Cpoint3<float>;
using D = Cpoint3<double>;
using CF = CglPointC<float, unsigned char>;

// Writes the text byte for byte; in binary mode "\r\n" stays as written. A failed open goes
// unreported.
void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Returns the whole file; a file that can't be opened gives an empty string.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(CFileIOthread, ReadersDeliverTheirPoints)
{
    const testFiles::CtempDir dir;
    writeText(dir.file("a.xyz"), "1 2 3\n4 5 6\n");
    // These lines end in "\r\n", which the xyzc reader must accept.
    writeText(dir.file("a.xyzc"), "1 2 3 10 20 30\r\n4 5 6 40 50 60\r\n");
    // The pts file starts with its point count, 2, before the points.
    writeText(dir.file("a.pts"), "2\n1 2 3 0 10 20 30\n4 5 6 0 40 50 60\n");
    {
        std::vector<F> points;
        CFileIO_xyz<F> reader(dir.file("a.xyz"), &points, nullptr);
        run(reader);
        EXPECT_TRUE(reader.errCheck(0));
        ASSERT_EQ(2u, points.size());
        EXPECT_EQ(6.0f, points[1].z);
        EXPECT_FALSE(reader.readStop().stopped);
    }
    {
        std::vector<CF> points;
        CFileIO_xyzc<CF> reader(dir.file("a.xyzc"), &points, nullptr);
        run(reader);
        ASSERT_EQ(2u, points.size());
        EXPECT_EQ(40, points[1].r);

        std::vector<CF> bare;
        std::vector<Trgb> colours;
        CFileIO_xyzc<CF> separate(dir.file("a.xyzc"), &bare, nullptr);
        // With colours set, the colours go into that vector and the points keep zero colours, as
        // bare[1].g shows.
        separate.colours = &colours;
        run(separate);
        ASSERT_EQ(2u, colours.size());
        EXPECT_EQ(50, colours[1].g);
        EXPECT_EQ(0, bare[1].g);
    }
    {
        std::vector<CF> points;
        CFileIO_ptsc<CF> reader(dir.file("a.pts"), &points, nullptr);
        run(reader);
        ASSERT_EQ(2u, points.size());
        EXPECT_EQ(60, points[1].b);
    }
}

TEST(CFileIOthread, AReadersFailureComesBackWithItsType)
{
    const testFiles::CtempDir dir;
    // Two values per line instead of three make the file invalid, which counts as a failure.
    writeText(dir.file("two.xyz"), "1 2\n3 4\n");
    writeText(dir.file("bad.pts"), "2\n1 2 3 0 10 20 30\n4 x 6 0 40 50 60\n");
    {
        TlogRecorder log;
        std::vector<F> points;
        CFileIO_xyz<F> reader(dir.file("two.xyz"), &points, nullptr);
        run(reader);
        EXPECT_EQ(1u, exceptionLines(log));
        testFiles::expectThrow<CthrowKora3D>(
            [&] { reader.errThrow(0); }, CthrowKora3D::ERR_INVALID_FILE);
    }
    {
        std::vector<CF> points;
        CFileIO_ptsc<CF> reader(dir.file("bad.pts"), &points, nullptr);
        run(reader);
        testFiles::expectThrow<CthrowKora3D>(
            [&] { reader.errThrow(0); }, CthrowKora3D::ERR_INVALID_CHAR);
        // The point before the bad character is kept.
        EXPECT_EQ(1u, points.size());
    }
}

TEST(CFileIOthread, ABadXyzValueKeepsThePointsAboveItAndReportsTheStop)
{
    const testFiles::CtempDir dir;
    writeText(dir.file("bad.xyz"), "1 2 3\n4 5 6\n7 y 9\n10 11 12\n");
    TlogRecorder log;
    std::vector<F> points;
    CFileIO_xyz<F> reader(dir.file("bad.xyz"), &points, nullptr);
    run(reader);
    // Unlike the pts reader above, the xyz reader reports success here; it logs an error text but
    // throws nothing.
    EXPECT_TRUE(reader.errCheck(0));
    EXPECT_EQ(2u, points.size());
    EXPECT_EQ(0u, exceptionLines(log));
    EXPECT_FALSE(testLog::texts(log, ClogDefs::LT_ERROR).empty());
    EXPECT_TRUE(reader.readStop().stopped);
    EXPECT_EQ(3u, reader.readStop().line);
}

TEST(CFileIOthread, WritersAppendWhenAsked)
{
    const testFiles::CtempDir dir;
    const std::string target = dir.file("out.xyz");
    writeText(target, "0.000000\t0.000000\t0.000000\n");
    std::vector<D> points { { 1, 2, 3 } };
    CFileIO_write_xyz<D> writer(target, &points, nullptr);
    // Appending is off by default; once it is on, the new line follows the existing one.
    EXPECT_FALSE(writer.append);
    writer.append = true;
    run(writer);
    EXPECT_TRUE(writer.errCheck(0));
    // The xyz writer writes six decimals, separated by tabs.
    EXPECT_EQ("0.000000\t0.000000\t0.000000\n1.000000\t2.000000\t3.000000\n", readText(target));

    const std::string coloured = dir.file("out.xyzc");
    std::vector<F> one { { 1, 2, 3 } };
    const std::vector<Trgb> colours { { 7, 8, 9 } };
    CFileIO_write_xyzc<F> colourWriter(coloured, &one, &colours, nullptr);
    colourWriter.append = true;
    // Running the same writer twice appends twice; the xyzc writer writes four decimals and
    // whole-number colours.
    run(colourWriter);
    run(colourWriter);
    EXPECT_EQ(
        "1.0000\t2.0000\t3.0000\t7\t8\t9\n1.0000\t2.0000\t3.0000\t7\t8\t9\n", readText(coloured));
}

TEST(CFileIOthread, AFailedWriteLeavesTheTargetAndStoresTheError)
{
    const testFiles::CtempDir dir;
    std::vector<F> points { { 1, 2, 3 } };
    {
        SCOPED_TRACE("a target that cannot be opened");
        // The directory does not exist, so the file can't be opened, and no file may appear.
        const std::string target = dir.file("missing/out.xyz");
        TlogRecorder log;
        CFileIO_write_xyz<F> writer(target, &points, nullptr);
        writer.append = true;
        run(writer);
        EXPECT_TRUE(testLog::logged(log, ClogDefs::LT_ERROR, "can not write to file " + target));
        EXPECT_EQ(1u, exceptionLines(log));
        testFiles::expectThrow<CthrowKora3D>(
            [&] { writer.errThrow(0); }, CthrowKora3D::ERR_FILE_WRIT);
        EXPECT_FALSE(std::ifstream(target).good());
    }
    {
        SCOPED_TRACE("a colour writer without colours");
        const std::string target = dir.file("old.xyzc");
        writeText(target, "old\n");
        TlogRecorder log;
        // Without a colour vector the write must throw ERR_FILE_WRIT with the target as its
        // parameter, and the old content must stay even though append is off.
        CFileIO_write_xyzc<F> writer(target, &points, nullptr, nullptr);
        run(writer);
        EXPECT_EQ(1u, exceptionLines(log));
        testFiles::expectThrow<CthrowKora3D>(
            [&] { writer.errThrow(0); }, CthrowKora3D::ERR_FILE_WRIT, target);
        EXPECT_EQ("old\n", readText(target));
    }
}

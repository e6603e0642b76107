/*
 * Checks that the scan-data reader reads two forms of file: the current, headered form written by
 * Cscandata_io::write_bin, and an older headerless form built here byte by byte. For each it must
 * log the found format and the counts once. An unreadable or missing file must log one error,
 * leave the target data as it was, and store a load error whose previous error names the cause.
 * Each reader is run to its end through testThreads::run before its state, the log and the data
 * are checked.
 */
#include "CFileIO_scn.h"

#include "Cvector.h"
#include "scn/CscanData.h"
#include "scn/Cscandata_io.h"
#include "testFiles.h"
#include "testLogTexts.h"
#include "testThreads.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using kora3D::CFileIO_scn;
using testThreads::run;

namespace {

/// Little-endian bytes of an older, headerless scan-data file.
class Tbytes
{
public:
    // Every writer goes through le, which keeps the n low bytes of the 32-bit value, lowest first:
    // i16(0x1234) adds 0x34 then 0x12, and a negative value keeps its two's-complement low bytes.
    Tbytes& i16(int v) { return le(static_cast<std::uint32_t>(v), 2); }
    Tbytes& i32(std::int64_t v) { return le(static_cast<std::uint32_t>(v), 4); }
    // Writes the float's bit pattern as memcpy copies it, not a value converted to an integer.
    Tbytes& f32(float v)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return le(bits, 4);
    }
    // A 4-byte length, then the characters with no terminator: counted("Sensor") adds 4 + 6 = 10
    // bytes.
    Tbytes& counted(const std::string& s)
    {
        i32(static_cast<std::int64_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    std::vector<unsigned char> bytes;

private:
    Tbytes& le(std::uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
        return *this;
    }
};

/// One operation of one measurement, one record over two lines of 2 and 1 points.
std::vector<unsigned char> headerlessFile()
{
    Tbytes b;
    b.counted("Sensor").i16(0).i16(0);
    b.i32(1).counted("Measure()").i32(0).i32(1).i32(1).i32(0).i32(0);
    b.i32(1).i16(0).i16(0).i32(0).i32(0);
    // The points come as six floats for the first line's 2 points and three for the second line's
    // 1 point, which the first test expects back as 2 scanlines and 3 points.
    b.i32(2).i32(2).f32(1).f32(2).f32(3).f32(4).f32(5).f32(6).i32(1).f32(7).f32(8).f32(9);
    return b.bytes;
}

/// Scan data of three lines of 3, 0 and 4 points in one record.
scan::CscanData currentData()
{
    scan::CscanData data;
    data.createOperation("Measure()", 0);
    data.createObject(0, 0);
    CbaseVecN<CbaseVecN<Cvector3<double>>> lines(3);
    lines[0].resize(3);
    lines[2].resize(4);
    scan::CscanDataDefs::TscanLineInfo info;
    info.number = 3;
    data.insertData(lines, info);
    return data;
}

std::size_t count(const std::vector<std::string>& texts, const std::string& text)
{
    // Counts exact matches only; each true comparison adds 1.
    std::size_t n = 0;
    for (const auto& t : texts)
        n += t == text;
    return n;
}

} // namespace

TEST(CFileIO_scn, ReadsEitherFormAndLogsWhichWithTheCounts)
{
    const testFiles::CtempDir dir;
    const std::string current = dir.file("current.scn");
    scan::Cscandata_io::write_bin(current, currentData(), scan::Cscandata_io::defaultMapLimit);
    const std::string old = dir.file("old.scn");
    testFiles::writeBytes(old, headerlessFile());
    struct Tcase
    {
        const char* what;
        std::string file;
        const char* format;
        const char* counts;
        std::uint32_t numPoints;
    };
    // Each case names the format text and the counts text that must each appear exactly once among
    // the info texts.
    const Tcase cases[] = {
        { "current form", current, "found format SCN2", "SCN scanlines: 3 points: 7", 7 },
        { "older form", old, "found format SCN1", "SCN scanlines: 2 points: 3", 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TlogRecorder log;
        scan::CscanData data;
        {
            CFileIO_scn reader(c.file, &data);
            // Before the run, toGet(0) already reports 60000.
            EXPECT_EQ(60000u, reader.toGet(0));
            run(reader);
            EXPECT_TRUE(reader.errCheck(0));
        }
        const auto infos = testLog::texts(log, ClogDefs::LT_INFO);
        EXPECT_EQ(1u, count(infos, c.format));
        EXPECT_EQ(1u, count(infos, c.counts));
        EXPECT_TRUE(testLog::texts(log, ClogDefs::LT_ERROR).empty());
        // The counters are current: the older form's reading ends with initStructure.
        EXPECT_EQ(c.numPoints, data.scnCloudInfo().numPoints);
        EXPECT_EQ(1u, data.scnCloudInfo().numRecords);
    }
}

TEST(CFileIO_scn, UnreadableFileLogsOnceAndStoresTheLoadError)
{
    const testFiles::CtempDir dir;
    struct Tcase
    {
        const char* what;
        std::string file;
        int cause;
    };
    const std::string garbage = dir.file("garbage.scn");
    // Bytes that match neither form must give ERR_FILEFRMT as the cause; the missing file must
    // give ERR_FILEOPEN.
    testFiles::writeBytes(garbage, testFiles::pattern(1000, 3));
    const Tcase cases[] = {
        { "garbage", garbage, CthrowBase::ERR_FILEFRMT },
        { "missing file", dir.file("missing.scn"), CthrowBase::ERR_FILEOPEN },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TlogRecorder log;
        scan::CscanData data;
        data.scnVecData().resize(2); // a failed read leaves the data as it was
        CFileIO_scn reader(c.file, &data);
        run(reader);
        EXPECT_EQ(1u, count(testLog::texts(log, ClogDefs::LT_ERROR), "cant load SCN-File"));
        EXPECT_EQ(0u, testThreads::exceptionLines(log));
        const auto infos = testLog::texts(log, ClogDefs::LT_INFO);
        // rfind from position 0 returns 0 only for a text that starts with "found format", so no
        // format may be reported for a file that failed.
        for (const auto& text : infos)
            EXPECT_NE(0u, text.rfind("found format", 0)) << text;
        // The counts are still logged, from the data left as it was: the 2 empty lines of the
        // resize and no points.
        EXPECT_EQ(1u, count(infos, "SCN scanlines: 2 points: 0"));
        ASSERT_FALSE(reader.errCheck(0));
        // The stored error must be a plain CthrowBase of ERR_FILELOAD, with the file as its first
        // parameter and the cause kept as its previous error.
        try {
            reader.errThrow(0);
            ADD_FAILURE() << "nothing was thrown";
        } catch (const CthrowBase& ex) {
            EXPECT_EQ(typeid(CthrowBase), typeid(ex));
            EXPECT_EQ(CthrowBase::ERR_FILELOAD, ex.getError());
            ASSERT_FALSE(ex.getParameter().empty());
            EXPECT_EQ(c.file, ex.getParameter().front());
            ASSERT_TRUE(ex.previousError());
            EXPECT_EQ(c.cause, ex.previousError()->getError());
        }
        EXPECT_EQ(2u, data.scnVecData().size());
    }
}

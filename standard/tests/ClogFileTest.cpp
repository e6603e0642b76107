/*
 * Tests the file log sink, which stays installed for the whole process, so the fixture gives each
 * test its own temporary directory and restores filter, buffer, limit, banners and exception mode
 * afterwards. Banners are written on request with each "%t" replaced by date and time. A size
 * limit moves the log to its ".bak" backup and starts it again with the max-size banner. Failing
 * rename, open and write calls are simulated by swapping entries in platform::sysCalls(); each
 * failure is reported on stderr, and failed opens and writes disable the sink until setFile
 * succeeds. Death tests check that kept lines reach the file at exit.
 */
#include "ClogFile.h"

#include "CatExitPool.h"
#include "Clog.h"
#include "ClogSink.h"
#include "platform/PsysCalls.h"
#include "testFiles.h"
#include "testLogSinks.h"
#include "testSupport.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

using testLogSinks::readFile;
using testLogSinks::TstampedLog;
using testLogSinks::waitUntil;
using testLogSinks::writeFile;
using testSupport::CsysCallsRestore;

namespace {

// These two banners match what TearDown restores, so every test starts with them.
const std::string s_frame(60, '*');
const std::string s_header = s_frame + "\n* New log started.\n* %t\n" + s_frame + "\n";
const std::string s_full = s_frame
    + "\n* Max logfile size reached, backup contains old log data.\n* %t\n" + s_frame + "\n";

// `banner` as a pattern, with its "%t" standing for a date and time.
std::string bannerPattern(const std::string& banner)
{
    // '*' and '.' are the only regex meta-characters in the banners; "\\$&" puts a backslash
    // before each match, and every "%t" then becomes timePattern.
    std::string pattern = std::regex_replace(banner, std::regex("[*.]"), "\\$&");
    return std::regex_replace(pattern, std::regex("%t"), testLogSinks::timePattern);
}

std::string linePattern(const char* type, const char* text)
{
    return std::string(testLogSinks::timePattern) + " \\| " + type + " \\| " + text + "\n";
}

// The length of the line an Info message with `text` gives.
std::size_t lineLength(const std::string& text)
{
    // Built and formatted the way the sink formats a message, so the length includes the time
    // prefix without the test knowing its format; buildLogPrefix runs first so the prefix is part
    // of the line.
    TstampedLog message(ClogDefs::LT_INFO, 200);
    message << text;
    message.buildLogPrefix();
    return ClogSink::formatLine(message).size();
}

// The file sink lives until exit: each test points it at a file of its own and leaves it
// unbuffered, without limit, with the banners of load and with exceptions off.
class ClogFileFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ClogFile::setBuffer(false, 0);
        ClogFile::setFilter(0);
        ClogFile::setMaxSize(0);
        // Banners are set back because some tests change them and the sink outlives each test.
        ClogFile::setMsgHeader(s_header);
        ClogFile::setMsgMaxSize(s_full);
        ClogFile::exceptions(false);
    }

    std::string path(const std::string& name) const { return m_dir.file(name); }
    // Installs the sink unbuffered on `name`.
    void install(const std::string& name, unsigned char filter = 0xff, bool header = false)
    {
        ClogFile::install(path(name), filter, header);
        // Unbuffered, each line is in the file when Clog's statement ends, so readFile right
        // afterwards sees it.
        ClogFile::setBuffer(false, 0);
    }

private:
    testFiles::CtempDir m_dir;
};

// These replacements fail the way a system call does, with -1 and errno set; the sink's reports
// carry errno's text, as the ENOSPC case shows.
int renameFails(const char*, const char*)
{
    errno = EACCES;
    return -1;
}

int openFails(const char*, int, mode_t)
{
    errno = EMFILE;
    return -1;
}

ssize_t writeFullDisk(int, const void*, size_t)
{
    errno = ENOSPC;
    return -1;
}

// Takes two bytes at a time, after an interruption each time.
ssize_t writeInSmallPieces(int fd, const void* data, size_t size)
{
    // The flag lives across calls: the first call fails with EINTR, the next writes at most two
    // bytes, and so on, so the whole line arrives only if the sink retries interrupted writes and
    // continues after partial ones.
    static bool interrupted = false;
    interrupted = !interrupted;
    if (interrupted) {
        errno = EINTR;
        return -1;
    }
    return platform::defaultSysCalls().write(fd, data, size < 2 ? size : 2);
}

} // namespace

TEST_F(ClogFileFixture, NewFileStartsWithTheBannerAloneThenTheLines)
{
    ClogFile::install(path("a.log"), 0xff, true);
    ClogFile::setBuffer(false, 0);
    Clog(ClogDefs::LT_WARNING, 300) << "Datei fehlt";
    const std::string content = readFile(path("a.log"));
    EXPECT_TRUE(std::regex_match(
        content, std::regex(bannerPattern(s_header) + linePattern("Warnung", "Datei fehlt"))))
        << content;
}

TEST_F(ClogFileFixture, BannerOnANonEmptyFileFollowsTwoLineFeeds)
{
    writeFile(path("a.log"), "alt\n");
    ClogFile::install(path("a.log"), 0xff, true);
    const std::string content = readFile(path("a.log"));
    // The existing "alt\n" gets two more line feeds before the banner.
    EXPECT_TRUE(std::regex_match(content, std::regex("alt\n\n\n" + bannerPattern(s_header))))
        << content;
}

TEST_F(ClogFileFixture, WithoutHeaderTheFileOnlyGrowsByTheLines)
{
    writeFile(path("a.log"), "alt\n");
    install("a.log");
    Clog(ClogDefs::LT_INFO, 200) << "neu";
    EXPECT_TRUE(std::regex_match(
        readFile(path("a.log")), std::regex("alt\n" + linePattern("Info", "neu"))));
}

TEST_F(ClogFileFixture, EveryPercentTInABannerBecomesDateAndTime)
{
    // Both "%t" are replaced, not just the first.
    ClogFile::setMsgHeader("A %t B %t\n");
    ClogFile::install(path("a.log"), 0xff, true);
    const std::string t = testLogSinks::timePattern;
    EXPECT_TRUE(std::regex_match(readFile(path("a.log")), std::regex("A " + t + " B " + t + "\n")));

    ClogFile::setMsgHeader("ohne Zeit\n");
    // setFile with true writes the current banner to the new file; without "%t" the banner is
    // copied as it is.
    ClogFile::setFile(path("b.log"), true);
    EXPECT_EQ("ohne Zeit\n", readFile(path("b.log")));
}

TEST_F(ClogFileFixture, OwnFilterSelectsTheTypes)
{
    install("a.log", 0x08);
    EXPECT_EQ(0x08, ClogFile::getFilter());
    Clog(ClogDefs::LT_INFO, 200) << "info";
    Clog(ClogDefs::LT_WARNING, 300) << "warnung";
    Clog(ClogDefs::LT_ERROR, 400) << "fehler";
    // Filter 0x08 let only Error through; 0x01 passes Info but still not Debug.
    ClogFile::setFilter(0x01);
    Clog(ClogDefs::LT_INFO, 200) << "zweite info";
    Clog(ClogDefs::LT_DEBUG, 200) << "debug";
    EXPECT_TRUE(std::regex_match(readFile(path("a.log")),
        std::regex(linePattern("Fehler", "fehler") + linePattern("Info", "zweite info"))));
}

TEST_F(ClogFileFixture, BufferedLinesReachTheFileWithinTheInterval)
{
    ClogFile::install(path("a.log"), 0xff, false);
    ClogFile::setBuffer(true, 50);
    Clog(ClogDefs::LT_INFO, 200) << "gepuffert";
    EXPECT_TRUE(waitUntil([&] { return !readFile(path("a.log")).empty(); }));
    EXPECT_TRUE(
        std::regex_match(readFile(path("a.log")), std::regex(linePattern("Info", "gepuffert"))));
}

// Lines kept while buffering were lost when buffering was switched off.
TEST_F(ClogFileFixture, SwitchingBufferingOffWritesTheKeptLines)
{
    ClogFile::install(path("a.log"), 0xff, false);
    ClogFile::setBuffer(true, 3600000);
    Clog(ClogDefs::LT_INFO, 200) << "eins";
    EXPECT_EQ("", readFile(path("a.log")));
    ClogFile::setBuffer(false, 1000);
    Clog(ClogDefs::LT_INFO, 200) << "zwei";
    EXPECT_TRUE(std::regex_match(readFile(path("a.log")),
        std::regex(linePattern("Info", "eins") + linePattern("Info", "zwei"))));
}

TEST_F(ClogFileFixture, TextReachingTheLimitMovesTheLogToItsBackup)
{
    const std::string text = "x";
    const std::size_t length = lineLength(text);
    struct Case
    {
        std::size_t before; // bytes in the file before the text
        bool rotates;
    };
    // position + length + 1 >= limit moves the file.
    const Case cases[]
        = { { 1000 - length - 2, false }, { 1000 - length - 1, true }, { 990, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        const std::string old(c.before, 'o');
        writeFile(path("a.log"), old);
        // Each case starts without a backup, so a file left by the previous case cannot pass the
        // check.
        std::remove(path("a.bak").c_str());
        // Installing again makes the sink take up the rewritten file.
        install("a.log");
        ClogFile::setMaxSize(1000);
        Clog(ClogDefs::LT_INFO, 200) << text;
        const std::string content = readFile(path("a.log"));
        if (c.rotates) {
            // A move puts the old bytes into a.bak unchanged and starts a.log with the max-size
            // banner, a blank line and the new line.
            EXPECT_EQ(old, readFile(path("a.bak")));
            EXPECT_TRUE(std::regex_match(
                content, std::regex(bannerPattern(s_full) + "\n" + linePattern("Info", "x"))))
                << content;
        } else {
            EXPECT_EQ("", readFile(path("a.bak")));
            EXPECT_EQ(c.before + length, content.size());
        }
    }
}

TEST_F(ClogFileFixture, RotationReplacesAnOlderBackupAndUsesTheOwnBanner)
{
    writeFile(path("a.bak"), "aelteres Backup");
    writeFile(path("a.log"), std::string(100, 'o'));
    install("a.log");
    // The max-size banner has its "%t" replaced like the header, and the blank line after it still
    // follows.
    ClogFile::setMsgMaxSize("VOLL %t\n");
    // 100 bytes plus any formatted line exceed 120, so this message moves the file and overwrites
    // the older backup.
    ClogFile::setMaxSize(120);
    Clog(ClogDefs::LT_INFO, 200) << "neu";
    EXPECT_EQ(std::string(100, 'o'), readFile(path("a.bak")));
    EXPECT_TRUE(std::regex_match(readFile(path("a.log")),
        std::regex(std::string("VOLL ") + testLogSinks::timePattern + "\n\n"
            + linePattern("Info", "neu"))));
}

TEST_F(ClogFileFixture, LimitAppliesToTheBannerAndToKeptLines)
{
    // The limit is set before install, so it already applies when the banner is written.
    ClogFile::setMaxSize(200);
    ClogFile::install(path("a.log"), 0xff, true);
    ClogFile::setBuffer(true, 3600000);
    for (int i = 0; i < 3; ++i)
        Clog(ClogDefs::LT_INFO, 200) << "Zeile " << i << std::string(60, '-');
    // Switching buffering off writes the three kept lines, each checked against the limit in turn.
    ClogFile::setBuffer(false, 0);
    // Each line is longer than what the limit leaves after the banner: the file moved before
    // each of them and now holds the banner and the last line.
    EXPECT_TRUE(std::regex_match(readFile(path("a.log")),
        std::regex(bannerPattern(s_full) + "\n" + linePattern("Info", "Zeile 2-{60}"))));
    // Every move replaced the previous backup, so it holds the banner and the middle line while
    // "Zeile 0" is gone.
    EXPECT_TRUE(std::regex_match(readFile(path("a.bak")),
        std::regex(bannerPattern(s_full) + "\n" + linePattern("Info", "Zeile 1-{60}"))));
}

// The log was emptied even when it could not be moved to its backup.
TEST_F(ClogFileFixture, FailedBackupKeepsAppendingAndIsReportedOnce)
{
    writeFile(path("a.log"), std::string(100, 'o'));
    install("a.log");
    ClogFile::setMaxSize(50);
    CsysCallsRestore restore;
    // From here on every rename fails with EACCES while open and write still work.
    platform::sysCalls().rename = &renameFails;
    ::testing::internal::CaptureStderr();
    Clog(ClogDefs::LT_INFO, 200) << "eins";
    Clog(ClogDefs::LT_INFO, 200) << "zwei";
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Two messages, but the failure is reported once; both lines are appended after the 100 bytes
    // and no backup appears.
    EXPECT_EQ("Error creating backup logfile <" + path("a.bak") + ">!\n", err);
    EXPECT_TRUE(std::regex_match(readFile(path("a.log")),
        std::regex(
            std::string(100, 'o') + linePattern("Info", "eins") + linePattern("Info", "zwei"))));
    EXPECT_EQ("", readFile(path("a.bak")));

    // Once the backup works again the file moves.
    platform::sysCalls() = platform::defaultSysCalls();
    Clog(ClogDefs::LT_INFO, 200) << "drei";
    // find returns 0 because the backup starts with the old bytes; checking only the start leaves
    // room for the lines appended after them.
    EXPECT_EQ(0u, readFile(path("a.bak")).find(std::string(100, 'o')));
    EXPECT_TRUE(std::regex_match(readFile(path("a.log")),
        std::regex(bannerPattern(s_full) + "\n" + linePattern("Info", "drei"))));
}

// A log named like its own backup was emptied at the limit.
TEST_F(ClogFileFixture, LogNamedAsItsBackupIsNeverEmptied)
{
    writeFile(path("a.bak"), std::string(100, 'o'));
    // The log itself is named a.bak, so its backup name is its own name; this is reported as a
    // backup failure, and the file keeps its content and gets the line appended.
    install("a.bak");
    ClogFile::setMaxSize(50);
    ::testing::internal::CaptureStderr();
    Clog(ClogDefs::LT_INFO, 200) << "eins";
    EXPECT_EQ("Error creating backup logfile <" + path("a.bak") + ">!\n",
        ::testing::internal::GetCapturedStderr());
    EXPECT_TRUE(std::regex_match(
        readFile(path("a.bak")), std::regex(std::string(100, 'o') + linePattern("Info", "eins"))));
}

TEST_F(ClogFileFixture, NewFileThatCannotBeOpenedDisablesTheSink)
{
    writeFile(path("a.log"), std::string(100, 'o'));
    install("a.log");
    ClogFile::setMaxSize(50);
    {
        CsysCallsRestore restore;
        // The rename succeeds but reopening fails with EMFILE, so the old content is already in
        // a.bak and no new a.log exists.
        platform::sysCalls().open = &openFails;
        ::testing::internal::CaptureStderr();
        Clog(ClogDefs::LT_INFO, 200) << "eins";
        EXPECT_EQ("Error opening logfile <" + path("a.log") + ">! File-logger disabled!\n",
            ::testing::internal::GetCapturedStderr());
    }
    Clog(ClogDefs::LT_INFO, 200) << "zwei";
    EXPECT_EQ(std::string(100, 'o'), readFile(path("a.bak")));
    EXPECT_FALSE(std::filesystem::exists(path("a.log")));

    // A later setFile brings the sink back.
    ClogFile::setMaxSize(0);
    ClogFile::setFile(path("b.log"), false);
    Clog(ClogDefs::LT_INFO, 200) << "drei";
    EXPECT_TRUE(std::regex_match(readFile(path("b.log")), std::regex(linePattern("Info", "drei"))));
}

TEST_F(ClogFileFixture, UnwritablePathThrowsOnlyWithExceptionsOn)
{
    writeFile(path("plain"), "");
    // Below a regular file nothing can be created, not even by root.
    const std::string bad = path("plain/a.log");
    install("a.log");

    ClogFile::exceptions(true);
    try {
        // With exceptions on, setFile throws Cthrow with LOG_FILE_OPEN, and getEEI carries the
        // text for ENOTDIR.
        ClogFile::setFile(bad, true);
        ADD_FAILURE() << "no exception";
    } catch (const ClogFile::Cthrow& e) {
        EXPECT_EQ(ClogFile::Cthrow::LOG_FILE_OPEN, e.getError());
        EXPECT_EQ("Fehler beim Öffen des Logfiles (" + bad + ").", e.getErrStr(false));
        EXPECT_EQ("Not a directory", e.getEEI());
        EXPECT_EQ("./source/tools/ClogFile.cpp", e.getErrorInfo().srcFile);
    }

    ClogFile::exceptions(false);
    ::testing::internal::CaptureStderr();
    // With exceptions off the same failure only goes to stderr and disables the sink.
    EXPECT_NO_THROW(ClogFile::setFile(bad, true));
    EXPECT_EQ("Error opening logfile <" + bad + ">! File-logger disabled!\n",
        ::testing::internal::GetCapturedStderr());

    // The sink stays installed and drops its lines until a file opens again.
    Clog(ClogDefs::LT_INFO, 200) << "verloren";
    ClogFile::setFile(path("b.log"), false);
    Clog(ClogDefs::LT_INFO, 200) << "da";
    // a.log stays empty: install wrote no banner, and "verloren" arrived while no file was open.
    EXPECT_EQ("", readFile(path("a.log")));
    EXPECT_TRUE(std::regex_match(readFile(path("b.log")), std::regex(linePattern("Info", "da"))));
}

namespace {

// The open flags of this process's descriptor of `file` (from /proc), or -1 when none is open.
long openFlags(const std::string& file)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code overloads keep a missing file from throwing; read_symlink of each descriptor
    // gives the path it refers to, which is compared with the canonical name.
    const fs::path target = fs::canonical(file, ec);
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd", ec)) {
        if (fs::read_symlink(entry.path(), ec) != target)
            continue;
        // The fdinfo file lists "flags:" followed by the open flags in octal, hence base 8 in
        // stol.
        std::istringstream info(readFile("/proc/self/fdinfo/" + entry.path().filename().string()));
        std::string key;
        while (info >> key) {
            if (key == "flags:") {
                std::string octal;
                info >> octal;
                return std::stol(octal, nullptr, 8);
            }
        }
    }
    return -1;
}

} // namespace

TEST_F(ClogFileFixture, LogFileIsClosedOnExec)
{
    install("a.log");
    const long flags = openFlags(path("a.log"));
    ASSERT_NE(-1, flags);
    EXPECT_NE(0, flags & 02000000) << std::oct << flags; // O_CLOEXEC
}

// The child must exit 0 with nothing on stderr, so without an installed sink setFile neither
// throws nor reports, even with exceptions on and a path that cannot be opened.
TEST(ClogFile, SetFileWithoutSinkDoesNothing)
{
    // Runs in a fresh process: no sink has been installed there.
    EXPECT_EXIT(
        {
            ClogFile::exceptions(true);
            ClogFile::setFile("/nonexistent/dir/a.log", true);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
}

TEST_F(ClogFileFixture, FailedWriteDisablesTheSinkAndIsReported)
{
    install("a.log");
    {
        CsysCallsRestore restore;
        platform::sysCalls().write = &writeFullDisk;
        ::testing::internal::CaptureStderr();
        Clog(ClogDefs::LT_INFO, 200) << "eins";
        // The report includes the text for ENOSPC.
        EXPECT_EQ("Error writing logfile <" + path("a.log")
                + ">: No space left on device! File-logger disabled!\n",
            ::testing::internal::GetCapturedStderr());
    }
    Clog(ClogDefs::LT_INFO, 200) << "zwei";
    // The sink stays disabled after the failure, so "zwei" is dropped too and the file stays
    // empty.
    EXPECT_EQ("", readFile(path("a.log")));
}

TEST_F(ClogFileFixture, InterruptedAndPartialWritesStillWriteTheWholeLine)
{
    install("a.log");
    CsysCallsRestore restore;
    platform::sysCalls().write = &writeInSmallPieces;
    Clog(ClogDefs::LT_INFO, 200) << "in Stuecken";
    EXPECT_TRUE(
        std::regex_match(readFile(path("a.log")), std::regex(linePattern("Info", "in Stuecken"))));
}

using ClogFileDeathTest = ::testing::Test;

// Lines still buffered at exit were lost, so the memory tracker's report (priority 0) never
// reached the file; lines kept while suspended were lost as well.
TEST(ClogFileDeathTest, LinesKeptAtExitAndFromEarlierCleanupsReachTheFile)
{
    // The parent and EXPECT_EXIT's child both reach the directory through this object, and the
    // parent reads the file once the child has exited.
    const testLogSinks::TsharedTempDir dir("CLOGFILE_DEATH_TEST_DIR");
    ASSERT_TRUE(dir.ok());
    // The second run suspends the sinks before exit, so lines must reach the file at exit even
    // while suspended.
    for (const bool suspended : { false, true }) {
        SCOPED_TRACE(suspended);
        const std::string file = dir.path(suspended ? "s.log" : "a.log");
        EXPECT_EXIT(
            {
                ClogFile::install(file, 0xff, true);
                ClogFile::setBuffer(true, 3600000);
                Clog(ClogDefs::LT_INFO, 200) << "gepuffert";
                if (suspended)
                    Clog::suspendObserver();
                core::CatExitPool::atExit(&testLogSinks::logAtExit, 0);
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "^$");
        // The file must hold the banner, the buffered line and then the line logged by the
        // priority-0 exit cleanup, and the child's stderr had to be empty.
        const std::string content = readFile(file);
        EXPECT_TRUE(std::regex_match(content,
            std::regex(bannerPattern(s_header) + linePattern("Info", "gepuffert")
                + linePattern("Info", "beim Beenden"))))
            << content;
    }
}

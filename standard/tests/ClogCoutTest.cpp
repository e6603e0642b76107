/*
 * Tests the console log sink, which stays installed once set up. Each message becomes one line of
 * time, German type name and text, written at once or by a timer when buffered. Switching
 * buffering off, a zero interval, resuming after a suspend and process exit each write what waits.
 * A filter byte picks the types, and debug messages never appear. The fixture captures std::cout
 * around each test and resets buffer and filter after it.
 */
#include "ClogCout.h"

#include "CatExitPool.h"
#include "Clog.h"
#include "testLogSinks.h"

#include <cstdlib>
#include <iostream>
#include <optional>
#include <regex>
#include <string>

#include <gtest/gtest.h>

using testLogSinks::waitUntil;

namespace {

// The console sink lives until exit: each test installs it (or finds it), captures std::cout
// and leaves it unbuffered and silent.
class ClogCoutFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClogCout::install(0xff);
        ClogCout::setBuffer(false, 0); // writes what an earlier test left, before the capture
        // The capture starts only after that flush, so out() holds this test's lines alone.
        m_capture.emplace();
    }
    void TearDown() override
    {
        // Unbuffering before the capture ends writes any kept line into this test's capture
        // instead of the next one's.
        ClogCout::setBuffer(false, 0);
        m_capture.reset();
        // Filter 0 is what keeps the sink silent between tests.
        ClogCout::setFilter(0);
    }

    std::string out() const { return m_capture->str(); }
    bool outHas(const std::string& text) const { return out().find(text) != std::string::npos; }

private:
    std::optional<testLogSinks::TcoutCapture> m_capture;
};

std::string linePattern(const char* type, const char* text)
{
    // Type and text are inserted unescaped, so they are read as regular expressions.
    return std::string(testLogSinks::timePattern) + " \\| " + type + " \\| " + text + "\n";
}

} // namespace

TEST_F(ClogCoutFixture, UnbufferedEachMessageAppearsAtOnceInTheLineForm)
{
    ClogCout::setBuffer(false, 1000);
    Clog(ClogDefs::LT_WARNING, 300) << "Datei " << 42 << " fehlt";
    EXPECT_TRUE(std::regex_match(out(), std::regex(linePattern("Warnung", "Datei 42 fehlt"))))
        << out();
    // The line feed inside the text turns into a space, keeping each message on one line.
    Clog(ClogDefs::LT_ERROR, 400) << "zwei\nZeilen";
    EXPECT_TRUE(std::regex_match(out(),
        std::regex(
            linePattern("Warnung", "Datei 42 fehlt") + linePattern("Fehler", "zwei Zeilen"))))
        << out();
}

// Runs without the fixture: gtest's CaptureStdout redirects the descriptor itself, so this shows
// the sink reaches descriptor 1 and not only std::cout's buffer; the filter is reset by hand
// because no TearDown runs.
TEST(ClogCout, UnbufferedLineReachesTheStandardOutputDescriptor)
{
    ClogCout::install(0xff);
    ClogCout::setBuffer(false, 1000);
    ::testing::internal::CaptureStdout();
    Clog(ClogDefs::LT_INFO, 200) << "auf der Konsole";
    const std::string captured = ::testing::internal::GetCapturedStdout();
    ClogCout::setFilter(0);
    EXPECT_TRUE(std::regex_match(captured, std::regex(linePattern("Info", "auf der Konsole"))))
        << captured;
}

TEST_F(ClogCoutFixture, BufferedMessageAppearsWithinTheInterval)
{
    ClogCout::setBuffer(true, 50);
    Clog(ClogDefs::LT_INFO, 200) << "gepuffert";
    EXPECT_TRUE(waitUntil([&] { return outHas("gepuffert"); }));
    EXPECT_TRUE(std::regex_match(out(), std::regex(linePattern("Info", "gepuffert")))) << out();
}

// Lines kept while buffering were lost when buffering was switched off.
TEST_F(ClogCoutFixture, SwitchingBufferingOffWritesTheKeptLines)
{
    // An interval of an hour means no timed flush can happen during the test.
    ClogCout::setBuffer(true, 3600000);
    Clog(ClogDefs::LT_INFO, 200) << "eins";
    Clog(ClogDefs::LT_INFO, 200) << "zwei";
    EXPECT_EQ("", out());
    ClogCout::setBuffer(false, 1000);
    EXPECT_TRUE(std::regex_match(
        out(), std::regex(linePattern("Info", "eins") + linePattern("Info", "zwei"))))
        << out();
}

TEST_F(ClogCoutFixture, BufferOnWithZeroIntervalWritesAtOnce)
{
    ClogCout::setBuffer(true, 0);
    Clog(ClogDefs::LT_INFO, 200) << "sofort";
    EXPECT_TRUE(outHas("sofort\n"));
}

TEST_F(ClogCoutFixture, FilterPassesWarningsErrorsAndCriticalOnlyWith0x0e)
{
    // 0x0e drops Info and passes Warning, Error and Critical; InstallSetsTheFilter shows that 0x08
    // passes Error alone.
    ClogCout::setFilter(0x0e);
    EXPECT_EQ(0x0e, ClogCout::getFilter());
    Clog(ClogDefs::LT_INFO, 200) << "info";
    Clog(ClogDefs::LT_WARNING, 300) << "warnung";
    Clog(ClogDefs::LT_ERROR, 400) << "fehler";
    Clog(ClogDefs::LT_CRITICAL, 400) << "kritisch";
    EXPECT_TRUE(std::regex_match(out(),
        std::regex(linePattern("Warnung", "warnung") + linePattern("Fehler", "fehler")
            + linePattern("Kritisch", "kritisch"))))
        << out();
}

TEST_F(ClogCoutFixture, DebugMessagesNeverAppear)
{
    // The fixture's filter 0xff passes every type, yet the debug line is dropped.
    Clog(ClogDefs::LT_DEBUG, 200) << "debug";
    EXPECT_EQ("", out());
}

TEST_F(ClogCoutFixture, InstallSetsTheFilter)
{
    // Installing again where the sink already exists replaces its filter.
    ClogCout::install(0x08);
    EXPECT_EQ(0x08, ClogCout::getFilter());
    Clog(ClogDefs::LT_WARNING, 300) << "warnung";
    Clog(ClogDefs::LT_ERROR, 400) << "fehler";
    EXPECT_FALSE(outHas("warnung"));
    EXPECT_TRUE(outHas("fehler"));
}

// Without buffering, lines kept while the sinks were suspended were never written.
TEST_F(ClogCoutFixture, ResumingUnbufferedWritesWhatWaited)
{
    // The fixture left the sink unbuffered, so the kept line appears at the resume itself, not at
    // a later flush.
    Clog::suspendObserver();
    Clog(ClogDefs::LT_INFO, 200) << "wartet";
    EXPECT_EQ("", out());
    Clog::resumeObserver();
    EXPECT_TRUE(outHas("wartet"));
}

using ClogCoutDeathTest = ::testing::Test;

// Lines still buffered at exit were lost, so the memory tracker's report (priority 0) never
// reached the console.
TEST(ClogCoutDeathTest, LinesKeptAtExitAndFromEarlierCleanupsAreWritten)
{
    // The pattern needs the buffered line first and then an Info line "beim Beenden" from the
    // cleanup registered with priority 0, so the sink still writes lines logged by exit cleanups.
    EXPECT_EXIT(
        {
            // The death test matches what the child writes to stderr.
            std::cout.rdbuf(std::cerr.rdbuf());
            ClogCout::install(0xff);
            ClogCout::setBuffer(true, 3600000);
            Clog(ClogDefs::LT_INFO, 200) << "gepuffert";
            core::CatExitPool::atExit(&testLogSinks::logAtExit, 0);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "\\| Info \\| gepuffert\n.*\\| Info \\| beim Beenden\n$");
}

/*
 * Tests the stop watch. Its time text reads "<milliseconds with one decimal> ms", is kept in the
 * text member, and grows with elapsed time; destroying the watch writes exactly one info log line
 * with its name and the milliseconds.
 */
#include "CstopWatch.h"

#include "testLogTexts.h"

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

double millisecondsOf(const std::string& text)
{
    // Drops the trailing " ms" (three characters) and parses the number.
    return std::stod(text.substr(0, text.size() - 3));
}

} // namespace

TEST(CstopWatch, TimeTextHasOneDecimalAndGrows)
{
    CstopWatch watch("watch");
    EXPECT_TRUE(watch.text.empty());
    const std::string first = watch.timeText();
    EXPECT_TRUE(std::regex_match(first, std::regex(R"(^\d+\.\d ms$)"))) << first;
    EXPECT_EQ(watch.text, first);
    // After sleeping 2 ms, the second reading must be at least 1 ms larger, which leaves slack for
    // the one-decimal rounding.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const std::string second = watch.timeText();
    EXPECT_TRUE(std::regex_match(second, std::regex(R"(^\d+\.\d ms$)"))) << second;
    EXPECT_GE(millisecondsOf(second), millisecondsOf(first) + 1.0);
    EXPECT_EQ(watch.text, second);
    EXPECT_GE(watch.stop, watch.start);
}

TEST(CstopWatch, DestructionLogsNameAndMillisecondsOnce)
{
    TlogRecorder log;
    {
        CstopWatch watch("calcRegistration");
        watch.timeText();
        watch.timeText();
    }
    int lines = 0;
    for (const auto& e : log.entries) {
        // Other log entries are skipped. Only messages starting with the watch's name count, and
        // there must be one despite the two timeText calls.
        if (e.code != ClogDefs::LN_MESSAGE || e.text.rfind("calcRegistration", 0) != 0)
            continue;
        ++lines;
        EXPECT_EQ(e.type, ClogDefs::LT_INFO);
        EXPECT_EQ(e.level, 200);
        EXPECT_TRUE(std::regex_match(e.text, std::regex(R"(^calcRegistration: [0-9.e+-]+ ms$)")))
            << e.text;
    }
    EXPECT_EQ(lines, 1);
}

/*
 * Checks CtimeMeas: time2str turns a millisecond count into text, and interval() reads the elapsed
 * time, logging it when a message is given or stored. The destructor logs one info line with the
 * stored message. A TlogRecorder created before each watch captures what it logs.
 */
#include "CtimeMeas.h"

#include "testLogRecorder.h"

#include <limits>

#include <gtest/gtest.h>

TEST(CtimeMeas, Time2strFormatsDurations)
{
    struct Case
    {
        const char* format;
        double ms;
        const char* text;
    };
    // With no format, units above the largest nonzero one are dropped and lower ones stay, so
    // 3600000 ms prints 1h 0m 0s 0ms. Fractions are cut, and negative or NaN input prints 0ms. A
    // format with no specifier becomes a prefix before ': ' and the default text, and %% gives one
    // percent sign.
    const Case cases[] = {
        { "", 3723.4, "3s 723ms" },
        { "", 3600000.0, "1h 0m 0s 0ms" },
        { "", 86400000.0 + 3600000.0 + 60000.0 + 1000.0 + 1.0, "1d 1h 1m 1s 1ms" },
        { "", 0.4, "0ms" },
        { "", -250.0, "0ms" },
        { "", std::numeric_limits<double>::quiet_NaN(), "0ms" },
        { "Dauer", 3723.4, "Dauer: 3s 723ms" },
        { "vorher %s nachher", 61500.0, "vorher 1 nachher" },
        { "%t", 12.5, "12.500000" },
        { "%%D", 5000.0, "%D: 5s 0ms" },
        { "%-4s|", 5000.0, "5   |" },
        { "%02h:%02m:%02s", 3723400.0, "01:02:03" },
        { "%3.1T", 1234.56, "234.6" },
        { "%d Tage", 2.0 * 86400000.0, "2 Tage" },
        { "%Mm", 59000.0, "" },
        { "x %Mm y %Ss", 5000.0, "x 5s" },
        { "%%D und %s", 7000.0, "%D und 7" },
    };
    // Lower-case specifiers print one unit within the next larger one: 3723400 ms gives 01:02:03,
    // and 61500 ms gives 1 for %s. %t prints the whole count. A zero upper-case unit removes its
    // specifier and the text up to the next one, so 5000 ms drops '%Mm y '.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(c.text, CtimeMeas::time2str(c.format, c.ms));
    }
}

TEST(CtimeMeas, Time2strPrintsIntoABoundedBuffer)
{
    const std::string wide = CtimeMeas::time2str("%-5000s", 1000.0);
    EXPECT_EQ(1023u, wide.size());
    EXPECT_EQ('1', wide.front());
    // A width the C library cannot print leaves the specifier's place empty.
    EXPECT_EQ("<>", CtimeMeas::time2str("<%99999999999s>", 1000.0));
}

TEST(CtimeMeas, Time2strSaturatesHugeDurations)
{
    // 1e300 ms is far beyond any integer count. The expected day count is the largest uint64
    // divided by 86400, which shows the count saturating instead of overflowing.
    const std::string text = CtimeMeas::time2str("%d", 1e300);
    EXPECT_EQ(std::to_string(std::numeric_limits<std::uint64_t>::max() / 86400), text);
}

TEST(CtimeMeas, IntervalMeasuresAndRestarts)
{
    CtimeMeas watch;
    const double first = watch.interval();
    EXPECT_GE(first, 0.0);
    CtimeMeas copy(watch);
    CtimeMeas keep(std::string(), false);
    const double a = keep.interval();
    const double b = keep.interval();
    EXPECT_GE(b, a); // without restart the measurement keeps growing
    keep.init();
    EXPECT_GE(keep.interval(), 0.0);
    copy = keep;
    EXPECT_GE(copy.interval(), 0.0);
}

namespace {

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size()
        && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

TEST(CtimeMeas, DestructorLogsOneInfoLineWithTheStoredMessage)
{
    TlogRecorder log;
    {
        CtimeMeas watch("calcICPalg");
    }
    ASSERT_EQ(1u, log.entries.size());
    EXPECT_EQ(ClogDefs::LT_INFO, log.entries[0].type);
    EXPECT_EQ(200, log.entries[0].level);
    EXPECT_EQ(0u, log.entries[0].textErr.find("calcICPalg: "));
    EXPECT_TRUE(endsWith(log.entries[0].textErr, "ms"));
}

TEST(CtimeMeas, IntervalLogsItsOwnMessageOrTheStoredOne)
{
    TlogRecorder log;
    {
        CtimeMeas quiet;
        // With no message given and none stored, this reading logs nothing. The two lines come
        // from 'Teil' and from the stored 'Gesamt'; emptying the message keeps the destructor
        // silent.
        quiet.interval();
        quiet.interval("Teil");
        quiet.setLogMsg("Gesamt");
        quiet.interval();
        quiet.setLogMsg("");
    }
    ASSERT_EQ(2u, log.entries.size());
    EXPECT_EQ(0u, log.entries[0].textErr.find("Teil: "));
    EXPECT_EQ(0u, log.entries[1].textErr.find("Gesamt: "));
}

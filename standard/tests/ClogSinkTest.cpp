#include "ClogSink.h"

#include "Clog.h"
#include "testLogSinks.h"

#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using testLogSinks::TstampedLog;
using testLogSinks::waitUntil;

namespace {

// A message with further lines after its text, as an exception's message has its call stack.
class TextLog : public TstampedLog
{
public:
    TextLog(const std::string& ext)
        : TstampedLog(LT_ERROR, 400)
        , m_ext(ext)
    {
    }
    const std::string& textExt() const override { return m_ext; }

private:
    std::string m_ext;
};

// A sink that writes into a string, for the logic both real sinks share. Installed for its
// lifetime; its interval starts at 1000 ms as for the real sinks. The output may outlive it.
class TlistSink : public ClogSink
{
public:
    explicit TlistSink(unsigned char filter = 0xff,
        std::shared_ptr<std::string> out = std::make_shared<std::string>())
        : ClogSink("TlistSink")
        , m_filter(filter)
        , m_out(std::move(out))
    {
        start();
    }
    ~TlistSink() override { finish(); }

    using ClogSink::flushBuffer;
    using ClogSink::interval;
    using ClogSink::switchBuffer;

    // What reached the output, in order; "|" marks each flush.
    std::string written() const
    {
        std::lock_guard<const CsemThread> guard(sinkLock());
        return *m_out;
    }

protected:
    unsigned char sinkFilter() const override { return m_filter; }
    void write_out(const std::string& text) override { *m_out += text; }
    void flushOut() override { *m_out += "|"; }

private:
    unsigned char m_filter;
    std::shared_ptr<std::string> m_out;
};

// The text part of every line written, flush marks kept: "a\n|b\n|".
std::string texts(const std::string& written)
{
    static const std::regex prefix(std::string(testLogSinks::timePattern) + " \\| [^|]* \\| ");
    // On a loaded machine the sink's writer may outlast its stop time-out; the Error that says
    // so reaches the sink as well and is no line of the test.
    static const std::regex slowStop(
        "Thread \\S+ not stopped within \\d+ ms, waiting until it ends\n");
    return std::regex_replace(std::regex_replace(written, prefix, ""), slowStop, "");
}

} // namespace

TEST(ClogSink, FormatLineGivesPrefixTextAndOneLineFeed)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        { "Datei fehlt", "Datei fehlt\n" },
        { "eins\nzwei\tdrei", "eins zwei drei\n" },
        // A final line break stays and no second one is added.
        { "zeile\n", "zeile\n" },
        // Only the very last character is spared: a tab there stays, and a break follows.
        { "a\r\n", "a \n" },
        { "ende\t", "ende\t\n" },
        { "", "\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TstampedLog message(ClogDefs::LT_WARNING, 300);
        message << c.text;
        message.buildLogPrefix();
        const std::string line = ClogSink::formatLine(message);
        EXPECT_EQ(message.prefix() + c.expected, line);
        EXPECT_TRUE(std::regex_match(line.substr(0, 19), std::regex(testLogSinks::timePattern)));
        EXPECT_EQ(" | Warnung | ", line.substr(19, 13));
    }
}

TEST(ClogSink, FormatLineAppendsTheExtendedTextWithItsOwnLineEnd)
{
    TextLog message("stack 1\nstack 2");
    message << "Fehler";
    message.buildLogPrefix();
    EXPECT_EQ(message.prefix() + "Fehler\nstack 1\nstack 2\n", ClogSink::formatLine(message));

    TextLog ended("stack\n");
    ended << "x";
    ended.buildLogPrefix();
    EXPECT_EQ(ended.prefix() + "x\nstack\n", ClogSink::formatLine(ended));
}

TEST(ClogSink, UnbufferedSinkWritesAndFlushesEachLineAtOnce)
{
    TlistSink sink;
    sink.switchBuffer(false, 1000);
    EXPECT_EQ(0u, sink.interval());
    Clog(ClogDefs::LT_INFO, 200) << "eins";
    EXPECT_EQ("eins\n|", texts(sink.written()));
    Clog(ClogDefs::LT_ERROR, 400) << "zwei";
    EXPECT_EQ("eins\n|zwei\n|", texts(sink.written()));
}

TEST(ClogSink, FilterByteSelectsTheTypesAndDebugNeverArrives)
{
    TlistSink sink(0x0e);
    sink.switchBuffer(false, 0);
    Clog(ClogDefs::LT_INFO, 200) << "info";
    Clog(ClogDefs::LT_WARNING, 300) << "warnung";
    Clog(ClogDefs::LT_DEBUG, 300) << "debug";
    Clog(ClogDefs::LT_ERROR, 400) << "fehler";
    Clog(ClogDefs::LT_CRITICAL, 400) << "kritisch";
    EXPECT_EQ("warnung\n|fehler\n|kritisch\n|", texts(sink.written()));
}

TEST(ClogSink, LevelThresholdKeepsLowerMessagesAway)
{
    const int old = Clog::getLevel();
    Clog::setLevel(300);
    {
        TlistSink sink;
        sink.switchBuffer(false, 0);
        Clog(ClogDefs::LT_INFO, 200) << "leise";
        Clog(ClogDefs::LT_WARNING, 300) << "laut";
        EXPECT_EQ("laut\n|", texts(sink.written()));
    }
    Clog::setLevel(old);
}

TEST(ClogSink, BufferedLinesAreWrittenTogetherByTheWriterThread)
{
    TlistSink sink;
    sink.switchBuffer(true, 20);
    EXPECT_EQ(20u, sink.interval());
    Clog(ClogDefs::LT_INFO, 200) << "eins";
    Clog(ClogDefs::LT_INFO, 200) << "zwei";
    EXPECT_TRUE(waitUntil([&] { return texts(sink.written()).find("zwei") != std::string::npos; }));
    // Each flush writes whatever waits; the two lines arrive in order either way.
    const std::string written = texts(sink.written());
    EXPECT_TRUE(written == "eins\nzwei\n|" || written == "eins\n|zwei\n|") << written;
}

// Lines kept while buffering were lost when buffering was switched off.
TEST(ClogSink, SwitchingBufferingOffWritesTheKeptLinesFirst)
{
    TlistSink sink;
    sink.switchBuffer(true, 3600000);
    Clog(ClogDefs::LT_INFO, 200) << "eins";
    Clog(ClogDefs::LT_INFO, 200) << "zwei";
    EXPECT_EQ("", sink.written());
    sink.switchBuffer(false, 3600000);
    EXPECT_EQ("eins\nzwei\n|", texts(sink.written()));
    Clog(ClogDefs::LT_INFO, 200) << "drei";
    EXPECT_EQ("eins\nzwei\n|drei\n|", texts(sink.written()));
}

TEST(ClogSink, BufferOnWithZeroIntervalIsUnbuffered)
{
    TlistSink sink;
    sink.switchBuffer(true, 3600000);
    Clog(ClogDefs::LT_INFO, 200) << "eins";
    sink.switchBuffer(true, 0);
    EXPECT_EQ(0u, sink.interval());
    Clog(ClogDefs::LT_INFO, 200) << "zwei";
    EXPECT_EQ("eins\n|zwei\n|", texts(sink.written()));
}

TEST(ClogSink, SuspendedSinkKeepsLinesUntilTheNextFlushAfterResuming)
{
    TlistSink sink;
    sink.switchBuffer(true, 3600000);
    Clog::suspendObserver();
    Clog(ClogDefs::LT_INFO, 200) << "eins";
    sink.flushBuffer();
    EXPECT_EQ("", sink.written());
    Clog::resumeObserver();
    EXPECT_EQ("", sink.written()); // buffered: nothing is written at the resume itself
    sink.flushBuffer();
    EXPECT_EQ("eins\n|", texts(sink.written()));
}

// Without buffering, lines kept while suspended were never written (console) or written after
// later lines (file).
TEST(ClogSink, ResumingWithoutBufferingWritesTheKeptLinesAtOnce)
{
    TlistSink sink;
    sink.switchBuffer(false, 0);
    Clog::suspendObserver();
    Clog(ClogDefs::LT_INFO, 200) << "eins";
    EXPECT_EQ("", sink.written());
    Clog::resumeObserver();
    EXPECT_EQ("eins\n|", texts(sink.written()));
    Clog(ClogDefs::LT_INFO, 200) << "zwei";
    EXPECT_EQ("eins\n|zwei\n|", texts(sink.written()));
}

// Lines still kept when a sink went away were lost.
TEST(ClogSink, FinishWritesEveryKeptLineAlsoWhileSuspended)
{
    auto out = std::make_shared<std::string>();
    {
        TlistSink sink(0xff, out);
        sink.switchBuffer(true, 3600000);
        Clog(ClogDefs::LT_INFO, 200) << "eins";
        Clog::suspendObserver();
        Clog(ClogDefs::LT_INFO, 200) << "zwei";
    }
    Clog::resumeObserver();
    EXPECT_EQ("eins\nzwei\n|", texts(*out));
}

TEST(ClogSink, LinesFromManyThreadsArriveOnceAndInOrderPerThread)
{
    auto out = std::make_shared<std::string>();
    {
        TlistSink sink(0xff, out);
        sink.switchBuffer(true, 1);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([t] {
                for (int i = 0; i < 200; ++i)
                    Clog(ClogDefs::LT_INFO, 200) << "t" << t << " " << i;
            });
        }
        for (std::thread& thread : threads)
            thread.join();
    }
    std::istringstream lines(texts(*out));
    std::string line;
    int next[4] = { 0, 0, 0, 0 };
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '|')
            line.erase(0, line.find_first_not_of('|'));
        if (line.empty())
            continue;
        const int t = line[1] - '0';
        ASSERT_TRUE(t >= 0 && t < 4) << line;
        EXPECT_EQ("t" + std::to_string(t) + " " + std::to_string(next[t]), line);
        ++next[t];
    }
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(200, next[t]);
}

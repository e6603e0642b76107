/*
 * Tests the message class Clog. A message is built with stream operators, is filtered by type
 * mask, level threshold and debug state, and is delivered once to every installed observer when it
 * is destroyed or notified early. A TlogRecorder collects deliveries from the moment it is
 * constructed, and the tests read its entries to check the code, type, level, texts, prefix and
 * time. Further tests cover locale-independent numbers, names taken from the translator, suspend
 * and resume notices, observers that remove themselves or log during delivery, exceptions kept
 * inside the destructor, delivery serialised across threads, and the log's place in the exit-pool
 * shutdown order.
 */
#include "Clog.h"

#include "CatExitPool.h"
#include "CthrowBase.h"
#include "testLogRecorder.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <regex>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace {

// A message whose delivery the test can trigger early.
class TearlyLog : public Clog
{
public:
    using Clog::Clog;
    using Clog::notify;
};

// A decimal comma, as a German user locale would have it.
struct TcommaPunct : std::numpunct<char>
{
    // The comma and dot swap the classic roles, so any number formatted through this locale would
    // visibly differ from the classic form.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups digits in threes, so 1234567 would come out as 1.234.567 under this locale.
    std::string do_grouping() const override { return "\3"; }
};

} // namespace

TEST(Clog, FilterIsTrueWhenTheTypesBitIsClear)
{
    struct Case
    {
        int type;
        unsigned char byte;
        bool filtered;
    };
    // Each row gives a type, a mask byte and whether filter must report the message as filtered;
    // each named type is paired with one mask that passes it and one that filters it.
    const Case cases[] = {
        { ClogDefs::LT_ERROR, 0x08, false },
        { ClogDefs::LT_ERROR, 0xf7, true },
        { ClogDefs::LT_CRITICAL, 0x08, false },
        { ClogDefs::LT_CRITICAL, 0x07, true },
        { ClogDefs::LT_INFO, 0x01, false },
        { ClogDefs::LT_INFO, 0x0e, true },
        { ClogDefs::LT_WARNING, 0x0e, false },
        { ClogDefs::LT_WARNING, 0xfd, true },
        { ClogDefs::LT_DEBUG, 0x04, false },
        { ClogDefs::LT_DEBUG, 0xfb, true },
        { ClogDefs::LT_INFO, 0xff, false },
        { 7, 0x00, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " / " + std::to_string(c.byte));
        // The type field is an int so that it can hold 7, which is why the value is cast back to
        // the enum here.
        EXPECT_EQ(c.filtered, Clog::filter(static_cast<ClogDefs::enLogType>(c.type), c.byte));
    }
    // The member form checks the message's own type; mask 0x0e filters LT_INFO, as in the static
    // row above.
    EXPECT_TRUE(TearlyLog(ClogDefs::LT_INFO, 200).filter(0x0e));
}

TEST(Clog, InstalledObserverReceivesEachMessageOnceWithTheLinePrefix)
{
    TlogRecorder sink;
    Clog::installObserver(sink); // a second install does not connect twice
    // Strings, an int, a char, a double and a std::string are all inserted; the expected text is
    // their plain concatenation.
    Clog(ClogDefs::LT_WARNING, 300) << "Datei " << 42 << ' ' << 1.5 << std::string(" fehlt");

    // Exactly one entry shows that the repeated install did not add a second connection.
    ASSERT_EQ(1u, sink.entries.size());
    const TlogRecorder::Tentry& e = sink.entries[0];
    EXPECT_EQ(ClogDefs::LN_MESSAGE, e.code);
    EXPECT_EQ(ClogDefs::LT_WARNING, e.type);
    EXPECT_EQ(300, e.level);
    EXPECT_EQ("Datei 42 1.5 fehlt", e.textErr);
    // A message without extra text gives the same string for text and textErr, and an empty
    // textExt.
    EXPECT_EQ(e.textErr, e.text);
    EXPECT_EQ("", e.textExt);
    EXPECT_EQ("Warnung", e.typeName);
    // The prefix is the date as dd.mm.yyyy, the time as hh:mm:ss, then the type name between bars.
    EXPECT_TRUE(std::regex_match(
        e.prefix, std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d \| Warnung \| )")))
        << e.prefix;
    EXPECT_EQ(e.prefix + e.text, e.log);
    // The time text shows the stored time: full year, month from 1.
    char expected[64];
    // tm_year and tm_mon are formatted as stored, without the +1900 and +1 a raw struct tm would
    // need, so this only matches if the stored values are already converted.
    std::snprintf(expected, sizeof expected, "%02d.%02d.%4d %02d:%02d:%02d", e.time.tm_mday,
        e.time.tm_mon, e.time.tm_year, e.time.tm_hour, e.time.tm_min, e.time.tm_sec);
    EXPECT_EQ(expected, e.timeText);
    // A year counted from 1900 would be far below 2024, and a month counted from 0 could be 0, so
    // these bounds catch an unconverted time.
    EXPECT_GE(e.time.tm_year, 2024);
    EXPECT_GE(e.time.tm_mon, 1);
    EXPECT_LE(e.time.tm_mon, 12);
    EXPECT_EQ(e.timeText + " | Warnung | ", e.prefix);
}

TEST(Clog, EachTypeCarriesItsName)
{
    TlogRecorder sink;
    Clog(ClogDefs::LT_INFO, 200) << "i";
    Clog(ClogDefs::LT_ERROR, 400) << "e";
    Clog(ClogDefs::LT_CRITICAL, 500) << "c";
    // Entries keep the order of delivery, so index 0 is the info message, 1 the error and 2 the
    // critical one.
    ASSERT_EQ(3u, sink.entries.size());
    EXPECT_EQ("Info", sink.entries[0].typeName);
    EXPECT_EQ("Fehler", sink.entries[1].typeName);
    EXPECT_EQ("Kritisch", sink.entries[2].typeName);
}

TEST(Clog, DebugAndBelowThresholdMessagesNeverArrive)
{
    TlogRecorder sink;
    // The threshold holds for this scope; level 200 is dropped and level 300 passes, so the
    // comparison includes the threshold itself.
    TlogLevel threshold(300);
    Clog(ClogDefs::LT_INFO, 200) << "below";
    Clog(ClogDefs::LT_WARNING, 300) << "at";
    // Level 1000 is above the threshold, yet a debug message is dropped because debug output is
    // off.
    Clog(ClogDefs::LT_DEBUG, 1000) << "debug";
    Clog(ClogDefs::LT_ERROR, 400) << "above";
    ASSERT_EQ(2u, sink.entries.size());
    EXPECT_EQ("at", sink.entries[0].textErr);
    EXPECT_EQ("above", sink.entries[1].textErr);
    EXPECT_FALSE(Clog::hasDebug());
}

TEST(Clog, TextBelowTheThresholdIsDiscardedWhenWritten)
{
    TlogLevel threshold(300);
    TearlyLog quiet(ClogDefs::LT_INFO, 200);
    // Below the threshold, nothing written is kept, whether text, numbers, chars, std::string,
    // manipulators or put.
    quiet << "text " << 12345 << 'c' << std::string("s") << std::endl;
    quiet.put('x');
    EXPECT_EQ("", quiet.textErr());

    TearlyLog loud(ClogDefs::LT_INFO, 300);
    loud << "text " << 12345 << 'c' << std::endl;
    loud.put('x');
    // std::endl adds a newline to the text, and put appends its char after it.
    EXPECT_EQ("text 12345c\nx", loud.textErr());
}

TEST(Clog, DeliveringTwiceDeliversOnce)
{
    TlogRecorder sink;
    {
        TearlyLog message(ClogDefs::LT_ERROR, 400);
        message << "once";
        // The second notify finds the message already delivered and sends nothing.
        message.notify();
        message.notify();
        EXPECT_EQ(1u, sink.entries.size());
    }
    // The destructor also sends nothing, since notify already delivered the message.
    EXPECT_EQ(1u, sink.entries.size());
}

TEST(Clog, NumbersIgnoreTheGlobalLocale)
{
    TlogRecorder sink;
    // std::locale::global returns the previous global locale, which is kept here so it can be
    // restored.
    const std::locale old
        = std::locale::global(std::locale(std::locale::classic(), new TcommaPunct));
    Clog(ClogDefs::LT_INFO, 200) << 1.5 << " " << 1234567;
    // The locale is restored before any ASSERT, since a failed ASSERT returns early and would
    // leave the comma locale in place for later tests.
    std::locale::global(old);
    ASSERT_EQ(1u, sink.entries.size());
    // Neither the decimal comma nor the dot grouping shows in the text, so the message formats
    // numbers in the classic locale.
    EXPECT_EQ("1.5 1234567", sink.entries[0].textErr);
}

TEST(Clog, TranslatorsAndExceptionsCanBeWrittenIntoAMessage)
{
    TlogRecorder sink;
    Clog(ClogDefs::LT_INFO, 200) << Ctranslator(Ctranslator::MSG_YES) << ": "
                                 << (CthrowBase(CthrowBase::ERR_FILEOPEN, std::c_empty) << "a");
    ASSERT_EQ(1u, sink.entries.size());
    // The translator inserts its translated text, and the exception inserts its full error text
    // with the file name it was given.
    EXPECT_EQ("Ja: Datei 'a' konnte nicht geöffnet werden!", sink.entries[0].textErr);
}

TEST(Clog, TypeNamesAndColumnTitlesComeFromTheMessageMap)
{
    EXPECT_EQ("Info", Clog::ltName(ClogDefs::LT_INFO));
    EXPECT_EQ("Warnung", Clog::ltName(ClogDefs::LT_WARNING));
    EXPECT_EQ("Debug", Clog::ltName(ClogDefs::LT_DEBUG));
    EXPECT_EQ("Fehler", Clog::ltName(ClogDefs::LT_ERROR));
    EXPECT_EQ("Kritisch", Clog::ltName(ClogDefs::LT_CRITICAL));
    // A type value without a name gives an empty string rather than throwing.
    EXPECT_EQ("", Clog::ltName(static_cast<ClogDefs::enLogType>(5)));

    EXPECT_EQ(7, Clog::cmSize());
    // Columns 0, 1, 5 and 6 have no title; only date, type and text columns are named.
    const std::string titles[] = { "", "", "Datum und Zeit", "Typ", "Text", "", "" };
    for (int n = 0; n < Clog::cmSize(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(titles[n], Clog::cmName(n));
    }
    // A negative column index also gives an empty string.
    EXPECT_EQ("", Clog::cmName(-1));
    EXPECT_EQ("Abbruch", Clog::Ctransl(Ctranslator::MSG_ABORT).str());

    // Inserted translations replace the German texts, and the names are looked up on each call, so
    // the change shows at once.
    Ctranslator::getTranslator().trInsertText("Clog::T_CM_LOG_TYPE", "Type");
    Ctranslator::getTranslator().trInsertText("Ctranslator::MSG_WARNING", "Warning");
    EXPECT_EQ("Type", Clog::cmName(Clog::CM_TYPE));
    EXPECT_EQ("Warning", Clog::ltName(ClogDefs::LT_WARNING));
    // Clearing the translations brings back the German texts that later tests expect.
    Ctranslator::trClear();
}

TEST(Clog, SuspendAndResumeReachEverySink)
{
    Clog::suspendObserver(); // without a sink of this test: nothing to check, nothing breaks
    TlogRecorder first, second;
    // Both recorders exist now, so each should get exactly one suspend notice and one resume
    // notice, and no message.
    Clog::suspendObserver();
    Clog::resumeObserver();
    for (const TlogRecorder* sink : { &first, &second }) {
        ASSERT_EQ(2u, sink->entries.size());
        EXPECT_EQ(ClogDefs::LN_SUSPEND, sink->entries[0].code);
        EXPECT_EQ(ClogDefs::LN_RESUME, sink->entries[1].code);
    }
}

TEST(Clog, RemovedSinkReceivesNothing)
{
    TlogRecorder sink;
    // Removing the recorder before any message is sent leaves its entries empty.
    Clog::removeObserver(sink);
    Clog(ClogDefs::LT_ERROR, 400) << "x";
    EXPECT_TRUE(sink.entries.empty());
}

TEST(Clog, SinkThatRemovesItselfDuringDeliveryLetsTheOthersWrite)
{
    TlogRecorder first, second;
    // The first recorder removes itself while "a" is delivered; it keeps that one entry, and the
    // second recorder still receives both messages, so delivery to the rest survives the removal.
    first.onMessage = [&](const Clog*) { Clog::removeObserver(first); };
    Clog(ClogDefs::LT_ERROR, 400) << "a";
    Clog(ClogDefs::LT_ERROR, 400) << "b";
    EXPECT_EQ(1u, first.entries.size());
    EXPECT_EQ(2u, second.entries.size());
}

TEST(Clog, SinkThatLogsWhileDeliveringDoesNotDeadlock)
{
    TlogRecorder sink;
    sink.onMessage = [](const Clog* message) {
        if (message->textErr() == "outer")
            Clog(ClogDefs::LT_INFO, 200) << "inner";
    };
    Clog(ClogDefs::LT_INFO, 200) << "outer";
    // Both messages arrive, with the outer one recorded first.
    ASSERT_EQ(2u, sink.entries.size());
    EXPECT_EQ("outer", sink.entries[0].textErr);
    EXPECT_EQ("inner", sink.entries[1].textErr);
}

TEST(Clog, ThrowingSinkStaysInsideTheDestructorAndReleasesTheLock)
{
    TlogRecorder sink;
    sink.onMessage = [](const Clog* message) {
        if (message->textErr() == "boom")
            throw std::runtime_error("sink failed");
    };
    // The destructor reports the sink's exception on stderr instead of passing it on, which is
    // checked through the captured text.
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(Clog(ClogDefs::LT_ERROR, 400) << "boom");
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("sink failed"));
    // Another thread can deliver: the lock was released.
    std::thread([] { Clog(ClogDefs::LT_ERROR, 400) << "after"; }).join();
    ASSERT_EQ(2u, sink.entries.size());
    EXPECT_EQ("after", sink.entries[1].textErr);

    // notify() itself passes the sink's exception on.
    TearlyLog message(ClogDefs::LT_ERROR, 400);
    message << "boom";
    // Unlike the destructor, an explicit notify lets the sink's exception reach the caller.
    EXPECT_THROW(message.notify(), std::runtime_error);
}

TEST(Clog, DeliveryFromManyThreadsIsSerialised)
{
    TlogRecorder sink;
    std::atomic<int> inside { 0 };
    std::atomic<bool> overlapped { false };
    sink.onMessage = [&](const Clog*) {
        // fetch_add returns the count before this call, so a non-zero value means another delivery
        // was still inside the sink.
        if (inside.fetch_add(1) != 0)
            overlapped = true;
        // Yielding widens the window in which a second, overlapping delivery would be caught.
        std::this_thread::yield();
        inside.fetch_sub(1);
    };
    constexpr int kThreads = 4, kMessages = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kMessages; ++i)
                Clog(ClogDefs::LT_INFO, 200) << "t" << t << " m" << i;
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_FALSE(overlapped);
    // All 4 × 200 = 800 messages arrive; none is lost while deliveries wait for one another.
    EXPECT_EQ(static_cast<std::size_t>(kThreads * kMessages), sink.entries.size());
}

namespace {

// The exit test's sink writes every message text to stderr.
class TstderrSink : public Cobserver
{
protected:
    // Only message notices are printed; suspend, resume and other codes are ignored.
    void obsUpdate(const CobsObject&, int code, const void* data) override
    {
        if (code == ClogDefs::LN_MESSAGE) {
            // Each text ends with ";" and is flushed at once, so the output the death test matches
            // is complete even as the process ends.
            std::fputs(static_cast<const Clog*>(data)->textErr().c_str(), stderr);
            std::fputs(";", stderr);
            std::fflush(stderr);
        }
    }
};

// Kept global so that the exit handler endOfExit can delete the sink it points to.
TstderrSink* s_exitSink = nullptr;

void logEarly()
{
    Clog(ClogDefs::LT_INFO, 200) << "early";
}
void logAsSinkExit()
{
    Clog(ClogDefs::LT_INFO, 200) << "sink-exit";
}
void logLate()
{
    Clog(ClogDefs::LT_INFO, 200) << "late";
}
void endOfExit()
{
    // The log let go of the sink at 900: deleting it touches nothing of the log.
    delete s_exitSink;
    // Written without a separator, so "end" closes the expected output.
    std::fputs("end", stderr);
}

} // namespace

using ClogDeathTest = ::testing::Test;

TEST(ClogDeathTest, AtExitTheLogShutsDownAfterTheSinksAtPriority900)
{
    // Handlers run by rising priority: 0 logs "early", 900 logs "sink-exit" before the log lets go
    // of its sinks, 1000 logs "late" with no sink left to print it, and 2000 deletes the sink and
    // writes "end".
    EXPECT_EXIT(
        {
            s_exitSink = new TstderrSink;
            Clog::installObserver(*s_exitSink);
            // Registered after the log's own clean-up, as a sink's is: runs before it.
            core::CatExitPool::atExit(&logAsSinkExit, 900);
            core::CatExitPool::atExit(&logEarly, 0);
            core::CatExitPool::atExit(&logLate, 1000);
            core::CatExitPool::atExit(&endOfExit, 2000);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^early;sink-exit;end$");
}

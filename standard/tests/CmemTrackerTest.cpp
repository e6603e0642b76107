/*
 * Tests CmemTracker, which records heap blocks by address and size, lists the blocks still
 * recorded with their call stacks and contents, and sends its lines to the outputs chosen by
 * dump-output bits (1 standard output, 2 the log, 4 standard error, 8 a dump file). The fixture
 * owns one tracker and the blocks recorded through it; it releases them after each test and reads
 * reports by capturing standard output. Other tests check the message tables and defaults, the
 * limits on frames and dumped bytes, enabling, repeated and failing init, property files, and
 * records changed by another thread during a report. Two death tests run the global tracker in a
 * child process: one checks the report written at exit, the other checks that concurrent traffic
 * leaves no records behind.
 */
#include "CmemTracker.h"

#include "CpropItem.h"
#include "Cproperty_io.h"
#include "memTrackerEntry.h"
#include "testFiles.h"
#include "testLogRecorder.h"
#include "testLogSinks.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Written after each call below, so that the call is not a tail call (whose caller's frame
// would vanish from the stack).
volatile int s_calls = 0;

// Records `p` in a frame of its own; `line` receives the line of the call.
__attribute__((noinline)) void recordHere(
    core::CmemTracker& tracker, void* p, std::size_t size, int& line)
{
    // The line of the memTrack call below, which the report's first frame must name.
    line = __LINE__ + 1;
    tracker.memTrack(p, size);
    s_calls = s_calls + 1;
}

// A block of the C heap holding `text` and zeros.
void* block(std::size_t size, const char* text)
{
    // calloc zeroes the block, so the bytes after the copied text are zeros; the terminator is not
    // copied, and text longer than size is cut off.
    void* p = std::calloc(size, 1);
    std::memcpy(p, text, std::min(size, std::strlen(text)));
    return p;
}

// Splits text at newlines; a final newline adds no empty last line.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

std::string addressText(const void* p)
{
    std::ostringstream out;
    // Formats an address the way the report titles do, with fmtHexAddr and upper-case digits, so
    // titles can be matched as text.
    out << core::CdebugHelpBase::fmtHexAddr << std::uppercase
        << reinterpret_cast<std::uintptr_t>(p);
    return out.str();
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The title lines of the leaked blocks among the messages `sink` received.
std::vector<std::string> leakTitles(const TlogRecorder& sink)
{
    std::vector<std::string> titles;
    for (const TlogRecorder::Tentry& e : sink.entries) {
        // A find result of 0 means the text begins with the title prefix.
        if (e.text.find("---------- Speicherloch") == 0)
            titles.push_back(e.text);
    }
    return titles;
}

// The report lines of one tracker on standard output.
class CmemTrackerFixture : public ::testing::Test
{
protected:
    // The tracker's lines go to standard output, where report() captures them.
    CmemTrackerFixture() { tracker.setDumpOutput(1); }
    ~CmemTrackerFixture() override
    {
        // Output is switched off first so the tracker's own destruction prints nothing; memFree
        // then drops the record of each block the fixture still holds and releases it.
        tracker.setDumpOutput(0);
        for (void* p : blocks)
            tracker.memFree(p);
    }

    // Switches tracking on without a line, then sends the report lines to `output`.
    void start(unsigned long output)
    {
        // Output is off during init so its message is not printed; later reports go to `output`.
        tracker.setDumpOutput(0);
        tracker.init(false);
        tracker.setDumpOutput(output);
    }
    void* track(std::size_t size, const char* text)
    {
        void* p = block(size, text);
        blocks.push_back(p);
        tracker.memTrack(p, size);
        return p;
    }
    void free(void* p)
    {
        // `p` must be one of the fixture's blocks; it leaves the list so the destructor does not
        // release it again.
        blocks.erase(std::find(blocks.begin(), blocks.end(), p));
        tracker.memFree(p);
    }
    std::string report()
    {
        // The capture collects standard output while it is alive, so its text is read before it
        // goes out of scope.
        const testLogSinks::TcoutCapture capture;
        tracker.dumpLeaks();
        return capture.str();
    }

    core::CmemTracker tracker;
    std::vector<void*> blocks;
};

} // namespace

TEST(CmemTracker, TablesAndDefaults)
{
    using Ctransl = core::CmemTracker::Ctransl;
    // Ctransl turns a message id into its text; each << fills the next placeholder in order.
    EXPECT_EQ("Memory-Tracking initialisiert.", Ctransl(Ctransl::MSG_INITIALIZED).str());
    EXPECT_EQ("WARNUNG: Speicherlöcher entdeckt. Gefundene Anzahl: 3",
        (Ctransl(Ctransl::MSG_HAS_LEAKS) << 3).str());
    EXPECT_EQ("Speicherloch 1 an Adresse 0x0000ABCD: 24 Bytes",
        (Ctransl(Ctransl::MSG_MEM_LEAK) << 1 << "0x0000ABCD" << 24).str());
    EXPECT_EQ("Memory-Tracking möglicherweise fehlerhaft. Kein Speicher für interne Verwaltung "
              "verfügbar.",
        Ctransl(Ctransl::MSG_ALLOC_ERR).str());
    // id2tab returns the table entry for an id, whose key names that message.
    EXPECT_STREQ("CmemTracker::MSG_NO_SYMBOLS", Ctransl(25).id2tab(25).key);
    // The exception's what() gives the text of the already-initialised message (id 24).
    EXPECT_EQ("Memory-Tracking bereits initialisiert.",
        std::string(core::CmemTracker::Cthrow(24, std::c_empty).what()));

    core::CmemTracker tracker;
    EXPECT_EQ("MemoryTracking", tracker.prGetName());
    std::vector<std::string> keys;
    for (const CpropItem* item : tracker.prGetList())
        keys.push_back(item->getName());
    EXPECT_EQ((std::vector<std::string> { "Disabled", "DumpFlags", "DumpFile", "DumpAppend",
                  "ShowInternal", "FastCallStack", "TraceDepth", "MaxDataDump" }),
        keys);
    EXPECT_EQ(4ul, tracker.dumpOutput());
    EXPECT_EQ("leakdump.txt", tracker.dumpFile());
    EXPECT_FALSE(tracker.dumpAppend());
    EXPECT_FALSE(tracker.showInternalCalls());
    EXPECT_TRUE(tracker.fastCallStack());
    EXPECT_EQ(32, tracker.traceDepth());
    EXPECT_EQ(64, tracker.maxDataDump());
    EXPECT_FALSE(tracker.isActive());
    EXPECT_TRUE(tracker.enabled());
    // The tracker's own files are hidden from the start.
    EXPECT_TRUE(tracker.debugHelp().srcFileHidden("/src/standard/source/tools/mem_tracker.cpp"));
    EXPECT_FALSE(tracker.debugHelp().srcFileHidden("/src/CmemTrackerTest.cpp"));
    // Dormant: nothing is recorded.
    int line = 0;
    char local[4];
    // Before init the tracker is inactive, so memTrack records nothing.
    recordHere(tracker, local, sizeof local, line);
    EXPECT_EQ(0u, tracker.trackedCount());
}

TEST_F(CmemTrackerFixture, ReportListsBlocksInAddressOrderWithStackAndContent)
{
    {
        const testLogSinks::TcoutCapture capture;
        // Output bit 1 is set by the fixture, so init's message goes to the capture.
        tracker.init(false);
        EXPECT_EQ("Memory-Tracking initialisiert.\n", capture.str());
    }
    EXPECT_TRUE(tracker.isActive());
    void* hello = block(20, "Hello");
    void* other = block(24, "0123456789abcdef\xff\x01xyz");
    // The fixture takes the blocks so its destructor releases them.
    blocks = { hello, other };
    int helloLine = 0;
    int otherLine = 0;
    recordHere(tracker, hello, 20, helloLine);
    recordHere(tracker, other, 24, otherLine);
    EXPECT_EQ(2u, tracker.trackedCount());

    const std::vector<std::string> out = lines(report());
    ASSERT_FALSE(out.empty());
    EXPECT_EQ("WARNUNG: Speicherlöcher entdeckt. Gefundene Anzahl: 2", out[0]);
    // `at` indexes the next expected line; the notice about modules without symbols appears only
    // when some module has none loaded, so it is skipped when present.
    std::size_t at = 1;
    if (out[at] == "Für folgende Module wurden keine Symbole geladen:") {
        EXPECT_EQ(0u, out[at + 1].find("  ")) << out[at + 1];
        EXPECT_EQ("Datei- sowie Funktionsname sind möglicherweise nicht verfügbar.", out[at + 2]);
        at += 3;
    }
    // Blocks are numbered in address order, so which one is leak 1 depends on which address is
    // lower.
    const bool helloFirst = hello < other;
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        // The current block is hello when it is number 1 and hello lies lower, or number 2 and
        // hello lies higher.
        const bool isHello = (n == 1) == helloFirst;
        void* p = isHello ? hello : other;
        ASSERT_LT(at, out.size());
        EXPECT_EQ("---------- Speicherloch " + std::to_string(n) + " an Adresse " + addressText(p)
                + ": " + (isHello ? "20" : "24") + " Bytes ----------",
            out[at++]);
        EXPECT_EQ("Aufrufliste:", out[at++]);
        // The first frame is the code that recorded the block.
        ASSERT_LT(at, out.size());
        EXPECT_TRUE(contains(out[at], "  /")) << out[at];
        EXPECT_TRUE(contains(out[at],
            "CmemTrackerTest.cpp (" + std::to_string(isHello ? helloLine : otherLine)
                + "): (anonymous namespace)::recordHere("))
            << out[at];
        // The remaining frames vary by platform; each is indented two spaces, up to the content
        // heading.
        while (at < out.size() && out[at] != "  Speicherinhalt:") {
            EXPECT_EQ(0u, out[at].find("  ")) << out[at];
            ++at;
        }
        // The heading, two data lines and the blank separator must all be present.
        ASSERT_LT(at + 3, out.size());
        ++at;
        // Each data line shows up to 16 bytes in groups of two, then the characters in halves of
        // eight: 20 bytes take 16 + 4, and 24 bytes take 16 + 8.
        if (isHello) {
            EXPECT_EQ(
                "    4865 6C6C 6F00 0000 0000 0000 0000 0000    Hello... ........ ", out[at++]);
            EXPECT_EQ("    0000 0000                                  ....", out[at++]);
        } else {
            EXPECT_EQ(
                "    3031 3233 3435 3637 3839 6162 6364 6566    01234567 89abcdef ", out[at++]);
            EXPECT_EQ("    FF01 7879 7A00 0000                        ..xyz... ", out[at++]);
        }
        EXPECT_EQ("", out[at++]);
    }
    // Every line of the report was matched, none left over.
    EXPECT_EQ(out.size(), at);

    // The blocks stay recorded; freeing one removes its record.
    EXPECT_EQ(2u, tracker.trackedCount());
    free(hello);
    EXPECT_EQ(1u, tracker.trackedCount());
    EXPECT_EQ("WARNUNG: Speicherlöcher entdeckt. Gefundene Anzahl: 1", lines(report())[0]);
}

TEST_F(CmemTrackerFixture, NoLeaksNoFramesNoData)
{
    // With nothing recorded, the report is the single no-leaks line.
    start(1);
    EXPECT_EQ("Keine Speicherlöcher entdeckt.\n", report());

    // A trace depth of 0 and a dump size of 0 drop both sections, so the title is followed
    // straight by the blank line.
    tracker.setTraceDepth(0);
    tracker.setMaxDataDump(0);
    track(16, "data");
    const std::string out = report();
    EXPECT_FALSE(contains(out, "Aufrufliste:")) << out;
    EXPECT_FALSE(contains(out, "Speicherinhalt:")) << out;
    EXPECT_TRUE(contains(out, ": 16 Bytes ----------\n\n")) << out;

    // A block of 0 bytes shows no data either.
    tracker.setMaxDataDump(64);
    // The 16-byte block goes first, so only the 0-byte block is left in the report.
    free(blocks.front());
    track(0, "");
    EXPECT_FALSE(contains(report(), "Speicherinhalt:"));
}

TEST_F(CmemTrackerFixture, FrameLimitAndInternalFrames)
{
    start(1);
    // A depth of 2 caps the listed frames at two.
    tracker.setTraceDepth(2);
    tracker.setMaxDataDump(0);
    int line = 0;
    void* p = block(8, "");
    blocks.push_back(p);
    recordHere(tracker, p, 8, line);
    const std::vector<std::string> out = lines(report());
    const auto title = std::find(out.begin(), out.end(), "Aufrufliste:");
    ASSERT_NE(out.end(), title);
    // Two frames: the recording function and this test.
    ASSERT_GE(out.end() - title, 4);
    EXPECT_TRUE(contains(title[1], "recordHere")) << title[1];
    EXPECT_TRUE(contains(title[2], "FrameLimitAndInternalFrames")) << title[2];
    EXPECT_EQ("", title[3]);
}

TEST_F(CmemTrackerFixture, UnreadableBlockIsReportedNotRead)
{
    start(1);
    // Recorded but never freed: the address is not the heap's.
    tracker.memTrack(reinterpret_cast<void*>(16), 8);
    const std::string out = report();
    // The address is checked for readability, and a notice is printed in place of its contents.
    EXPECT_TRUE(contains(out,
        "  Speicherinhalt:\n    kein Lesezugriff, Speicher möglicherweise bereits freigegeben\n"))
        << out;
}

// A second record of one address kept the first size, so the report read past a smaller block.
TEST_F(CmemTrackerFixture, ASecondRecordOfAnAddressReplacesTheFirst)
{
    start(1);
    void* p = track(8, "abc");
    tracker.memTrack(p, 100);
    // The last record of an address wins, so a single block of 8 bytes remains.
    tracker.memTrack(p, 8);
    EXPECT_EQ(1u, tracker.trackedCount());
    const std::string out = report();
    EXPECT_TRUE(contains(out, "Gefundene Anzahl: 1\n")) << out;
    EXPECT_TRUE(contains(out, ": 8 Bytes ----------")) << out;
}

TEST_F(CmemTrackerFixture, DisabledTrackerRecordsNothingButForgetsFreedBlocks)
{
    start(0);
    void* kept = track(8, "");
    // While disabled, memTrack records nothing, but memFree still removes records.
    tracker.disable();
    EXPECT_FALSE(tracker.enabled());
    // The fixture holds this block, but it was not recorded, so the count stays at 1.
    track(8, "");
    EXPECT_EQ(1u, tracker.trackedCount());
    free(kept);
    EXPECT_EQ(0u, tracker.trackedCount());
    tracker.enable();
    track(8, "");
    EXPECT_EQ(1u, tracker.trackedCount());
}

TEST_F(CmemTrackerFixture, SecondInitIsRefused)
{
    start(0);
    // expectThrow runs the call and checks the exception's type and code; both overloads of init
    // refuse, and tracking stays active.
    testFiles::expectThrow<core::CmemTracker::Cthrow>(
        [&] { tracker.init(true); }, core::CmemTracker::Cthrow::ERR_ALREADY_INIT);
    testFiles::expectThrow<core::CmemTracker::Cthrow>(
        [&] { tracker.init("tracking.ini", false); }, core::CmemTracker::Cthrow::ERR_ALREADY_INIT);
    EXPECT_TRUE(tracker.isActive());
}

TEST(CmemTracker, ReportLinesGoToTheLogAsInfoMessages)
{
    TlogRecorder sink;
    {
        core::CmemTracker tracker;
        // Bit 2 sends the lines to the log; the end message is written when the tracker is
        // destroyed at the close of the scope.
        tracker.setDumpOutput(2);
        tracker.init(false);
        tracker.dumpLeaks();
    }
    std::vector<std::string> texts;
    for (const TlogRecorder::Tentry& e : sink.entries) {
        // Every report line reaches the log as an info message at level 200.
        EXPECT_EQ(ClogDefs::LT_INFO, e.type);
        EXPECT_EQ(200, e.level);
        texts.push_back(e.text);
    }
    EXPECT_EQ((std::vector<std::string> { "Memory-Tracking initialisiert.",
                  "Keine Speicherlöcher entdeckt.", "Memory-Tracking beendet." }),
        texts);
}

TEST(CmemTracker, DumpFileGetsADatedHeaderAndIsPrivate)
{
    const testFiles::CtempDir dir;
    const std::string file = dir.file("leakdump.txt");
    // The header is a blank line, a row of ten asterisks around the date and time, then a blank
    // line; the pattern leaves their values open.
    const std::string header
        = "\n\\*{10} [0-9]{2}\\.[0-9]{2}\\.[0-9]{4} [0-9]{2}:[0-9]{2}\\.[0-9]{2} "
          "\\*{10}\n\n";
    const std::string session = header
        + "Memory-Tracking initialisiert\\.\nKeine Speicherlöcher entdeckt\\.\n"
          "Memory-Tracking beendet\\.\n";
    // A file left readable by others is restricted before heap contents go into it.
    testLogSinks::writeFile(file, "old");
    std::filesystem::permissions(file,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
            | std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    // The first session truncates the old text, the second appends to it, and the third truncates
    // again.
    for (const bool append : { false, true, false }) {
        core::CmemTracker tracker;
        tracker.setDumpOutput(8);
        tracker.setDumpFile(file, append);
        tracker.init(false);
        tracker.dumpLeaks();
    }
    // The third session truncated what the first two wrote.
    const std::string content = testLogSinks::readFile(file);
    EXPECT_TRUE(std::regex_match(content, std::regex(session))) << content;
    const auto perms = std::filesystem::status(file).permissions();
    // After the sessions the file grants neither group nor others any access.
    EXPECT_EQ(std::filesystem::perms::none,
        perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all));

    {
        // A session without dumpLeaks writes only the header, the initialised line and the end
        // line, appended after the earlier session.
        core::CmemTracker tracker;
        tracker.setDumpOutput(8);
        tracker.setDumpFile(file, true);
        tracker.init(false);
    }
    EXPECT_TRUE(std::regex_match(testLogSinks::readFile(file),
        std::regex(session + header
            + "Memory-Tracking initialisiert\\.\n"
              "Memory-Tracking beendet\\.\n")));
}

TEST(CmemTracker, DumpFileThatCannotBeCreatedLeavesTrackingOff)
{
    const testFiles::CtempDir dir;
    // The parent directory does not exist, so the dump file cannot be created.
    const std::string bad = dir.file("missing/leakdump.txt");
    core::CmemTracker tracker;
    tracker.setDumpOutput(8);
    tracker.setDumpFile(bad, false);
    testFiles::expectThrow<CthrowBase>(
        [&] { tracker.init(false); }, CthrowBase::ERR_FILECREAT, bad);
    EXPECT_FALSE(tracker.isActive());
    // Not an initialisation: a corrected setting may be tried again.
    tracker.setDumpFile(dir.file("leakdump.txt"), false);
    tracker.init(false);
    EXPECT_TRUE(tracker.isActive());
}

TEST(CmemTracker, SettingsFromTextTakeEffect)
{
    core::CmemTracker tracker;
    // prSet parses one key=value line; ShowInternal decides whether the tracker's own source files
    // are hidden from call stacks.
    tracker.prSet("ShowInternal=True", false);
    EXPECT_TRUE(tracker.showInternalCalls());
    EXPECT_FALSE(tracker.debugHelp().srcFileHidden("/x/mem_tracker.cpp"));
    tracker.prSet("ShowInternal=False", false);
    EXPECT_TRUE(tracker.debugHelp().srcFileHidden("/x/mem_tracker.cpp"));
    tracker.prSet("FastCallStack=False", false);
    EXPECT_FALSE(tracker.debugHelp().fastCallStack());
    // Hex values are accepted: 0x0c is 12, the bits for standard error and the dump file.
    tracker.prSet("DumpFlags=0x0c", false);
    EXPECT_EQ(12ul, tracker.dumpOutput());
    tracker.prSet("TraceDepth=3", false);
    tracker.prSet("MaxDataDump=0", false);
    EXPECT_EQ(3, tracker.traceDepth());

    tracker.setDumpOutput(0);
    tracker.init(false);
    void* p = std::malloc(4);
    tracker.memTrack(p, 4);
    // Output is 0 during init and recording and switches to standard output only for the report.
    tracker.setDumpOutput(1);
    testLogSinks::TcoutCapture capture;
    tracker.dumpLeaks();
    const std::vector<std::string> out = lines(capture.str());
    const auto title = std::find(out.begin(), out.end(), "Aufrufliste:");
    ASSERT_NE(out.end(), title);
    // With TraceDepth 3 the title is followed by three frames and a blank line at title[4];
    // MaxDataDump 0 leaves out the content.
    EXPECT_EQ("", title[4]);
    tracker.memFree(p);
}

TEST(CmemTracker, InitReadsItsSettingsFromAPropertyFile)
{
    const testFiles::CtempDir dir;
    const struct
    {
        const char* name;
        const char* content;
    } cases[] = {
        { "tracking.ini",
            "[Other]\nTraceDepth=1\n\n[MemoryTracking]\nDumpFlags=0x00000001\nTraceDepth=5\n"
            "MaxDataDump=16\nShowInternal=True\n" },
        { "tracking.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration>\n"
            "  <property name=\"MemoryTracking\">\n"
            "    <attrib name=\"DumpFlags\">0x00000001</attrib>\n"
            "    <attrib name=\"TraceDepth\">5</attrib>\n"
            "    <attrib name=\"MaxDataDump\">16</attrib>\n"
            "    <attrib name=\"ShowInternal\">True</attrib>\n"
            "  </property>\n</Configuration>\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.file(c.name);
        testLogSinks::writeFile(file, c.content);
        core::CmemTracker tracker;
        const testLogSinks::TcoutCapture capture;
        // The file sets DumpFlags to 1, so the initialised message already goes to the capture.
        tracker.init(file, false);
        EXPECT_TRUE(tracker.isActive());
        EXPECT_FALSE(tracker.disabledByConfig());
        EXPECT_EQ(1ul, tracker.dumpOutput());
        EXPECT_EQ(5, tracker.traceDepth());
        EXPECT_EQ(16, tracker.maxDataDump());
        EXPECT_TRUE(tracker.showInternalCalls());
        EXPECT_FALSE(tracker.debugHelp().srcFileHidden("/x/mem_tracker.cpp"));
        EXPECT_EQ("Memory-Tracking initialisiert.\n", capture.str());
        // The capture ends before the tracker is destroyed, so output is switched off to keep the
        // end message out of the real standard output.
        tracker.setDumpOutput(0);
    }
}

TEST(CmemTracker, InitWithoutItsPropertyFileStartsWithTheSettingsItHas)
{
    const testFiles::CtempDir dir;
    core::CmemTracker tracker;
    tracker.setDumpOutput(0);
    tracker.setTraceDepth(7);
    // With a missing file and true as the second argument, init still succeeds, keeps the settings
    // made before, and disabledByConfig reports true.
    tracker.init(dir.file("missing.ini"), true);
    EXPECT_TRUE(tracker.isActive());
    EXPECT_TRUE(tracker.disabledByConfig());
    EXPECT_EQ(7, tracker.traceDepth());
    EXPECT_EQ(0ul, tracker.dumpOutput());
}

TEST(CmemTracker, InitWithoutAnyFileNameFailsAndCanBeRepeated)
{
    // The test relies on Cproperty_io having no configuration file, and is skipped otherwise.
    if (!Cproperty_io::getConfigFile().empty())
        GTEST_SKIP() << "a configuration file is configured";
    core::CmemTracker tracker;
    tracker.setDumpOutput(0);
    testFiles::expectThrow<Cproperty_io::Cthrow>(
        [&] { tracker.init(std::string(), false); }, Cproperty_io::Cthrow::ERR_PROP_FILENAME);
    EXPECT_FALSE(tracker.isActive());
    tracker.init(false);
    EXPECT_TRUE(tracker.isActive());
}

TEST_F(CmemTrackerFixture, BlocksFreedByAnotherThreadDuringAReportAreFreedAfterIt)
{
    start(2);
    track(16, "first");
    void* second = track(16, "second");
    void* during = nullptr;
    bool intact = false;
    TlogRecorder sink;
    // The sink sees each log message during dumpLeaks. At the first leak title it runs a thread
    // that frees one recorded block and records a new one, and it joins that thread, so both
    // happen while the report is running.
    sink.onMessage = [&](const Clog* message) {
        if (during || message->text().find("---------- Speicherloch 1") != 0)
            return;
        std::thread other([&] {
            tracker.memFree(second);
            during = block(8, "during");
            tracker.memTrack(during, 8);
        });
        other.join();
        // Not freed yet: the report may still show it.
        intact = std::memcmp(second, "second", 6) == 0;
    };
    tracker.dumpLeaks();
    // The tracker has already released `second`, so the fixture drops it and takes over the block
    // recorded during the report.
    blocks.erase(std::find(blocks.begin(), blocks.end(), second));
    blocks.push_back(during);
    EXPECT_TRUE(intact);

    // The report began with two blocks and still lists two.
    EXPECT_EQ(2u, leakTitles(sink).size());
    // The freed block is gone; the one allocated during the report is kept.
    EXPECT_EQ(2u, tracker.trackedCount());
    sink.entries.clear();
    tracker.dumpLeaks();
    const std::vector<std::string> leaks = leakTitles(sink);
    ASSERT_EQ(2u, leaks.size());
    for (const std::string& leak : leaks)
        EXPECT_FALSE(contains(leak, addressText(second) + ":")) << leak;
}

TEST_F(CmemTrackerFixture, ABlockMovedDuringAReportKeepsOnlyItsNewRecord)
{
    start(2);
    void* moving = block(16, "moving");
    tracker.memTrack(moving, 16);
    void* moved = nullptr;
    TlogRecorder sink;
    sink.onMessage = [&](const Clog* message) {
        if (moved || message->text().find("---------- Speicherloch 1") != 0)
            return;
        std::thread other([&] {
            // What the entry point's realloc does.
            EXPECT_EQ(0u, tracker.memForget(moving));
            moved = std::realloc(moving, 4096);
            tracker.memTrack(moved, 4096);
        });
        other.join();
    };
    tracker.dumpLeaks();
    ASSERT_NE(nullptr, moved);
    blocks.push_back(moved);
    EXPECT_EQ(1u, tracker.trackedCount());
    sink.entries.clear();
    tracker.dumpLeaks();
    const std::vector<std::string> leaks = leakTitles(sink);
    ASSERT_EQ(1u, leaks.size());
    // Only the new address is reported, with its new size.
    EXPECT_TRUE(contains(leaks[0], addressText(moved) + ": 4096 Bytes")) << leaks[0];
    // Outside a report a forgotten record is simply gone.
    EXPECT_EQ(4096u, tracker.memForget(moved));
    EXPECT_EQ(0u, tracker.trackedCount());
    EXPECT_EQ(0u, tracker.memForget(moved));
}

using CmemTrackerDeathTest = ::testing::Test;

TEST(CmemTrackerDeathTest, LeaksAreReportedAtExit)
{
    // The directory is shared by this process and the child that EXPECT_EXIT runs, so the file the
    // child writes can be read here.
    const testLogSinks::TsharedTempDir dir("CMEMTRACKER_DEATH_TEST_DIR");
    ASSERT_TRUE(dir.ok());
    const std::string file = dir.path("leakdump.txt");
    // Standard error (bit 2) and the dump file (bit 3).
    const std::string report
        = "Memory-Tracking initialisiert\\.\n"
          "WARNUNG: Speicherlöcher entdeckt\\. Gefundene Anzahl: 2\n"
          ".*---------- Speicherloch 1 an Adresse 0x[0-9A-F]{8,}: (20|24) Bytes ----------\n"
          "Aufrufliste:\n  [^\n]*CmemTrackerTest\\.cpp \\([0-9]+\\): [^\n]*\n"
          ".*  Speicherinhalt:\n    [0-9A-F ]{39} +[^\n]+\n"
          ".*---------- Speicherloch 2 an Adresse 0x[0-9A-F]{8,}: (20|24) Bytes ----------\n"
          ".*Memory-Tracking beendet\\.\n";
    // The child records blocks through the core_memTracker_* functions: 20 bytes and 3 * 8 = 24
    // bytes stay recorded, and the 50-byte block is freed and not reported. Calling std::exit must
    // produce the whole report on standard error, from the initialised line to the end line.
    EXPECT_EXIT(
        {
            core::CmemTracker& tracker = core::globalMemTracker();
            tracker.setDumpOutput(4 | 8);
            tracker.setDumpFile(file, false);
            tracker.init(true);
            static void* volatile leaks[2];
            leaks[0] = core_memTracker_malloc(20, true);
            std::strcpy(static_cast<char*>(leaks[0]), "Hello");
            leaks[1] = core_memTracker_calloc(3, 8, true);
            void* freed = core_memTracker_malloc(50, true);
            core_memTracker_free(freed);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^" + report + "$");
    // The same lines in the file, after its header; "." of std::regex stops at line ends.
    const std::string content = testLogSinks::readFile(file);
    const std::string fileReport
        = std::regex_replace(report, std::regex("\\.\\*"), std::string("[\\s\\S]*"));
    EXPECT_TRUE(std::regex_match(
        content, std::regex("\n\\*{10} [0-9.]{10} [0-9:.]{8} \\*{10}\n\n" + fileReport)))
        << content;
    // The dump file also holds the start of the 20-byte block's contents.
    EXPECT_TRUE(contains(content, "    4865 6C6C 6F00 ")) << content;
}

TEST(CmemTrackerDeathTest, ManyThreadsAllocateAndFreeWhileTracked)
{
    // Four threads each run 2000 rounds of recording, reallocating and freeing while thread 0
    // takes reports. The vector's storage is released before the count, so only records left
    // behind by the traffic could make the difference nonzero.
    EXPECT_EXIT(
        {
            core::CmemTracker& tracker = core::globalMemTracker();
            tracker.setDumpOutput(0);
            tracker.init(false);
            const std::size_t before = tracker.trackedCount();
            std::atomic<bool> failed { false };
            std::vector<std::thread> threads;
            for (int t = 0; t < 4; ++t) {
                threads.emplace_back([&failed, &tracker, t] {
                    std::vector<void*> held;
                    for (int i = 0; i < 2000; ++i) {
                        // Sizes run from 16 to 79 bytes, and every third block is moved to 200 to
                        // 206 bytes.
                        void* p = core_memTracker_malloc(16 + (i % 64), true);
                        if (i % 3 == 0)
                            p = core_memTracker_realloc(p, 200 + i % 7, true);
                        held.push_back(p);
                        // At most eight blocks are held at once; the oldest is freed first.
                        if (held.size() > 8) {
                            core_memTracker_free(held.front());
                            held.erase(held.begin());
                        }
                        // Strings and vectors allocate through operator new.
                        std::string text(40 + i % 30, 'x');
                        // A failure is stored in the flag instead of asserted, because the check
                        // runs inside a worker thread.
                        if (text.size() < 40)
                            failed = true;
                        // Reports run in thread 0 every 250 rounds while the other threads keep
                        // allocating and freeing.
                        if (t == 0 && i % 250 == 0)
                            tracker.dumpLeaks();
                    }
                    for (void* p : held)
                        core_memTracker_free(p);
                });
            }
            for (std::thread& thread : threads)
                thread.join();
            threads.clear();
            threads.shrink_to_fit();
            std::fprintf(
                stderr, "%s %zu", failed ? "failed" : "done", tracker.trackedCount() - before);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^done 0$");
}

/*
 * Tests the call-stack helper CdebugHelpT. It captures stacks with a depth limit and skip count,
 * and resolves return addresses to file, line and function. It formats single frames and whole
 * listings, with German texts and a source-file filter. It also covers the reader shared by all
 * objects of a process, the refusal of other processes and threads, memory-read checks with a pipe
 * fallback, and captures on many threads. captureHere and captureFromOuter are separate frames
 * that record their call lines for comparison with the resolved ones.
 */
#include "CallocNoTrack.h"
#include "CdebugHelpT.h"
#include "CdebugHelpThrow.h"
#include "CthrowBase.h"
#include "platform/PcallStack.h"
#include "testSupport.h"

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using TdebugHelp = core::CdebugHelpT<std::allocator>;

// A debug help initialised for this test program.
class TinitialisedHelp : public TdebugHelp
{
public:
    // Passing nullptr initialises for the current process, just as currentProcess() does below.
    TinitialisedHelp() { init(nullptr); }
};

// Written after each call below, so that the call is not a tail call (whose caller's frame
// would vanish from the stack).
volatile int s_calls = 0;

// Not inlined, so that each is a frame of its own. `line` receives the line of the capture.
__attribute__((noinline)) void captureHere(
    const core::CdebugHelpBase& help, core::TcallStackBase& record, unsigned skip, int& line)
{
    // __LINE__ + 1 is the line of the callStack call, which the first captured frame should
    // resolve to.
    line = __LINE__ + 1;
    // At most 8 frames, with skip frames left out at the innermost end.
    help.callStack(record, 8, skip);
    s_calls = s_calls + 1;
}

__attribute__((noinline)) void captureFromOuter(
    const core::CdebugHelpBase& help, core::TcallStackBase& record, unsigned skip, int& line)
{
    int inner = 0;
    // The line of the call into captureHere, which the first frame should resolve to when one
    // frame is skipped.
    line = __LINE__ + 1;
    captureHere(help, record, skip, inner);
    s_calls = s_calls + 1;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::string fileName(const std::string& path)
{
    // rfind returns npos when there is no slash, and npos + 1 wraps to 0, so the whole string is
    // returned.
    return path.substr(path.rfind('/') + 1);
}

} // namespace

TEST(CdebugHelp, TranslatorAndExceptionTables)
{
    using Ctransl = core::CdebugHelpBase::Ctransl;
    EXPECT_EQ("Funktion unbekannt", Ctransl(Ctransl::MSG_NO_FUNCNAME).str());
    EXPECT_EQ("Datei und Zeilennummer nicht verfügbar", Ctransl(Ctransl::MSG_NO_LINEINFO).str());
    EXPECT_EQ("Aufrufliste:", Ctransl(Ctransl::MSG_CALLSTACK).str());
    EXPECT_EQ("möglichwerweise unvollständig", Ctransl(Ctransl::MSG_INCOMPLETE).str());
    EXPECT_EQ("Ok", Ctransl(Ctranslator::MSG_OK).str());

    // The library name is streamed into the message and appears in its parentheses.
    const core::CdebugHelpThrow lib
        = core::CdebugHelpThrow(core::CdebugHelpThrow::ERR_DBGHELP_LIB, std::c_empty)
        << core::CdebugHelpBase::libraryName();
    EXPECT_EQ("Fehler beim Laden der Debug-Unterstützung (libdw.so.1).", std::string(lib.what()));
    EXPECT_EQ("Fehler beim Initialisieren des Debug-Symbolhandlers.",
        std::string(
            core::CdebugHelpThrow(core::CdebugHelpThrow::ERR_DBGHELP_INIT, std::c_empty).what()));
    // Entry 25 of the error table is keyed by the fully qualified enumerator name.
    EXPECT_STREQ("core::CdebugHelpThrow::ERR_DBGHELP_INIT", lib.id2tab(25).key);
}

TEST(CdebugHelp, ZeroFramesGiveAnEmptyCompleteRecord)
{
    // Requesting zero frames clears any old frames and resets incomplete, so a record can be
    // reused.
    TinitialisedHelp help;
    core::TcallStack record;
    record.frames = { 1, 2 };
    record.incomplete = true;
    help.callStack(record, 0, 0);
    EXPECT_TRUE(record.frames.empty());
    EXPECT_FALSE(record.incomplete);
}

TEST(CdebugHelp, WithoutInitOrForAnotherThreadTheRecordIsEmptyAndIncomplete)
{
    TdebugHelp idle;
    core::TcallStack record;
    // Without init, or when the fourth argument is not the calling thread, the capture yields no
    // frames and is marked incomplete.
    idle.callStack(record, 8, 0);
    EXPECT_TRUE(record.frames.empty());
    EXPECT_TRUE(record.incomplete);

    TinitialisedHelp help;
    int marker = 0;
    help.callStack(record, 8, 0, &marker);
    EXPECT_TRUE(record.frames.empty());
    EXPECT_TRUE(record.incomplete);
}

TEST(CdebugHelp, FirstFrameIsTheCallerWithFileLineAndFunction)
{
    TinitialisedHelp help;
    core::TcallStack record;
    int line = 0;
    captureHere(help, record, 0, line);
    ASSERT_FALSE(record.frames.empty());
    EXPECT_FALSE(record.incomplete);
    EXPECT_LE(record.frames.size(), 8u);

    // Frames hold return addresses, and subtracting 1 lands inside the call instruction so that
    // the call's own line comes out. frameText receives the raw address and still reports that
    // line.
    const core::CdebugHelpBase::Tframe frame = help.resolve(record.frames[0] - 1);
    EXPECT_EQ("CdebugHelpTest.cpp", fileName(frame.file));
    EXPECT_EQ(line, frame.line);
    EXPECT_TRUE(contains(frame.function, "captureHere(core::CdebugHelpBase const&"))
        << frame.function;

    const std::string text = help.frameText(record.frames[0]);
    EXPECT_TRUE(contains(text, "CdebugHelpTest.cpp (" + std::to_string(line) + "): ")) << text;
    EXPECT_TRUE(contains(text, "): (anonymous namespace)::captureHere(")) << text;
}

TEST(CdebugHelp, SkipLeavesOutTheInnerFrames)
{
    TinitialisedHelp help;
    core::TcallStack records[2];
    int outerLine = 0;
    // Each record is indexed by its skip count.
    for (unsigned skip : { 0u, 1u })
        captureFromOuter(help, records[skip], skip, outerLine);
    const core::TcallStack& direct = records[0];
    const core::TcallStack& skipped = records[1];
    ASSERT_EQ(8u, direct.frames.size());
    ASSERT_EQ(8u, skipped.frames.size());
    // With one frame skipped, the first frame is the outer function at the line of its call.
    EXPECT_EQ(outerLine, help.resolve(skipped.frames[0] - 1).line);
    EXPECT_TRUE(contains(help.frameText(skipped.frames[0]), "captureFromOuter"));
    // The frames above the left-out one are the same, except the call in this test, which the
    // compiler may have made twice.
    EXPECT_EQ(direct.frames[1], skipped.frames[0]);
    EXPECT_TRUE(std::equal(
        skipped.frames.begin() + 2, skipped.frames.end() - 1, direct.frames.begin() + 3));
}

TEST(CdebugHelp, FastAndLibraryWalksGiveTheSameFrames)
{
    TinitialisedHelp help;
    core::TcallStack records[2];
    int line = 0;
    for (bool fast : { true, false }) {
        // records[1] gets the fast walk and records[0] the library walk.
        help.setFastCallStack(fast);
        EXPECT_EQ(fast, help.fastCallStack());
        captureHere(help, records[fast], 0, line);
    }
    ASSERT_EQ(8u, records[0].frames.size());
    ASSERT_EQ(8u, records[1].frames.size());
    EXPECT_EQ(records[1].frames[0], records[0].frames[0]);
    // The call in this test may have been made twice by the compiler.
    EXPECT_TRUE(std::equal(
        records[0].frames.begin() + 2, records[0].frames.end(), records[1].frames.begin() + 2));
    EXPECT_EQ(records[1].incomplete, records[0].incomplete);
}

TEST(CdebugHelp, ObjectsOfOneProcessShareOneReader)
{
    // processUsers counts the objects holding the shared reader. Initialising one object twice
    // counts once, and each init and cleanup moves the count by one.
    const unsigned before = core::CdebugHelpBase::processUsers();
    {
        TdebugHelp first;
        core::CdebugHelpT<core::CallocNoTrack> second;
        first.init(nullptr);
        first.init(nullptr);
        EXPECT_EQ(before + 1, core::CdebugHelpBase::processUsers());
        second.init(core::CdebugHelpBase::currentProcess());
        EXPECT_EQ(before + 2, core::CdebugHelpBase::processUsers());
        first.cleanup();
        EXPECT_FALSE(first.isInitialized());
        EXPECT_EQ(before + 1, core::CdebugHelpBase::processUsers());
        // The reader is still there for the other object.
        core::CdebugHelpT<core::CallocNoTrack>::TcallStack record;
        int line = 0;
        captureHere(second, record, 0, line);
        ASSERT_FALSE(record.frames.empty());
        EXPECT_EQ(line, second.resolve(record.frames[0] - 1).line);
        // A second cleanup of an object already cleaned up leaves the count unchanged, as the
        // final check shows.
        first.cleanup();
    }
    EXPECT_EQ(before, core::CdebugHelpBase::processUsers());
}

TEST(CdebugHelp, AnotherProcessIsRefused)
{
    TdebugHelp help;
    int other = 0;
    try {
        // Any process other than the current one is refused with ERR_DBGHELP_INIT, and the extra
        // error info is a single non-empty line.
        help.init(&other);
        FAIL() << "no exception";
    } catch (const core::CdebugHelpThrow& e) {
        EXPECT_EQ(core::CdebugHelpThrow::ERR_DBGHELP_INIT, e.getError());
        EXPECT_FALSE(e.getEEI().empty());
        EXPECT_EQ(std::string::npos, e.getEEI().find('\n'));
    }
    EXPECT_FALSE(help.isInitialized());
}

TEST(CdebugHelp, UnknownAddressesUseTheUnknownForms)
{
    TinitialisedHelp help;
    // An unresolvable address is printed as padded hex together with both unknown texts, and
    // resolve gives an empty file and function and line -1.
    EXPECT_EQ("0x00001234 (Datei und Zeilennummer nicht verfügbar): (Funktion unbekannt)",
        help.frameText(0x1234));
    const core::CdebugHelpBase::Tframe frame = help.resolve(0x1234);
    EXPECT_EQ("", frame.file);
    EXPECT_EQ("", frame.function);
    EXPECT_EQ(-1, frame.line);
    // Not initialised: nothing is resolved.
    TdebugHelp idle;
    core::TcallStack record;
    int line = 0;
    // Captured through the initialised object so that a real address exists; resolving it through
    // idle still gives -1.
    captureHere(help, record, 0, line);
    ASSERT_FALSE(record.frames.empty());
    EXPECT_EQ(-1, idle.resolve(record.frames[0] - 1).line);
}

TEST(CdebugHelp, HexAddressHasAtLeastEightDigits)
{
    // Addresses are zero-padded to at least eight hex digits, and longer ones are printed in full.
    const struct
    {
        std::uintptr_t address;
        const char* text;
    } cases[]
        = { { 0, "0x00000000" }, { 0xabc, "0x00000abc" }, { 0x7fffabcd1234, "0x7fffabcd1234" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::ostringstream out;
        // fmtHexAddr is a stream manipulator applied before the value.
        out << core::CdebugHelpBase::fmtHexAddr << c.address;
        EXPECT_EQ(c.text, out.str());
    }
}

TEST(CdebugHelp, ListingHonoursTheSourceFileFilter)
{
    core::CdebugHelpT<core::CallocNoTrack> help;
    help.init(nullptr);
    core::CdebugHelpT<core::CallocNoTrack>::TcallStack record;
    int line = 0;
    captureHere(help, record, 0, line);
    ASSERT_FALSE(record.frames.empty());

    // The listing starts with the indent and heading, and each frame gets the indent plus two
    // spaces on a line of its own, so there are frames + 1 newlines.
    const std::string all = help.callStackText(record, "  ");
    EXPECT_EQ(0u, all.find("  Aufrufliste:\n    ")) << all;
    EXPECT_TRUE(contains(all, "CdebugHelpTest.cpp (" + std::to_string(line) + "): ")) << all;
    EXPECT_EQ(record.frames.size() + 1,
        static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')));

    // The fragments form a null-terminated array matched against the path regardless of case, and
    // an empty path is never hidden.
    const char* const fragments[] = { "cdebughelptest.CPP", nullptr };
    help.setSrcFileFilter(fragments);
    EXPECT_TRUE(help.srcFileHidden("/src/CdebugHelpTest.cpp"));
    EXPECT_FALSE(help.srcFileHidden(""));
    // Hidden frames drop out of the listing, while the heading stays.
    const std::string filtered = help.callStackText(record, "");
    EXPECT_FALSE(contains(filtered, "CdebugHelpTest.cpp")) << filtered;
    EXPECT_EQ(0u, filtered.find("Aufrufliste:\n"));

    help.clearSrcFileFilter();
    // An incomplete record adds a note line directly after the heading.
    record.incomplete = true;
    const std::string incomplete = help.callStackText(record, "");
    EXPECT_EQ(0u, incomplete.find("Aufrufliste:\n  möglichwerweise unvollständig\n  "))
        << incomplete;
}

TEST(CdebugHelp, ModulesWithoutLineInformationAreListedEachTime)
{
    TinitialisedHelp help;
    // Modules lacking line information are reported on every call, not just the first. An
    // uninitialised object reports nothing.
    const std::string first = help.enumerateModules();
    const std::string second = help.enumerateModules();
    EXPECT_EQ(first, second);
    // This program carries its line information.
    EXPECT_FALSE(contains(first, "tarkel_tests")) << first;
    TdebugHelp idle;
    EXPECT_EQ("", idle.enumerateModules());
}

TEST(CdebugHelp, ReadAccessNeverFaults)
{
    const char text[] = "readable";
    // The check never faults: address 16 gives false, and zero bytes at null give true.
    EXPECT_TRUE(core::CdebugHelpBase::hasReadAccess(text, sizeof text));
    EXPECT_FALSE(core::CdebugHelpBase::hasReadAccess(reinterpret_cast<const void*>(16), 4));
    EXPECT_TRUE(core::CdebugHelpBase::hasReadAccess(nullptr, 0));

    // Where the system refuses cross-process reads, a pipe takes the bytes.
    const testSupport::CsysCallsRestore restore;
    // The stub makes every process_vm_readv call fail with EPERM, so readMemory must take its pipe
    // path. A readable buffer still copies, address 16 fails, and 10000 bytes arrive intact.
    platform::sysCalls().process_vm_readv
        = [](pid_t, const iovec*, unsigned long, const iovec*, unsigned long, unsigned long) {
              errno = EPERM;
              return ssize_t(-1);
          };
    char copy[sizeof text] = {};
    EXPECT_TRUE(platform::readMemory(text, copy, sizeof text));
    EXPECT_STREQ(text, copy);
    EXPECT_FALSE(platform::readMemory(reinterpret_cast<const void*>(16), copy, 4));
    std::vector<char> big(10000, 'x');
    std::vector<char> bigCopy(big.size());
    EXPECT_TRUE(platform::readMemory(big.data(), bigCopy.data(), big.size()));
    EXPECT_EQ(big, bigCopy);
}

TEST(CdebugHelp, CapturesOnManyThreadsAtOnce)
{
    TinitialisedHelp help;
    std::vector<std::thread> threads;
    std::vector<int> ok(6, 0);
    // Six threads share one help object and each capture 50 times. Each thread writes only its own
    // ok element, and a success needs the first frame to resolve to the capture line.
    for (std::size_t t = 0; t < ok.size(); ++t) {
        threads.emplace_back([&help, &ok, t] {
            for (int i = 0; i < 50; ++i) {
                core::TcallStack record;
                int line = 0;
                captureHere(help, record, 0, line);
                if (!record.frames.empty() && help.resolve(record.frames[0] - 1).line == line)
                    ++ok[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int count : ok)
        EXPECT_EQ(50, count);
}

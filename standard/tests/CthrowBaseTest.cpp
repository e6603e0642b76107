/*
 * Tests the CthrowBase exception family: message texts looked up through each class's chain of
 * error tables, with %n placeholders filled from streamed parameters; extended texts with name,
 * extra info and location; copy, clone and rethrow keeping the dynamic type; optional call stacks;
 * and logging through getErrStr(true). CthrowTestDerived shows how another module joins the
 * pattern with a table of its own, errStr, whose entries are searched by id. Several tests change
 * process-wide state (translation map, stack trace depth, debug help, logging switch). Those that
 * change the translation map, the trace depth or the logging switch set them back before their
 * assertions or at their end, because later tests expect the defaults.
 */
#include "CthrowBase.h"

#include "CdebugHelpT.h"
#include "CthrowIPC.h"
#include "CthrowPattern.h"
#include "CthrowRingBuffer.h"
#include "CthrowSystem.h"
#include "memTrackerEntry.h"
#include "testLogRecorder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>

// An exception class of another module (this test program), made with the shared pattern.
class CthrowTestDerived : public CthrowIPC
{
    CORE_THROW_MEMBERS(CthrowTestDerived, CthrowIPC)

public:
    // The value 34 is the key of the errStr entry below, which is how this id finds the text
    // "Testfehler %0".
    enum { ERR_TEST = 34 };
};

CORE_THROW_DEFINE(CthrowTestDerived, CthrowTestDerived, CthrowIPC)

const CbaseTransl::TtabTransl CthrowTestDerived::errStr[] = {
    {34, "CthrowTestDerived::ERR_TEST", "Testfehler %0"}, {0, nullptr, nullptr}};

namespace {

// Prefix of the text for an id that no table in the class chain knows; the tests append the id in
// parentheses.
const std::string kNoKey = "Der Schlüssel kann keinem Übersetzungstext zugeordnet werden. ";

// Throws `ex` through throw_this() from a CthrowBase reference and checks that a handler for
// the exact class catches it with id and parameters intact.
template <class E>
void expectRethrownAs(const E& ex)
{
    // Throwing through a base reference checks that throw_this throws the most derived type rather
    // than a CthrowBase slice, so the exact-type handler below must match.
    const CthrowBase& base = ex;
    try {
        base.throw_this();
    } catch (const E& caught) {
        EXPECT_EQ(typeid(E), typeid(caught));
        EXPECT_EQ(ex.getError(), caught.getError());
        EXPECT_EQ(ex.getParameter(), caught.getParameter());
        return;
    } catch (...) {
    }
    // Reached when nothing was thrown or an exception of another type was caught.
    ADD_FAILURE() << "throw_this did not throw " << typeid(E).name();
}

} // namespace

TEST(CthrowBase, MessageTextsComeFromTheClassChainOfTables)
{
    struct Case
    {
        std::unique_ptr<CthrowBase> ex;
        std::string text;
    };
    // Each case pairs an exception with its expected text after "a.txt" and "unused" are streamed
    // in as parameters %0 and %1.
    Case cases[] = {
        {std::make_unique<CthrowBase>(0, std::c_empty), "Kein Fehler!"},
        {std::make_unique<CthrowBase>(57, std::c_empty), kNoKey + "(57)"},
        {std::make_unique<CthrowSystem>(CthrowBase::ERR_FILEOPEN, std::c_empty),
         "Datei 'a.txt' konnte nicht geöffnet werden!"},
        {std::make_unique<CthrowIPC>(CthrowIPC::ERR_NOTEXIST, std::c_empty),
         "Systemfehler: IPC-Objekt existiert nicht!"},
        {std::make_unique<CthrowRingBuffer>(CthrowRingBuffer::ERR_BUFFOFL, std::c_empty),
         "Überlauf im Ringbuffer aufgetreten!"},
        {std::make_unique<CthrowTestDerived>(CthrowTestDerived::ERR_TEST, std::c_empty),
         "Testfehler a.txt"},
        // A sibling's id is not in this chain.
        {std::make_unique<CthrowRingBuffer>(CthrowIPC::ERR_PIPEBROKEN, std::c_empty), kNoKey + "(28)"},
        // A placeholder without a parameter stays as it is.
        {std::make_unique<CthrowBase>(CthrowBase::ERR_MALLOC2, std::c_empty), "Speicher konnte nicht allokiert werden (a.txt bytes bei unused:%2)!"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.text);
        *c.ex << "a.txt" << "unused";
        // The string conversion and what() must both yield the same looked-up text.
        EXPECT_EQ(c.text, static_cast<std::string>(*c.ex));
        EXPECT_EQ(c.text, std::string(c.ex->what()));
    }
}

TEST(CthrowBase, NumbersAreFormattedThroughTheObjectsStream)
{
    CthrowBase ex(CthrowBase::ERR_MALLOC2, std::c_empty);
    // std::hex stays set on the object's own stream, so 255 becomes "ff" and 17 becomes "11"; the
    // empty string still counts as a parameter, giving four entries.
    ex << 4096 << std::hex << 255 << std::string("") << 17;
    ASSERT_EQ(4u, ex.getParameter().size());
    EXPECT_EQ("4096", ex.getParameter()[0]);
    EXPECT_EQ("ff", ex.getParameter()[1]);
    EXPECT_EQ("", ex.getParameter()[2]);
    EXPECT_EQ("11", ex.getParameter()[3]);
    // The copy keeps the stream's format settings.
    CthrowBase copy(ex);
    // The copy formats 16 as "10", so it carries the hex setting of the original's stream.
    copy << 16;
    EXPECT_EQ("10", copy.getParameter().back());
}

TEST(CthrowBase, ExtendedTextHasNameExtraInfoAndLocation)
{
    CthrowBase plain(CthrowBase::ERR_ARG, std::c_empty);
    // Without a name or extra info the extended text is just the table text.
    EXPECT_EQ("Ungültiges Argument!", plain.getExtErrStr(false));

    // With a name and extra info the extended text becomes "name: text\nextra".
    CthrowBase named("Kamera", CthrowBase::ERR_ARG, "extra");
    EXPECT_EQ("Kamera: Ungültiges Argument!\nextra", named.getExtErrStr(false));
    named.setExInfo("F", 12);
    // setExInfo appends " (file (line))" after the extra info, while errText in getErrorInfo stays
    // the bare table text.
    EXPECT_EQ("Kamera: Ungültiges Argument!\nextra (F (12))", named.getExtErrStr(false));
    EXPECT_EQ("Ungültiges Argument!", named.getErrorInfo().errText);
    EXPECT_EQ("F", named.getErrorInfo().srcFile);
    EXPECT_EQ(12, named.getErrorInfo().srcLine);
}

TEST(CthrowBase, ThrowSiteIsRecordedAsLibraryRelativePath)
{
    try {
        CORE_THROW(CthrowIPC(CthrowIPC::ERR_ACCESS, std::c_empty) << "sem");
    } catch (const CthrowIPC& e) {
        // CORE_THROW records the throw site with a path relative to the library root, not the
        // compiler's full path.
        EXPECT_EQ("./tests/CthrowBaseTest.cpp", e.getErrorInfo().srcFile);
        EXPECT_GT(e.getErrorInfo().srcLine, 0);
        EXPECT_EQ(std::vector<std::string>{"sem"}, e.getParameter());
        return;
    }
    FAIL() << "CORE_THROW did not throw CthrowIPC";
}

TEST(CthrowBase, CopiesShareAndChainsCloneThePreviousError)
{
    const CthrowIPC first(CthrowIPC::ERR_NOTCREAT, std::c_empty);
    // The chaining constructor clones `first`, so previousError points to a new object of the same
    // dynamic type rather than to `first` itself.
    CthrowSystem second(first, "Pipe", CthrowSystem::ERR_sysSystem, "x");
    ASSERT_TRUE(second.previousError());
    EXPECT_NE(&first, second.previousError().get());
    EXPECT_EQ(typeid(CthrowIPC), typeid(*second.previousError()));
    EXPECT_EQ(CthrowIPC::ERR_NOTCREAT, second.previousError()->getError());

    const CthrowSystem copy(second);
    // Copying shares the previous error and the call stack instead of cloning them again.
    EXPECT_EQ(second.previousError().get(), copy.previousError().get());
    EXPECT_EQ(second.callStack().get(), copy.callStack().get());

    CthrowBase assigned(0, std::c_empty);
    // Assignment into a base object copies name, extra info and the shared chain.
    assigned = second;
    EXPECT_EQ(second.previousError().get(), assigned.previousError().get());
    EXPECT_EQ("Pipe", assigned.getName());
    EXPECT_EQ("x", assigned.getEEI());
    // A chain lives as long as its last holder.
    std::weak_ptr<CthrowBase> weak = copy.previousError();
    EXPECT_FALSE(weak.expired());
}

TEST(CthrowBase, CloneAndThrowThisKeepTheDynamicType)
{
    expectRethrownAs(CthrowBase(CthrowBase::ERR_RANGE, std::c_empty) << "1");
    expectRethrownAs(CthrowSystem(CthrowSystem::ERR_sysSIGBUS, std::c_empty) << "2");
    expectRethrownAs(CthrowRingBuffer(CthrowRingBuffer::ERR_BUFFUFL, std::c_empty) << "3");
    expectRethrownAs(CthrowIPC(CthrowIPC::ERR_PIPEBROKEN, std::c_empty) << "4");
    expectRethrownAs(CthrowTestDerived(CthrowTestDerived::ERR_TEST, std::c_empty) << "5");

    const CthrowTestDerived derived(CthrowTestDerived::ERR_TEST, std::c_empty);
    // clone through a base reference returns an object of the dynamic type, owned here by the
    // unique_ptr.
    std::unique_ptr<CthrowBase> clone(static_cast<const CthrowBase&>(derived).clone());
    EXPECT_EQ(typeid(CthrowTestDerived), typeid(*clone));
    // A handler for a base class of the pattern catches the derived class too.
    try {
        clone->throw_this();
    } catch (const CthrowIPC& e) {
        // Only the 11 characters of "Testfehler " are compared; no parameter was streamed, so the
        // %0 placeholder stays in the text.
        EXPECT_EQ("Testfehler ", std::string(e.what()).substr(0, 11));
    }
}

TEST(CthrowBase, ExceptionsFromTheLibraryAreCaughtByExactType)
{
    // throwBadAlloc lives in the library: its type info must match this module's.
    try {
        // The library function throws ERR_MALLOC with 123 as parameter and its own source file as
        // location.
        core::throwBadAlloc(123);
    } catch (const CthrowBase& e) {
        EXPECT_EQ(CthrowBase::ERR_MALLOC, e.getError());
        EXPECT_EQ("Speicher konnte nicht allokiert werden (123 bytes)!", std::string(e.what()));
        EXPECT_EQ("./source/tools/bad_allocate.cpp", e.getErrorInfo().srcFile);
    }
}

TEST(CthrowBase, SysErrorStrUsesTheCErrorNumber)
{
    errno = ENOENT;
    // sysErrorStr reads errno at the time of the call.
    EXPECT_EQ(std::strerror(ENOENT), CthrowSystem::sysErrorStr());
    errno = 0;
    // An errno of 0 gives an empty string instead of a strerror text.
    EXPECT_EQ("", CthrowSystem::sysErrorStr());
    errno = EACCES;
    // The default constructor takes ERR_sysSystem and stores strerror(errno) as its extra info.
    const CthrowSystem sys;
    EXPECT_EQ(CthrowSystem::ERR_sysSystem, sys.getError());
    EXPECT_EQ(std::strerror(EACCES), sys.getEEI());
}

TEST(CthrowBase, TranslationMapChangesExceptionTexts)
{
    // Cleared first so that entries from elsewhere cannot change the result; the key is the name
    // from the second column of the class's table.
    CthrowBase::trClear();
    CthrowBase::getTranslator().trInsertText("CthrowBase::ERR_FILEOPEN", "Cannot open %0");
    CthrowBase ex(CthrowBase::ERR_FILEOPEN, std::c_empty);
    ex << "b.txt";
    EXPECT_EQ("Cannot open b.txt", static_cast<std::string>(ex));
    CthrowBase::trClear();
    // The text is looked up at each conversion, so after clearing the map the same object falls
    // back to its built-in table.
    EXPECT_EQ("Datei 'b.txt' konnte nicht geöffnet werden!", static_cast<std::string>(ex));
}

namespace {

// Written after the construction below, so that the function keeps a frame of its own.
volatile int s_built = 0;

// Builds an exception in a frame of its own; `line` receives the line of the construction.
__attribute__((noinline)) CthrowBase buildInOwnFrame(int& line)
{
    // __LINE__ + 1 is the line of the construction that the first stack frame must name.
    line = __LINE__ + 1;
    CthrowBase ex("Kamera", CthrowBase::ERR_ARG, std::c_empty);
    s_built = s_built + 1;
    return ex;
}

// The same for exceptions of derived classes, whose constructors are frames of their own too.
template <class E>
__attribute__((noinline)) E buildDerivedInOwnFrame(int& line)
{
    line = __LINE__ + 1;
    E ex(E::ERR_TEST, std::c_empty);
    s_built = s_built + 1;
    return ex;
}

__attribute__((noinline)) CthrowSystem buildSystemInOwnFrame(int& line)
{
    line = __LINE__ + 1;
    CthrowSystem ex;
    s_built = s_built + 1;
    return ex;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(CthrowBase, StackTraceNamesTheFunctionThatBuiltTheException)
{
    // The test needs stack traces to be off at its start, which relies on earlier tests switching
    // them off again.
    EXPECT_EQ(0u, CthrowBase::traceDepth());
    CthrowBase::enableStackTrace(0);
    CthrowBase none(1, std::c_empty);
    // With depth 0 no call stack is captured at all.
    EXPECT_FALSE(none.callStack());

    CthrowBase::enableStackTrace(8);
    EXPECT_EQ(8u, CthrowBase::traceDepth());
    ASSERT_TRUE(CthrowBase::debugHelp().isInitialized());
    // The same depth again initialises nothing more.
    const unsigned users = core::CdebugHelpBase::processUsers();
    CthrowBase::enableStackTrace(8);
    // Enabling the same depth again must not register another user of the debug help.
    EXPECT_EQ(users, core::CdebugHelpBase::processUsers());
    int line = 0;
    CthrowBase ex = buildInOwnFrame(line);
    // Switched off before the assertions so that no later construction captures a stack.
    CthrowBase::enableStackTrace(0);

    ASSERT_TRUE(ex.callStack());
    ASSERT_FALSE(ex.callStack()->frames.empty());
    EXPECT_LE(ex.callStack()->frames.size(), 8u);
    ex.setExInfo("G", 3);
    // The first frame takes the place of the throw site.
    const std::string text = ex.getExtErrStr(false);
    EXPECT_EQ(0u, text.find("Kamera: Ungültiges Argument! (/")) << text;
    // The first frame names this file and the line of the construction inside buildInOwnFrame.
    EXPECT_TRUE(contains(text, "CthrowBaseTest.cpp (" + std::to_string(line) + "): ")) << text;
    EXPECT_TRUE(contains(text, "buildInOwnFrame(int&))")) << text;
    // With a call stack, the location given by setExInfo is not shown.
    EXPECT_FALSE(contains(text, "(G (3))"));

    // Clog splits the message: text() is the extended text, textErr() the short one, textExt() the
    // frame listing.
    const CthrowBase::Clog message(ex);
    EXPECT_EQ(text, message.text());
    EXPECT_EQ("Kamera: Ungültiges Argument!", message.textErr());
    const std::string listing = message.textExt();
    EXPECT_EQ(0u, listing.find("  Aufrufliste:\n    /")) << listing;
    EXPECT_TRUE(contains(listing, "CthrowBaseTest.cpp (" + std::to_string(line) + "): "));
    // A complete stack adds no "may be incomplete" line to the listing.
    EXPECT_FALSE(contains(listing, "möglichwerweise"));
}

// The first frame of a derived class's exception was its own constructor, not the code that
// built it.
TEST(CthrowBase, ExceptionsOfDerivedClassesNameTheCodeThatBuiltThem)
{
    CthrowBase::enableStackTrace(8);
    int derivedLine = 0;
    int systemLine = 0;
    // The test checks that the capture skips the derived classes' constructor frames, so the first
    // frame is the builder function and its line.
    const CthrowTestDerived derived = buildDerivedInOwnFrame<CthrowTestDerived>(derivedLine);
    const CthrowSystem system = buildSystemInOwnFrame(systemLine);
    CthrowBase::enableStackTrace(0);

    const std::string derivedText = derived.getExtErrStr(false);
    EXPECT_TRUE(contains(derivedText, "CthrowBaseTest.cpp (" + std::to_string(derivedLine) + "): "))
        << derivedText;
    EXPECT_TRUE(contains(derivedText, "buildDerivedInOwnFrame<CthrowTestDerived>(int&))"))
        << derivedText;
    const std::string systemText = system.getExtErrStr(false);
    EXPECT_TRUE(contains(systemText, "CthrowBaseTest.cpp (" + std::to_string(systemLine) + "): "))
        << systemText;
    // A copy keeps the stack as it is.
    const CthrowTestDerived copy(derived);
    // The copy shares the captured stack, so its extended text is identical.
    EXPECT_EQ(derivedText, copy.getExtErrStr(false));
}

TEST(CthrowBase, CaptureWithoutDebugHelpFallsBackToTheThrowSite)
{
    CthrowBase::enableStackTrace(4);
    // Without debug help the capture still creates a call stack, but it has no frames and is
    // marked incomplete.
    CthrowBase::debugHelp().cleanup();
    CthrowBase captured(1, std::c_empty);
    CthrowBase::enableStackTrace(0);
    ASSERT_TRUE(captured.callStack());
    EXPECT_TRUE(captured.callStack()->frames.empty());
    EXPECT_TRUE(captured.callStack()->incomplete);
    captured.setExInfo("G", 3);
    // With no frames, the setExInfo location is used again; id 1 has the table text "Unbekannter
    // Fehler!".
    EXPECT_EQ("Unbekannter Fehler! (G (3))", captured.getExtErrStr(false));
}

TEST(CthrowBase, GetErrStrTrueDeliversOneErrorMessageWithTheExtendedText)
{
    TlogRecorder sink;
    CthrowIPC ex("Pipe", CthrowIPC::ERR_NOTEXIST, "extra");
    ex.setExInfo("./source/x.cpp", 7);
    // Made before anything is logged, so it has its own logged flag.
    const CthrowIPC copyBefore(ex);

    // getErrStr(true) returns the short text but logs the extended text as one error entry of
    // level 400.
    EXPECT_EQ("Systemfehler: IPC-Objekt existiert nicht!", ex.getErrStr(true));
    ASSERT_EQ(1u, sink.entries.size());
    const TlogRecorder::Tentry& e = sink.entries[0];
    EXPECT_EQ(ClogDefs::LT_ERROR, e.type);
    EXPECT_EQ(400, e.level);
    EXPECT_EQ("Fehler", e.typeName);
    EXPECT_EQ(ex.getExtErrStr(false), e.textErr);
    EXPECT_EQ("Pipe: Systemfehler: IPC-Objekt existiert nicht!\nextra (./source/x.cpp (7))",
              e.textErr);
    EXPECT_EQ(e.textErr, e.text);
    // Without a call stack there is no frame listing.
    EXPECT_EQ("", e.textExt);
    EXPECT_EQ(e.prefix + e.text, e.log);

    // Once per object: neither another request nor a copy made afterwards logs again.
    ex.getErrStr(true);
    ex.getExtErrStr(true);
    const CthrowIPC copyAfter(ex);
    copyAfter.getErrStr(true);
    // The logged flag is set once and copied along, so neither repeated requests nor later copies
    // log again.
    EXPECT_EQ(1u, sink.entries.size());
    // A copy made before logging has a flag of its own.
    copyBefore.getExtErrStr(true);
    EXPECT_EQ(2u, sink.entries.size());
}

TEST(CthrowBase, DisabledLoggingLeavesTheExceptionUnlogged)
{
    TlogRecorder sink;
    CthrowBase ex(CthrowBase::ERR_RANGE, std::c_empty);
    CthrowBase::enableLogging(false);
    // With logging off the text is still returned but nothing is written, and the object is not
    // marked as logged.
    EXPECT_EQ("Wert ausserhalb des zulässigen Bereichs!", ex.getErrStr(true));
    EXPECT_TRUE(sink.entries.empty());
    CthrowBase::enableLogging(true);
    // After logging is switched on again the same object logs exactly once.
    ex.getErrStr(true);
    ex.getErrStr(true);
    ASSERT_EQ(1u, sink.entries.size());
    EXPECT_EQ("Wert ausserhalb des zulässigen Bereichs!", sink.entries[0].textErr);
    // Without `log` nothing is written.
    CthrowBase(CthrowBase::ERR_ARG, std::c_empty).getExtErrStr(false);
    EXPECT_EQ(1u, sink.entries.size());
}

TEST(CthrowBase, LogMessageOfAnExceptionWithACallStackListsTheFrames)
{
    CthrowBase::enableStackTrace(4);
    CthrowBase ex("Kamera", CthrowBase::ERR_ARG, std::c_empty);
    CthrowBase::enableStackTrace(0);
    ASSERT_TRUE(ex.callStack());
    // Addresses that belong to no module.
    ex.callStack()->frames = {0x1234, 0xabcdef12};
    // The incomplete flag adds the "möglichwerweise unvollständig" line at the top of the listing.
    ex.callStack()->incomplete = true;
    // Ignored in the texts below, because the first frame takes the place of the location.
    ex.setExInfo("F", 3);

    const CthrowBase::Clog message(ex);
    EXPECT_EQ(ClogDefs::LT_ERROR, message.lType());
    EXPECT_EQ(400, message.lLevel());
    // The location is the first frame; in the message's own line it is left out, since the
    // listing follows.
    EXPECT_EQ("Kamera: Ungültiges Argument! (0x00001234 (Datei und Zeilennummer nicht verfügbar): "
              "(Funktion unbekannt))",
              message.text());
    EXPECT_EQ(ex.getExtErrStr(false), message.text());
    EXPECT_EQ("Kamera: Ungültiges Argument!", message.textErr());
    EXPECT_EQ("  Aufrufliste:\n"
              "    möglichwerweise unvollständig\n"
              "    0x00001234 (Datei und Zeilennummer nicht verfügbar): (Funktion unbekannt)\n"
              "    0xabcdef12 (Datei und Zeilennummer nicht verfügbar): (Funktion unbekannt)\n",
              message.textExt());
}

/*
 * Tests the configuration-file layer over property sets. It covers the error table that continues
 * the set errors, the shared configured file name used whenever a file name is empty, and the
 * choice of XML or text by the file ending. It also covers reading and writing every registered
 * set through one file, and failed creates or renames. Sets are driven through the Cproperty cnf
 * forwards and through Cproperty_io directly, and results are checked by file text, the owners'
 * m_get/m_set counters and warnings captured by TlogRecorder. The configured name is static, so
 * tests reset it through CconfigFileScope, and injected system calls are undone by
 * CsysCallsRestore.
 */
#include "Cproperty_io.h"

#include "CatExitPool.h"
#include "Cproperty_ioTxt.h"
#include "testFiles.h"
#include "testPropertyFiles.h"
#include "testSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

using testFiles::CtempDir;
using testFiles::expectThrow;
using testPropertyFiles::CcamOwner;
using testPropertyFiles::CnumbersOwner;
using testPropertyFiles::readText;
using testPropertyFiles::valuesOf;
using testPropertyFiles::warnings;
using testPropertyFiles::withCrLf;
using testPropertyFiles::writeText;

namespace {

// Sets the configured file name for one test and clears it afterwards.
class CconfigFileScope
{
public:
    // The destructor stores an empty name, so a later test starts with no configured file, which
    // the check at the start of TheConfiguredFileNameIsUsedForEmptyNames relies on. Copying is
    // deleted so that only one object resets the name.
    explicit CconfigFileScope(const std::string& file) { Cproperty_io::setConfigFile(file); }
    ~CconfigFileScope() { Cproperty_io::setConfigFile(std::string()); }
    CconfigFileScope(const CconfigFileScope&) = delete;
    CconfigFileScope& operator=(const CconfigFileScope&) = delete;
};

// The workbench's settings: the set "application", named without registration.
class CappSettings : public Cproperty
{
public:
    // The null parent and the false flag to prSetName leave the set out of the registry, so it is
    // reached only through an explicit Cproperty_io on it, never by readAll or writeAll.
    CappSettings()
        : Cproperty(nullptr)
    {
        prSetName("application", false);
        appendToken("width", m_width, 100, 10000);
        appendToken("height", m_height, 100, 10000);
        appendToken("pointSize", m_pointSize, 0.1, 20.0);
        appendToken("background", m_background, 0, 0);
    }

    // These initial values are what the set holds until a read replaces them with the file's
    // values.
    int m_width = 1024;
    int m_height = 768;
    double m_pointSize = 2.0;
    unsigned long m_background = 0x202020;
};

} // namespace

// Ids 50 to 56 are the file errors; 25 and 14 come from the table these continue, and both resolve
// through the same Cthrow. The strings "a", "b" and "c" fill the placeholders in order. Messages
// with fewer placeholders, such as id 50, ignore the extra arguments.
TEST(Cproperty_io, ErrorTableContinuesThePropertyErrors)
{
    struct Case
    {
        int id;
        const char* text;
    };
    const Case cases[] = {
        { 50, "Kein Konfig-Dateiname gesetzt!" },
        { 51, "Property-Datei 'a' konnte nicht geöffnet werden!" },
        { 52, "Property-Datei 'a' konnte nicht angelegt werden!" },
        { 53, "Zeile a: ParserFehler 'b' aufgetreten. Script is beschädigt - Abbruch!" },
        { 54, "Zeile a: Ungültiges bzw. unregistriertes Property 'b' gefunden!" },
        { 55, "Zeile a: Ungültigen Attribut-Namen 'b' gefunden (für Property 'c')!" },
        { 56, "Zeile a: Ungültiger Wert für Property 'b' (c)!" },
        { 25, "Ungültiger Property-String ('Attribut=Wert' erwartet)!" },
        { 14, "Datei 'a' konnte nicht geöffnet werden!" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Cproperty_io::Cthrow ex(c.id, std::c_empty);
        ex << std::string("a") << std::string("b") << std::string("c");
        EXPECT_EQ(c.text, ex.getErrStr(false));
    }
    EXPECT_STREQ("Cproperty_io::Cthrow::ERR_PROP_FILECREATE",
        Cproperty_io::Cthrow(52, std::c_empty).id2tab(52).key);
    // Caught as a set error.
    try {
        // The catch names the set's Cthrow, so the file error must derive from it. If it did not,
        // the exception would escape and fail the test.
        Cproperty_io::Cthrow(50, std::c_empty).throw_this();
    } catch (const Cproperty::Cthrow& ex) {
        EXPECT_EQ(50, ex.getError());
    }
}

// With no configured name, every entry point given an empty name throws 50. m_set staying 0 shows
// the set is not notified. Once a name is configured, the same empty names read and write that
// file.
TEST(Cproperty_io, TheConfiguredFileNameIsUsedForEmptyNames)
{
    EXPECT_EQ("", Cproperty_io::getConfigFile());
    CcamOwner cam;
    expectThrow<Cproperty_io::Cthrow>([&] { cam.cnfWrite("", false); }, 50);
    expectThrow<Cproperty_io::Cthrow>([&] { cam.cnfRead(""); }, 50);
    expectThrow<Cproperty_io::Cthrow>([&] { Cproperty::cnfWriteAll(""); }, 50);
    expectThrow<Cproperty_io::Cthrow>([&] { Cproperty::cnfReadAll(""); }, 50);
    expectThrow<Cproperty_io::Cthrow>([&] { cam.cnfReadTxt(""); }, 50);
    EXPECT_EQ(0, cam.m_set);

    CtempDir dir;
    const std::string file = dir.file("config.ini");
    CconfigFileScope config(file);
    EXPECT_EQ(file, Cproperty::getConfigFile());
    cam.cnfWrite("", false);
    EXPECT_EQ("[cam]\nf=1.5\ni=3\n", readText(file));
    writeText(file, "[cam]\ni=-1\n");
    cam.cnfRead("");
    EXPECT_EQ(-1, cam.m_i);

    // Setting the name through Cproperty and reading it through Cproperty_io shows the two share
    // one value. The scope object still clears it when the test ends.
    Cproperty::setConfigFile(dir.file("other.ini"));
    EXPECT_EQ(dir.file("other.ini"), Cproperty_io::getConfigFile());
}

namespace {

void printConfigFile()
{
    std::fprintf(stderr, "[%s]", Cproperty_io::getConfigFile().c_str());
}

} // namespace

// The child process registers one printer at priority 999 and one at 1001. The output shows the
// name still set for the first and already cleared for the second. That places the clearing
// between them and shows lower priorities running first.
TEST(Cproperty_ioDeathTest, TheConfiguredFileNameLivesUntilExitPriority1000)
{
    EXPECT_EXIT(
        {
            Cproperty_io::setConfigFile("/etc/talvor.ini");
            core::CatExitPool::atExit(&printConfigFile, 999);
            core::CatExitPool::atExit(&printConfigFile, 1001);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "\\[/etc/talvor.ini\\]\\[\\]");
}

// Only an exact lower-case ".xml" at the end of the name selects XML. A bare "xml" has no dot and
// is written as text. Each file is then read back through the same choice, restoring m_i to 3.
TEST(Cproperty_io, OnlyTheLowerCaseXmlEndingSelectsXml)
{
    CtempDir dir;
    CcamOwner cam;
    struct Case
    {
        const char* name;
        bool xml;
    };
    const Case cases[] = {
        { "config.xml", true },
        { "config.XML", false },
        { "config.Xml", false },
        { "config.xml.bak", false },
        { "xml", false },
        { "config.ini", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cam.cnfWrite(dir.file(c.name), false);
        const std::string text = readText(dir.file(c.name));
        EXPECT_EQ(c.xml, text.compare(0, 5, "<?xml") == 0) << text;
        EXPECT_EQ(!c.xml, text.compare(0, 5, "[cam]") == 0) << text;
        cam.m_i = 0;
        cam.cnfRead(dir.file(c.name));
        EXPECT_EQ(3, cam.m_i);
    }
}

namespace {

// The block of `set` in a text of several blocks: from its token line to the next token line.
std::string blockOf(const std::string& text, const Cproperty& set)
{
    // The block runs from the token line to just before the next line starting with '['. For
    // "[a]\nx=1\n[b]\n" and the set "[a]" it returns "[a]\nx=1\n", keeping the newline before
    // "[b]".
    const std::string::size_type start = text.find(set.prGetToken() + "\n");
    if (start == std::string::npos)
        return std::string();
    const std::string::size_type end = text.find("\n[", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

} // namespace

// writeAll writes registered sets only, in registry order, and fetches each set's values once
// (m_get 1). prStdSetVal resets the values before reading back, so the comparison proves the file
// restored them.
TEST(Cproperty_io, AllRegisteredSetsRoundTripThroughOneTextFile)
{
    CtempDir dir;
    const std::string file = dir.file("all.cfg");
    CcamOwner cam("camAll");
    CnumbersOwner numbers("numbersAll");
    CcamOwner hidden("hiddenAll", false);
    cam.m_i = 11;
    numbers.change();
    const std::string camValues = valuesOf(cam);
    const std::string numberValues = valuesOf(numbers);

    Cproperty::cnfWriteAll(file);
    const std::string text = readText(file);
    EXPECT_EQ("[camAll]\nf=1.5\ni=11\n", blockOf(text, cam));
    EXPECT_EQ("[numbersAll]\nletter=q\nshort=-77\ngain=7\noffset=-99999\nflags=0x7e\n"
              "mask=0xbeef\nid=0x0000abcd\nscale=1.75\nratio=0.250000000000\n",
        blockOf(text, numbers));
    // Registry order.
    EXPECT_LT(text.find("[camAll]"), text.find("[numbersAll]"));
    EXPECT_EQ(std::string::npos, text.find("[hiddenAll]"));
    EXPECT_EQ(1, cam.m_get);
    EXPECT_EQ(0, hidden.m_get);

    cam.prStdSetVal();
    numbers.prStdSetVal();
    ASSERT_NE(camValues, valuesOf(cam));
    TlogRecorder sink;
    Cproperty::cnfReadAll(file);
    EXPECT_EQ(camValues, valuesOf(cam));
    EXPECT_EQ(numberValues, valuesOf(numbers));
    EXPECT_EQ(1, cam.m_set);
    EXPECT_EQ(0, hidden.m_set);
    EXPECT_TRUE(warnings(sink).empty());
}

TEST(Cproperty_io, ReadAllLetsEachSetFindItsBlockAnywhere)
{
    CtempDir dir;
    const std::string file = dir.file("all.cfg");
    CcamOwner first("firstSet");
    CcamOwner second("secondSet");
    CcamOwner absent("absentSet");
    // Blocks in the opposite order of the registry, a foreign line and a warning on line 6.
    writeText(file, "[secondSet]\ni=22\n\n# free\n[firstSet]\nbad=1\ni=11\n");
    TlogRecorder sink;
    Cproperty_io::readAll(file);
    EXPECT_EQ(11, first.m_i);
    EXPECT_EQ(22, second.m_i);
    EXPECT_EQ(3, absent.m_i);
    EXPECT_EQ(1, absent.m_set);
    EXPECT_EQ(std::vector<std::string> { "Property '[firstSet]': Unknown config token 'bad'! "
                                         "(Line: 6)" },
        warnings(sink));

    expectThrow<Cproperty_io::Cthrow>(
        [&] { Cproperty_io::readAll(dir.file("none.cfg")); }, 51, dir.file("none.cfg"));
}

namespace {

// Files that exist open for reading as usual (the old file is read first); nothing can be
// created or written, neither a new file beside the old one nor the old file itself.
int createFails(const char* path, int flags, mode_t mode)
{
    // Masking with 03 gives the access mode. Only read-only opens of an existing file reach the
    // real call, so the old file can be read, while creating a copy or opening for writing fails
    // with EACCES.
    const bool readOnly = (flags & 03) == 0; // the access mode (O_ACCMODE) is O_RDONLY, 0
    if (readOnly && std::filesystem::exists(path))
        return platform::defaultSysCalls().open(path, flags, mode);
    errno = EACCES;
    return -1;
}

int renameFails(const char*, const char*)
{
    errno = EACCES;
    return -1;
}

} // namespace

// A single-set rewrite used to delete the old file before renaming its copy into place, and
// reported nothing when that failed.
TEST(Cproperty_io, AFailedWriteThrowsAndLeavesTheOldFile)
{
    // Each refusal is checked for both formats and with drop off and on. Every attempt must throw
    // 52 carrying the errno text, keep the old text, and leave exactly one directory entry, so no
    // temporary copy remains.
    struct Case
    {
        const char* name;
        void (*fail)();
    };
    const Case failures[] = {
        { "writing refused", [] { platform::sysCalls().open = &createFails; } },
        { "rename refused", [] { platform::sysCalls().rename = &renameFails; } },
    };
    // The same XML-looking text serves for both endings; the check is only that its bytes survive
    // unchanged.
    const std::string oldText = "<Configuration><property name=\"cam\"/></Configuration>\n";
    CcamOwner cam("cam");
    for (const char* name : { "cfg.ini", "cfg.xml" }) {
        for (const Case& failure : failures) {
            SCOPED_TRACE(std::string(name) + ": " + failure.name);
            CtempDir dir;
            const std::string file = dir.file(name);
            writeText(file, oldText);
            // restore is declared after dir, so the real calls come back before the directory is
            // deleted at the end of each iteration.
            testSupport::CsysCallsRestore restore;
            failure.fail();
            for (bool drop : { false, true }) {
                try {
                    Cproperty_io(cam).write(file, drop);
                    ADD_FAILURE() << "no error";
                } catch (const Cproperty_io::Cthrow& ex) {
                    EXPECT_EQ(Cproperty_io::Cthrow::ERR_PROP_FILECREATE, ex.getError());
                    EXPECT_EQ("Property-Datei '" + file + "' konnte nicht angelegt werden!",
                        ex.getErrStr(false));
                    EXPECT_EQ("Permission denied", ex.getEEI());
                }
            }
            expectThrow<Cproperty_io::Cthrow>([&] { Cproperty_io::writeAll(file); }, 52, file);
            EXPECT_EQ(oldText, readText(file));
            // No temporary file is left behind.
            EXPECT_EQ(1,
                std::distance(std::filesystem::directory_iterator(dir.path()),
                    std::filesystem::directory_iterator()));
        }
    }
}

// A file inside a directory that does not exist throws 52 in both formats, and the directory is
// not created on the way.
TEST(Cproperty_io, WriteAllReportsAFileThatCannotBeWritten)
{
    CtempDir dir;
    CcamOwner cam("camFail");
    const std::string file = dir.file("missing/all.cfg");
    expectThrow<Cproperty_io::Cthrow>([&] { Cproperty_io::writeAll(file); }, 52, file);
    expectThrow<Cproperty_io::Cthrow>([&] { Cproperty_io::writeAllXML(file); }, 52, file);
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

// The workbench keeps its settings in "config.ini", written by a program that ended lines
// with CR LF before.
TEST(Cproperty_io, AConfigIniIsReadChangedAndWrittenBack)
{
    // The "[recent]" block belongs to no set here and must come back unchanged. The CR LF pass
    // reads the same values and rewrites with line feeds, so both passes expect the same file
    // text.
    const std::string original = "[application]\n"
                                 "width=1280\n"
                                 "height=1024\n"
                                 "pointSize=3.5\n"
                                 "background=0x00ffffff\n"
                                 "\n"
                                 "[recent]\n"
                                 "file0=[/data/part.scn]\n";
    for (bool crlf : { false, true }) {
        SCOPED_TRACE(crlf ? "CR LF" : "LF");
        CtempDir dir;
        const std::string file = dir.file("config.ini");
        writeText(file, crlf ? withCrLf(original) : original);

        CappSettings app;
        TlogRecorder sink;
        Cproperty_io(app).read(file);
        EXPECT_EQ(1280, app.m_width);
        EXPECT_EQ(1024, app.m_height);
        EXPECT_EQ(3.5, app.m_pointSize);
        EXPECT_EQ(0xfffffful, app.m_background);
        EXPECT_TRUE(warnings(sink).empty());

        app.m_width = 1920;
        Cproperty_io(app).write(file, false);
        EXPECT_EQ("[application]\n"
                  "width=1920\n"
                  "height=1024\n"
                  "pointSize=3.5\n"
                  "background=0x00ffffff\n"
                  "\n"
                  "[recent]\n"
                  "file0=[/data/part.scn]\n",
            readText(file));

        CappSettings again;
        Cproperty_io(again).read(file);
        EXPECT_EQ(1920, again.m_width);
    }
}

// With a configured file, prRemove unregisters the set and cuts its block out of that file,
// leaving the neighbouring blocks joined. Without a configured file it throws 50, yet the set is
// still unregistered.
TEST(Cproperty_io, PrRemoveUnregistersAndDropsTheBlockFromTheConfiguredFile)
{
    CtempDir dir;
    const std::string file = dir.file("config.ini");
    writeText(file, "[keep]\ni=1\n[gone]\ni=2\n[after]\ni=3\n");
    CcamOwner gone("gone");
    {
        CconfigFileScope config(file);
        gone.prRemove();
    }
    EXPECT_FALSE(gone.prIsRegistered());
    EXPECT_EQ("[keep]\ni=1\n[after]\ni=3\n", readText(file));

    // Without a configured file the set is still taken out of the registry.
    CcamOwner other("otherGone");
    expectThrow<Cproperty_io::Cthrow>([&] { other.prRemove(); }, 50);
    EXPECT_FALSE(other.prIsRegistered());
}

// Leading blanks and the blanks around '=' are not part of the key. A line without '=' gives
// false.
TEST(Cproperty_io, ReadKeyIsTheSetsKeyReader)
{
    std::istringstream in("  alpha = 1");
    std::string key;
    EXPECT_TRUE(Cproperty_io::readKey(in, key));
    EXPECT_EQ("alpha", key);
    std::istringstream none("alpha 1");
    EXPECT_FALSE(Cproperty_io::readKey(none, key));
}

// The stream read and write of the base class touch neither the stream nor the set; the counters
// show no fetch or notification.
TEST(Cproperty_io, TheBaseStreamOperationsDoNothing)
{
    CcamOwner cam;
    const Cproperty_io io(cam);
    std::ostringstream out;
    io.write(out);
    EXPECT_EQ("", out.str());
    std::istringstream in("[cam]\ni=7\n");
    io.read(in);
    EXPECT_EQ(3, cam.m_i);
    EXPECT_EQ(0, cam.m_get);
    EXPECT_EQ(0, cam.m_set);
}

// The stream forms take no token line when the flag is false. cnfWriteLine(true) lists only
// entries differing from their defaults, so f=1.5 is left out. Writing a file with drop true
// removes the only block, leaving an empty file.
TEST(Cproperty, CnfForwardsReachTheTextFormat)
{
    CtempDir dir;
    const std::string file = dir.file("cam.txt");
    CcamOwner cam;
    cam.m_i = 6;
    cam.cnfWriteTxt(file, false);
    EXPECT_EQ("[cam]\nf=1.5\ni=6\n", readText(file));
    cam.m_i = 0;
    cam.cnfReadTxt(file);
    EXPECT_EQ(6, cam.m_i);

    std::ostringstream out;
    cam.cnfWriteTxt(out, false);
    EXPECT_EQ("f=1.5\ni=6\n", out.str());
    std::istringstream in("i=-6\n");
    cam.cnfReadTxt(in, false);
    EXPECT_EQ(-6, cam.m_i);

    EXPECT_EQ("cam i=-6", cam.cnfWriteLine(true));
    cam.cnfReadLine("cam i=5");
    EXPECT_EQ(5, cam.m_i);

    cam.cnfWriteTxt(file, true);
    EXPECT_EQ("", readText(file));
}

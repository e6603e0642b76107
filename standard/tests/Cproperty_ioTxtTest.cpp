/*
 * Tests the text format of a property set. A block starts at a "[name]" line at column 0 and runs
 * through key=value lines and blank lines, ending at the first foreign line. A rewrite replaces
 * only that block in place, or appends it, and keeps all other text, while drop cuts the block
 * out. Reading warns and goes on past unknown keys and refused values, adding file line numbers
 * when reading a file, and accepts CR LF and backslash continuations. The one-line form
 * writeLine/readLine holds the name and key=value words on one line.
 */
#include "Cproperty_ioTxt.h"

#include "CpathHolder.h"
#include "testFiles.h"
#include "testPropertyFiles.h"

#include <filesystem>
#include <iomanip>
#include <sstream>

#include <gtest/gtest.h>

using testFiles::CtempDir;
using testPropertyFiles::CcamOwner;
using testPropertyFiles::CkindsOwner;
using testPropertyFiles::CnumbersOwner;
using testPropertyFiles::readText;
using testPropertyFiles::valuesOf;
using testPropertyFiles::warnings;
using testPropertyFiles::withCrLf;
using testPropertyFiles::writeText;

namespace {

// A file holding another set's block before and after the set "cam", blank lines and lines
// that belong to no block.
const char* const s_mixedFile = "# settings\n"
                                "[lens]\n"
                                "zoom=2\n"
                                "\n"
                                "[cam]\n"
                                "f=7\n"
                                "\n"
                                "i=-4\n"
                                "\n"
                                "free text\n"
                                "[light]\n"
                                "on=1\n";

} // namespace

// A missing file is created holding just this set's block, and the values are fetched once.
TEST(Cproperty_ioTxt, WritingIntoAMissingFileCreatesTheBlock)
{
    CtempDir dir;
    CcamOwner cam;
    Cproperty_ioTxt(cam).write(dir.file("cam.ini"), false);
    EXPECT_EQ("[cam]\nf=1.5\ni=3\n", readText(dir.file("cam.ini")));
    EXPECT_EQ(1, cam.m_get);
}

// The new entries take the old block's place. Blank lines between the old entries go with it, but
// the blank line before "free text" stays, since the block ends at its last entry.
TEST(Cproperty_ioTxt, RewritingASetChangesOnlyItsBlockInItsPlace)
{
    CtempDir dir;
    const std::string file = dir.file("cfg.ini");
    writeText(file, s_mixedFile);
    CcamOwner cam;
    cam.m_i = 9;
    Cproperty_ioTxt(cam).write(file, false);
    EXPECT_EQ("# settings\n"
              "[lens]\n"
              "zoom=2\n"
              "\n"
              "[cam]\n"
              "f=1.5\n"
              "i=9\n"
              "\n"
              "free text\n"
              "[light]\n"
              "on=1\n",
        readText(file));
}

// After the drop, the blank line before "[cam]" and the one after its last entry both remain.
// m_get stays 0 because dropping fetches no values. Dropping again changes nothing, and dropping
// into a missing file creates it empty.
TEST(Cproperty_ioTxt, DropRemovesOnlyTheSetsBlock)
{
    CtempDir dir;
    const std::string file = dir.file("cfg.ini");
    writeText(file, s_mixedFile);
    CcamOwner cam;
    Cproperty_ioTxt(cam).write(file, true);
    EXPECT_EQ("# settings\n[lens]\nzoom=2\n\n\nfree text\n[light]\non=1\n", readText(file));
    EXPECT_EQ(0, cam.m_get);

    // No block of the set: the file keeps its contents.
    const std::string before = readText(file);
    Cproperty_ioTxt(cam).write(file, true);
    EXPECT_EQ(before, readText(file));

    // No file: an empty one is created.
    Cproperty_ioTxt(cam).write(dir.file("new.ini"), true);
    ASSERT_TRUE(std::filesystem::exists(dir.file("new.ini")));
    EXPECT_EQ("", readText(dir.file("new.ini")));
}

// The writer takes only a token at the start of a line as the block start, unlike the reader. The
// unterminated last line gets a newline before the appended block.
TEST(Cproperty_ioTxt, ASetWithoutBlockIsAppended)
{
    CtempDir dir;
    const std::string file = dir.file("cfg.ini");
    // An indented token line is no block start for the writer.
    writeText(file, "[lens]\nzoom=2\n  [cam]\nlast line without end");
    CcamOwner cam;
    Cproperty_ioTxt(cam).write(file, false);
    EXPECT_EQ(
        "[lens]\nzoom=2\n  [cam]\nlast line without end\n[cam]\nf=1.5\ni=3\n", readText(file));
}

// A line ending in a backslash continues, even with blanks after the backslash, so the vector's
// three lines go with the old block. "#x" is foreign and ends it.
TEST(Cproperty_ioTxt, RewritingSkipsContinuationLinesOfTheOldBlock)
{
    CtempDir dir;
    const std::string file = dir.file("cfg.ini");
    writeText(file,
        "[cam]\n"
        "vec=\\\n"
        "        [ 1\\  \n"
        "          2 ]\n"
        "f=2\n"
        "#x\n"
        "[end]\n");
    CcamOwner cam;
    Cproperty_ioTxt(cam).write(file, false);
    EXPECT_EQ("[cam]\nf=1.5\ni=3\n#x\n[end]\n", readText(file));
}

// The comment line ends the block, so the later "i=7" is neither read nor replaced; the rewrite
// puts i=3 after f and keeps both lines after it.
TEST(Cproperty_ioTxt, AForeignLineEndsTheBlockForReadingAndRewriting)
{
    CtempDir dir;
    const std::string file = dir.file("cfg.ini");
    writeText(file, "[cam]\nf=2.5\n# i=7 is a comment\ni=7\n");
    CcamOwner cam;
    TlogRecorder sink;
    Cproperty_ioTxt(cam).read(file);
    EXPECT_EQ(2.5f, cam.m_f);
    EXPECT_EQ(3, cam.m_i);
    EXPECT_TRUE(warnings(sink).empty());

    Cproperty_ioTxt(cam).write(file, false);
    EXPECT_EQ("[cam]\nf=2.5\ni=3\n# i=7 is a comment\ni=7\n", readText(file));
}

// The ASSERT_NE ensures a fresh owner differs from the written values, so equality afterwards can
// only come from the file.
TEST(Cproperty_ioTxt, ARoundTripKeepsEveryNumberKind)
{
    CtempDir dir;
    const std::string file = dir.file("numbers.cfg");
    std::string written;
    {
        CnumbersOwner owner("numbers");
        owner.change();
        Cproperty_ioTxt(owner).write(file, false);
        written = valuesOf(owner);
    }
    CnumbersOwner owner("numbers");
    ASSERT_NE(written, valuesOf(owner));
    TlogRecorder sink;
    Cproperty_ioTxt(owner).read(file);
    EXPECT_EQ(written, valuesOf(owner));
    EXPECT_TRUE(warnings(sink).empty());
}

// Of the written vectors, only the nine-element steps breaks across lines: its first line is
// indented 8 blanks and the rest 10, each ending in a backslash. The old "old=1" goes with the old
// block. After steps shrinks to one element, the rewrite writes it on one line and the old
// continuation lines vanish.
TEST(Cproperty_ioTxt, ARoundTripKeepsEveryTextChoiceVectorAndColourKind)
{
    CtempDir dir;
    const std::string file = dir.file("kinds.cfg");
    writeText(file, "[before]\nx=1\n\n[kinds]\nold=1\n\n# after\n");
    std::string written;
    {
        CkindsOwner owner("kinds");
        owner.change();
        Cproperty_ioTxt(owner).write(file, false);
        written = owner.values();
    }
    // The long vector spans lines; the rest of the file stays.
    EXPECT_EQ("[before]\nx=1\n\n[kinds]\nname=[other probe]\nnames=[[x y][][z]]\non=False\n"
              "mode=Fast\nspeed=Off\nfile=[/tmp/b c.txt]\ndir=[/tmp/dir]\nsize=[ -1 2 ]\n"
              "origin=[ 1.250000000000 -2.000000000000 1.000000000000e+20 ]\n"
              "steps=\\\n        [ 9\\\n          8\\\n          7\\\n          6\\\n"
              "          5\\\n          4\\\n          3\\\n          2\\\n          1 ]\n"
              "weights=[ ]\ncol=[ 1 2 3 ]\n\n# after\n",
        readText(file));

    CkindsOwner owner("kinds");
    ASSERT_NE(written, owner.values());
    TlogRecorder sink;
    Cproperty_ioTxt(owner).read(file);
    EXPECT_EQ(written, owner.values());
    EXPECT_TRUE(warnings(sink).empty());

    // Rewriting passes over the continuation lines of the old block.
    owner.m_steps = CbaseVecN<short> { 4 };
    Cproperty_ioTxt(owner).write(file, false);
    const std::string text = readText(file);
    EXPECT_NE(
        std::string::npos, text.find("\nsteps=[ 4 ]\nweights=[ ]\ncol=[ 1 2 3 ]\n\n# after\n"))
        << text;
    EXPECT_EQ(std::string::npos, text.find("          1 ]")) << text;
}

// The unclosed bracket, "maybe" and a three-element size are each refused with a warning carrying
// a line. The refused items keep their values, and the later mode entry is still read.
TEST(Cproperty_ioTxt, RefusedTextsAreWarningsToo)
{
    std::istringstream in("[kinds]\nname=[open\non=maybe\nsize=[1 2 3]\nmode=Fast\n");
    CkindsOwner owner("kinds");
    TlogRecorder sink;
    Cproperty_ioTxt(owner).read(in);
    EXPECT_EQ(2, owner.m_mode);
    EXPECT_EQ("probe", owner.m_name);
    EXPECT_TRUE(owner.m_on);
    EXPECT_EQ(3u, warnings(sink).size());
    for (const std::string& warning : warnings(sink))
        EXPECT_NE(std::string::npos, warning.find(" (Line: ")) << warning;
}

// The "[other]" block is not taken for this set. The out-of-range f keeps 1.5. The continued gain
// entry is reported at its first line, 8, and its continuation line is not read as an entry.
// Reading goes on to i=-7.
TEST(Cproperty_ioTxt, UnknownKeysAndRefusedValuesAreWarningsAndReadingGoesOn)
{
    CtempDir dir;
    const std::string file = dir.file("cfg.ini");
    writeText(file,
        "[other]\n"
        "i=1\n"
        "\n"
        "[cam]\n"
        "speed=4\n"
        "f=200\n"
        "\n"
        "gain=\\\n"
        "   3\n"
        "i=-7\n");
    CcamOwner cam;
    TlogRecorder sink;
    Cproperty_ioTxt(cam).read(file);
    EXPECT_EQ(1.5f, cam.m_f);
    EXPECT_EQ(-7, cam.m_i);
    EXPECT_EQ(1, cam.m_set);
    const std::vector<std::string> expected = {
        "Property '[cam]': Unknown config token 'speed'! (Line: 5)",
        "Wert 200 für Property 'f' ausserhalb des Bereichs von [0,100]! (Line: 6)",
        "Property '[cam]': Unknown config token 'gain'! (Line: 8)",
    };
    EXPECT_EQ(expected, warnings(sink));
}

// With false, no token is searched and reading starts at the stream's position, so warnings carry
// no line. The foreign line ends the block and is left in the stream, so i=9 is not read.
TEST(Cproperty_ioTxt, ReadingAStreamAfterTheTokenReportsNoLines)
{
    std::istringstream in("f=x\nbad=1\ni=8\nnot an entry\ni=9\n");
    CcamOwner cam;
    TlogRecorder sink;
    Cproperty_ioTxt(cam).read(in, false);
    EXPECT_EQ(8, cam.m_i);
    const std::vector<std::string> expected = {
        "Property 'f' Floating-Point-Wert erwartet, z.B. '0.348'!",
        "Property '[cam]': Unknown config token 'bad'!",
    };
    EXPECT_EQ(expected, warnings(sink));
    // The stream stands at the line that ended the block.
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ("not an entry", rest);
}

// The reader finds the token anywhere in a line, and blanks around key and value are dropped.
TEST(Cproperty_ioTxt, TheTokenMayStandAnywhereInTheReadersLine)
{
    std::istringstream in("x=1\n  [cam] of the left side\n  i = 12 \n");
    CcamOwner cam;
    Cproperty_ioTxt(cam).read(in);
    EXPECT_EQ(12, cam.m_i);
}

// A file with no block for the set leaves its values, yet the set is notified once.
TEST(Cproperty_ioTxt, ASetWithoutBlockKeepsItsValuesAndIsStillNotified)
{
    CtempDir dir;
    const std::string file = dir.file("cfg.ini");
    writeText(file, "[lens]\ni=44\n");
    CcamOwner cam;
    Cproperty_ioTxt(cam).read(file);
    EXPECT_EQ(3, cam.m_i);
    EXPECT_EQ(1, cam.m_set);
}

// Files from Windows end their lines with CR LF: a CR before a backslash would hide the
// continuation, and one after a value would make the item refuse it.
TEST(Cproperty_ioTxt, CrLfLinesReadAsLineFeeds)
{
    const std::string text = "[cam]\r\n"
                             "gain=\\\r\n"
                             "   3\r\n"
                             "f=4.5\r\n"
                             "\r\n"
                             "i=-2\r\n"
                             "tail\r\n";
    CtempDir dir;
    const std::string file = dir.file("crlf.ini");
    writeText(file, text);
    CcamOwner cam;
    TlogRecorder sink;
    Cproperty_ioTxt(cam).read(file);
    EXPECT_EQ(4.5f, cam.m_f);
    EXPECT_EQ(-2, cam.m_i);
    const std::vector<std::string> expected
        = { "Property '[cam]': Unknown config token 'gain'! (Line: 2)" };
    EXPECT_EQ(expected, warnings(sink));

    // The rewrite writes line feeds throughout.
    cam.m_i = 5;
    Cproperty_ioTxt(cam).write(file, false);
    EXPECT_EQ("[cam]\nf=4.5\ni=5\ntail\n", readText(file));
}

// The stream's field width and fill set each line's indent: width 4 with '.' gives three dots and
// a blank. With width 0 and the token flag false, the plain lines have neither token nor indent.
TEST(Cproperty_ioTxt, BlockIndentationFollowsTheStreamsFieldWidth)
{
    CcamOwner cam;
    std::ostringstream out;
    out << std::setfill('.') << std::setw(4);
    Cproperty_ioTxt(cam).write(out, true);
    EXPECT_EQ("... [cam]\n... f=1.5\n... i=3\n", out.str());

    std::ostringstream plain;
    Cproperty_ioTxt(cam).write(plain, false);
    EXPECT_EQ("f=1.5\ni=3\n", plain.str());
}

// With the working directory held at dir, the relative name is reported as its absolute path. A
// directory cannot be read either, and no failure notifies the set.
TEST(Cproperty_ioTxt, ReadingAFileThatCannotBeOpenedThrows51WithTheAbsoluteName)
{
    CtempDir dir;
    CcamOwner cam;
    CpathHolder inDir(dir.path().string());
    testFiles::expectThrow<Cproperty_io::Cthrow>(
        [&] { Cproperty_ioTxt(cam).read("missing.ini"); }, 51, dir.file("missing.ini"));
    try {
        Cproperty_ioTxt(cam).read(dir.path().string());
        ADD_FAILURE() << "a directory was read";
    } catch (const Cproperty_io::Cthrow& ex) {
        EXPECT_EQ("Property-Datei '" + dir.path().string() + "' konnte nicht geöffnet werden!",
            ex.getErrStr(false));
    }
    EXPECT_EQ(0, cam.m_set);
}

// "sub" does not exist, yet the write lands at cam.ini in dir, so the name is resolved against the
// working directory before the file is opened.
TEST(Cproperty_ioTxt, RelativeNamesAreTakenFromTheWorkingDirectory)
{
    CtempDir dir;
    CcamOwner cam;
    {
        CpathHolder inDir(dir.path().string());
        Cproperty_ioTxt(cam).write("sub/../cam.ini", false);
    }
    EXPECT_EQ("[cam]\nf=1.5\ni=3\n", readText(dir.file("cam.ini")));
}

// With true, only entries differing from their defaults follow the name, and with none changed the
// line is the name alone. With false, every entry is listed in token order.
TEST(Cproperty_ioTxt, WriteLineGivesTheNameAndTheChangedEntries)
{
    CnumbersOwner owner("line");
    EXPECT_EQ("line", Cproperty_ioTxt(owner).writeLine(true));
    owner.m_gain = 7;
    EXPECT_EQ("line gain=7", Cproperty_ioTxt(owner).writeLine(true));
    EXPECT_EQ("line letter=k short=-3 gain=7 offset=1000 flags=0x11 mask=0xff00 id=0x00000100 "
              "scale=1 ratio=0.500000000000",
        Cproperty_ioTxt(owner).writeLine(false));
}

TEST(Cproperty_ioTxt, ReadLineReadsWhatWriteLineWrote)
{
    std::string line;
    std::string written;
    {
        CnumbersOwner owner("line");
        owner.change();
        line = Cproperty_ioTxt(owner).writeLine(false);
        written = valuesOf(owner);
    }
    CnumbersOwner owner("line");
    TlogRecorder sink;
    Cproperty_ioTxt(owner).readLine(line);
    EXPECT_EQ(written, valuesOf(owner));
    EXPECT_TRUE(warnings(sink).empty());
}

// Even the nine-element vector stays on one line in this form, with no backslashes.
TEST(Cproperty_ioTxt, TheOneLineFormKeepsEveryKindOnOneLine)
{
    std::string line;
    std::string written;
    {
        CkindsOwner owner("kinds");
        owner.change();
        line = Cproperty_ioTxt(owner).writeLine(true);
        written = owner.values();
    }
    EXPECT_EQ(std::string::npos, line.find('\n')) << line;
    EXPECT_NE(std::string::npos, line.find(" steps=[ 9 8 7 6 5 4 3 2 1 ]")) << line;
    CkindsOwner owner("kinds");
    TlogRecorder sink;
    Cproperty_ioTxt(owner).readLine(line);
    EXPECT_EQ(written, owner.values());
    EXPECT_TRUE(warnings(sink).empty());
}

// The first word may be the set's name, "Default", or either in brackets without a warning. Any
// other word warns but the entries are still read and the set notified. The quoted line is cut
// after 18 characters with "...": the 21-character case is cut, and the 20-character one is quoted
// whole. That case has no i=4, so the value check skips it.
TEST(Cproperty_ioTxt, ReadLineWarnsAboutAForeignFirstWord)
{
    struct Case
    {
        const char* line;
        const char* warning; // null: none
    };
    const Case cases[] = {
        { "cam i=4", nullptr },
        { "[cam] i=4", nullptr },
        { "Default i=4", nullptr },
        { "[Default] i=4", nullptr },
        { "lens i=4", "Property '[cam]': Name doesn't match, config string 'lens i=4'!" },
        { "lens i=4          f=2",
            "Property '[cam]': Name doesn't match, config string 'lens i=4          f=...'!" },
        { "12345678901234567890",
            "Property '[cam]': Name doesn't match, config string '12345678901234567890'!" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CcamOwner cam;
        TlogRecorder sink;
        Cproperty_ioTxt(cam).readLine(c.line);
        if (c.warning) {
            EXPECT_EQ(std::vector<std::string> { c.warning }, warnings(sink));
        } else {
            EXPECT_TRUE(warnings(sink).empty());
        }
        if (std::string(c.line).find("i=4") != std::string::npos) {
            EXPECT_EQ(4, cam.m_i);
        }
        EXPECT_EQ(1, cam.m_set);
    }
}

// Values of unknown keys are skipped whole, whether bracketed with blanks or a single word, so the
// following known entries are still read.
TEST(Cproperty_ioTxt, ReadLineSkipsTheValuesOfUnknownKeys)
{
    CcamOwner cam;
    TlogRecorder sink;
    Cproperty_ioTxt(cam).readLine("cam vec=[ 1 2 3 ] i=8 name=[a b] word=x f=2.5");
    EXPECT_EQ(8, cam.m_i);
    EXPECT_EQ(2.5f, cam.m_f);
    const std::vector<std::string> expected = {
        "Property '[cam]': Unknown config token 'vec'!",
        "Property '[cam]': Unknown config token 'name'!",
        "Property '[cam]': Unknown config token 'word'!",
    };
    EXPECT_EQ(expected, warnings(sink));
}

// A word without '=' throws ERR_PROP_FORMAT after earlier entries are applied (i is 4), but the
// set is not notified. An item's own error, here 44, leaves i unchanged and also skips the
// notification. A line of blanks reads nothing and notifies nothing.
TEST(Cproperty_ioTxt, ReadLineRefusesTextThatIsNoEntry)
{
    {
        CcamOwner cam;
        try {
            Cproperty_ioTxt(cam).readLine("cam i=4 stray");
            ADD_FAILURE() << "no error";
        } catch (const Cproperty_io::Cthrow& ex) {
            EXPECT_EQ(Cproperty::Cthrow::ERR_PROP_FORMAT, ex.getError());
            EXPECT_EQ(
                "Ungültiger Property-String ('Attribut=Wert' erwartet)!", ex.getErrStr(false));
        }
        EXPECT_EQ(4, cam.m_i);
        EXPECT_EQ(0, cam.m_set);
    }
    {
        // An item's error passes to the caller.
        CcamOwner cam;
        testFiles::expectThrow<Cproperty::Cthrow>(
            [&] { Cproperty_ioTxt(cam).readLine("cam i=51 f=2"); }, 44);
        EXPECT_EQ(3, cam.m_i);
        EXPECT_EQ(0, cam.m_set);
    }
    {
        // A line without words reads nothing.
        CcamOwner cam;
        Cproperty_ioTxt(cam).readLine("   ");
        EXPECT_EQ(0, cam.m_set);
    }
}

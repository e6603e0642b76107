/*
 * Tests the property set. Owner classes from testPropertyFiles bind members of every number type
 * and other kinds; their m_applied counter rises by one for each stored prSet and stays 0 for
 * prCheck and refusals. The tests cover parsing "key=value" text through prSet and the
 * side-effect-free prCheck, restoring and replacing defaults, key lookup and cloning items between
 * sets. They also cover the process-wide registry of named sets, including its thread safety and
 * teardown at exit, the translation template written from the registered sets, and logging.
 * Registered names come from uniqueName so that the shared registry never mixes sets of different
 * tests.
 */
#include "Cproperty.h"

#include "CatExitPool.h"
#include "CbaseVecN.h"
#include "Ccolor.h"
#include "CpathHolder.h"
#include "CpropItem.h"
#include "CpropertyEnum.h"
#include "Ctranslator.h"
#include "testFiles.h"
#include "testLogRecorder.h"
#include "testPropertyFiles.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using CtestOwner = testPropertyFiles::CnumbersOwner;

namespace {

// Registry names unique to one test, so that tests do not see each other's sets.
std::string uniqueName(const char* base)
{
    // The counter is atomic, so names stay distinct even from several threads; the first call
    // yields base_1.
    static std::atomic<int> counter { 0 };
    return std::string(base) + "_" + std::to_string(++counter);
}

} // namespace

TEST(Cproperty, OwnerBindsEveryNumberTypeWithItsDefaults)
{
    CtestOwner owner;
    // Nine items, one per number type.
    EXPECT_EQ(9u, owner.prGetList().size());
    // The letter is written as a character, flags and mask in hex, id with eight hex digits and
    // ratio with twelve decimals, each entry followed by a blank.
    EXPECT_EQ("letter=k short=-3 gain=2 offset=1000 flags=0x11 mask=0xff00 id=0x00000100 "
              "scale=1 ratio=0.500000000000 ",
        owner.values());
    EXPECT_TRUE(owner.prStdIsStd());
    EXPECT_EQ(0, owner.m_applied);
}

TEST(Cproperty, PrSetStoresTestsAndRefusesWithTheSetsErrors)
{
    struct Case
    {
        const char* text;
        int id; // -1: stored
        const char* message;
        const char* values = nullptr; // the owner's values afterwards when stored
    };
    // Blanks, tabs and a trailing newline around the key and '=' are accepted. Hex items take
    // digits with or without 0x, so flags=80 is 0x80 = 128. Out-of-range values report 44 with the
    // range; a second entry, even on the next line, reports 24; a non-ASCII byte in the key gives
    // 25 rather than 26.
    const Case cases[] = {
        { "gain=5", -1, "",
            "letter=k short=-3 gain=5 offset=1000 flags=0x11 mask=0xff00 id=0x00000100 scale=1 "
            "ratio=0.500000000000 " },
        { "  gain =\t7 \n", -1, "", nullptr },
        { "gain=5\n", -1, "", nullptr },
        { "letter=q", -1, "", nullptr },
        { "short=-100", -1, "", nullptr },
        { "offset=-99999", -1, "", nullptr },
        { "flags=0x7f", -1, "", nullptr },
        { "mask=FFFF", -1, "", nullptr },
        { "id=0x10", -1, "", nullptr },
        { "scale=1.5", -1, "", nullptr },
        { "ratio=0.25", -1, "", nullptr },
        // out of range
        { "gain=11", 44, "Wert 11 für Property 'gain' ausserhalb des Bereichs von [0,10]!" },
        { "letter=A", 44, "Wert A für Property 'letter' ausserhalb des Bereichs von [a,z]!" },
        { "short=101", 44,
            "Wert 101 für Property 'short' ausserhalb des Bereichs von [-100,100]!" },
        { "offset=100001", 44,
            "Wert 100001 für Property 'offset' ausserhalb des Bereichs von [-100000,100000]!" },
        { "flags=80", 44, "Wert 128 für Property 'flags' ausserhalb des Bereichs von [0,127]!" },
        { "id=-1", 44, "Wert -1 für Property 'id' ausserhalb des Bereichs von [16,65535]!" },
        { "scale=2.5", 44, "Wert 2.5 für Property 'scale' ausserhalb des Bereichs von [0.5,2]!" },
        { "ratio=-0.001", 44,
            "Wert -0.001 für Property 'ratio' ausserhalb des Bereichs von [0,1]!" },
        // malformed number
        { "gain=x", 37, "Property 'gain' Integer_Wert erwartet, z.B. '-128!'" },
        { "gain=", 37, "Property 'gain' Integer_Wert erwartet, z.B. '-128!'" },
        { "mask=0x1ffff", 39,
            "Property 'mask' Unsigned-Integer-Wert erwartet, z.B. '0xFFFFFFF7'!" },
        { "ratio=half", 38, "Property 'ratio' Floating-Point-Wert erwartet, z.B. '0.348'!" },
        // unknown key
        { "Gain=5", 26, "Ungültiger bzw. unbekannter Property-Name 'Gain'!" },
        { "=5", 26, "Ungültiger bzw. unbekannter Property-Name ''!" },
        // trailing entry, on the same line or the next
        { "gain=5 short=3", 24,
            "Der Property-String 'gain' enthält unerwartete Daten nach 'short=3'!" },
        { "gain=5\nshort=3\n", 24,
            "Der Property-String 'gain' enthält unerwartete Daten nach 'short=3'!" },
        { "offset=1e3", 24, "Der Property-String 'offset' enthält unerwartete Daten nach 'e3'!" },
        // no entry at all
        { "gain5", 25, "Ungültiger Property-String ('Attribut=Wert' erwartet)!" },
        { "gain 5", 25, "Ungültiger Property-String ('Attribut=Wert' erwartet)!" },
        { "", 25, "Ungültiger Property-String ('Attribut=Wert' erwartet)!" },
        { "   ", 25, "Ungültiger Property-String ('Attribut=Wert' erwartet)!" },
        { "g\xC3\xA4in=5", 25, "Ungültiger Property-String ('Attribut=Wert' erwartet)!" },
    };
    // Each case runs on two fresh owners. prCheck must give the same id without touching the
    // values. prSet must either store, applying exactly once, or throw and leave everything as
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        CtestOwner checked;
        const std::string before = checked.values();
        // prCheck tests the same way and never changes anything.
        int checkId = -1;
        try {
            checked.prCheck(c.text);
        } catch (const Cproperty::Cthrow& ex) {
            checkId = ex.getError();
        }
        EXPECT_EQ(c.id, checkId);
        EXPECT_EQ(before, checked.values());
        EXPECT_EQ(0, checked.m_applied);

        CtestOwner owner;
        try {
            owner.prSet(c.text, false);
            EXPECT_EQ(-1, c.id);
            EXPECT_EQ(1, owner.m_applied);
            // Each stored case differs from the defaults, so the values must change.
            EXPECT_NE(before, owner.values());
            if (c.values) {
                EXPECT_EQ(c.values, owner.values());
            }
        } catch (const Cproperty::Cthrow& ex) {
            EXPECT_EQ(c.id, ex.getError());
            EXPECT_EQ(c.message, ex.getErrStr(false));
            EXPECT_EQ(before, owner.values());
            EXPECT_EQ(0, owner.m_applied);
        }
    }
}

TEST(Cproperty, StoredValuesReachTheOwnersMembers)
{
    CtestOwner owner;
    owner.prSet("letter=q", false);
    owner.prSet("short=-100", false);
    owner.prSet("gain=10", false);
    owner.prSet("offset=-99999", false);
    owner.prSet("flags=0x7F", false);
    owner.prSet("mask=ffff", false);
    owner.prSet("id=0xabcd", false);
    owner.prSet("scale=0.5", false);
    owner.prSet("ratio=0.25", false);
    EXPECT_EQ('q', owner.m_letter);
    EXPECT_EQ(-100, owner.m_short);
    EXPECT_EQ(10, owner.m_gain);
    EXPECT_EQ(-99999, owner.m_offset);
    EXPECT_EQ(0x7f, owner.m_flags);
    EXPECT_EQ(0xffff, owner.m_mask);
    EXPECT_EQ(0xabcdul, owner.m_id);
    EXPECT_EQ(0.5f, owner.m_scale);
    EXPECT_EQ(0.25, owner.m_ratio);
    EXPECT_EQ(9, owner.m_applied);
    // After all nine changes the set no longer holds its defaults, and m_applied counted each
    // prSet.
    EXPECT_FALSE(owner.prStdIsStd());
}

TEST(Cproperty, DefaultsCanBeRestoredOrReplaced)
{
    Cproperty empty(nullptr);
    EXPECT_TRUE(empty.prStdIsStd());

    CtestOwner owner;
    EXPECT_TRUE(owner.prStdIsStd());
    owner.m_gain = 9;
    owner.m_ratio = 0.75;
    EXPECT_FALSE(owner.prStdIsStd());
    // prStdSetVal writes the recorded defaults back into the bound variables.
    owner.prStdSetVal();
    EXPECT_TRUE(owner.prStdIsStd());
    EXPECT_EQ(2, owner.m_gain);
    EXPECT_EQ(0.5, owner.m_ratio);

    owner.m_gain = 9;
    // prStdSetStd takes the current values as the new defaults, so 9 becomes gain's default and
    // prSetStdVariables brings 9 back after gain is set to 1.
    owner.prStdSetStd();
    EXPECT_TRUE(owner.prStdIsStd());
    EXPECT_EQ(9, owner.m_gain);
    owner.m_gain = 1;
    owner.prSetStdVariables();
    EXPECT_EQ(9, owner.m_gain);
}

TEST(Cproperty, DeclarationRecordsTheValueOfThatMoment)
{
    Cproperty set(nullptr);
    int value = 3;
    // The default is recorded when appendToken runs, so 3, not 12, is restored.
    CpropItem* item = set.appendToken("value", value, 0, 0);
    value = 12;
    set.prStdSetVal();
    EXPECT_EQ(3, value);
    EXPECT_EQ("3", item->getVal());
}

TEST(Cproperty, PrSearchFindsTheFirstItemWithTheExactKey)
{
    Cproperty set(nullptr);
    int first = 1;
    int second = 2;
    CpropItem* a = set.appendToken("Key", first, 0, 0);
    set.appendToken("Key", second, 0, 0);
    // With duplicate keys the first appended item wins; matching is exact and case-sensitive, with
    // no prefix match.
    EXPECT_EQ(a, set.prSearch("Key"));
    EXPECT_EQ(nullptr, set.prSearch("key"));
    EXPECT_EQ(nullptr, set.prSearch("Ke"));
    const Cproperty& constSet = set;
    EXPECT_EQ(a, constSet.prSearch("Key"));
    // prSet reaches only that first item, so `second` keeps 2.
    set.prSet("Key=5", false);
    EXPECT_EQ(5, first);
    EXPECT_EQ(2, second);
}

TEST(Cproperty, AppendingAReadyItemClonesItWithTheNewOwner)
{
    Cproperty source(nullptr);
    Cproperty target(nullptr);
    int value = 4;
    CpropItem* original = source.appendToken("v", value, 0, 10);
    original->visible(false);
    // Appending a ready item clones it into `target`: the clone binds the same variable and keeps
    // its range [0,10] and its default 4.
    CpropItem* copy = target.appendToken(*original);
    ASSERT_NE(original, copy);
    EXPECT_EQ(&target, copy->getProperty());
    EXPECT_EQ(copy, target.prSearch("v"));
    target.prSet("v=7", false);
    EXPECT_EQ(7, value);
    EXPECT_THROW(target.prSet("v=11", false), Cproperty::Cthrow);
    target.prStdSetVal();
    EXPECT_EQ(4, value);
}

TEST(Cproperty, PrCopyRefsClonesItemsAndOptionallyHolderAndName)
{
    const std::string name = uniqueName("copyRefs");
    CtestOwner source;
    source.prSetName(name, true);
    Cproperty target(nullptr);
    int own = 0;
    target.appendToken("own", own, 0, 0);

    // This call keeps target's own item next to the nine clones, 10 in all, and leaves the name
    // "default".
    target.prCopyRefs(source, false, true, false);
    EXPECT_EQ(10u, target.prGetList().size());
    EXPECT_EQ("default", target.prGetName());
    target.prSet("gain=6", false);
    EXPECT_EQ(6, source.m_gain);
    // Every cloned item reports `target` as its set.
    for (const CpropItem* item : target.prGetList())
        EXPECT_EQ(&target, item->getProperty());

    // This call replaces target's items with the nine clones and takes the source's name.
    target.prCopyRefs(source, true, false, true);
    EXPECT_EQ(9u, target.prGetList().size());
    EXPECT_EQ(nullptr, target.prSearch("own"));
    EXPECT_EQ(name, target.prGetName());
    EXPECT_EQ("[" + name + "]", target.prGetToken());
    // The name is taken but not the registration.
    EXPECT_FALSE(target.prIsRegistered());
    EXPECT_TRUE(source.prIsRegistered());

    // Copying a set onto itself keeps its items usable.
    target.prCopyRefs(target, true, false, false);
    EXPECT_EQ(9u, target.prGetList().size());
    target.prSet("gain=1", false);
    EXPECT_EQ(1, source.m_gain);
}

TEST(Cproperty, RegistryNaming)
{
    const std::string name = uniqueName("camera");
    Cproperty set(nullptr);
    // An unnamed set is called "default", and its token is the name in brackets.
    EXPECT_EQ("default", set.prGetName());
    EXPECT_EQ("default", Cproperty::prGetDefaultName());
    EXPECT_EQ("[default]", set.prGetToken());
    EXPECT_FALSE(set.prIsRegistered());

    set.prSetName(name, true);
    EXPECT_EQ(name, set.prGetName());
    EXPECT_EQ("[" + name + "]", set.prGetToken());
    EXPECT_TRUE(set.prIsRegistered());

    const std::string renamed = uniqueName("lens");
    set.prSetName(renamed, true);
    EXPECT_TRUE(set.prIsRegistered());
    EXPECT_EQ("[" + renamed + "]", set.prGetToken());

    // Passing false unregisters the set but keeps its name.
    set.prSetName(renamed, false);
    EXPECT_FALSE(set.prIsRegistered());
    EXPECT_EQ(renamed, set.prGetName());

    set.prSetName(name, true);
    EXPECT_TRUE(set.prIsRegistered());
    // Renaming to "default" unregisters the set even with true.
    set.prSetName("default", true);
    EXPECT_FALSE(set.prIsRegistered());

    Cproperty named(name, nullptr);
    EXPECT_TRUE(named.prIsRegistered());
    // The constructor follows the same rule: "default" is never registered.
    Cproperty unnamed("default", nullptr);
    EXPECT_FALSE(unnamed.prIsRegistered());

    auto temporary = std::make_unique<Cproperty>(uniqueName("temp"), nullptr);
    Cproperty* address = temporary.get();
    EXPECT_TRUE(address->prIsRegistered());
    // Destroying one registered set leaves the others registered.
    temporary.reset();
    EXPECT_TRUE(named.prIsRegistered());
}

TEST(Cproperty, ReadKeyRulesThroughPrSet)
{
    Cproperty set(nullptr);
    int alpha = 0;
    set.appendToken("alpha", alpha, 0, 0);
    set.prSet("alpha=1", false);
    EXPECT_EQ(1, alpha);
    set.prSet("alpha = 2", false);
    EXPECT_EQ(2, alpha);
    set.prSet("\t alpha\t=\t3", false);
    EXPECT_EQ(3, alpha);
    // A control character ends the key word like a blank.
    set.prSet("alpha\x01=4", false);
    EXPECT_EQ(4, alpha);
    // A second word before '=' is refused and alpha keeps 4.
    EXPECT_THROW(set.prSet("alpha x=5", false), Cproperty::Cthrow);
    EXPECT_EQ(4, alpha);
}

TEST(Cproperty, RegistrySurvivesConcurrentNamingAndDestruction)
{
    const std::string shared = uniqueName("shared");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &shared] {
            for (int i = 0; i < 200; ++i) {
                Cproperty set(nullptr);
                set.prSetName(shared + "_" + std::to_string(t), true);
                set.prSetName(shared + "_" + std::to_string(t) + "_" + std::to_string(i), true);
                if (i % 2)
                    set.prSetName("default", true);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    Cproperty probe(shared + "_probe", nullptr);
    EXPECT_TRUE(probe.prIsRegistered());
}

namespace {

Cproperty* s_lateSet = nullptr;

// Runs after the registry was destroyed at exit priority 0.
void destroyLateSet()
{
    // The registry is already gone, so the set reports not registered.
    const bool registered = s_lateSet->prIsRegistered();
    delete s_lateSet;
    // Naming a set now creates the registry anew (its exit handler is accepted while the pool
    // still runs).
    Cproperty again("after", nullptr);
    std::fprintf(stderr, "late:%d again:%d\n", registered ? 1 : 0, again.prIsRegistered() ? 1 : 0);
}

} // namespace

TEST(CpropertyDeathTest, RegistryIsDestroyedAtExitPriorityZero)
{
    // EXPECT_EXIT runs the block in a child process. The handler added with priority 1 runs after
    // the registry's handler at priority 0. The child must exit with code 0 and print "late:0
    // again:1" on stderr.
    EXPECT_EXIT(
        {
            s_lateSet = new Cproperty("late", nullptr);
            core::CatExitPool::atExit(&destroyLateSet, 1);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "late:0 again:1");
}

namespace {

std::string readFile(const std::string& path)
{
    // Binary mode keeps the file's bytes as written.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(Cproperty, WrtTranslFileWritesATemplateOfEveryRegisteredSet)
{
    Ctranslator::trClear();
    // Translations from the fixture file supply the names and tool tips that the template writes.
    ASSERT_TRUE(Ctranslator::trInsertFile(std::string(TEST_DATA_DIR) + "/prop_transl.txt"));
    testFiles::CtempDir dir;

    Cproperty lens("lens", nullptr);
    int gain = 0;
    int offset = 0;
    int steps = 0;
    int zoom = 0;
    lens.appendToken("gain", gain, 0, 0);
    lens.appendToken("offset", offset, 0, 0);
    lens.appendToken("steps", steps, 0, 0);
    lens.appendToken("zoom", zoom, 0, 0);
    const std::string emptyName = uniqueName("empty");
    // A registered set without items still adds an empty line.
    Cproperty empty(emptyName, nullptr);
    // This set is never registered, so it must not appear in the template.
    Cproperty hidden(nullptr);
    hidden.prSetName("hiddenSet", false);
    hidden.appendToken("gain", gain, 0, 0);
    int after = 0;
    Cproperty last(uniqueName("last"), nullptr);
    last.appendToken("after", after, 0, 0);

    {
        // The file name is relative; the file is then read from `dir`, where it must have been
        // written.
        CpathHolder inDir(dir.path().string());
        Cproperty::wrtTranslFile("transl.txt");
    }
    const std::string text = readFile(dir.file("transl.txt"));
    // Registry order; an empty line after each set, also after one without items.
    const std::string expected = "lens::gain\t\tVerstärkung\\nVerstärkung des Sensors in dB\n"
                                 "lens::offset\t\tVersatz\n"
                                 "lens::steps\t\tSchritte\\nErste Zeile\\nZweite Zeile\n"
                                 "lens::zoom\t\tzoom\n"
                                 "\n"
                                 "\n"
        + last.prGetName() + "::after\t\tafter\n\n";
    // A translation follows two tabs, with line breaks written as \n; a key without translation
    // repeats its own name, as zoom and after do.
    EXPECT_NE(std::string::npos, text.find(expected)) << text;
    EXPECT_EQ(std::string::npos, text.find("hiddenSet")) << text;

    // The template is a translation file: loaded again it gives the same names and tool tips.
    Ctranslator::trClear();
    // Loading the template again must give the same translations, \n turned back into line breaks.
    ASSERT_TRUE(Ctranslator::trInsertFile(dir.file("transl.txt")));
    EXPECT_EQ("Verstärkung", lens.prSearch("gain")->getTranslName());
    EXPECT_EQ("Erste Zeile\nZweite Zeile", lens.prSearch("steps")->getTranslToolTip());
    Ctranslator::trClear();
}

TEST(Cproperty, WrtTranslFileReportsAFileThatCannotBeCreated)
{
    testFiles::CtempDir dir;
    // The parent directory does not exist, so the file cannot be created.
    const std::string target = dir.file("missing/transl.txt");
    try {
        Cproperty::wrtTranslFile(target);
        ADD_FAILURE() << "no error";
    } catch (const CthrowBase& ex) {
        EXPECT_EQ(CthrowBase::ERR_FILECREAT, ex.getError());
        EXPECT_EQ("Datei '" + target + "' konnte nicht angelegt werden!", ex.getErrStr(false));
    }
    // No directory is created on the way to the failure.
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

TEST(Cproperty, DuplicateNameGivesOneWarningPerOtherSetAndRegistersAnyway)
{
    const std::string name = uniqueName("twin");
    const std::string expected = "Property mit dem Namen '" + name + "' ist bereits registriert!";
    TlogRecorder sink;
    Cproperty first(name, nullptr);
    // The first set with this name registers silently.
    EXPECT_TRUE(sink.entries.empty());

    Cproperty second(name, nullptr);
    // The second set is warned once, at level 300, and is registered anyway.
    ASSERT_EQ(1u, sink.entries.size());
    EXPECT_EQ(ClogDefs::LN_MESSAGE, sink.entries[0].code);
    EXPECT_EQ(ClogDefs::LT_WARNING, sink.entries[0].type);
    EXPECT_EQ(300, sink.entries[0].level);
    EXPECT_EQ(expected, sink.entries[0].textErr);
    EXPECT_TRUE(first.prIsRegistered());
    EXPECT_TRUE(second.prIsRegistered());

    // Naming a registered set again: it keeps its place, the other set still counts.
    second.prSetName(name, true);
    EXPECT_EQ(2u, sink.entries.size());
    // Without registration there is nothing to warn about.
    Cproperty third(nullptr);
    third.prSetName(name, false);
    EXPECT_EQ(2u, sink.entries.size());
    // Registering `third` warns once for each other set with that name, two here, giving 4 entries
    // in all.
    third.prSetName(name, true);
    ASSERT_EQ(4u, sink.entries.size());
    EXPECT_EQ(expected, sink.entries[3].textErr);
}

TEST(Cproperty, PrLogAlignsTheKeysAndSkipsInvisibleItems)
{
    Cproperty set(nullptr);
    set.prSetName("lens", false);
    int a = 5;
    double length = 0.5;
    set.appendToken("a", a, 0, 0);
    set.appendToken("long", length, Cproperty::FLOAT_FIXED, 0, 0);
    {
        TlogRecorder sink;
        set.prLog(ClogDefs::LT_INFO);
        std::vector<std::string> lines;
        for (const TlogRecorder::Tentry& entry : sink.entries) {
            EXPECT_EQ(ClogDefs::LT_INFO, entry.type);
            EXPECT_EQ(0, entry.level);
            lines.push_back(entry.textErr);
        }
        // Keys are padded to the longest key plus one blank: "long" has 4 letters, so "a" is
        // followed by four blanks. Header and footer frame the lines, all at level 0 with the type
        // given.
        const std::vector<std::string> expected = { ">>>>>>>> lens >>>>>>>>", "a    5",
            "long 0.500000000000", "<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<" };
        EXPECT_EQ(expected, lines);
    }

    // An invisible item is not printed, but its key still sets the width.
    unsigned short mask = 0xf;
    set.appendToken("invisible", mask, 0, 0)->visible(false);
    TlogRecorder sink;
    set.prLog(ClogDefs::LT_WARNING);
    ASSERT_EQ(4u, sink.entries.size());
    // Now "invisible", 9 letters, sets the width to 10, so "a" is followed by nine blanks.
    EXPECT_EQ("a         5", sink.entries[1].textErr);
    EXPECT_EQ("long      0.500000000000", sink.entries[2].textErr);
    EXPECT_EQ(ClogDefs::LT_WARNING, sink.entries[2].type);
}

using testPropertyFiles::CkindsOwner;

TEST(Cproperty, DeclaresTextChoiceVectorAndColourItems)
{
    CkindsOwner owner;
    struct Case
    {
        const char* key;
        const char* clName;
        unsigned long type;
    };
    // Each key's item class and type code; 0 is expected for classes that report none.
    const Case cases[] = {
        { "name", "CpropItemString", 0 },
        { "names", "CpropItemStrings", 0 },
        { "on", "CpropItemBool", 0 },
        { "mode", "CpropItemEnum", 0 },
        { "speed", "CpropItemEnumStr", 0 },
        { "file", "CpropItemFileName", 0 },
        { "dir", "CpropItemPathName", 0 },
        { "size", "CpropItemVecF", 0x20008 },
        { "origin", "CpropItemVecF", 0x20100 },
        { "steps", "CpropItemVecN", 0x40002 },
        { "weights", "CpropItemVecN", 0x40080 },
        { "col", "CpropItemColor", 0x20008 },
    };
    // Exactly one item per case, so no item goes unchecked.
    ASSERT_EQ(std::size(cases), owner.prGetList().size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const CpropItem* item = owner.prSearch(c.key);
        ASSERT_NE(nullptr, item);
        EXPECT_STREQ(c.clName, item->clName());
        EXPECT_EQ(c.type, item->clType());
    }
    EXPECT_EQ("name=probe names=[[a][b]] on=True mode=Slow speed=Fast file=/data/a.txt dir=/data "
              "size=[ 640 480 ] origin=[ 0.500000000000 0.000000000000 -1.000000000000 ] "
              "steps=[ 1 2 ] weights=[ 0.25 ] col=[ 255 0 128 ] ",
        owner.values());
    EXPECT_TRUE(owner.prStdIsStd());
}

TEST(Cproperty, TextChoiceVectorAndColourItemsTakeEntriesAndRestoreDefaults)
{
    CkindsOwner owner;
    // Text items take bracketed values that may hold blanks, and "[]" clears the vector of
    // weights.
    const char* const entries[] = { "name=[other probe]", "names=[[x]]", "on=false", "mode=Fast",
        "speed=Off", "file=[/tmp/b.txt]", "dir=[/tmp]", "size=[1 2]", "origin=[1 2 3]", "steps=[5]",
        "weights=[]", "col=[1 2 3]" };
    for (const char* entry : entries) {
        SCOPED_TRACE(entry);
        owner.prSet(entry, false);
    }
    EXPECT_EQ("other probe", owner.m_name);
    EXPECT_EQ(std::vector<std::string> { "x" }, owner.m_names);
    EXPECT_FALSE(owner.m_on);
    EXPECT_EQ(2, owner.m_mode);
    EXPECT_EQ("Off", owner.m_speed);
    EXPECT_EQ("/tmp/b.txt", owner.m_file);
    EXPECT_EQ(Cvector2<int>(1, 2), owner.m_size);
    EXPECT_EQ((CbaseVecN<short> { 5 }), owner.m_steps);
    EXPECT_TRUE(owner.m_weights.empty());
    EXPECT_EQ(Ccolor(1, 2, 3), owner.m_colour);
    EXPECT_FALSE(owner.prStdIsStd());

    // The set's copies bind the same variables with the same defaults.
    CkindsOwner other;
    // The items of `other` are clones bound to owner's variables with owner's defaults, so
    // prStdSetVal on `other` restores `owner`.
    other.prCopyRefs(owner, true, false, false);
    other.prStdSetVal();
    EXPECT_TRUE(owner.prStdIsStd());
    EXPECT_EQ("probe", owner.m_name);
    EXPECT_EQ("Fast", owner.m_speed);
    EXPECT_EQ(Ccolor(255, 0, 128), owner.m_colour);
    EXPECT_EQ(Cvector3<double>(0.5, 0, -1), owner.m_origin);
}

/*
 * Tests CbaseTransl, the key-to-text map. Covered are escape handling in checkNL, %N substitution
 * in params, lookups of absent or null keys, and loading translation files in normal and
 * compressed mode. Further tests check that a later file overrides an earlier one, that a relative
 * name with a directory is found, and that a copy is independent. A death test checks that the
 * fallback texts for unknown ids still work inside exit clean-ups. Data files are read from
 * TEST_DATA_DIR.
 */
#include "CbaseTransl.h"

#include "CatExitPool.h"
#include "CpathHolder.h"
#include "CthrowBase.h"
#include "Ctranslator.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::string dataFile(const char* name)
{
    // TEST_DATA_DIR is a macro giving the data directory, and the file name is appended after a
    // '/'.
    return std::string(TEST_DATA_DIR) + "/" + name;
}

} // namespace

TEST(CbaseTransl, ChecknlReplacesSingleEscapesOnly)
{
    struct Case
    {
        const char* in;
        bool newline;
        const char* out;
    } cases[] = {
        {"a\\nb", true, "a\nb"},
        {"a\\nb", false, "a b"},
        {"a\\\\nb", true, "a\\nb"},
        {"a\\\\\\nb", true, "a\\\\nb"},
        {"\\x\\", true, "\\x\\"},
        {"no escapes", true, "no escapes"},
        {"", true, ""},
    };
    // A single backslash before n becomes a newline, or a blank when newline is false. A run of
    // two backslashes before n becomes one backslash and a plain n, and a run of three becomes
    // two. Unknown escapes and a trailing backslash are kept as they are.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(c.out, CbaseTransl::checkNL(c.in, c.newline));
    }
}

TEST(CbaseTransl, ParamsSubstitutesValidPlaceholders)
{
    const std::vector<std::string> two = {"3", "size"};
    struct Case
    {
        const char* text;
        std::vector<std::string> params;
        const char* out;
    } cases[] = {
        {"Ungültiger Konfig-Wert in Zeile %0 für Token %1!", two,
         "Ungültiger Konfig-Wert in Zeile 3 für Token size!"},
        {"%2 stays", two, "%2 stays"},
        {"100% sure, % x, %a", two, "100% sure, % x, %a"},
        {"%0 and %1", {}, "%0 and %1"},
        {"%01 leading zero", two, "size leading zero"},
        {"end %1", two, "end size"},
        {"%99999999999999999999999 huge", two, "%99999999999999999999999 huge"},
        {"%0%1%0", {"%1", "x"}, "%1x%1"},
    };
    // %N is replaced only when N is below the number of params. Out-of-range indexes, a bare %,
    // non-digits and numbers too large to read stay literal. "%01" reads as index 1. Inserted
    // values are not scanned again, so a value "%1" stays as written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.out, CbaseTransl::params(c.text, c.params));
    }
}

TEST(CbaseTransl, TranslateOfAbsentOrNullKeyIsEmpty)
{
    CbaseTransl map;
    EXPECT_EQ("", map.translate("absent"));
    EXPECT_EQ("", map.translate(static_cast<const char*>(nullptr)));
    // trInsertText returns the text as stored. The \n escape is converted only by translate().
    EXPECT_EQ("raw\\n", map.trInsertText("key", "raw\\n"));
    EXPECT_EQ("raw\n", map.translate("key"));
    map.trClear();
    EXPECT_EQ(0u, map.size());
}

TEST(CbaseTransl, NormalModeFileSkipsBlanksCommentsAndEmptyEntries)
{
    CbaseTransl map;
    ASSERT_TRUE(map.trInsertFile(dataFile("transl_normal.txt")));
    // "Options:" without "$compressed": separators are all skipped; CR LF ends lines.
    EXPECT_EQ("Open failed: %0", map.translate("CthrowBase::ERR_FILEOPEN"));
    // An entry with an empty text is not stored, so the map holds just two keys.
    EXPECT_EQ("", map.translate("CthrowBase::ERR_ARG"));
    EXPECT_EQ("Line one\nline two\\nend", map.translate("CthrowBase::ERR_RANGE"));
    EXPECT_EQ(2u, map.size());
}

TEST(CbaseTransl, CompressedModeKeepsBlanksAfterTheFirstSeparator)
{
    CbaseTransl map;
    ASSERT_TRUE(map.trInsertFile(dataFile("transl_compressed.txt")));
    // In compressed mode the blank after the first separator is part of the text, giving the
    // leading space.
    EXPECT_EQ(" Datei %0 fehlt", map.translate("CthrowBase::ERR_FILEOPEN"));
    EXPECT_EQ("Yes", map.translate("Ctranslator::MSG_YES"));
}

TEST(CbaseTransl, OptionsCountOnlyOnTheFirstLineAndAsSeparateWords)
{
    CbaseTransl later;
    ASSERT_TRUE(later.trInsertFile(dataFile("transl_later.txt")));
    EXPECT_EQ("two blanks", later.translate("CthrowBase::ERR_RANGE"));

    // "//options:$compressed" is a key alone on its line: it adds nothing and sets nothing.
    CbaseTransl nospace;
    ASSERT_TRUE(nospace.trInsertFile(dataFile("transl_nospace.txt")));
    EXPECT_EQ("two blanks", nospace.translate("CthrowBase::ERR_RANGE"));
}

TEST(CbaseTransl, LaterFileWinsAndMissingFileChangesNothing)
{
    CbaseTransl map;
    ASSERT_TRUE(map.trInsertFile(dataFile("transl_normal.txt")));
    ASSERT_TRUE(map.trInsertFile(dataFile("transl_later.txt")));
    // The same key from the second file replaces the first file's text.
    EXPECT_EQ("Later file wins: %0", map.translate("CthrowBase::ERR_FILEOPEN"));
    const std::size_t before = map.size();
    // A missing file or an empty name returns false and leaves the entries as they were.
    EXPECT_FALSE(map.trInsertFile(dataFile("does_not_exist.txt")));
    EXPECT_FALSE(map.trInsertFile(""));
    EXPECT_EQ(before, map.size());
}

// A name with a directory part is read where it was found, not below that directory again.
TEST(CbaseTransl, RelativeNameWithDirectoryIsFoundAndRead)
{
    CpathHolder holder(std::string(TEST_DATA_DIR) + "/..");
    CbaseTransl map;
    ASSERT_TRUE(map.trInsertFile("data/transl_normal.txt"));
    EXPECT_EQ("Open failed: %0", map.translate("CthrowBase::ERR_FILEOPEN"));
    // A directory is not a readable file, so loading it returns false.
    EXPECT_FALSE(map.trInsertFile("data"));
}

TEST(CbaseTransl, CopyHasItsOwnEntries)
{
    CbaseTransl map;
    map.trInsertText("a", "1");
    CbaseTransl copy(map);
    copy.trInsertText("a", "2");
    EXPECT_EQ("1", map.translate("a"));
    EXPECT_EQ("2", copy.translate("a"));
}

namespace {
void sayTextsOfUnknownIds()
{
    // Ids 57 and 99 have no table entries. Both messages fall back to the no-key text with the id
    // in parentheses, and errInternal gives the internal-error text.
    const std::string texts = CthrowBase(57, std::c_empty).getErrStr(false) + "|"
        + Ctranslator(99).str() + "|" + CbaseTransl::errInternal();
    std::fputs(texts.c_str(), stderr);
    std::fflush(stderr);
}
} // namespace

using CbaseTranslDeathTest = ::testing::Test;

// The no-key texts were function-local statics, destroyed before the exit clean-ups that still
// build messages from them.
TEST(CbaseTranslDeathTest, NoKeyTextsOutliveTheStaticsForExitCleanups)
{
    EXPECT_EXIT(
        {
            // Used once before exit, as any program would.
            if (CthrowBase(57, std::c_empty).getErrStr(false).empty()
                || CbaseTransl::errInternal().empty())
                std::exit(1);
            core::CatExitPool::atExit(&sayTextsOfUnknownIds, 0);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "^Der Schlüssel kann keinem Übersetzungstext zugeordnet werden. \\(57\\)"
        "\\|Der Schlüssel kann keinem Übersetzungstext zugeordnet werden. \\(99\\)"
        "\\|Interner Fehler beim Erzeugen des Übersetzungstextes. $");
}

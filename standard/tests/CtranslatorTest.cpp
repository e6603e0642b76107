/*
 * Tests how Ctranslator looks up messages. A translator declared with the CORE_TRANSL macros adds
 * its own key table, and a lookup falls back to the base table and finally to a no-key text. It
 * also checks that loading a translation file into Ctranslator or CthrowBase fills only that
 * class's map.
 */
#include "Ctranslator.h"

#include "CthrowBase.h"

#include <gtest/gtest.h>

class CtestMessages
{
public:
    class Ctransl : public Ctranslator
    {
        CORE_TRANSL_MEMBERS(Ctransl, Ctranslator)
    };
};

// Each row of tt gives a key, a name and a text in which %0 takes the first parameter; the row of
// zero and nullptrs ends the table.
CORE_TRANSL_DEFINE(CtestMessages::Ctransl, Ctransl, Ctranslator)

const CbaseTransl::TtabTransl CtestMessages::Ctransl::tt[] = {
    {19, "CtestMessages::MSG_COUNT", "%0 Punkte"}, {0, nullptr, nullptr}};

TEST(Ctranslator, BuildsItsTextOnceFromTheTable)
{
    Ctranslator yes(Ctranslator::MSG_YES);
    EXPECT_EQ("Ja", yes.str());
    EXPECT_STREQ("Ja", yes.c_str());

    CtestMessages::Ctransl count(19);
    // 42 replaces %0 in the row for key 19.
    count << 42;
    EXPECT_EQ("42 Punkte", count.str());
    // Parameters appended after the first build do not change the text.
    count << 7;
    EXPECT_EQ("42 Punkte", static_cast<std::string>(count));

    // Nested translators fall through to the Ctranslator table, then to the no-key text.
    EXPECT_EQ("Abbruch", CtestMessages::Ctransl(Ctranslator::MSG_ABORT).str());
    EXPECT_EQ("Der Schlüssel kann keinem Übersetzungstext zugeordnet werden. (99)",
              Ctranslator(99).str());
}

TEST(Ctranslator, MessageAndExceptionMapsAreIndependent)
{
    // Loads one file into each map in turn. What a lookup returns shows which map holds the file's
    // entries, because a cleared map falls back to the table texts.
    const std::string file = std::string(TEST_DATA_DIR) + "/transl_compressed.txt";
    Ctranslator::trClear();
    CthrowBase::trClear();

    ASSERT_TRUE(Ctranslator::trInsertFile(file));
    EXPECT_EQ("Yes", Ctranslator(Ctranslator::MSG_YES).str());
    EXPECT_EQ("Datei 'x' konnte nicht geöffnet werden!",
              static_cast<std::string>(CthrowBase(CthrowBase::ERR_FILEOPEN, std::c_empty) << "x"));

    Ctranslator::trClear();
    ASSERT_TRUE(CthrowBase::trInsertFile(file));
    EXPECT_EQ("Ja", Ctranslator(Ctranslator::MSG_YES).str());
    EXPECT_EQ(" Datei x fehlt",
              static_cast<std::string>(CthrowBase(CthrowBase::ERR_FILEOPEN, std::c_empty) << "x"));
    // A lookup by name finds nothing in the cleared message map.
    EXPECT_EQ("", Ctranslator::translate("Ctranslator::MSG_YES"));
    CthrowBase::trClear();
}

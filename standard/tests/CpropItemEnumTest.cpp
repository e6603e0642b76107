/*
 * Tests for the choice item, which holds an int and writes the name of that value, or nothing when
 * no name matches. By default it reads one exact name, with case, and stops at a blank, so a name
 * with a blank is refused as trailing data. With line mode off it reads the rest of the line,
 * blanks inside included. Refusals keep the int. testTxt and the standard value work on the int
 * alone, and an empty enumeration refuses every name.
 */
#include "CpropItemEnum.h"

#include "Cproperty.h"
#include "CpropertyEnum.h"
#include "propTestSupport.h"

#include <memory>
#include <sstream>

#include <gtest/gtest.h>

using propTest::errorOf;

namespace {

const CpropertyEnum::Tenum s_levels[]
    = { { "Low", 0 }, { "High", 1 }, { "Very High", 2 }, { nullptr, -1 } };

// A choice item "level" holding 1 (High).
class CpropItemEnumTest : public ::testing::Test
{
protected:
    const CpropertyEnum levels { s_levels };
    Cproperty set { nullptr };
    int level = 1;
    CpropItemEnum* item = set.appendToken("level", level, levels);
};

} // namespace

TEST_F(CpropItemEnumTest, WritesTheNameOfTheValue)
{
    EXPECT_STREQ("CpropItemEnum", item->clName());
    EXPECT_EQ(0ul, item->clType());
    EXPECT_EQ(&levels, &item->getEnumeration());
    EXPECT_EQ("level=High", propTest::written(*item));
    level = 7;
    // No name has value 7, so the value part is written empty.
    EXPECT_EQ("level=", propTest::written(*item));
    EXPECT_EQ("", item->getVal());
}

TEST_F(CpropItemEnumTest, ReadsOneExactName)
{
    propTest::readAll(*item, "  Low \n");
    EXPECT_EQ(0, level);
    item->setVal("High", false);
    EXPECT_EQ(1, level);

    std::istringstream in("Low next=1");
    item->readTxt(in, true);
    EXPECT_EQ(0, level);
    EXPECT_EQ(" next=1", propTest::rest(in));
}

TEST_F(CpropItemEnumTest, RefusesOtherNamesAndKeepsTheVariable)
{
    // Unknown names, case mismatches and the empty text give 46. With line mode on, a name
    // containing a blank ends in trailing data and gives 24.
    const propTest::Trefused cases[] = {
        { "low", 46, "Property 'level' Enum-String-Wert erwartet! 'low' ist ungültig!" },
        { "1", 46, "Property 'level' Enum-String-Wert erwartet! '1' ist ungültig!" },
        { "", 46, "Property 'level' Enum-String-Wert erwartet! '' ist ungültig!" },
        { "Very High", 24, "Der Property-String 'level' enthält unerwartete Daten nach 'High'!" },
        { "Low x", 24, "Der Property-String 'level' enthält unerwartete Daten nach 'x'!" },
    };
    for (const propTest::Trefused& c : cases)
        propTest::expectRefused(*item, c, [&] { EXPECT_EQ(1, level); });
}

TEST_F(CpropItemEnumTest, LineModeReadsNamesWithBlanks)
{
    EXPECT_TRUE(item->lnIsEnabled());
    item->lnEnable(false);
    EXPECT_FALSE(item->lnIsEnabled());

    std::istringstream in("  Very High\nnext=1");
    // Leading blanks are skipped, and the read stops at the line end, leaving "next=1" without the
    // line feed.
    item->readTxt(in, false);
    EXPECT_EQ(2, level);
    EXPECT_EQ("next=1", propTest::rest(in));

    // Even with line mode off, two blanks in the name do not match "Very High", so the text is
    // refused with 46 and level keeps 2.
    const auto err = errorOf([&] { item->setVal("Very  High", false); });
    EXPECT_EQ(46, err.first);
    EXPECT_EQ("Property 'level' Enum-String-Wert erwartet! 'Very  High' ist ungültig!", err.second);
    EXPECT_EQ(2, level);

    // A clone reads what the original writes: it keeps the line mode.
    std::unique_ptr<CpropItem> clone(item->clone());
    clone->setVal("Low", false);
    EXPECT_EQ(0, level);
    clone->setVal("Very High", false);
    EXPECT_EQ(2, level);
}

TEST_F(CpropItemEnumTest, TestTxtAndStandardValueWorkOnTheInteger)
{
    propTest::testAll(*item, "Low");
    EXPECT_EQ(1, level);
    EXPECT_TRUE(item->isStdValue());
    // The standard value is the 1 the item was built with, so 0 no longer counts as standard.
    level = 0;
    EXPECT_FALSE(item->isStdValue());
    item->setStdValue();
    EXPECT_EQ(1, level);
    level = 2;
    // 2 becomes the new standard value, so the item counts as standard again.
    item->setStdFromVal();
    EXPECT_TRUE(item->isStdValue());
}

TEST(CpropItemEnum, AnEmptyEnumerationRefusesEveryName)
{
    const CpropertyEnum none;
    Cproperty set(nullptr);
    int value = 3;
    CpropItemEnum* item = set.appendToken("v", value, none);
    // With no names, value 3 has no text and "x" is refused with 46, leaving value untouched.
    EXPECT_EQ("", item->getVal());
    EXPECT_EQ(46, errorOf([&] { item->setVal("x", false); }).first);
    EXPECT_EQ(3, value);
}

/*
 * Tests for the boolean property item, which writes its owner's bool as True or False. It reads
 * either word in any capitalisation, with blanks and line ends around it. Other words are refused
 * with id 45, no word at all with id 34, and data after a valid word with id 24, and the variable
 * is left as it was each time. testTxt only checks the text, a read with more set stops right
 * after the word, and a clone writes the standard value back into the same variable.
 */
#include "CpropItemBool.h"

#include "Cproperty.h"
#include "propTestSupport.h"

#include <memory>
#include <sstream>

#include <gtest/gtest.h>

using propTest::errorOf;

TEST(CpropItemBool, WritesTrueOrFalse)
{
    Cproperty set(nullptr);
    bool flag = true;
    CpropItemBool* item = set.appendToken("on", flag);
    EXPECT_STREQ("CpropItemBool", item->clName());
    EXPECT_EQ(0ul, item->clType());
    EXPECT_EQ("on=True", propTest::written(*item));
    flag = false;
    // getVal reads the owner's variable when called, so the change of flag shows up without any
    // read.
    EXPECT_EQ("False", item->getVal());
    EXPECT_EQ(2u, item->getEnumeration().size());
    EXPECT_EQ("True", item->getEnumeration().getString(1));
    // The name table has two entries followed by an end marker with a null name and value -1.
    EXPECT_EQ(nullptr, CpropItemBool::ve[2].name);
    EXPECT_EQ(-1, CpropItemBool::ve[2].value);
}

TEST(CpropItemBool, ReadsTrueAndFalseInAnyCapitalisation)
{
    Cproperty set(nullptr);
    bool flag = false;
    CpropItemBool* item = set.appendToken("on", flag);
    struct Case
    {
        const char* text;
        bool expected;
    };
    const Case cases[] = {
        { "TRUE", true },
        { "true", true },
        { " True \n", true },
        { "fAlSe", false },
        { "tRUE", true },
        { "False", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The flag is set to the opposite value first, so the check proves the read stored
        // something and did not just leave it alone.
        flag = !c.expected;
        propTest::readAll(*item, c.text);
        EXPECT_EQ(c.expected, flag);
        flag = !c.expected;
        item->setVal(c.text, false);
        EXPECT_EQ(c.expected, flag);
    }
}

TEST(CpropItemBool, RefusesOtherWordsAndKeepsTheVariable)
{
    Cproperty set(nullptr);
    bool flag = true;
    CpropItemBool* item = set.appendToken("on", flag);
    // Each case gives the text, the expected id and the message readTxt reports. The id depends on
    // whether an unknown word was found (45), nothing was found (34) or something followed a valid
    // word (24).
    const propTest::Trefused cases[] = {
        { "x", 45, "Property 'on' Boolean-Wert erwartet, 'True' bzw. 'False'! 'x' ist ungültig!" },
        { "1", 45, "Property 'on' Boolean-Wert erwartet, 'True' bzw. 'False'! '1' ist ungültig!" },
        { "yes", 45,
            "Property 'on' Boolean-Wert erwartet, 'True' bzw. 'False'! 'yes' ist ungültig!" },
        { "t", 45, "Property 'on' Boolean-Wert erwartet, 'True' bzw. 'False'! 't' ist ungültig!" },
        // Only the two names in any case: a word that merely ends like one is refused.
        { "xrue", 45,
            "Property 'on' Boolean-Wert erwartet, 'True' bzw. 'False'! 'xrue' ist ungültig!" },
        { "", 34, "Property 'on' Boolean-Wert erwartet, 'True' bzw. 'False'!" },
        { " \n ", 34, "Property 'on' Boolean-Wert erwartet, 'True' bzw. 'False'!" },
        { "False x", 24, "Der Property-String 'on' enthält unerwartete Daten nach 'x'!" },
    };
    for (const propTest::Trefused& c : cases)
        propTest::expectRefused(*item, c, [&] { EXPECT_TRUE(flag); });
}

TEST(CpropItemBool, TestsWithoutStoringAndStopsAfterTheWordWithMore)
{
    Cproperty set(nullptr);
    bool flag = true;
    CpropItemBool* item = set.appendToken("on", flag);
    // testAll checks "false" but must not store it, so flag stays true.
    propTest::testAll(*item, "false");
    EXPECT_TRUE(flag);

    std::istringstream in("false next=1");
    // With more set, the read ends after the word and leaves the rest, " next=1", for the
    // following entries.
    item->readTxt(in, true);
    EXPECT_FALSE(flag);
    EXPECT_EQ(" next=1", propTest::rest(in));

    EXPECT_FALSE(item->isStdValue());
    // The clone is bound to the same variable and keeps the standard value true, so its
    // setStdValue writes true into flag and the original then reports its standard value again.
    std::unique_ptr<CpropItem> clone(item->clone());
    clone->setStdValue();
    EXPECT_TRUE(flag);
    EXPECT_TRUE(item->isStdValue());
}

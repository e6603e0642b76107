/*
 * Tests for the item that stores a choice as the owner's text while also keeping the choice's
 * number. At construction, an owner text or standard name that is not a choice replaces both with
 * the first choice, and with no choices at all the text becomes empty. Writing follows the owner's
 * current text and falls back to the last valid choice when that text is no name, rewriting the
 * owner as well. Reading and setVal set both the text and the number, and refusals keep both.
 * Copies and clones keep their own number but write into the same owner text.
 */
#include "CpropItemEnumStr.h"

#include "Cproperty.h"
#include "CpropertyEnum.h"
#include "propTestSupport.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

using propTest::errorOf;

namespace {

// Three choices followed by the end marker with a null name and value -1.
const CpropertyEnum::Tenum s_modes[]
    = { { "Low", 0 }, { "High", 1 }, { "Very High", 2 }, { nullptr, -1 } };

// A choice-as-string item "mode" on the owner's text "High".
class CpropItemEnumStrTest : public ::testing::Test
{
protected:
    // Declared before item, which refers to this enumeration when it is built.
    const CpropertyEnum modes { s_modes };
    Cproperty set { nullptr };
    std::string mode = "High";
    CpropItemEnumStr* item = set.appendToken("mode", mode, modes);
};

} // namespace

TEST_F(CpropItemEnumStrTest, StartsInStepWithTheOwnersText)
{
    EXPECT_STREQ("CpropItemEnumStr", item->clName());
    EXPECT_EQ(0ul, item->clType());
    EXPECT_EQ("High", mode);
    EXPECT_EQ(1, item->getNumber());
    EXPECT_EQ("mode=High", propTest::written(*item));
    EXPECT_TRUE(item->isStdValue());
}

TEST(CpropItemEnumStr, ConstructionKeepsAValidChoiceAndReplacesAnInvalidOne)
{
    const CpropertyEnum modes(s_modes);
    const CpropertyEnum none;
    Cproperty set(nullptr);
    struct Case
    {
        const char* owner;
        const char* standard;
        const CpropertyEnum* choices;
        const char* text; // the owner's text afterwards
        int number;
        const char* standardName;
    };
    // Cases are owner text, standard name, choices, then the expected owner text, number and
    // standard name. Blanks around a name are trimmed: " High " becomes "High", 1. If either the
    // owner text or the standard name is not a choice, both become the first choice, "Low", 0.
    // With no choices, the owner text becomes empty and the number 0.
    const Case cases[] = {
        { "High", "High", &modes, "High", 1, "High" },
        // The owner's choice stays current even when the standard name is another one.
        { "Low", "High", &modes, "Low", 0, "High" },
        { " High ", " High ", &modes, "High", 1, "High" },
        { "Very High", "Very High", &modes, "Very High", 2, "Very High" },
        { "bogus", "High", &modes, "Low", 0, "Low" },
        { "High", "bogus", &modes, "Low", 0, "Low" },
        { "", "", &modes, "Low", 0, "Low" },
        { "x", "x", &none, "", 0, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.owner) + " / " + c.standard);
        std::string owner = c.owner;
        CpropItemEnumStr item(*c.choices, "mode", set, owner, c.standard);
        EXPECT_EQ(c.text, owner);
        EXPECT_EQ(c.number, item.getNumber());
        EXPECT_EQ(std::string("mode=") + c.text, propTest::written(item));
        // The owner text is changed so that setStdValue has to write the standard name back.
        owner = "something else";
        item.setStdValue();
        EXPECT_EQ(c.standardName, owner);
        // After restoring, the number must be the enumeration's value for the standard name.
        EXPECT_EQ(c.choices->getEnum(c.standardName, false), item.getNumber());
    }
}

// The owner's current choice is what gets written, also when the owner changed its text
// directly and nothing was read since.
TEST_F(CpropItemEnumStrTest, WritesTheOwnersCurrentChoice)
{
    mode = "Low";
    EXPECT_EQ("mode=Low", propTest::written(*item));
    EXPECT_EQ(0, item->getNumber());
    mode = "Very High";
    EXPECT_EQ("Very High", item->getVal());
    EXPECT_EQ(2, item->getNumber());

    // A text that is no name falls back to the last valid choice.
    mode = "nonsense";
    EXPECT_EQ("mode=Very High", propTest::written(*item));
    // Falling back also rewrites the owner's text to the last valid choice.
    EXPECT_EQ("Very High", mode);
}

TEST_F(CpropItemEnumStrTest, ReadingSetsNumberAndOwnersText)
{
    propTest::readAll(*item, "Low");
    EXPECT_EQ("Low", mode);
    EXPECT_EQ(0, item->getNumber());
    item->setVal("High", false);
    EXPECT_EQ("High", mode);
    EXPECT_EQ(1, item->getNumber());
    propTest::testAll(*item, "Low");
    EXPECT_EQ("High", mode);

    struct Case
    {
        const char* text;
        int id;
    };
    // Names are compared with case, so "low" is refused like an empty text with id 46 on every
    // path. A second word after a valid name gives 24.
    const Case cases[] = { { "low", 46 }, { "", 46 }, { "Low x", 24 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (propTest::Tpath path : propTest::allPaths) {
            SCOPED_TRACE(propTest::pathName(path));
            const auto err = propTest::errorOfPath(*item, c.text, path);
            EXPECT_EQ(c.id, err.first);
            EXPECT_EQ("High", mode);
            EXPECT_EQ(1, item->getNumber());
        }
    }
    // The setVal message quotes the refused text as given.
    EXPECT_EQ("Property 'mode' Enum-String-Wert erwartet! 'low' ist ungültig!",
        errorOf([&] { item->setVal("low", false); }).second);
}

// A name that shares its value with an earlier one stays the name the owner chose or read.
TEST(CpropItemEnumStr, KeepsANameThatSharesItsValue)
{
    // Two names share value 1. The item keeps the name given, not the first name with that value,
    // because the owner holds text.
    const CpropertyEnum::Tenum twins[] = { { "One", 1 }, { "Uno", 1 }, { nullptr, -1 } };
    const CpropertyEnum choices(twins);
    Cproperty set(nullptr);
    std::string owner = "Uno";
    CpropItemEnumStr* item = set.appendToken("n", owner, choices);
    EXPECT_EQ("n=Uno", propTest::written(*item));
    item->setVal("One", false);
    EXPECT_EQ("One", owner);
    propTest::readAll(*item, "Uno");
    EXPECT_EQ("Uno", owner);
    EXPECT_EQ(1, item->getNumber());
}

TEST_F(CpropItemEnumStrTest, StandardValueIsTheStandardName)
{
    mode = "Low";
    EXPECT_FALSE(item->isStdValue());
    item->setStdValue();
    EXPECT_EQ("High", mode);
    EXPECT_EQ(1, item->getNumber());

    mode = "Very High";
    // The owner's current text becomes the new standard name.
    item->setStdFromVal();
    EXPECT_TRUE(item->isStdValue());
    mode = "Low";
    item->setStdValue();
    EXPECT_EQ("Very High", mode);
    EXPECT_EQ(2, item->getNumber());
}

TEST_F(CpropItemEnumStrTest, CopiesAndClonesUseTheirOwnNumber)
{
    // The copy has its own number. It still writes the owner's text, so mode changes while the
    // original's number stays 1.
    CpropItemEnumStr copy(*item);
    copy.setVal("Low", false);
    EXPECT_EQ(0, copy.getNumber());
    EXPECT_EQ(1, item->getNumber());
    EXPECT_EQ("Low", mode);

    std::unique_ptr<CpropItem> clone(item->clone());
    auto* typed = dynamic_cast<CpropItemEnumStr*>(clone.get());
    ASSERT_NE(nullptr, typed);
    // With line mode off, a name containing a blank such as "Very High" can be set.
    typed->lnEnable(false);
    typed->setVal("Very High", false);
    EXPECT_EQ("Very High", mode);
    EXPECT_EQ(2, typed->getNumber());
    EXPECT_EQ(0, copy.getNumber());
    // The original follows the owner's text when it writes.
    EXPECT_EQ("mode=Very High", propTest::written(*item));
}

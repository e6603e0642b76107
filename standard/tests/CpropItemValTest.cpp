/*
 * Checks the generic value item that appendToken creates for char, short, int and long, and that
 * the tests also construct directly for unsigned types. Reading parses the whole text as one value
 * of the variable's type. It rejects text that is no value or does not fit, rejects non-blank data
 * after the value, and then checks the optional inclusive limits, leaving the variable untouched
 * on any error. Writing produces "name=value" in decimal. The item keeps a standard value taken at
 * declaration, which setStdValue restores and setStdFromVal replaces. errorOf runs a call and
 * returns the caught error's id and message as a pair.
 */
#include "CpropItemVal.h"

#include "Cproperty.h"
#include "propTestSupport.h"

#include <memory>
#include <sstream>

#include <gtest/gtest.h>

using propTest::errorOf;

TEST(CpropItemVal, ReportsClassNameAndTypeCodes)
{
    Cproperty set(nullptr);
    char c = 'a';
    short s = 0;
    long l = 0;
    int i = 0;
    // Each integer type has its own type code while all share one class name; classType and
    // className give the same answers without an object.
    EXPECT_EQ(0x10001ul, set.appendToken("c", c, 'a', 'a')->clType());
    EXPECT_EQ(0x10002ul, set.appendToken("s", s, 0, 0)->clType());
    EXPECT_EQ(0x10004ul, set.appendToken("l", l, 0, 0)->clType());
    EXPECT_EQ(0x10008ul, set.appendToken("i", i, 0, 0)->clType());
    for (const CpropItem* item : set.prGetList())
        EXPECT_STREQ("CpropItemVal", item->clName());
    EXPECT_EQ(0x10040ul, (CpropItemVal<unsigned long, 65600>::classType()));
    EXPECT_STREQ("CpropItemVal", (CpropItemVal<double, 65792>::className()));
}

TEST(CpropItemVal, AcceptsAnyValueWithoutLimitAndChecksInclusiveLimits)
{
    Cproperty set(nullptr);
    int free = 0;
    int bounded = 0;
    // Limits of 0 and 0 mean no limit, so the item takes any int, as -2000000000 below shows.
    CpropItem* any = set.appendToken("free", free, 0, 0);
    CpropItem* limited = set.appendToken("gain", bounded, -5, 5);

    any->setVal("-2000000000", false);
    EXPECT_EQ(-2000000000, free);

    // Both ends of -5 to 5 are accepted.
    limited->setVal("5", false);
    EXPECT_EQ(5, bounded);
    limited->setVal("-5", false);
    EXPECT_EQ(-5, bounded);

    const auto err = errorOf([&] { limited->setVal("6", false); });
    EXPECT_EQ(Cproperty::Cthrow::ERR_VALUE_LIMIT, err.first);
    EXPECT_EQ("Wert 6 für Property 'gain' ausserhalb des Bereichs von [-5,5]!", err.second);
    // The refused 6 left the previous -5 in place.
    EXPECT_EQ(-5, bounded);

    auto* typed = static_cast<CpropItemVal<int, 65544>*>(limited);
    EXPECT_TRUE(typed->hasLimit());
    EXPECT_EQ(-5, typed->getMin());
    EXPECT_EQ(5, typed->getMax());
    EXPECT_TRUE(typed->isValid());
    bounded = 9; // the owner may put anything into its variable
    // isValid checks the variable's current value against the limits when it is called, not the
    // last value set through the item.
    EXPECT_FALSE(typed->isValid());
    // An item without limits is valid whatever its variable holds.
    EXPECT_TRUE((static_cast<CpropItemVal<int, 65544>*>(any)->isValid()));
}

TEST(CpropItemVal, RefusesBadTextsWithTheTypesErrorAndKeepsTheVariable)
{
    Cproperty set(nullptr);
    int i = 7;
    short s = 7;
    long l = 7;
    unsigned long ul = 7;
    unsigned short us = 7;
    float f = 7;
    double d = 7;
    // Built directly with the standard value 7 and no limits; through appendToken these unsigned
    // types get the hexadecimal item instead.
    CpropItemVal<unsigned long, 65600> ulItem("ul", set, ul, 7, 0, 0);
    CpropItemVal<unsigned short, 65568> usItem("us", set, us, 7, 0, 0);

    struct Case
    {
        CpropItem* item;
        const char* text;
        int id;
        const char* message;
    };
    // A text that is no value of the type, or overflows it, gets the type's format error. "- 3"
    // counts as such a text because the sign must touch the digits. Text left after the value gets
    // the trailing-data error, even without a blank as in "12x", and "1,5" stops at the comma. A
    // negative value for an unsigned type gets the range error with the type's full range, for
    // example [0,65535].
    const Case cases[] = {
        { set.appendToken("i", i, 0, 0), "abc", 37,
            "Property 'i' Integer_Wert erwartet, z.B. '-128!'" },
        { set.prSearch("i"), "", 37, "Property 'i' Integer_Wert erwartet, z.B. '-128!'" },
        { set.prSearch("i"), "12 x", 24,
            "Der Property-String 'i' enthält unerwartete Daten nach 'x'!" },
        { set.prSearch("i"), "12x", 24,
            "Der Property-String 'i' enthält unerwartete Daten nach 'x'!" },
        { set.prSearch("i"), "99999999999", 37,
            "Property 'i' Integer_Wert erwartet, z.B. '-128!'" },
        { set.appendToken("s", s, 0, 0), "40000", 37,
            "Property 's' Integer_Wert erwartet, z.B. '-128!'" },
        { set.appendToken("l", l, 0, 0), "- 3", 37,
            "Property 'l' Integer_Wert erwartet, z.B. '-128!'" },
        { &usItem, "70000", 39,
            "Property 'us' Unsigned-Integer-Wert erwartet, z.B. '0xFFFFFFF7'!" },
        // A negative number is out of an unsigned type's range, not a wrapped-around value.
        { &usItem, "-1", 44, "Wert -1 für Property 'us' ausserhalb des Bereichs von [0,65535]!" },
        { &ulItem, "-1", 44,
            "Wert -1 für Property 'ul' ausserhalb des Bereichs von [0,18446744073709551615]!" },
        { &ulItem, "-x", 39, "Property 'ul' Unsigned-Integer-Wert erwartet, z.B. '0xFFFFFFF7'!" },
        { set.appendToken("f", f, 0, 0), "1e39", 38,
            "Property 'f' Floating-Point-Wert erwartet, z.B. '0.348'!" },
        { set.appendToken("d", d, 0, 0), "nan", 38,
            "Property 'd' Floating-Point-Wert erwartet, z.B. '0.348'!" },
        { set.prSearch("d"), "1,5", 24,
            "Der Property-String 'd' enthält unerwartete Daten nach ',5'!" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item->getName()) + " <- '" + c.text + "'");
        const auto err = errorOf([&] { c.item->setVal(c.text, false); });
        EXPECT_EQ(c.id, err.first);
        EXPECT_EQ(c.message, err.second);
    }
    // All the refused texts left every variable at 7.
    EXPECT_EQ(7, i);
    EXPECT_EQ(7, s);
    EXPECT_EQ(7, l);
    EXPECT_EQ(7u, ul);
    EXPECT_EQ(7u, us);
    EXPECT_EQ(7.0f, f);
    EXPECT_EQ(7.0, d);

    // Minus zero is zero, also for unsigned types.
    usItem.setVal("-0", false);
    EXPECT_EQ(0u, us);
}

// An int item "i" with the range -100 to 100.
class CpropItemValInt : public ::testing::Test
{
protected:
    // Members are initialised in declaration order, so set and i exist before appendToken binds
    // item to them.
    Cproperty set { nullptr };
    int i = 1;
    // Range -100 to 100; the standard value is 1.
    CpropItem* item = set.appendToken("i", i, -100, 100);
};

TEST_F(CpropItemValInt, AcceptsTrailingWhiteSpaceAndStopsAfterTheValueWithMore)
{
    // Blanks, line feeds and tabs after the value are accepted.
    item->setVal(" 12 \n\t", false);
    EXPECT_EQ(12, i);

    // Data after the white space is still refused, and the message quotes what was found after the
    // value.
    const auto err = errorOf([&] { item->setVal("12 \n x", false); });
    EXPECT_EQ(24, err.first);
    EXPECT_EQ("Der Property-String 'i' enthält unerwartete Daten nach 'x'!", err.second);

    // With more set to true, readTxt reads one value and leaves the rest, including the blank, for
    // the next reader.
    std::istringstream in("3 4");
    item->readTxt(in, true);
    EXPECT_EQ(3, i);
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(" 4", rest);
}

TEST_F(CpropItemValInt, FormatErrorConsumesTheRestOfTheLineAndClearsTheStream)
{
    // On a format error, readTxt discards the rest of the line and clears the stream's error state
    // before it throws, so reading can continue at "next".
    std::istringstream in("abc def\nnext");
    EXPECT_THROW(item->readTxt(in, true), Cproperty::Cthrow);
    EXPECT_TRUE(in.good());
    std::string line;
    std::getline(in, line);
    EXPECT_EQ("next", line);
}

TEST_F(CpropItemValInt, TestTxtChecksWithoutStoring)
{
    // testTxt checks the type and the limits but never writes i, which keeps 1.
    std::istringstream good("5");
    item->testTxt(good, false);
    EXPECT_EQ(1, i);
    std::istringstream bad("101");
    EXPECT_THROW(item->testTxt(bad, false), Cproperty::Cthrow);
}

// The char item treats its text as one character, not a number; the limits compare characters, and
// the range message shows them as characters.
TEST(CpropItemVal, CharItemReadsAndWritesOneCharacter)
{
    Cproperty set(nullptr);
    char c = 'A';
    CpropItem* item = set.appendToken("c", c, 'A', 'Z');
    std::ostringstream out;
    item->writeTxt(out, false);
    EXPECT_EQ("c=A", out.str());
    EXPECT_EQ("A", item->getVal());

    const auto trailing = errorOf([&] { item->setVal("AB", false); });
    EXPECT_EQ(24, trailing.first);
    EXPECT_EQ("Der Property-String 'c' enthält unerwartete Daten nach 'B'!", trailing.second);

    item->setVal(" Q ", false);
    EXPECT_EQ('Q', c);
    const auto range = errorOf([&] { item->setVal("a", false); });
    EXPECT_EQ("Wert a für Property 'c' ausserhalb des Bereichs von [A,Z]!", range.second);
    EXPECT_EQ('Q', c);
}

TEST(CpropItemVal, WritesDecimalTextsAndRestoresTheStreamFlags)
{
    Cproperty set(nullptr);
    long l = -123456;
    int i = 42;
    CpropItem* longItem = set.appendToken("long", l, 0, 0);
    CpropItem* intItem = set.appendToken("int", i, 0, 0);
    std::ostringstream out;
    // The caller's showpos reaches the written int as "+42" and is still set after the writes.
    out << std::showpos;
    longItem->writeTxt(out, false);
    out << ' ';
    intItem->writeTxt(out, true);
    EXPECT_EQ("long=-123456 int=+42", out.str());
    EXPECT_TRUE(out.flags() & std::ios_base::showpos);
    EXPECT_EQ("-123456", longItem->getVal());
}

// The standard value is what the variable held when appendToken ran, here 3.
TEST(CpropItemVal, StandardValueIsTheValueAtDeclaration)
{
    Cproperty set(nullptr);
    int i = 3;
    CpropItem* item = set.appendToken("i", i, 0, 0);
    i = 8;
    EXPECT_FALSE(item->isStdValue());
    item->setStdValue();
    EXPECT_EQ(3, i);
    i = 9;
    // setStdFromVal makes the current 9 the new standard value.
    item->setStdFromVal();
    EXPECT_TRUE(item->isStdValue());
    i = 1;
    item->setStdValue();
    EXPECT_EQ(9, i);
}

TEST(CpropItemVal, CloneKeepsBindingStandardAndLimitsButResetsFlags)
{
    Cproperty set(nullptr);
    short s = 4;
    CpropItem* item = set.appendToken("s", s, 0, 10);
    // Hidden and read-only are set on the original only; the clone starts visible and writable.
    item->visible(false);
    item->readOnly(true);
    s = 6;

    // The copy is bound to the same s and the same set. It keeps the limits 0 to 10 and the
    // standard value 4 taken at declaration, not the current 6.
    std::unique_ptr<CpropItem> copy(item->clone());
    EXPECT_STREQ("CpropItemVal", copy->clName());
    EXPECT_EQ(0x10002ul, copy->clType());
    EXPECT_EQ("s", copy->getName());
    EXPECT_EQ(&set, copy->getProperty());
    EXPECT_TRUE(copy->visible());
    EXPECT_FALSE(copy->readOnly());
    copy->setVal("9", false);
    EXPECT_EQ(9, s);
    EXPECT_THROW(copy->setVal("11", false), Cproperty::Cthrow);
    copy->setStdValue();
    EXPECT_EQ(4, s);
}

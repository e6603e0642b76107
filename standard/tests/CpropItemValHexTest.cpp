/*
 * Checks the hexadecimal item that appendToken creates for unsigned char, unsigned short and
 * unsigned long variables. Writing gives "0x" followed by zero-filled lower-case digits whose
 * minimum count follows the variable's size. This holds whatever flags the stream carries, and
 * those flags are restored afterwards. Reading accepts the text with or without the prefix in
 * either case. It refuses overflow, negative input and values outside the limits with the error id
 * and message the tests compare, and leaves the variable unchanged. A clone keeps the hexadecimal
 * form and the binding to the same variable.
 */
#include "CpropItemValHex.h"

#include "Cproperty.h"

#include <memory>
#include <sstream>

#include <gtest/gtest.h>

TEST(CpropItemValHex, WritesZeroFilledLowerCaseHexadecimal)
{
    Cproperty set(nullptr);
    unsigned char uc = 255;
    unsigned short us = 10;
    unsigned long ul = 0xFFFFFFF7ul;
    CpropItem* ucItem = set.appendToken("uc", uc, 0, 0);
    CpropItem* usItem = set.appendToken("us", us, 0, 0);
    CpropItem* ulItem = set.appendToken("ul", ul, 0, 0);

    EXPECT_STREQ("CpropItemValHex", ucItem->clName());
    // Each variable size has its own type code, while the class name is the same for all three.
    EXPECT_EQ(0x10010ul, ucItem->clType());
    EXPECT_EQ(0x10020ul, usItem->clType());
    EXPECT_EQ(0x10040ul, ulItem->clType());

    struct Case
    {
        CpropItem* item;
        const char* text;
    };
    // Minimum digit counts are two for unsigned char, four for unsigned short and eight for
    // unsigned long, so 10 becomes "0x000a".
    const Case cases[] = { { ucItem, "0xff" }, { usItem, "0x000a" }, { ulItem, "0xfffffff7" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->getName());
        EXPECT_EQ(c.text, c.item->getVal());
    }

    uc = 0;
    ul = 1;
    std::ostringstream out;
    // Stream settings of the caller do not change the text, and they survive the write.
    out << std::uppercase << std::showbase << std::left;
    out.fill('*');
    ucItem->writeTxt(out, false);
    out << ' ';
    ulItem->writeTxt(out, false);
    EXPECT_EQ("uc=0x00 ul=0x00000001", out.str());
    // Checked after the write to show that the item restores the fill and the flags it changed.
    EXPECT_EQ('*', out.fill());
    EXPECT_TRUE(out.flags() & std::ios_base::uppercase);

    // Eight digits are a minimum: a wider unsigned long keeps all of its digits.
    ul = 0x123456789ul;
    EXPECT_EQ("0x123456789", ulItem->getVal());
}

TEST(CpropItemValHex, ReadsWithAndWithoutPrefixInAnyCase)
{
    Cproperty set(nullptr);
    unsigned char uc = 0;
    CpropItem* item = set.appendToken("uc", uc, 0, 0);
    // White space before and after the value, including a line feed, is skipped.
    for (const char* text : { "ff", "0xFF", "0Xff", " FF \n" }) {
        SCOPED_TRACE(text);
        uc = 0;
        item->setVal(text, false);
        EXPECT_EQ(255, uc);
    }
    item->setVal("0", false);
    EXPECT_EQ(0, uc);
}

TEST(CpropItemValHex, RefusesValuesThatDoNotFitOrAreNegative)
{
    Cproperty set(nullptr);
    unsigned char uc = 1;
    unsigned short us = 0x20;
    unsigned long ul = 1;
    CpropItem* ucItem = set.appendToken("uc", uc, 0, 0);
    // Limits 0x10 and 0x30 give the range that the messages below print in decimal as [16,48].
    CpropItem* usItem = set.appendToken("us", us, 0x10, 0x30);
    CpropItem* ulItem = set.appendToken("ul", ul, 0, 0);
    unsigned char letter = 0x41;
    // Limits 0x41 to 0x5a, which the range message must print as the numbers 65 and 90.
    CpropItem* letterItem = set.appendToken("letter", letter, 0x41, 0x5a);

    const std::string unsignedFormat = "Unsigned-Integer-Wert erwartet, z.B. '0xFFFFFFF7'!";
    struct Case
    {
        CpropItem* item;
        const char* text;
        int id;
        std::string message;
    };
    // Text that is no number or does not fit the type gets one id, data after the value gets
    // another, and a parsed value outside the range gets a third. The range message always prints
    // the value in decimal, for example "0x31" as 49 and "-0x1" as -1.
    const Case cases[] = {
        { ucItem, "0x100", 39, "Property 'uc' " + unsignedFormat },
        { ucItem, "xyz", 39, "Property 'uc' " + unsignedFormat },
        { ucItem, "0x", 39, "Property 'uc' " + unsignedFormat },
        { usItem, "0x10000", 39, "Property 'us' " + unsignedFormat },
        { ulItem, "0x1ffffffffffffffff", 39, "Property 'ul' " + unsignedFormat },
        { ulItem, "12 34", 24, "Der Property-String 'ul' enthält unerwartete Daten nach '34'!" },
        // Negative numbers are out of range instead of wrapping around.
        { ucItem, "-1", 44, "Wert -1 für Property 'uc' ausserhalb des Bereichs von [0,255]!" },
        { ulItem, "-0x1", 44,
            "Wert -1 für Property 'ul' ausserhalb des Bereichs von "
            "[0,18446744073709551615]!" },
        { usItem, "-1", 44, "Wert -1 für Property 'us' ausserhalb des Bereichs von [16,48]!" },
        { usItem, "0x31", 44, "Wert 49 für Property 'us' ausserhalb des Bereichs von [16,48]!" },
        { usItem, "f", 44, "Wert 15 für Property 'us' ausserhalb des Bereichs von [16,48]!" },
        // The range error once showed hexadecimal numbers; bytes are numbers, not characters.
        { letterItem, "7e", 44,
            "Wert 126 für Property 'letter' ausserhalb des Bereichs von [65,90]!" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->getName() + " <- '" + c.text + "'");
        try {
            c.item->setVal(c.text, false);
            ADD_FAILURE() << "accepted";
        } catch (const Cproperty::Cthrow& ex) {
            EXPECT_EQ(c.id, ex.getError());
            EXPECT_EQ(c.message, ex.getErrStr(false));
        }
    }
    // Every refused text left the variables at their starting values.
    EXPECT_EQ(1, uc);
    EXPECT_EQ(0x20, us);
    EXPECT_EQ(1u, ul);

    // 0x30 equals the upper limit, so the limits are inclusive.
    usItem->setVal("0x30", false);
    EXPECT_EQ(0x30, us);
}

TEST(CpropItemValHex, ReadingLeavesTheStreamDecimalAfterwards)
{
    Cproperty set(nullptr);
    unsigned short us = 0;
    CpropItem* item = set.appendToken("us", us, 0, 0);
    // With more set to true, readTxt reads "1f" as hexadecimal and stops. The following extraction
    // still reads "10" as decimal 10, so the item must not leave the hex base on the stream.
    std::istringstream in("1f 10");
    item->readTxt(in, true);
    EXPECT_EQ(0x1f, us);
    int next = 0;
    in >> next;
    EXPECT_EQ(10, next);
}

TEST(CpropItemValHex, CloneKeepsTheHexadecimalClass)
{
    Cproperty set(nullptr);
    unsigned short us = 0x1234;
    CpropItem* item = set.appendToken("us", us, 0, 0);
    // The unique_ptr owns the clone. As setVal on the copy shows, the clone still reads and writes
    // the same variable us as the original.
    std::unique_ptr<CpropItem> copy(item->clone());
    EXPECT_STREQ("CpropItemValHex", copy->clName());
    EXPECT_EQ("0x1234", copy->getVal());
    copy->setVal("beef", false);
    EXPECT_EQ(0xbeef, us);
}

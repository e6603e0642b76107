/*
 * Checks the fixed-size vector item that appendToken creates for Cvector2, Cvector3 and Cvector4
 * of short, int, long, float and double. Its text form is "[ v1 v2 ... ]" with a blank around
 * every element. Reading needs the brackets, takes any white space, requires exactly the vector's
 * length and stops after the closing bracket. The item is also a CpropItemArray whose fixed row
 * count equals the length, with one column. The propTest helpers write an item to text, read or
 * test a whole text, return what a stream has left, and check a refused text's id and message
 * before running a given check.
 */
#include "CpropItemVecF.h"

#include "Cproperty.h"
#include "propTestSupport.h"

#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

using propTest::errorOf;

namespace {

// A Cvector3<int> item "pos" holding 1, -2, 3.
class CpropItemVecFTest : public ::testing::Test
{
protected:
    Cproperty set { nullptr };
    Cvector3<int> pos { 1, -2, 3 };
    // Built after set and pos in declaration order; its standard value is 1, -2, 3.
    CpropItem* item = set.appendToken("pos", pos);
};

} // namespace

TEST_F(CpropItemVecFTest, WritesBracketedElementsWithBlanks)
{
    EXPECT_STREQ("CpropItemVecF", item->clName());
    EXPECT_EQ(0x20008ul, item->clType());
    // Every element is preceded by a blank and the last one is also followed by one, giving "[ 1
    // -2 3 ]".
    EXPECT_EQ("pos=[ 1 -2 3 ]", propTest::written(*item));
    EXPECT_EQ("[ 1 -2 3 ]", item->getVal());
    EXPECT_FALSE(item->isMultiLine());
    auto* array = dynamic_cast<CpropItemArray*>(item);
    ASSERT_NE(nullptr, array);
    EXPECT_EQ(3u, array->rowsGet());
    EXPECT_EQ(1u, array->colsGet());
    EXPECT_FALSE(array->rowsCanChange());
    EXPECT_FALSE(array->colsCanChange());
}

TEST_F(CpropItemVecFTest, ReadsWithAnyWhiteSpace)
{
    // Blanks, tabs and line feeds are all accepted inside and around the brackets.
    for (const char* text : { "[4 5 6]", "  [ 4  5\t6 ]  \n", "[4\n5\n6]" }) {
        SCOPED_TRACE(text);
        pos = Cvector3<int>(0, 0, 0);
        propTest::readAll(*item, text);
        EXPECT_EQ(Cvector3<int>(4, 5, 6), pos);
    }
    item->setVal("[-7 8 9]", false);
    EXPECT_EQ(Cvector3<int>(-7, 8, 9), pos);
}

TEST_F(CpropItemVecFTest, RefusesBadTextsWithTheirIdsAndKeepsTheVariable)
{
    const char* const size = "Property 'pos' ist ein Vektor mit fixer Grösse 3!";
    // A wrong count reports the fixed size, and an element that is no value or overflows reports
    // its position counted from 1. A missing opening bracket reports the format, and data after
    // the bracket reports trailing data. "[1 2" fails at the third element because the text ends
    // where a value is expected. "[1 2 3" fails on the size because three values were read and no
    // bracket followed.
    const propTest::Trefused cases[] = {
        { "[1 2]", 29, size },
        { "[1 2 3 4]", 29, size },
        { "[]", 29, size },
        { "[1 x 3]", 41, "Property 'pos' ist ein Integer-Vektor! Der 2. Wert ist ungültig!" },
        { "[x]", 41, "Property 'pos' ist ein Integer-Vektor! Der 1. Wert ist ungültig!" },
        { "[1 2", 41, "Property 'pos' ist ein Integer-Vektor! Der 3. Wert ist ungültig!" },
        { "[1 99999999999 3]", 41,
            "Property 'pos' ist ein Integer-Vektor! Der 2. Wert ist ungültig!" },
        { "[1 2 3", 29, size },
        { "1 2 3", 40,
            "Property 'pos' ist ein Vektor! Das vorgeschriebene Format ist '[v1 v2 ... vn ]'!" },
        { "", 40,
            "Property 'pos' ist ein Vektor! Das vorgeschriebene Format ist '[v1 v2 ... vn ]'!" },
        { "[1 2 3] 4", 24, "Der Property-String 'pos' enthält unerwartete Daten nach '4'!" },
        { "[1 2 3]\n4", 24, "Der Property-String 'pos' enthält unerwartete Daten nach '4'!" },
    };
    for (const propTest::Trefused& c : cases)
        propTest::expectRefused(*item, c, [&] { EXPECT_EQ(Cvector3<int>(1, -2, 3), pos); });
}

TEST_F(CpropItemVecFTest, ElementErrorConsumesTheLineAndMoreStopsAfterTheBracket)
{
    // An element error discards the rest of the line and clears the stream before throwing, so
    // "next" is still readable.
    std::istringstream bad("[1 x 3] rest\nnext");
    EXPECT_THROW(item->readTxt(bad, true), Cproperty::Cthrow);
    EXPECT_TRUE(bad.good());
    EXPECT_EQ("next", propTest::rest(bad));

    // With more set to true, reading stops after the closing bracket and leaves " 4".
    std::istringstream in("[1 2 3] 4");
    item->readTxt(in, true);
    EXPECT_EQ(Cvector3<int>(1, 2, 3), pos);
    EXPECT_EQ(" 4", propTest::rest(in));

    // testAll only checks the text, so pos keeps 1, 2, 3.
    propTest::testAll(*item, "[7 7 7]");
    EXPECT_EQ(Cvector3<int>(1, 2, 3), pos);
}

TEST(CpropItemVecF, RealElementsAreWrittenWithPrecisionFiveAndRefusedWithTheirId)
{
    Cproperty set(nullptr);
    Cvector2<float> v(1.0f / 3.0f, 1.0f);
    CpropItemVecF<Cvector2<float>, 131200> item("v", set, v, v);
    EXPECT_EQ(0x20080ul, item.clType());
    // Real elements are written with precision 5 here, so 1/3 becomes 0.33333 and 1.0 becomes 1.
    EXPECT_EQ("v=[ 0.33333 1 ]", propTest::written(item));

    propTest::readAll(item, "[1 2.5]");
    EXPECT_EQ(Cvector2<float>(1.0f, 2.5f), v);
    struct Case
    {
        const char* text;
        int id;
        const char* message;
    };
    const Case cases[] = {
        { "[1 y]", 42, "Property 'v' ist ein Floating-Point-Vektor! Der 2. Wert ist ungültig!" },
        // After two values the next character must be the closing bracket.
        { "[1 2.5x]", 29, "Property 'v' ist ein Vektor mit fixer Grösse 2!" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto err = errorOf([&] { item.setVal(c.text, false); });
        EXPECT_EQ(c.id, err.first);
        EXPECT_EQ(c.message, err.second);
        EXPECT_EQ(Cvector2<float>(1.0f, 2.5f), v);
    }
}

TEST(CpropItemVecF, EveryElementTypeAndLengthHasItsTypeCode)
{
    Cproperty set(nullptr);
    Cvector2<short> s2(1, 2);
    Cvector4<short> s4(1, 2, 3, 4);
    Cvector3<long> l3(5, 6, 7);
    Cvector4<int> i4(1, 2, 3, 4);
    Cvector4<double> d4(0.5, 1, 2, 3);
    struct Case
    {
        CpropItem* item;
        unsigned long type;
        unsigned int rows;
        const char* text;
    };
    // The code depends on the element type, not the length: s2 and s4 share one code, and
    // classType for Cvector2<long> equals that of l3.
    const Case cases[] = {
        { set.appendToken("s2", s2), 0x20002, 2, "[ 1 2 ]" },
        { set.appendToken("s4", s4), 0x20002, 4, "[ 1 2 3 4 ]" },
        { set.appendToken("l3", l3), 0x20004, 3, "[ 5 6 7 ]" },
        { set.appendToken("i4", i4), 0x20008, 4, "[ 1 2 3 4 ]" },
        { set.appendToken("d4", d4, Cproperty::FLOAT_GENERAL), 0x20100, 4, "[ 0.5 1 2 3 ]" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->getName());
        EXPECT_EQ(c.type, c.item->clType());
        EXPECT_STREQ("CpropItemVecF", c.item->clName());
        EXPECT_EQ(c.rows, dynamic_cast<CpropItemArray&>(*c.item).rowsGet());
        EXPECT_EQ(c.text, c.item->getVal());
        // Reading back the written text restores the declared values, so the item is still at its
        // standard value.
        c.item->setVal(c.text, false);
        EXPECT_TRUE(c.item->isStdValue());
    }
    EXPECT_EQ(0x20004ul, (CpropItemVecF<Cvector2<long>, 131076>::classType()));
}

TEST_F(CpropItemVecFTest, KeepsItsStandardValueAndClones)
{
    EXPECT_TRUE(item->isStdValue());
    // Changing one element is enough to leave the standard value.
    pos[1] = 0;
    EXPECT_FALSE(item->isStdValue());
    std::unique_ptr<CpropItem> clone(item->clone());
    EXPECT_STREQ("CpropItemVecF", clone->clName());
    // The clone shares pos and the standard value, so setStdValue on it resets pos.
    clone->setStdValue();
    EXPECT_EQ(Cvector3<int>(1, -2, 3), pos);
    pos[2] = 9;
    // Stores 1, -2, 9 as the new standard value of the original.
    item->setStdFromVal();
    pos = Cvector3<int>(0, 0, 0);
    item->setStdValue();
    EXPECT_EQ(Cvector3<int>(1, -2, 9), pos);
}

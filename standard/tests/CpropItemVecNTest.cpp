/*
 * Exercises the variable-length vector item bound to a CbaseVecN variable. It covers writing on
 * one line or, from eight elements on, as a backslash-continued column, and reading back through
 * both the stream reader and setVal. It also checks that malformed text is refused with numbered
 * errors while the variable stays untouched. Most tests share a fixture whose set holds an int
 * item named "list" bound to `values`, so any assignment to `values` is at once what the item
 * writes, compares and restores. Other tests cover real elements, standard values, clones, the
 * transfer mark and the type code of each element type.
 */
#include "CpropItemVecN.h"

#include "Cproperty.h"
#include "propTestSupport.h"

#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

using propTest::errorOf;

namespace {

using Tints = CbaseVecN<int>;

// A variable int vector item "list" holding 1, 2, 3.
class CpropItemVecNTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so `set` and `values` exist before `item` is
    // appended and bound to `values`; the item reads the variable live, as the later assignments
    // to `values` show.
    Cproperty set { nullptr };
    Tints values { 1, 2, 3 };
    CpropItem* item = set.appendToken("list", values);
};

} // namespace

TEST_F(CpropItemVecNTest, WritesShortVectorsOnOneLine)
{
    EXPECT_STREQ("CpropItemVecN", item->clName());
    EXPECT_EQ(0x40008ul, item->clType());
    EXPECT_EQ("list=[ 1 2 3 ]", propTest::written(*item));
    values = Tints { 1, 2, 3, 4, 5, 6, 7 };
    // Seven elements still fit one line; the next test shows that eight switch to the column
    // layout.
    EXPECT_FALSE(item->isMultiLine());
    EXPECT_EQ("list=[ 1 2 3 4 5 6 7 ]", propTest::written(*item));
    values.clear();
    // An empty vector still writes both blanks inside the brackets.
    EXPECT_EQ("list=[ ]", propTest::written(*item));
    EXPECT_EQ("[ ]", item->getVal());

    // The item also works as a one-column array whose row count follows the current length, 0
    // after clear; rows may change, columns may not.
    auto& array = dynamic_cast<CpropItemArray&>(*item);
    EXPECT_EQ(0u, array.rowsGet());
    EXPECT_EQ(1u, array.colsGet());
    EXPECT_TRUE(array.rowsCanChange());
    EXPECT_FALSE(array.colsCanChange());
}

TEST_F(CpropItemVecNTest, WritesEightOrMoreElementsOverSeveralLines)
{
    values = Tints { 1, 2, 3, 4, 5, 6, 7, 8 };
    EXPECT_TRUE(item->isMultiLine());
    EXPECT_EQ(8u, dynamic_cast<CpropItemArray&>(*item).rowsGet());
    // The key and a backslash-newline come first, then eight blanks before the bracket; each
    // element gets its own backslash-continued line, later ones indented ten blanks so they line
    // up under the first, and the closing bracket follows the last element.
    const std::string layout = "list=\\\n"
                               "        [ 1\\\n"
                               "          2\\\n"
                               "          3\\\n"
                               "          4\\\n"
                               "          5\\\n"
                               "          6\\\n"
                               "          7\\\n"
                               "          8 ]";
    EXPECT_EQ(layout, propTest::written(*item));
    std::ostringstream value;
    item->writeVal(value, false);
    // substr(5) drops "list=", so writeVal gives exactly the value part of the layout.
    EXPECT_EQ(layout.substr(5), value.str());

    // One line when asked for, and always from getVal.
    EXPECT_EQ("list=[ 1 2 3 4 5 6 7 8 ]", propTest::written(*item, true));
    std::ostringstream single;
    item->writeVal(single, true);
    EXPECT_EQ("[ 1 2 3 4 5 6 7 8 ]", single.str());
    EXPECT_EQ("[ 1 2 3 4 5 6 7 8 ]", item->getVal());

    // The layout reads back as written, also as a text file's reader joins its lines (each
    // continuation line's leading blanks dropped, the backslashes kept).
    values.clear();
    propTest::readAll(*item, layout.substr(5));
    EXPECT_EQ((Tints { 1, 2, 3, 4, 5, 6, 7, 8 }), values);
    values.clear();
    // The first backslash stands before the bracket and is skipped like any text there; the others
    // separate elements like blanks.
    item->setVal("\\[ 1\\2\\3\\4\\5\\6\\7\\8 ]", false);
    EXPECT_EQ((Tints { 1, 2, 3, 4, 5, 6, 7, 8 }), values);
}

TEST_F(CpropItemVecNTest, ReadsAnyLengthAndSkipsTextBeforeTheBracket)
{
    struct Case
    {
        const char* text;
        Tints expected;
    };
    // The cases show blanks, tabs and a trailing newline around the brackets, text before the
    // bracket that is skipped, and backslash-newline continuations inside the brackets.
    const Case cases[] = {
        { "[ ]", {} },
        { "[]", {} },
        { "[1 2 3]", { 1, 2, 3 } },
        { " \t[ -4  5 ]\n", { -4, 5 } },
        { "junk [7]", { 7 } },
        { "[1 \\\n 2\\\n3 ]", { 1, 2, 3 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts from { 9 }, so an empty result proves the old contents were replaced
        // rather than kept.
        values = Tints { 9 };
        propTest::readAll(*item, c.text);
        EXPECT_EQ(c.expected, values);
        values = Tints { 9 };
        // setVal must give the same result as the stream reader for every case.
        item->setVal(c.text, false);
        EXPECT_EQ(c.expected, values);
    }
}

TEST_F(CpropItemVecNTest, RefusesBadTextsWithTheirIdsAndKeepsTheVariable)
{
    // Each entry is text, error id and message. The element number in the message is one-based:
    // "[1 2" fails at the missing third value and "[1 x 3]" at the second. Id 40 means no opening
    // bracket, empty text included; 41 a bad int element; 24 data after the closing bracket.
    const propTest::Trefused cases[] = {
        { "[1 2", 41, "Property 'list' ist ein Integer-Vektor! Der 3. Wert ist ungültig!" },
        { "[1 x 3]", 41, "Property 'list' ist ein Integer-Vektor! Der 2. Wert ist ungültig!" },
        { "[1 2.5]", 41, "Property 'list' ist ein Integer-Vektor! Der 3. Wert ist ungültig!" },
        // A lone sign is no element; it is not dropped silently.
        { "[1 -]", 41, "Property 'list' ist ein Integer-Vektor! Der 2. Wert ist ungültig!" },
        { "1 2 3", 40,
            "Property 'list' ist ein Vektor! Das vorgeschriebene Format ist '[v1 v2 ... vn ]'!" },
        { "", 40,
            "Property 'list' ist ein Vektor! Das vorgeschriebene Format ist '[v1 v2 ... vn ]'!" },
        { "[1] 2", 24, "Der Property-String 'list' enthält unerwartete Daten nach '2'!" },
    };
    // The lambda given to expectRefused checks after each refusal that the variable still holds 1
    // 2 3.
    for (const propTest::Trefused& c : cases)
        propTest::expectRefused(*item, c, [&] { EXPECT_EQ((Tints { 1, 2, 3 }), values); });
}

// A partly numeric element that the extractor consumes before failing ("2e", "-") is refused
// with its position instead of being dropped.
TEST(CpropItemVecN, RefusesPartlyNumericRealElements)
{
    Cproperty set(nullptr);
    CbaseVecN<double> v { 5 };
    CpropItemVecN<CbaseVecN<double>, 262400> item("v", set, v, v);
    EXPECT_EQ(0x40100ul, item.clType());
    for (const char* text : { "[1 2e]", "[1 2e\\\n3]", "[1 -]" }) {
        SCOPED_TRACE(text);
        const auto err = errorOf([&] { item.setVal(text, false); });
        // Real elements report id 42, not the 41 of int elements.
        EXPECT_EQ(42, err.first);
        EXPECT_EQ(
            "Property 'v' ist ein Floating-Point-Vektor! Der 2. Wert ist ungültig!", err.second);
        // Every refused text leaves v at its single element 5, the continuation case included.
        EXPECT_EQ(CbaseVecN<double> { 5 }, v);
    }
    item.setVal("[0.5 1e3]", false);
    EXPECT_EQ((CbaseVecN<double> { 0.5, 1000 }), v);
    // "1e3" is read as 1000 and written back as 1000.
    EXPECT_EQ("[ 0.5 1000 ]", item.getVal());
}

TEST_F(CpropItemVecNTest, TestTxtOnlyChecksAndMoreStopsAfterTheBracket)
{
    // testAll only checks the text, so `values` keeps 1 2 3.
    propTest::testAll(*item, "[4 5]");
    EXPECT_EQ((Tints { 1, 2, 3 }), values);

    std::istringstream in("[4 5] next=1");
    // With the second argument true, reading stops right after the closing bracket, so the rest,
    // including its leading blank, stays in the stream.
    item->readTxt(in, true);
    EXPECT_EQ((Tints { 4, 5 }), values);
    EXPECT_EQ(" next=1", propTest::rest(in));

    std::istringstream bad("[4 x] rest\nnext");
    // A bad element throws but leaves the stream good, with the rest of the faulty line consumed,
    // so reading can go on with the next line.
    EXPECT_THROW(item->readTxt(bad, true), Cproperty::Cthrow);
    EXPECT_TRUE(bad.good());
    EXPECT_EQ("next", propTest::rest(bad));
}

TEST_F(CpropItemVecNTest, ReadingHandsOverTheBufferAndLeavesTheTransferMark)
{
    // The variable is flagged for transfer before the read; setVal still fills it and the flag
    // survives.
    values.markTransfer();
    item->setVal("[6 7]", false);
    EXPECT_EQ((Tints { 6, 7 }), values);
    EXPECT_TRUE(values.isMarked());
    EXPECT_EQ(2u, dynamic_cast<CpropItemArray&>(*item).rowsGet());
}

TEST_F(CpropItemVecNTest, StandardValueComparesLengthsAndElements)
{
    // The standard value is the { 1, 2, 3 } the variable held when the item was appended.
    EXPECT_TRUE(item->isStdValue());
    values.push_back(4);
    EXPECT_FALSE(item->isStdValue());
    values.pop_back();
    EXPECT_TRUE(item->isStdValue());
    // Same length but one different element is also no longer standard.
    values[0] = 0;
    EXPECT_FALSE(item->isStdValue());

    // The clone binds the same variable and keeps the standard value, so setStdValue through it
    // turns { 0, 2, 3 } back into { 1, 2, 3 }.
    std::unique_ptr<CpropItem> clone(item->clone());
    clone->setStdValue();
    EXPECT_EQ((Tints { 1, 2, 3 }), values);
}

// Taking a variable that is marked for transfer as the new standard value copies it: the
// variable keeps its elements.
TEST_F(CpropItemVecNTest, SetStdFromValCopiesAMarkedVariable)
{
    values = Tints { 8, 9 };
    values.markTransfer();
    // { 8, 9 } becomes the new standard value while the variable keeps it; after setting `values`
    // to { 0 }, setStdValue restores { 8, 9 }.
    item->setStdFromVal();
    EXPECT_EQ((Tints { 8, 9 }), values);
    values = Tints { 0 };
    item->setStdValue();
    EXPECT_EQ((Tints { 8, 9 }), values);
}

TEST(CpropItemVecN, EveryElementTypeHasItsTypeCode)
{
    Cproperty set(nullptr);
    CbaseVecN<short> s { 1, -2 };
    // The long item writes 3000000000 in full.
    CbaseVecN<long> l { 3000000000L };
    CbaseVecN<float> f { 0.5f, 0.0f };
    struct Case
    {
        CpropItem* item;
        unsigned long type;
        const char* text;
    };
    // Only the real item takes a notation argument; the int items take no range here.
    const Case cases[] = {
        { set.appendToken("s", s), 0x40002, "[ 1 -2 ]" },
        { set.appendToken("l", l), 0x40004, "[ 3000000000 ]" },
        // The real variant writes a zero element in scientific notation.
        { set.appendToken("f", f, Cproperty::FLOAT_GENERAL), 0x40080, "[ 0.5 0.000000e+00 ]" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->getName());
        EXPECT_EQ(c.type, c.item->clType());
        EXPECT_STREQ("CpropItemVecN", c.item->clName());
        EXPECT_EQ(c.text, c.item->getVal());
    }
    // A non-number in the real item gives 42; 40000, out of range for a short element, gives 41.
    EXPECT_EQ(42, errorOf([&] { cases[2].item->setVal("[x]", false); }).first);
    EXPECT_EQ(41, errorOf([&] { cases[0].item->setVal("[40000]", false); }).first);
    // The refused short text leaves s unchanged.
    EXPECT_EQ((CbaseVecN<short> { 1, -2 }), s);
}

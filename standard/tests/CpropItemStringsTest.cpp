#include "CpropItemStrings.h"

#include "Cproperty.h"
#include "propTestSupport.h"
#include "testLogRecorder.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using propTest::errorOf;

namespace {

using Tlist = std::vector<std::string>;

// A list item "list" holding a and b.
class CpropItemStringsTest : public ::testing::Test
{
protected:
    Cproperty set { nullptr };
    Tlist list { "a", "b" };
    CpropItemStrings* item = set.appendToken("list", list);
};

} // namespace

TEST_F(CpropItemStringsTest, WritesBracketedElementsInsideBrackets)
{
    EXPECT_STREQ("CpropItemStrings", item->clName());
    EXPECT_EQ("list=[[a][b]]", propTest::written(*item));
    EXPECT_EQ("[[a][b]]", item->getVal());
    list.clear();
    EXPECT_EQ("list=[]", propTest::written(*item));
    list = { "", "x y" };
    EXPECT_EQ("[[][x y]]", item->getVal());
}

TEST_F(CpropItemStringsTest, ReadsExactlyTheWrittenForm)
{
    struct Case
    {
        const char* text;
        Tlist expected;
    };
    const Case cases[] = {
        { "[[a][b]]", { "a", "b" } },
        { "  [[x y][]]", { "x y", "" } },
        { "[]", {} },
        { "[[one]]", { "one" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        list = { "old" };
        propTest::readAll(*item, c.text);
        EXPECT_EQ(c.expected, list);
        list = { "old" };
        item->setVal(c.text, false);
        EXPECT_EQ(c.expected, list);
    }
}

TEST_F(CpropItemStringsTest, RefusesBadTextsAndKeepsTheVariable)
{
    const char* const format = "Property 'list' String-Wert erwartet, z.B. '[huhu]'!";
    const propTest::Trefused cases[] = {
        { "[[a] [b]]", 24, "Der Property-String 'list' enthält unerwartete Daten nach ' '!" },
        { "[[a]", 33, format },
        { "[[a]] ", 24, "Der Property-String 'list' enthält unerwartete Daten nach ' '!" },
        // Not even a line end may follow the list.
        { "[[a]]\n", 24, "Der Property-String 'list' enthält unerwartete Daten nach '\n'!" },
        { "a", 24, "Der Property-String 'list' enthält unerwartete Daten nach 'a'!" },
        { "[a]", 24, "Der Property-String 'list' enthält unerwartete Daten nach 'a'!" },
        { "[[a[b]]", 24, "Der Property-String 'list' enthält unerwartete Daten nach '['!" },
        { "[]x", 24, "Der Property-String 'list' enthält unerwartete Daten nach 'x'!" },
        { "", 33, format },
        { "   ", 33, format },
    };
    for (const propTest::Trefused& c : cases)
        propTest::expectRefused(*item, c, [&] { EXPECT_EQ((Tlist { "a", "b" }), list); });
}

// With more set the list ends at its closing bracket, so that entries may follow it on one line.
TEST_F(CpropItemStringsTest, StopsAfterTheListWhenMoreFollows)
{
    std::istringstream in("[[x]] next=[[y]]");
    item->readTxt(in, true);
    EXPECT_EQ(Tlist { "x" }, list);
    EXPECT_EQ(" next=[[y]]", propTest::rest(in));

    std::istringstream test("[[z]][[w]]");
    item->testTxt(test, true);
    EXPECT_EQ(Tlist { "x" }, list);
    EXPECT_EQ("[[w]]", propTest::rest(test));
}

// An element with a bracket (or, in a text file, a line feed) would read back different:
// writing it into a file is refused instead. Showing it is not: `getVal` once refused too, and
// logging a set threw half-way.
TEST_F(CpropItemStringsTest, RefusesToWriteAListItCouldNotReadBack)
{
    for (const char* bad : { "a]b", "[a", "]" }) {
        SCOPED_TRACE(bad);
        list = { "ok", bad };
        std::ostringstream out;
        EXPECT_EQ(33, errorOf([&] { item->writeTxt(out, false); }).first);
        EXPECT_EQ("", out.str());
        const auto err = errorOf([&] { item->writeVal(out, true); });
        EXPECT_EQ(33, err.first);
        EXPECT_EQ("Property 'list' String-Wert erwartet, z.B. '[huhu]'!", err.second);
        EXPECT_EQ("", out.str());
        EXPECT_EQ(std::string("[[ok][") + bad + "]]", item->getVal());

        TlogRecorder sink;
        set.prLog(ClogDefs::LT_INFO);
        ASSERT_EQ(3u, sink.entries.size());
        EXPECT_EQ(std::string("list [[ok][") + bad + "]]", sink.entries[1].textErr);
    }
    list = { "two\nlines" };
    EXPECT_EQ(33, errorOf([&] { propTest::written(*item); }).first);
    // The value text itself (as an XML file holds it) reads back the same.
    std::ostringstream out;
    item->writeVal(out, true);
    EXPECT_EQ(item->getVal(), out.str());
    list.clear();
    item->setVal(out.str(), false);
    EXPECT_EQ(Tlist { "two\nlines" }, list);
}

TEST_F(CpropItemStringsTest, KeepsItsStandardValueAndClones)
{
    EXPECT_TRUE(item->isStdValue());
    item->setStrings({ "c" });
    EXPECT_EQ(Tlist { "c" }, item->getStrings());
    EXPECT_FALSE(item->isStdValue());

    std::unique_ptr<CpropItem> clone(item->clone());
    EXPECT_FALSE(clone->isStdValue());
    clone->setStdValue();
    EXPECT_EQ((Tlist { "a", "b" }), list);

    list = { "d" };
    item->setStdFromVal();
    list.clear();
    item->setStdValue();
    EXPECT_EQ(Tlist { "d" }, list);
}

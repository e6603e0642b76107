#include "CpropItemString.h"

#include "Cproperty.h"
#include "propTestSupport.h"

#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

using propTest::errorOf;

namespace {

// A string item "name" holding "a b".
class CpropItemStringTest : public ::testing::Test
{
protected:
    Cproperty set { nullptr };
    std::string text = "a b";
    CpropItemString* item = set.appendToken("name", text);
};

} // namespace

TEST_F(CpropItemStringTest, WritesTheTextInBracketsAndReadsItBack)
{
    EXPECT_STREQ("CpropItemString", item->clName());
    EXPECT_EQ(0ul, item->clType());
    EXPECT_EQ("name=[a b]", propTest::written(*item));
    EXPECT_EQ("a b", item->getVal());

    text = "changed";
    propTest::readAll(*item, "  [a b]  \n");
    EXPECT_EQ("a b", text);
    // Everything up to the first "]" belongs to the text, "[" and line ends included.
    propTest::readAll(*item, "[ [x\ny ]");
    EXPECT_EQ(" [x\ny ", text);
    propTest::readAll(*item, "[]");
    EXPECT_EQ("", text);
}

TEST_F(CpropItemStringTest, SetValTakesTheTextAsItIs)
{
    item->setVal("[x]", false);
    EXPECT_EQ("[x]", text);
    EXPECT_EQ("[x]", item->getVal());
}

TEST_F(CpropItemStringTest, RefusesBadTextsAndKeepsTheVariable)
{
    const propTest::Trefused cases[] = {
        { "a b", 33, "Property 'name' String-Wert erwartet, z.B. '[huhu]'!" },
        { "[a b", 33, "Property 'name' String-Wert erwartet, z.B. '[huhu]'!" },
        { "", 33, "Property 'name' String-Wert erwartet, z.B. '[huhu]'!" },
        { "[a]b", 24, "Der Property-String 'name' enthält unerwartete Daten nach 'b'!" },
        { "[a]\n b", 24, "Der Property-String 'name' enthält unerwartete Daten nach 'b'!" },
    };
    // setVal takes any text as it is.
    const propTest::Tpath parsing[] = { propTest::READ_TXT, propTest::TEST_TXT };
    for (const propTest::Trefused& c : cases)
        propTest::expectRefused(
            *item, c, [&] { EXPECT_EQ("a b", text); }, parsing);
}

TEST_F(CpropItemStringTest, TestTxtOnlyChecksAndMoreStopsAfterTheBracket)
{
    propTest::testAll(*item, "[other]");
    EXPECT_EQ("a b", text);

    std::istringstream in("[first] next=1");
    item->readTxt(in, true);
    EXPECT_EQ("first", text);
    EXPECT_EQ(" next=1", propTest::rest(in));
}

// A text with "]" or a line feed would read back different (or break the file's lines):
// writing it is refused instead.
TEST_F(CpropItemStringTest, RefusesToWriteATextItCouldNotReadBack)
{
    for (const char* bad : { "a]b", "]", "two\nlines" }) {
        SCOPED_TRACE(bad);
        text = bad;
        std::ostringstream out;
        const auto err = errorOf([&] { item->writeTxt(out, false); });
        EXPECT_EQ(33, err.first);
        EXPECT_EQ("Property 'name' String-Wert erwartet, z.B. '[huhu]'!", err.second);
        EXPECT_EQ("", out.str());
        // The plain value, as dialogs and XML files use it, stays available.
        EXPECT_EQ(bad, item->getVal());
    }
    text = "[ok";
    EXPECT_EQ("name=[[ok]", propTest::written(*item));
}

TEST_F(CpropItemStringTest, KeepsItsStandardValue)
{
    EXPECT_TRUE(item->isStdValue());
    text = "new";
    EXPECT_FALSE(item->isStdValue());
    item->setStdValue();
    EXPECT_EQ("a b", text);
    text = "new";
    item->setStdFromVal();
    text = "";
    item->setStdValue();
    EXPECT_EQ("new", text);

    // An empty standard value given to the constructor means the variable's text.
    std::string owner = "current";
    CpropItemString fromVariable("k", set, owner, "");
    owner = "x";
    fromVariable.setStdValue();
    EXPECT_EQ("current", owner);
}

TEST_F(CpropItemStringTest, CloneKeepsAnEmptyStandardValue)
{
    std::string owner;
    CpropItemString* empty = set.appendToken("empty", owner);
    owner = "later";
    std::unique_ptr<CpropItem> clone(empty->clone());
    EXPECT_STREQ("CpropItemString", clone->clName());
    EXPECT_FALSE(clone->isStdValue());
    clone->setStdValue();
    EXPECT_EQ("", owner);
}

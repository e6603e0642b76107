/*
 * Tests CversionInfo, which parses a version tag out of text, formats it back and compares
 * versions. A tag is the marker from getVerId followed by a name, four dot-separated numbers of at
 * most 65535, an optional date in parentheses and an optional comment. Only the numbers decide the
 * order and ==, while isEqual also compares name, date and comment. A failed parse marks the
 * object invalid and leaves its fields as they were.
 */
#include "CversionInfo.h"

#include <cctype>
#include <string>

#include <gtest/gtest.h>

namespace {

// This test program is a module too: its only copy of the tag marker must be its own tag, so
// the tags of the tests are built from the marker at run time.
std::string tag(const std::string& rest)
{
    return CversionInfo::getVerId() + rest;
}

} // namespace

TEST(CversionInfo, MarkerIsTheUpperCaseTagMarker)
{
    // Lowered, the marker equals "$ver:" but differs from the original, so it contains upper case,
    // and a lower-case "$ver:" in text is not a tag.
    std::string lowered = CversionInfo::getVerId();
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ("$ver:", lowered);
    EXPECT_NE(lowered, CversionInfo::getVerId());
}

TEST(CversionInfo, ParsesTagsAsTheGrammarSays)
{
    struct Case
    {
        std::string text;
        bool valid;
        std::string name;
        unsigned short numbers[4];
        std::string date;
        std::string comment;
    };
    // Text before the marker is skipped. After the numbers, a parenthesised part is the date and
    // the rest is the comment. Leading zeros are accepted, so "00001" gives 1, but 65536 or 99999
    // in any field, only three numbers, a name not separated from the numbers by a space, or a
    // lower-case marker all make the tag invalid. Invalid rows expect the default zeros and empty
    // texts.
    const Case cases[] = {
        { tag(" tarkel 0.15.0.1 (Feb  3 2011) Basisbibliothek für das SDK."), true, "tarkel",
            { 0, 15, 0, 1 }, "Feb  3 2011", "Basisbibliothek für das SDK." },
        { tag(" a b 1.2.3.4"), true, "a b", { 1, 2, 3, 4 }, "", "" },
        { "text before the tag " + tag(" x 1.2.3.4 c"), true, "x", { 1, 2, 3, 4 }, "", "c" },
        { tag(" x 1.2.3.4 (only a date)"), true, "x", { 1, 2, 3, 4 }, "only a date", "" },
        { tag(" x 1.2.3.4 only a comment"), true, "x", { 1, 2, 3, 4 }, "", "only a comment" },
        { tag(" x 65535.65535.65535.65535"), true, "x", { 65535, 65535, 65535, 65535 }, "", "" },
        { tag(" x 00001.2.3.4"), true, "x", { 1, 2, 3, 4 }, "", "" },
        { tag(" x 1.2.3.65536"), false, "", { 0, 0, 0, 0 }, "", "" },
        { tag(" x 99999.2.3.4"), false, "", { 0, 0, 0, 0 }, "", "" },
        { tag(" x 1.2.3"), false, "", { 0, 0, 0, 0 }, "", "" },
        { tag(" x1.2.3.4"), false, "", { 0, 0, 0, 0 }, "", "" },
        { "$ver: x 1.2.3.4", false, "", { 0, 0, 0, 0 }, "", "" },
        { "no tag at all 1.2.3.4", false, "", { 0, 0, 0, 0 }, "", "" },
        { "", false, "", { 0, 0, 0, 0 }, "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Parsing happens in the constructor; a failed parse leaves the default zeros and empty
        // texts.
        const CversionInfo v(c.text);
        EXPECT_EQ(c.valid, v.isValid());
        EXPECT_EQ(c.name, v.getName());
        EXPECT_EQ(c.numbers[0], v.getMajor());
        EXPECT_EQ(c.numbers[1], v.getMinor());
        EXPECT_EQ(c.numbers[2], v.getRevision());
        EXPECT_EQ(c.numbers[3], v.getBuild());
        EXPECT_EQ(c.date, v.getDate());
        EXPECT_EQ(c.comment, v.getComment());
    }
}

TEST(CversionInfo, FailedParseLeavesTheOtherFieldsAlone)
{
    for (const std::string& text : { tag(" y 1.2.3.65536 (d2) c2"), std::string("nothing") }) {
        SCOPED_TRACE(text);
        CversionInfo v(7, 8, 9, 10, "n", "d", "c");
        // Assigning text parses it. The 65536 field fails the whole tag, so the name, date and
        // comment in it are not taken either.
        v = text;
        EXPECT_FALSE(v.isValid());
        EXPECT_TRUE(v.isEqual(CversionInfo(7, 8, 9, 10, "n", "d", "c")));
    }
}

TEST(CversionInfo, FormatsTagsThatReadBackUnchanged)
{
    // An object with nothing set formats as empty, and an empty name or date is left out without
    // extra spaces or parentheses.
    EXPECT_EQ("", CversionInfo().toString());
    EXPECT_EQ(tag(" 1.2.3.4"), CversionInfo(1, 2, 3, 4).toString());
    EXPECT_EQ(tag(" n 1.2.3.4 (d) c"), CversionInfo(1, 2, 3, 4, "n", "d", "c").toString());
    EXPECT_EQ(tag(" 1.2.3.4 c"), CversionInfo(1, 2, 3, 4, "", "", "c").toString());
    for (const std::string& text :
        { tag(" a b 0.15.0.1 (Feb  3 2011) Basisbibliothek für das SDK."), tag(" x 1.2.3.4"),
            tag(" x 1.2.3.4 (d)"), tag(" x 65535.0.0.9 c d") }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(text, CversionInfo(text).toString());
    }
}

TEST(CversionInfo, ComparesNumbersInOrder)
{
    struct Case
    {
        CversionInfo a, b;
        bool less, equal;
    };
    const Case cases[] = {
        { CversionInfo(0, 15, 0, 1), CversionInfo(0, 15, 0, 2), true, false },
        { CversionInfo(1, 0, 0, 0), CversionInfo(0, 99, 99, 99), false, false },
        { CversionInfo(0, 99, 99, 99), CversionInfo(1, 0, 0, 0), true, false },
        { CversionInfo(2, 1, 0, 0), CversionInfo(2, 0, 9, 9), false, false },
        { CversionInfo(2, 0, 3, 0), CversionInfo(2, 0, 3, 1), true, false },
        // Texts do not take part in the order or in ==.
        { CversionInfo(1, 2, 3, 4, "a"), CversionInfo(1, 2, 3, 4, "b"), false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.toString() + " / " + c.b.toString());
        EXPECT_EQ(c.less, c.a < c.b);
        EXPECT_EQ(c.less, c.b > c.a);
        EXPECT_EQ(c.equal, c.a == c.b);
        EXPECT_EQ(!c.equal, c.a != c.b);
    }
}

TEST(CversionInfo, IsEqualComparesTextsButNotValidity)
{
    const CversionInfo full(1, 2, 3, 4, "n", "d", "c");
    EXPECT_TRUE(full.isEqual(CversionInfo(1, 2, 3, 4, "n", "d", "c")));
    EXPECT_FALSE(full.isEqual(CversionInfo(1, 2, 3, 4, "n", "d", "x")));
    EXPECT_FALSE(full.isEqual(CversionInfo(1, 2, 3, 4, "n", "x", "c")));
    EXPECT_FALSE(full.isEqual(CversionInfo(1, 2, 3, 4, "x", "d", "c")));
    CversionInfo invalid;
    invalid.setName("n");
    invalid.setDate("d");
    invalid.setComment("c");
    EXPECT_FALSE(invalid.isValid());
    EXPECT_TRUE(invalid.isEqual(CversionInfo(0, 0, 0, 0, "n", "d", "c")));
}

TEST(CversionInfo, CompatibleMeansSameMajorAndMinor)
{
    const CversionInfo v(0, 15, 0, 1);
    // Revision and build may differ; major and minor must both match.
    EXPECT_TRUE(v.isCompatible(CversionInfo(0, 15, 7, 9)));
    EXPECT_FALSE(v.isCompatible(CversionInfo(0, 16, 0, 1)));
    EXPECT_FALSE(v.isCompatible(CversionInfo(1, 15, 0, 1)));
    // A version never set compares as 0.0.
    EXPECT_TRUE(CversionInfo().isCompatible(CversionInfo(0, 0, 5, 5)));
    EXPECT_FALSE(CversionInfo().isCompatible(v));
}

TEST(CversionInfo, NumberSettersMakeValidAndClearEmpties)
{
    using Tsetter = void (*)(CversionInfo&);
    // Any one number setter makes a default object valid, even with the other numbers still zero.
    const Tsetter setters[] = {
        [](CversionInfo& v) { v.setMajor(1); },
        [](CversionInfo& v) { v.setMinor(1); },
        [](CversionInfo& v) { v.setRevision(1); },
        [](CversionInfo& v) { v.setBuild(1); },
        [](CversionInfo& v) { v.setVersion(1, 2, 3, 4); },
    };
    for (Tsetter set : setters) {
        CversionInfo v;
        set(v);
        EXPECT_TRUE(v.isValid());
    }
    CversionInfo v(1, 2, 3, 4, "n", "d", "c");
    // clear returns numbers, texts and validity to the state of a default object.
    v.clear();
    EXPECT_FALSE(v.isValid());
    EXPECT_TRUE(v.isEqual(CversionInfo()));
    EXPECT_EQ("", v.getName());
}

/*
 * Tests CxmlValReader, which finds the children of a parent CxmlNode that match a given name and
 * "type" attribute. It parses their text into scalars, vectors, small fixed vectors or matrix
 * rows. Each read moves to the next matching child and reports a status code. Vector reads take
 * their count from the "size" attribute, pad short texts with zeros and stay within an element
 * budget. The writer test checks that the writer's output reads back.
 */
#include "CxmlValReader.h"

#include "CxmlValWriter.h"

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using alg::CxmlValReader;

namespace {

/// Appends a child `name` with "type" `type`, "size" `size` (none when null) and text `text`.
CxmlNode* child(CxmlNode& parent, const std::string& name, const std::string& type,
    const char* size, const std::string& text)
{
    // The node is built with parent as its parent, and the reader finds it again through that
    // parent.
    CxmlNode* node = new CxmlNode(name, &parent);
    node->insertAttribute("type", type);
    if (size)
        node->insertAttribute("size", size);
    node->setNodeValue(text);
    return node;
}

} // namespace

TEST(CxmlValReader, StatusFollowsTheChildren)
{
    // Two consecutive sequences: 0, then 1 (the last child), then 2.
    CxmlNode parent("p");
    child(parent, "vec", "int", "2", "1 2 ");
    child(parent, "vec", "int", "1", "3 ");
    CxmlValReader<int> reader("vec", &parent);
    CbaseVecN<int> v;
    // Status is 0 after the first match, 1 after the last one, then 2 once no match remains; a
    // read with status 2 leaves v as it was.
    EXPECT_EQ(0, reader.read(v).status());
    EXPECT_EQ((CbaseVecN<int> { 1, 2 }), v);
    EXPECT_EQ(1, reader.read(v).status());
    EXPECT_EQ(CbaseVecN<int> { 3 }, v);
    EXPECT_EQ(2, reader.read(v).status());
    EXPECT_EQ(2, reader.read(v).status());
    EXPECT_EQ(CbaseVecN<int> { 3 }, v);
}

TEST(CxmlValReader, OtherTypesAndNamesArePassedOver)
{
    CxmlNode parent("p");
    child(parent, "value", "double", nullptr, "1.5 ");
    child(parent, "other", "int", nullptr, "7 ");
    int i = 42;
    // The only "value" child is a double and "other" has another name, so the int reader finds
    // nothing: status 3, and i stays 42.
    EXPECT_EQ(3, CxmlValReader<int>("value", &parent).read(i).status());
    EXPECT_EQ(42, i);
    child(parent, "value", "int", nullptr, "8 ");
    child(parent, "tail", "int", nullptr, "9 ");
    CxmlValReader<int> reader("value", &parent);
    // Now the int "value" is found past the double one; "tail" does not count.
    EXPECT_EQ(0, reader.read(i).status());
    EXPECT_EQ(8, i);
    // A scalar reader stays on its element.
    i = 0;
    // A second read by a scalar reader rereads the same element with status 0 instead of moving
    // on.
    EXPECT_EQ(0, reader.read(i).status());
    EXPECT_EQ(8, i);
    double d = 0;
    // A double reader picks the "value" child of type double.
    EXPECT_EQ(0, CxmlValReader<double>("value", &parent).read(d).status());
    EXPECT_EQ(1.5, d);
}

TEST(CxmlValReader, WithoutParentGivesFourThenSix)
{
    CxmlValReader<double> reader("value", nullptr);
    // Without a parent the reader starts in status 4; each read gives 6 and leaves the target
    // unchanged.
    EXPECT_EQ(4, reader.status());
    double d = 3;
    EXPECT_EQ(6, reader.read(d).status());
    EXPECT_EQ(3, d);
    EXPECT_EQ(6, reader.read(d).status());
}

TEST(CxmlValReader, SequenceTextsAsTable)
{
    struct Tcase
    {
        const char* what;
        const char* size;
        const char* text;
        int status;
        std::vector<double> values;
    };
    // v starts as {9}, so {9} in a case means the read left it untouched, and {} means it was
    // emptied. Surplus numbers or unparsable text empty it with status 2. Fewer numbers than the
    // size are padded with zeros and give status 1, so "only one" with size 5 gives {1,0,0,0,0}.
    const Tcase cases[] = {
        { "surplus numbers", "3", "1 2 3 4", 2, {} },
        { "missing number", "3", "1 2", 1, { 1, 2, 0 } },
        { "only one", "5", "1", 1, { 1, 0, 0, 0, 0 } },
        { "trailing blanks and line break", "3", "1 2 3   \n", 1, { 1, 2, 3 } },
        { "leading white space", "2", "\n  1\t2", 1, { 1, 2 } },
        { "exponents of any width", "3", "1e-005 2E+2 -3.5e1", 1, { 1e-5, 200, -35 } },
        { "hexadecimal and infinity", "2", "0x1p3 -inf", 1, { 8, -INFINITY } },
        { "size zero", "0", "", 1, {} },
        { "garbage", "2", "1 x", 2, {} },
        { "comma is not a decimal point", "1", "1,5", 2, {} },
        { "missing size", nullptr, "1", 2, { 9 } },
        { "unreadable size", "x", "1", 2, { 9 } },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.what);
        CxmlNode parent("p");
        // Number texts follow the C library's floating-point forms, so exponents, hexadecimal
        // "0x1p3" (8) and "-inf" all read, but a comma ends the number and the read fails.
        child(parent, "vec", "double", c.size, c.text);
        CbaseVecN<double> v(1, 9.0);
        CxmlValReader<double> reader("vec", &parent);
        // A missing or unreadable size fails before the vector is touched.
        EXPECT_EQ(c.status, reader.read(v).status());
        EXPECT_EQ(c.values, static_cast<const std::vector<double>&>(v));
    }
}

TEST(CxmlValReader, IntegersClampToThe32BitRangeAndBadTextReadsZero)
{
    struct Tcase
    {
        const char* text;
        Cvector3<int> expected;
    };
    // Out-of-range integers clamp, so 99999999999 becomes INT_MAX and its negative INT_MIN. Text
    // that is not a number reads 0, and missing components read 0. A leading '+' is accepted,
    // "1.9" stops at the point and reads 1, and the trailing "more" is not read.
    const Tcase cases[] = {
        { "1 2 3", Cvector3<int>(1, 2, 3) },
        { "99999999999 -99999999999 7", Cvector3<int>(INT_MAX, INT_MIN, 7) },
        { "abc", Cvector3<int>(0, 0, 0) },
        { "4", Cvector3<int>(4, 0, 0) },
        { " +5 -6 1.9 more", Cvector3<int>(5, -6, 1) },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.text);
        CxmlNode parent("p");
        child(parent, "value", "vec3int", nullptr, c.text);
        Cvector3<int> v(-1, -1, -1);
        // The status is not checked here, only the stored components.
        CxmlValReader<Cvector3<int>>("value", &parent).read(v);
        EXPECT_EQ(c.expected, v);
    }
}

TEST(CxmlValReader, ReadsWhatTheWriterWrote)
{
    CxmlNode parent("p");
    const CbaseVecN<Cvector2<double>> points { Cvector2<double>(1.0 / 3.0, -2.5),
        Cvector2<double>(1e-300, 6.02214076e23) };
    // Two elements are written one after the other, so the reader sees two matching children.
    alg::CxmlValWriter<Cvector2<double>>("vec", &parent).write(points).write(points);
    CbaseVecN<Cvector2<double>> back;
    CxmlValReader<Cvector2<double>> reader("vec", &parent);
    EXPECT_EQ(0, reader.read(back).status());
    ASSERT_EQ(2u, back.size());
    // 1/3 comes back as exactly 0.3333333333, while 1e-300 and 6.02214076e23 survive unchanged.
    EXPECT_EQ(0.3333333333, back[0][0]);
    EXPECT_EQ(-2.5, back[0][1]);
    EXPECT_EQ(1e-300, back[1][0]);
    EXPECT_EQ(6.02214076e23, back[1][1]);
    // The second element is the last one, so its read gives status 1.
    EXPECT_EQ(1, reader.read(back).status());
}

TEST(CxmlValReader, MatrixRowsFillAtMostTheirColumns)
{
    CxmlNode parent("p");
    child(parent, "row", "int", "2", "1 2");
    child(parent, "row", "int", "4", "3 4 5 6");
    CbaseMatr<int> m(2, 3);
    m.init(0);
    // Setting 7 shows that a shorter row leaves the later columns alone.
    m(0, 2) = 7;
    CxmlValReader<int> reader("row", &parent);
    // Each readRow takes the next matching child; the size-4 row fills only the three columns, so
    // the 6 is dropped.
    reader.readRow(m, 0).readRow(m, 1);
    EXPECT_FALSE(reader.failed());
    EXPECT_EQ(1, m(0, 0));
    EXPECT_EQ(2, m(0, 1));
    EXPECT_EQ(7, m(0, 2));
    EXPECT_EQ(3, m(1, 0));
    EXPECT_EQ(5, m(1, 2));
}

TEST(CxmlValReader, CountsBeyondTheBudgetAreRefusedBeforeAllocation)
{
    CxmlNode parent("p");
    child(parent, "vec", "vec4double", "4000000000", "1");
    CbaseVecN<Cvector4<double>> v;
    CxmlValReader<Cvector4<double>> reader("vec", &parent);
    // This size fails with status 2 and leaves v empty, without allocating that many elements.
    EXPECT_EQ(2, reader.read(v).status());
    EXPECT_TRUE(v.empty());

    // A reader's own budget is the fixed limit, not the length of its parent: a short element
    // may ask for many zeros (it was refused once its size passed the parent's length).
    CxmlNode zeros("p");
    child(zeros, "vec", "vec2int", "1000", "");
    CbaseVecN<Cvector2<int>> many;
    // Empty text with size 1000 gives 1000 zero elements and status 1.
    EXPECT_EQ(1, CxmlValReader<Cvector2<int>>("vec", &zeros).read(many).status());
    ASSERT_EQ(1000u, many.size());
    EXPECT_EQ(0, many[999][1]);

    // A shared budget spans readers: two counts that each fit, but not together.
    CxmlNode small("p");
    child(small, "vec", "int", "30", "");
    // Both readers share this budget: the first uses 30 of 50, leaving 20, so the second request
    // for 30 fails and b stays empty.
    std::size_t budget = 50;
    CbaseVecN<int> a, b;
    EXPECT_FALSE(CxmlValReader<int>("vec", &small, budget).read(a).failed());
    EXPECT_EQ(30u, a.size());
    EXPECT_TRUE(CxmlValReader<int>("vec", &small, budget).read(b).failed());
    EXPECT_TRUE(b.empty());
}

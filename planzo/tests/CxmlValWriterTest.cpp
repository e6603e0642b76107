/*
 * Tests that CxmlValWriter adds one child element under a parent CxmlNode for each write. Each
 * element carries a "type" attribute, a "size" attribute only for sequences and matrix rows, and
 * the values as text with a space after each value. A table of cases drives a single loop.
 * Separate tests cover copies of a writer and writers without a parent or a name.
 */
#include "CxmlValWriter.h"

#include "CxmlNode.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

using alg::CxmlValWriter;

namespace {

std::string attribute(const CxmlNode& node, const std::string& name)
{
    std::string value = "<none>";
    node.searchAttribute(name, value);
    return value;
}

// The child list holds Cnode pointers, and the cast assumes the child is a CxmlNode. The list must
// not be empty, because back() on an empty list is undefined; callers assert the child count
// first.
const CxmlNode& lastChild(const CxmlNode& parent)
{
    return static_cast<const CxmlNode&>(*parent.ndGetChildList().back());
}

} // namespace

TEST(CxmlValWriter, WritesTypeSizeAndTextExactly)
{
    // One row per write: a label for the trace, the write as a callable on the parent, and the
    // expected "type" attribute, "size" attribute and element text.
    struct Tcase
    {
        const char* what;
        std::function<void(CxmlNode*)> write;
        const char* type;
        const char* size; // "<none>" for a single value
        const char* text;
    };
    // These are captured by the non-finite case to check that they come out as "nan", "inf" and
    // "-inf".
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Every value is followed by one space, so an empty sequence gives "" with size "0". The
    // doubles match ten significant digits with trailing zeros dropped: 1/3 gives 0.3333333333 and
    // 12345678901 gives 1.23456789e+10. The smallest int is spelled -2147483647 - 1 because
    // 2147483648 does not fit an int literal.
    const Tcase cases[] = {
        { "int 5", [](CxmlNode* p) { CxmlValWriter<int>("value", p).write(5); }, "int", "<none>",
            "5 " },
        { "negative int",
            [](CxmlNode* p) { CxmlValWriter<int>("value", p).write(-2147483647 - 1); }, "int",
            "<none>", "-2147483648 " },
        { "0.1", [](CxmlNode* p) { CxmlValWriter<double>("value", p).write(0.1); }, "double",
            "<none>", "0.1 " },
        { "one third", [](CxmlNode* p) { CxmlValWriter<double>("value", p).write(1.0 / 3.0); },
            "double", "<none>", "0.3333333333 " },
        { "exponent", [](CxmlNode* p) { CxmlValWriter<double>("value", p).write(1e-5); }, "double",
            "<none>", "1e-05 " },
        { "large", [](CxmlNode* p) { CxmlValWriter<double>("value", p).write(12345678901.0); },
            "double", "<none>", "1.23456789e+10 " },
        { "vec3double",
            [](CxmlNode* p) {
                CxmlValWriter<Cvector3<double>>("value", p).write(Cvector3<double>(1.5, 2, 0.1));
            },
            "vec3double", "<none>", "1.5 2 0.1 " },
        { "two vec2int",
            [](CxmlNode* p) {
                // Writing a whole sequence makes one element: size counts the vectors (2), while
                // the text lists all four components.
                CbaseVecN<Cvector2<int>> v;
                v.push_back(Cvector2<int>(1, -2));
                v.push_back(Cvector2<int>(3, 4));
                CxmlValWriter<Cvector2<int>>("vec", p).write(v);
            },
            "vec2int", "2", "1 -2 3 4 " },
        { "empty double sequence",
            [](CxmlNode* p) { CxmlValWriter<double>("vec", p).write(CbaseVecN<double>()); },
            "double", "0", "" },
        { "non-finite",
            [nan, inf](CxmlNode* p) {
                CxmlValWriter<Cvector3<double>>("value", p).write(Cvector3<double>(nan, inf, -inf));
            },
            "vec3double", "<none>", "nan inf -inf " },
        { "matrix row",
            [](CxmlNode* p) {
                // A 2 x 1 matrix; writeRow(m, 1) writes only row 1, so size is that row's element
                // count 1 and the text holds only the second element.
                CbaseMatr<Cvector4<int>> m(2, 1);
                m(0, 0) = Cvector4<int>(1, 2, 3, 4);
                m(1, 0) = Cvector4<int>(5, 6, 7, 8);
                CxmlValWriter<Cvector4<int>>("row", p).writeRow(m, 1);
            },
            "vec4int", "1", "5 6 7 8 " },
    };
    // Each case writes to a fresh parent, so exactly one child must appear; ASSERT ends the case
    // before lastChild could read an empty list.
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.what);
        CxmlNode parent("p");
        c.write(&parent);
        ASSERT_EQ(1u, parent.ndGetChildList().size());
        const CxmlNode& element = lastChild(parent);
        EXPECT_EQ(c.type, attribute(element, "type"));
        EXPECT_EQ(c.size, attribute(element, "size"));
        EXPECT_EQ(c.text, element.getNodeValue());
        // "type" comes first, "size" after it.
        EXPECT_EQ("type", element.getAttributeLst().front().name);
    }
}

// A copy keeps the name and the parent, and every write adds a further element instead of
// replacing one; the last child holds the copy's value.
TEST(CxmlValWriter, CopiesWriteFurtherElementsOfTheSameName)
{
    CxmlNode parent("p");
    CxmlValWriter<int> writer("vec", &parent);
    CxmlValWriter<int> copy = writer;
    writer.write(1);
    copy.write(2);
    ASSERT_EQ(2u, parent.ndGetChildList().size());
    for (const Cnode* child : parent.ndGetChildList())
        EXPECT_EQ("vec", static_cast<const CxmlNode*>(child)->getNodeName());
    EXPECT_EQ("2 ", lastChild(parent).getNodeValue());
}

// A null parent or an empty name gives status 4. Writes then add nothing yet still return the
// writer, so chained calls compile and run; a complete writer reports 0.
TEST(CxmlValWriter, WithoutParentOrNameItIsUnusableAndWritesNothing)
{
    CxmlValWriter<int> noParent("value", nullptr);
    EXPECT_EQ(4, noParent.status());
    noParent.write(1); // must not crash
    CxmlNode parent("p");
    CxmlValWriter<double> noName("", &parent);
    EXPECT_EQ(4, noName.status());
    noName.write(1.0).write(CbaseVecN<double>(2, 1.0));
    EXPECT_TRUE(parent.ndGetChildList().empty());
    EXPECT_EQ(0, CxmlValWriter<int>("value", &parent).status());
}

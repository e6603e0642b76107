/*
 * Tests for CalgData_io, which writes data items to an alg_data XML tree, stream or file and reads
 * them back into a CalgDataContainer or a list of them. Helpers flatten an item into one list of
 * doubles, so a round trip can be compared after rounding to ten significant digits. A table
 * drives reading edge cases: short and surplus numbers, skipped elements, bad attributes and the
 * fixed count limit. Other tests cover the element layout of written items, images that cannot be
 * written, whole-file replacement, error texts naming the file, and output that does not depend on
 * the global locale.
 */
#include "CalgData_io.h"

#include "CalgDataImage.h"
#include "CalgDataMatrix.h"
#include "CalgDataPrimitive.h"
#include "CalgDataVec2dObject.h"
#include "CalgDataVecImage.h"
#include "CalgDataVecMatrices.h"
#include "CalgDataVecVectors.h"
#include "CalgDataVector.h"
#include "CalgThrow.h"
#include "CxmlNode.h"
#include "CxmlNode_io.h"
#include "CxmlValReader.h"
#include "algKeyFunction.h"
#include "testFiles.h"
#include "testLocale.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

using alg::CalgData;
using alg::CalgData_io;
using alg::CalgDataContainer;
using alg::CalgThrow;

namespace {

// --- every number of an item, in a fixed order, for comparisons ------------------------------

using Tnumbers = std::vector<double>;

// Appends each scalar of one element through TxmlValue's count and scalars, such as both
// coordinates of a 2-d vector, so every element type flattens to doubles.
template <class T> void put(Tnumbers& out, const T& v)
{
    using Tvalue = alg::_private::TxmlValue<T>;
    for (int i = 0; i < Tvalue::count; ++i)
        out.push_back(double(Tvalue::scalars(v)[i]));
}
// The size goes before the elements, so nested lists split differently cannot flatten alike:
// {1},{2,3} gives 2,1,1,2,2,3 but {1,2},{3} gives 2,2,1,2,1,3.
template <class T> void put(Tnumbers& out, const CbaseVecN<T>& v)
{
    out.push_back(double(v.size()));
    for (const T& e : v)
        put(out, e);
}
// Rows and columns go first, so a 2x3 and a 3x2 matrix holding the same values flatten
// differently.
template <class T> void put(Tnumbers& out, const CbaseMatr<T>& m)
{
    out.push_back(m.rows());
    out.push_back(m.cols());
    for (const T& e : m)
        put(out, e);
}
// This overload and the next one are more specialised than the plain CbaseVecN one, so each inner
// vector or matrix flattens with its own size or shape.
template <class T> void put(Tnumbers& out, const CbaseVecN<CbaseVecN<T>>& v)
{
    out.push_back(double(v.size()));
    for (const CbaseVecN<T>& e : v)
        put(out, e);
}
template <class T> void put(Tnumbers& out, const CbaseVecN<CbaseMatr<T>>& v)
{
    out.push_back(double(v.size()));
    for (const CbaseMatr<T>& e : v)
        put(out, e);
}
// The center is written only when valid, because a NaN center never compares equal and would fail
// every comparison. The text is left out since the XML does not keep it.
template <class T> void put(Tnumbers& out, const alg::CalgData2dObject<T>& o)
{
    out.push_back(o.type());
    out.push_back(o.centerIsValid());
    if (o.centerIsValid())
        put(out, Cvector2<T>(o.center().x, o.center().y));
    out.push_back(o.code());
    put(out, o.parameter());
    put(out, o.innerPoints());
    put(out, o.borderPoints());
}

// One numbers overload per item class turns the payload into the flat list; the reference
// rectangle is not part of it.
template <class T> Tnumbers numbers(const alg::CalgDataPrimitive<T>& i)
{
    Tnumbers out;
    put(out, i.value());
    return out;
}
template <class T> Tnumbers numbers(const alg::CalgDataVector<T>& i)
{
    Tnumbers out;
    put(out, i.data());
    return out;
}
template <class T> Tnumbers numbers(const alg::CalgDataMatrix<T>& i)
{
    Tnumbers out;
    put(out, i.data());
    return out;
}
template <class T> Tnumbers numbers(const alg::CalgDataVecVectors<T>& i)
{
    Tnumbers out;
    put(out, i.vectors());
    return out;
}
template <class T> Tnumbers numbers(const alg::CalgDataVecMatrices<T>& i)
{
    Tnumbers out;
    put(out, i.matrices());
    return out;
}
// The object list has no put overload of its own, so its count and its objects are appended here.
template <class T> Tnumbers numbers(const alg::CalgDataVec2dObject<T>& i)
{
    Tnumbers out;
    out.push_back(double(i.objects().size()));
    for (const auto& o : i.objects())
        put(out, o);
    return out;
}

/// `v` as the data XML keeps it: rounded to 10 significant digits.
double round10(double v)
{
    char text[64];
    // Printing with %.10g and parsing back gives the double nearest the ten-digit text, so 1/3
    // becomes 0.3333333333.
    std::snprintf(text, sizeof text, "%.10g", v);
    return std::strtod(text, nullptr);
}

// Describes one value class with function pointers (a name for the trace, a random factory and a
// flattener), so one loop can round-trip classes of different types.
struct TroundTripClass
{
    std::string name;
    CalgData* (*createRandom)();
    Tnumbers (*numbers)(const CalgData&);
};

template <class X> TroundTripClass roundTripClass()
{
    // The lambdas capture nothing and so convert to plain function pointers. The flattener casts
    // statically, which holds only for an item of class X, as the round-trip loop always passes.
    return { typeid(X).name(), []() -> CalgData* { return X::createRandom(); },
        [](const CalgData& d) { return numbers(static_cast<const X&>(d)); } };
}

// Expands to the five value classes of one element type, each followed by a comma, so
// ALG_ELEMENT_TYPES can chain them into one initializer list.
#define ROUND_TRIP_CLASSES(T)                                                                      \
    roundTripClass<alg::CalgDataPrimitive<T>>(), roundTripClass<alg::CalgDataVector<T>>(),         \
        roundTripClass<alg::CalgDataMatrix<T>>(), roundTripClass<alg::CalgDataVecVectors<T>>(),    \
        roundTripClass<alg::CalgDataVecMatrices<T>>(),

// --- documents -------------------------------------------------------------------------------

std::unique_ptr<CxmlNode> parse(const std::string& text)
{
    std::unique_ptr<CxmlNode> root(new CxmlNode);
    std::istringstream in(text);
    CxmlNode_io::read(in, *root, CxmlNode_io::CxmlParams());
    return root;
}

std::string documentText(const CalgDataContainer& data)
{
    std::ostringstream out;
    CalgData_io::write_xml(out, data);
    return out.str();
}

const CxmlNode* childNamed(const CxmlNode& parent, const std::string& name)
{
    // With nullptr this returns the first child of that name; passing a previous child continues
    // after it, as the row and object loops below do.
    return parent.searchNode(name, nullptr);
}

std::string attribute(const CxmlNode& node, const std::string& name)
{
    std::string value = "<none>";
    node.searchAttribute(name, value);
    return value;
}

/// Reads `text` as one item; the error id, or 0 on success.
int readError(const std::string& text, CalgDataContainer& data)
{
    std::istringstream in(text);
    // Catching CthrowBase also catches the CalgThrow errors the table expects, and each comes back
    // as its id. Anything else propagates and fails the test.
    try {
        CalgData_io::read_xml(in, data);
    } catch (const CthrowBase& e) {
        return e.getError();
    }
    return 0;
}

std::vector<std::string> errorParams(const std::string& text)
{
    CalgDataContainer data;
    std::istringstream in(text);
    try {
        CalgData_io::read_xml(in, data);
    } catch (const CthrowBase& e) {
        // The id as text and the error string, which the attribute tests search for the attribute
        // and element names.
        return { std::to_string(e.getError()), e.getErrStr(false) };
    }
    return {};
}

template <class X> const X& as(const CalgDataContainer& c)
{
    // A dynamic_cast to a reference throws std::bad_cast if the item is of another class, so a
    // wrong class fails the test instead of being read as the wrong type.
    return dynamic_cast<const X&>(c.data());
}

std::string wrap(const std::string& body)
{
    // Documents the reader accepts have alg_data as their root; the "wrong root" case shows any
    // other root gives ERR_IO_ROOT_NODE.
    return "<alg_data>" + body + "</alg_data>";
}

} // namespace

TEST(CalgData_io, AllValueClassesRoundTripRoundedToTenDigits)
{
    std::srand(61);
    const std::vector<TroundTripClass> classes
        = { ALG_ELEMENT_TYPES(ROUND_TRIP_CLASSES) roundTripClass<alg::CalgDataVec2dObject<int>>(),
              roundTripClass<alg::CalgDataVec2dObject<double>>() };
    // Five classes per element type plus the two object lists make 42, so ALG_ELEMENT_TYPES must
    // supply eight element types.
    ASSERT_EQ(42u, classes.size());
    for (const TroundTripClass& c : classes) {
        SCOPED_TRACE(c.name);
        const CalgDataContainer original(c.createRandom());
        CalgDataContainer back;
        std::istringstream in(documentText(original));
        CalgData_io::read_xml(in, back);
        // matches compares only the class, so this checks that the reader rebuilt exactly the
        // class that was written.
        ASSERT_TRUE(original.data().matches(back.data()));
        Tnumbers expected = c.numbers(original.data());
        // Only the expected side is rounded: the values read back come from ten-digit text and
        // must already equal the rounded originals exactly.
        for (double& v : expected)
            v = round10(v);
        EXPECT_EQ(expected, c.numbers(back.data()));
    }
}

TEST(CalgData_io, WritesThePrimitiveAndVectorForms)
{
    CxmlNode root("alg_data");
    // Two write_xml calls into one root leave two children, so each write appends an element for
    // its item and keeps what root already had.
    CalgData_io::write_xml(root, CalgDataContainer([] {
        auto* p = alg::CalgDataPrimitive<int>::create();
        p->setValue(5);
        return p;
    }()));
    auto* vector = alg::CalgDataVector<double>::create();
    vector->data() = CbaseVecN<double> { 1.0 / 3.0, 2.5 };
    CalgData_io::write_xml(root, CalgDataContainer(vector));
    ASSERT_EQ(2u, root.ndGetChildList().size());

    const CxmlNode* primitive = childNamed(root, "Primitive");
    ASSERT_NE(nullptr, primitive);
    EXPECT_EQ("Integer", attribute(*primitive, "data_type"));
    const CxmlNode* value = childNamed(*primitive, "value");
    ASSERT_NE(nullptr, value);
    EXPECT_EQ("int", attribute(*value, "type"));
    // Each number is followed by a space, hence "5 " with a trailing blank.
    EXPECT_EQ("5 ", value->getNodeValue());

    const CxmlNode* vec = childNamed(*childNamed(root, "Vector"), "vec");
    ASSERT_NE(nullptr, vec);
    EXPECT_EQ("double", attribute(*vec, "type"));
    EXPECT_EQ("2", attribute(*vec, "size"));
    // 1/3 is cut to ten significant digits, while 2.5 is written without trailing zeros.
    EXPECT_EQ("0.3333333333 2.5 ", vec->getNodeValue());
}

TEST(CalgData_io, WritesMatricesWithRowsColsAndRows)
{
    auto* item = alg::CalgDataMatrix<int>::create();
    CbaseMatr<int> m(2, 3);
    // data() is laid out row by row, so values 0 to 5 come out as rows "0 1 2 " and "3 4 5 ".
    for (unsigned i = 0; i < 6; ++i)
        m.data()[i] = int(i);
    item->setData(m);
    CxmlNode root("alg_data");
    CalgData_io::write_xml(root, CalgDataContainer(item));
    const CxmlNode* matrix = childNamed(root, "Matrix");
    ASSERT_NE(nullptr, matrix);
    EXPECT_EQ("2", attribute(*matrix, "rows"));
    EXPECT_EQ("3", attribute(*matrix, "cols"));
    std::vector<std::string> rows;
    for (const CxmlNode* r = matrix->searchNode("row", nullptr); r;
         r = matrix->searchNode("row", r)) {
        // Each row element repeats the column count as its own size attribute.
        EXPECT_EQ("3", attribute(*r, "size"));
        rows.push_back(r->getNodeValue());
    }
    EXPECT_EQ((std::vector<std::string> { "0 1 2 ", "3 4 5 " }), rows);
}

TEST(CalgData_io, ObjectsOmitInvalidCenterAndCodeAndLoseTheirText)
{
    auto* item = alg::CalgDataVec2dObject<double>::create();
    item->objects().resize(2);
    // Object 0 has a type and text but no center or code; object 1 has no type but a center, a
    // code and one inner point.
    item->objects()[0].setType(4);
    item->objects()[0].setText("lost");
    item->objects()[1].center() = math::Cpoint2<double>(1.5, 2);
    item->objects()[1].setCode(-3);
    item->objects()[1].innerPoints().push_back(Cvector2<double>(1, 2));
    CxmlNode root("alg_data");
    const CalgDataContainer original(item);
    CalgData_io::write_xml(root, original);
    const CxmlNode* list = childNamed(root, "Objects-2d");
    ASSERT_NE(nullptr, list);
    const CxmlNode* first = childNamed(*list, "object-2d");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("circle", attribute(*first, "object_type"));
    // Parameter is written even when empty, while an invalid center, a missing code and an empty
    // point list are left out.
    EXPECT_NE(nullptr, childNamed(*first, "parameter"));
    EXPECT_EQ(nullptr, childNamed(*first, "center"));
    EXPECT_EQ(nullptr, childNamed(*first, "code"));
    EXPECT_EQ(nullptr, childNamed(*first, "inner_points"));
    const CxmlNode* second = list->searchNode("object-2d", first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ("invalid", attribute(*second, "object_type"));
    EXPECT_EQ("vec2double", attribute(*childNamed(*second, "center"), "type"));
    EXPECT_EQ("-3 ", childNamed(*second, "code")->getNodeValue());

    CalgDataContainer back;
    // Reading back from the same tree restores the missing center as invalid and the code as
    // NO_CODE, and the text "lost" does not come back.
    CalgData_io::read_xml(&root, back);
    const auto& objects = as<alg::CalgDataVec2dObject<double>>(back).objects();
    ASSERT_EQ(2u, objects.size());
    EXPECT_FALSE(objects[0].centerIsValid());
    EXPECT_EQ(alg::CalgData2dObject<double>::NO_CODE, objects[0].code());
    EXPECT_EQ("", objects[0].text());
    EXPECT_EQ(4, objects[0].type());
    EXPECT_EQ(1.5, objects[1].center().x);
    EXPECT_EQ(-3, objects[1].code());
    EXPECT_EQ(1u, objects[1].innerPoints().size());
    EXPECT_TRUE(objects[1].borderPoints().empty());

    // Integer objects always carry their center.
    auto* ints = alg::CalgDataVec2dObject<int>::create();
    ints->objects().resize(1);
    CxmlNode intRoot("alg_data");
    CalgData_io::write_xml(intRoot, CalgDataContainer(ints));
    const CxmlNode* center
        = childNamed(*childNamed(*childNamed(intRoot, "Objects-2d"), "object-2d"), "center");
    ASSERT_NE(nullptr, center);
    EXPECT_EQ("vec2int", attribute(*center, "type"));
}

TEST(CalgData_io, EdgeCasesOfReadingAsTable)
{
    // One case per document: the expected error id (0 for success) and, on success, an optional
    // check of what was read.
    struct Tcase
    {
        const char* what;
        std::string document;
        int error;
        std::function<void(const CalgDataContainer&)> check;
    };
    const Tcase cases[] = {
        { "integer primitive",
            wrap(R"(<Primitive data_type="Integer"><value type="int">5 </value></Primitive>)"), 0,
            [](const CalgDataContainer& c) {
                EXPECT_EQ(5, as<alg::CalgDataPrimitive<int>>(c).value());
            } },
        { "2x3 matrix with a short row",
            wrap(R"(<Matrix data_type="Integer" rows="2" cols="3">)"
                 R"(<row type="int" size="3">1 2 3 </row><row type="int" size="2">4 5 </row>)"
                 R"(</Matrix>)"),
            0,
            [](const CalgDataContainer& c) {
                const auto& m = as<alg::CalgDataMatrix<int>>(c).data();
                ASSERT_EQ(2u, m.rows());
                ASSERT_EQ(3u, m.cols());
                EXPECT_EQ(3, m(0, 2));
                EXPECT_EQ(5, m(1, 1));
                // The missing third number of row two reads as 0 instead of failing.
                EXPECT_EQ(0, m(1, 2));
            } },
        { "surplus numbers",
            wrap(R"(<Vector data_type="Double"><vec type="double" size="2">1 2 3</vec></Vector>)"),
            CalgThrow::ERR_IO_NODE_DATA, nullptr },
        { "missing numbers",
            wrap(R"(<Vector data_type="Double"><vec type="double" size="3">1 2</vec></Vector>)"), 0,
            [](const CalgDataContainer& c) {
                // A vec with fewer numbers than its size is padded with zeros, while the "surplus
                // numbers" case, with more numbers than its size, fails with ERR_IO_NODE_DATA.
                EXPECT_EQ(
                    (CbaseVecN<double> { 1, 2, 0 }), as<alg::CalgDataVector<double>>(c).data());
            } },
        { "object without parameter",
            wrap(R"(<Objects-2d data_type="Double"><object-2d object_type="point"/></Objects-2d>)"),
            CalgThrow::ERR_IO_NODE_DATA, nullptr },
        { "object with empty parameter",
            wrap(R"(<Objects-2d data_type="Integer"><object-2d object_type="line">)"
                 R"(<parameter type="double" size="0"/></object-2d><other/></Objects-2d>)"),
            0,
            [](const CalgDataContainer& c) {
                const auto& o = as<alg::CalgDataVec2dObject<int>>(c).objects();
                ASSERT_EQ(1u, o.size());
                // The parameter element is required but may be empty, and the unrelated <other/>
                // child is skipped. With no center in the document, the int center reads as 0.
                EXPECT_EQ(2, o[0].type());
                EXPECT_EQ(0, o[0].center().x);
            } },
        { "no object", wrap(R"(<Objects-2d data_type="Double"/>)"), 0,
            [](const CalgDataContainer& c) {
                EXPECT_TRUE(as<alg::CalgDataVec2dObject<double>>(c).objects().empty());
            } },
        { "three matrices from two",
            wrap(R"(<Vector_of_matrices data_type="Double" size="3">)"
                 R"(<matrix rows="1" cols="1"><row type="double" size="1">1.5</row></matrix>)"
                 R"(<matrix rows="0" cols="0"/></Vector_of_matrices>)"),
            0,
            [](const CalgDataContainer& c) {
                const auto& m = as<alg::CalgDataVecMatrices<double>>(c).matrices();
                // size="3" with only two matrix children still yields three matrices; the third is
                // a default matrix with 0 rows.
                ASSERT_EQ(3u, m.size());
                EXPECT_EQ(1.5, m[0](0, 0));
                EXPECT_EQ(0u, m[2].rows());
            } },
        { "matrices without matrix children",
            wrap(R"(<Vector_of_matrices data_type="Integer" size="20"/>)"), 0,
            [](const CalgDataContainer& c) {
                // With no matrix children at all, size alone sets the count.
                EXPECT_EQ(20u, as<alg::CalgDataVecMatrices<int>>(c).matrices().size());
            } },
        { "vector of vectors",
            wrap(R"(<Vector_of_vectors data_type="Vector-2d_of_doubles" size="2">)"
                 R"(<vec type="vec2double" size="1">1 2</vec><x/>)"
                 R"(<vec type="vec2double" size="0"/></Vector_of_vectors>)"),
            0,
            [](const CalgDataContainer& c) {
                // Non-vec children such as <x/> are skipped and a size-0 vec gives an empty inner
                // vector. Unlike matrices, a vector of vectors with fewer vec children than its
                // size fails, as the next case shows.
                const auto& v = as<alg::CalgDataVecVectors<Cvector2<double>>>(c).vectors();
                ASSERT_EQ(2u, v.size());
                EXPECT_EQ(1u, v[0].size());
                EXPECT_TRUE(v[1].empty());
            } },
        { "vector of vectors short of a vec",
            wrap(R"(<Vector_of_vectors data_type="Integer" size="2">)"
                 R"(<vec type="int" size="1">1</vec></Vector_of_vectors>)"),
            CalgThrow::ERR_IO_NODE_DATA, nullptr },
        { "image element", wrap(R"(<Image data_type="default"/>)"), CalgThrow::ERR_IO_READ_TYPE,
            nullptr },
        { "objects of vectors", wrap(R"(<Objects-2d data_type="Vector-2d_of_doubles"/>)"),
            CalgThrow::ERR_IO_READ_TYPE, nullptr },
        { "wrong root", R"(<data><Primitive data_type="Integer"/></data>)",
            CalgThrow::ERR_IO_ROOT_NODE, nullptr },
        { "no data_type", wrap(R"(<Primitive/>)"), CalgThrow::ERR_IO_NO_DATA, nullptr },
        { "first of two",
            wrap(
                R"(<note/><Primitive data_type="Double"><value type="double">2.5</value></Primitive>)"
                R"(<Primitive data_type="Integer"><value type="int">1</value></Primitive>)"),
            0,
            [](const CalgDataContainer& c) {
                // Only the first data element is read into a single container: the <note/> before
                // it is skipped and the second Primitive is ignored.
                EXPECT_EQ(2.5, as<alg::CalgDataPrimitive<double>>(c).value());
            } },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.what);
        CalgDataContainer data;
        // The item's address before reading, compared after a failure to show the item was not
        // replaced.
        const CalgData* before = &data.data();
        ASSERT_EQ(c.error, readError(c.document, data));
        if (c.error) {
            EXPECT_EQ(before, &data.data()); // a failed read keeps the container
        } else if (c.check) {
            c.check(data);
        }
    }
}

TEST(CalgData_io, AttributeErrorsNameAttributeAndElement)
{
    struct Tcase
    {
        std::string document;
        int error;
        const char* text;
    };
    // In these cases 63 comes from an absent attribute and 64 from one that is present but not a
    // number, and the message must name the attribute.
    const Tcase cases[] = {
        { wrap(R"(<Matrix data_type="Integer" cols="1"/>)"), 63, "rows" },
        { wrap(R"(<Matrix data_type="Integer" rows="1"/>)"), 63, "cols" },
        { wrap(R"(<Matrix data_type="Integer" rows="x" cols="1"/>)"), 64, "rows" },
        { wrap(R"(<Matrix data_type="Integer" rows="1" cols="-"/>)"), 64, "cols" },
        { wrap(R"(<Vector_of_vectors data_type="Double"/>)"), 63, "size" },
        { wrap(R"(<Vector_of_vectors data_type="Double" size="many"/>)"), 64, "size" },
        { wrap(R"(<Vector_of_matrices data_type="Double" size="1"><matrix cols="1"/>)"
               R"(</Vector_of_matrices>)"),
            63, "rows" },
        { wrap(R"(<Objects-2d data_type="Integer"><object-2d/></Objects-2d>)"), 63, "object_type" },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.document);
        const std::vector<std::string> error = errorParams(c.document);
        ASSERT_EQ(2u, error.size());
        EXPECT_EQ(std::to_string(c.error), error[0]);
        EXPECT_NE(std::string::npos, error[1].find(c.text)) << error[1];
    }
    const std::vector<std::string> missing
        = errorParams(wrap(R"(<Vector_of_matrices data_type="Double" size="1"><matrix cols="1"/>)"
                           R"(</Vector_of_matrices>)"));
    // For an error inside a matrix child, the message also names the element, matrix.
    EXPECT_NE(std::string::npos, missing[1].find("matrix")) << missing[1];
}

TEST(CalgData_io, HugeCountsAreRefusedWithoutAllocating)
{
    // Each document is under 200 characters, so any refusal must come from the declared counts. A
    // 100000 x 100000 matrix alone would be 10^10 numbers, far above xmlMaxNumbers.
    const std::string documents[] = {
        wrap(
            R"(<Vector data_type="Vector-4d_of_doubles"><vec type="vec4double" size="4000000000">1</vec></Vector>)"),
        wrap(R"(<Matrix data_type="Double" rows="100000" cols="100000"/>)"),
        wrap(R"(<Vector_of_vectors data_type="Double" size="4000000000"/>)"),
        wrap(R"(<Vector_of_matrices data_type="Double" size="4000000000"/>)"),
        wrap(R"(<Vector_of_matrices data_type="Double" size="2"><matrix rows="9" cols="9"/>)"
             R"(<matrix rows="9" cols="9"/></Vector_of_matrices>)"),
        // Each count within the limit, but not with the outer vector's share.
        wrap(R"(<Vector_of_vectors data_type="Integer" size="1">)"
             R"(<vec type="int" size="33554429"/></Vector_of_vectors>)"),
    };
    for (const std::string& document : documents) {
        SCOPED_TRACE(document);
        ASSERT_LT(document.size(), 200u);
        CalgDataContainer data;
        const int error = readError(document, data);
        EXPECT_TRUE(error == 64 || error == 65) << error;
    }
}

// Every count was capped by the document's length, so short documents that ask for zeros failed.
TEST(CalgData_io, ShortDocumentsMayAskForMoreNumbersThanTheyHold)
{
    // A hundred zeros from a document under a hundred characters: the count is bounded only by the
    // fixed maximum, not by the text length.
    const std::string vector
        = wrap(R"(<Vector data_type="Integer"><vec type="int" size="100"/></Vector>)");
    ASSERT_LT(vector.size(), 100u);
    CalgDataContainer data;
    ASSERT_EQ(0, readError(vector, data));
    EXPECT_EQ(CbaseVecN<int>(100, 0), as<alg::CalgDataVector<int>>(data).data());

    // 300 empty rows of declared size 300 give 90000 numbers, all read as zero.
    std::string matrix = R"(<Matrix data_type="Double" rows="300" cols="300">)";
    for (int r = 0; r < 300; ++r)
        matrix += R"(<row type="double" size="300"/>)";
    matrix += "</Matrix>";
    ASSERT_EQ(0, readError(wrap(matrix), data));
    const auto& m = as<alg::CalgDataMatrix<double>>(data).data();
    ASSERT_EQ(300u, m.rows());
    ASSERT_EQ(300u, m.cols());
    EXPECT_TRUE(std::all_of(m.begin(), m.end(), [](double v) { return v == 0; }));
}

TEST(CalgData_io, CountsUpToTheFixedLimitAreRead)
{
    // The outer vector's share and the inner count together use the limit up exactly; one
    // number more is refused (see HugeCountsAreRefusedWithoutAllocating).
    ASSERT_EQ(std::size_t(33554432), alg::xmlMaxNumbers);
    CalgDataContainer data;
    ASSERT_EQ(0,
        readError(wrap(R"(<Vector_of_vectors data_type="Integer" size="1">)"
                       R"(<vec type="int" size="33554428"/></Vector_of_vectors>)"),
            data));
    const auto& vectors = as<alg::CalgDataVecVectors<int>>(data).vectors();
    ASSERT_EQ(1u, vectors.size());
    // 33554428 plus the outer vector's share reaches 33554432 exactly, so the share here is 4. The
    // whole inner vector is zero-filled, down to its last element.
    EXPECT_EQ(33554428u, vectors[0].size());
    EXPECT_EQ(0, vectors[0].back());

    // A single count of 33554433 is one above the limit on its own and is refused with 64, with
    // the message naming rows.
    const std::vector<std::string> rows
        = errorParams(wrap(R"(<Matrix data_type="Integer" rows="33554433" cols="1"/>)"));
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ("64", rows[0]);
    EXPECT_NE(std::string::npos, rows[1].find("rows")) << rows[1];
}

TEST(CalgData_io, ListReadAppendsEveryDataElement)
{
    const auto root = parse(wrap(R"(<Primitive data_type="Integer"><value type="int">1</value>)"
                                 R"(</Primitive><x/><Vector data_type="Integer">)"
                                 R"(<vec type="int" size="1">2</vec></Vector>)"));
    // The list starts with one element. read_xml appends one container per data element after it
    // and skips <x/>, giving 3.
    CbaseVecN<CalgDataContainer> list(1);
    CalgData_io::read_xml(root.get(), list);
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ(1, as<alg::CalgDataPrimitive<int>>(list[1]).value());
    EXPECT_EQ(CbaseVecN<int> { 2 }, as<alg::CalgDataVector<int>>(list[2]).data());

    // Without data elements the list stays as it is; a bad element keeps what came before.
    const auto empty = parse(wrap("<a/><b/>"));
    CalgData_io::read_xml(empty.get(), list);
    EXPECT_EQ(3u, list.size());
    const auto bad = parse(wrap(R"(<Vector data_type="Integer"><vec type="int" size="1">2</vec>)"
                                R"(</Vector><Image data_type="default"/>)"));
    try {
        // The Vector is appended before the Image fails with ERR_IO_READ_TYPE, so the list grows
        // to 4 even though the call throws.
        CalgData_io::read_xml(bad.get(), list);
        FAIL() << "no exception";
    } catch (const CalgThrow& e) {
        EXPECT_EQ(CalgThrow::ERR_IO_READ_TYPE, e.getError());
    }
    EXPECT_EQ(4u, list.size());
}

TEST(CalgData_io, ImagesAreNotWrittenAndLeaveTheParent)
{
    CxmlNode root("alg_data");
    for (CalgData* item : { static_cast<CalgData*>(alg::CalgDataImage::create()),
             static_cast<CalgData*>(new alg::CalgDataVecImage) }) {
        // Neither an image nor an image list can be written. Each throws ERR_IO_WRITE_TYPE and
        // adds no child to root.
        try {
            CalgData_io::write_xml(root, CalgDataContainer(item));
            FAIL() << "no exception";
        } catch (const CalgThrow& e) {
            EXPECT_EQ(CalgThrow::ERR_IO_WRITE_TYPE, e.getError());
        }
    }
    EXPECT_TRUE(root.ndGetChildList().empty());
}

TEST(CalgData_io, FilesAreReplacedWholeAndErrorsNameTheFile)
{
    testFiles::CtempDir dir;
    const std::string file = dir.file("data.xml");
    auto* item = alg::CalgDataVector<int>::create();
    item->data() = CbaseVecN<int> { 4, 5 };
    const CalgDataContainer data(item);
    CalgData_io::write_xml(file, data);
    CalgDataContainer back;
    CalgData_io::read_xml(file, back);
    EXPECT_EQ((CbaseVecN<int> { 4, 5 }), as<alg::CalgDataVector<int>>(back).data());

    // The file's bytes after the good write, compared after the failed image write to show the
    // file was not touched.
    std::ifstream in(file);
    const std::string before((std::istreambuf_iterator<char>(in)), {});
    // An image cannot be stored: the old file stays.
    EXPECT_THROW(
        CalgData_io::write_xml(file, CalgDataContainer(alg::CalgDataImage::create())), CalgThrow);
    std::ifstream again(file);
    EXPECT_EQ(before, std::string((std::istreambuf_iterator<char>(again)), {}));

    try {
        // A path inside a directory that does not exist cannot be created; the error is
        // ERR_FILECREAT and its text carries the path.
        CalgData_io::write_xml(dir.file("missing/data.xml"), data);
        FAIL() << "no exception";
    } catch (const CthrowBase& e) {
        EXPECT_EQ(CthrowBase::ERR_FILECREAT, e.getError());
        EXPECT_NE(std::string::npos, e.getErrStr(false).find("missing/data.xml"));
    }
    try {
        // Reading a file that does not exist gives ERR_FILEOPEN, again with the file name in the
        // text.
        CalgData_io::read_xml(dir.file("none.xml"), back);
        FAIL() << "no exception";
    } catch (const CthrowBase& e) {
        EXPECT_EQ(CthrowBase::ERR_FILEOPEN, e.getError());
        EXPECT_NE(std::string::npos, e.getErrStr(false).find("none.xml"));
    }
}

TEST(CalgData_io, OutputDoesNotDependOnTheLocale)
{
    auto* item = alg::CalgDataVector<Cvector2<double>>::create();
    // Both coordinates have a fractional part, so a locale-dependent writer would put a comma into
    // the text.
    item->data() = CbaseVecN<Cvector2<double>> { Cvector2<double>(0.5, -1234567.25) };
    const CalgDataContainer data(item);
    const std::string classic = documentText(data);
    const testLocale::CdecimalComma comma;
    ASSERT_TRUE(comma.available());
    // std::locale::global with a named locale also sets the C locale, which the snprintf check
    // below confirms.
    const std::locale previous = std::locale::global(std::locale(comma.name()));
    char half[8];
    std::snprintf(half, sizeof half, "%.1f", 0.5);
    EXPECT_STREQ("0,5", half); // the C library writes a comma now
    const std::string local = documentText(data);
    CalgDataContainer back;
    const int error = readError(local, back);
    // Both the C++ and C locales are restored before any assertion, so a failing check cannot
    // leave the comma locale active for later tests.
    std::locale::global(previous);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(classic, local);
    ASSERT_EQ(0, error);
    // The value read under the comma locale must still be exact, so the reader is
    // locale-independent as well as the writer.
    EXPECT_EQ(-1234567.25, as<alg::CalgDataVector<Cvector2<double>>>(back).data()[0][1]);
}

/*
 * Tests for CalgData2dObject and its list CalgDataVec2dObject. They cover the state of a new
 * object and when its center and code count as valid, the object type texts and their inverse, and
 * the type check when cloning into another item. They also check the ranges createRandom keeps for
 * both int and double objects.
 */
#include "CalgDataVec2dObject.h"

#include "CalgThrow.h"
#include "algTestItems.h"
#include "testFiles.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

using alg::CalgData2dObject;
using alg::CalgDataVec2dObject;

TEST(CalgData2dObject, ANewObjectAndItsValidity)
{
    const CalgData2dObject<double> d;
    EXPECT_EQ(0, d.type());
    EXPECT_EQ("invalid", CalgData2dObject<double>::objectType2string(d.type()));
    // For double the unset center is NaN, and that is what makes centerIsValid false. An int
    // object cannot hold NaN, so a new one has center (0,0), which reads as valid.
    EXPECT_FALSE(d.centerIsValid());
    EXPECT_TRUE(std::isnan(d.center().x));
    EXPECT_TRUE(std::isnan(d.center().y));
    EXPECT_FALSE(d.codeIsValid());
    EXPECT_EQ(2147483647, d.code());
    // A new object also has code 2147483647, the largest int, which reads as invalid, along with
    // empty parameter, point lists and text.
    EXPECT_TRUE(d.parameter().empty() && d.borderPoints().empty() && d.innerPoints().empty());
    EXPECT_TRUE(d.text().empty());

    const CalgData2dObject<int> i;
    EXPECT_TRUE(i.centerIsValid());
    EXPECT_EQ(0, i.center().x);
    EXPECT_EQ(0, i.center().y);

    const struct
    {
        double x, y;
        bool valid;
    } centers[] = { { 1, 2, true }, { NAN, 2, false }, { 1, NAN, false }, { 0, 0, true } };
    // One NaN coordinate is enough to make a center invalid, while zero coordinates are a valid
    // center.
    for (const auto& c : centers) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        CalgData2dObject<double> o;
        o.center() = math::Cpoint2<double>(c.x, c.y);
        EXPECT_EQ(c.valid, o.centerIsValid());
    }

    const struct
    {
        int code;
        bool valid;
    } codes[] = { { -1, true }, { 0, true }, { 2147483646, true }, { 2147483647, false } };
    // Only 2147483647 marks a missing code; the value just below it, zero and negative codes all
    // count as valid.
    for (const auto& c : codes) {
        SCOPED_TRACE(c.code);
        CalgData2dObject<int> o;
        o.setCode(c.code);
        EXPECT_EQ(c.valid, o.codeIsValid());
    }
}

TEST(CalgData2dObject, TypeTexts)
{
    const struct
    {
        int type;
        const char* text;
        int back;
    } cases[] = { { 1, "point", 1 }, { 2, "line", 2 }, { 3, "rect", 3 }, { 4, "circle", 4 },
        { 5, "ellipse", 5 }, { 6, "polygon", 6 }, { 0, "invalid", 0 }, { 7, "invalid", 0 },
        { -1, "invalid", 0 } };
    // Types 1 to 6 have names. 0 and anything out of range print "invalid", which reads back as 0,
    // and the int and double instantiations share the same texts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.text, CalgData2dObject<int>::objectType2string(c.type));
        EXPECT_EQ(c.text, CalgData2dObject<double>::objectType2string(c.type));
        EXPECT_EQ(c.back, CalgData2dObject<double>::string2objectType(c.text));
    }
    // Names are matched case-sensitively, so "Circle" and the empty string both give 0.
    EXPECT_EQ(0, CalgData2dObject<int>::string2objectType("Circle"));
    EXPECT_EQ(0, CalgData2dObject<int>::string2objectType(""));
}

TEST(CalgDataVec2dObject, CloneIntoAnotherClassThrows35)
{
    CalgDataVec2dObject<int> source;
    algTest::fill(source, 1);
    CalgDataVec2dObject<double> doubles;
    alg::CalgDataPrimitive<int> primitive;
    // Both an object list of the other element type and an item of another kind are refused. The
    // double list must still be empty afterwards, so a refused clone writes nothing into the
    // target.
    for (alg::CalgData* target :
        { static_cast<alg::CalgData*>(&doubles), static_cast<alg::CalgData*>(&primitive) }) {
        SCOPED_TRACE(alg::CalgData::type2string(target->type()));
        testFiles::expectThrow<alg::CalgThrow>(
            [&] { source.clone(*target); }, alg::CalgThrow::ERR_DATA_TYPE_SAFETY);
    }
    EXPECT_TRUE(doubles.objects().empty());
}

template <class T> class CalgDataVec2dObjectTest : public ::testing::Test
{
};
using TobjectTypes = ::testing::Types<int, double>;
TYPED_TEST_SUITE(CalgDataVec2dObjectTest, TobjectTypes);

TYPED_TEST(CalgDataVec2dObjectTest, RandomObjectsStayInTheirRanges)
{
    // Seeded so the 40 draws repeat for both element types. The type bound of 5 means random
    // objects never include a polygon (6).
    std::srand(6);
    for (int draw = 0; draw < 40; ++draw) {
        const std::unique_ptr<CalgDataVec2dObject<TypeParam>> item(
            CalgDataVec2dObject<TypeParam>::createRandom());
        ASSERT_GE(item->objects().size(), 5u);
        ASSERT_LE(item->objects().size(), 104u);
        for (const auto& o : item->objects()) {
            ASSERT_GE(o.type(), 1);
            ASSERT_LE(o.type(), 5);
            ASSERT_TRUE(o.centerIsValid());
            ASSERT_TRUE(algTest::inRandomRange(o.center().x));
            ASSERT_TRUE(algTest::inRandomRange(o.center().y));
            ASSERT_LE(o.parameter().size(), 4u);
            ASSERT_TRUE(algTest::allInRandomRange(o.parameter()));
            ASSERT_LE(o.borderPoints().size(), 99u);
            ASSERT_TRUE(algTest::allInRandomRange(o.borderPoints()));
            ASSERT_LE(o.innerPoints().size(), 99u);
            ASSERT_TRUE(algTest::allInRandomRange(o.innerPoints()));
            ASSERT_TRUE(o.codeIsValid());
            ASSERT_GE(o.code(), -2);
            ASSERT_LE(o.code(), 97);
            // Random objects carry no text, which keeps them comparable after an XML round trip,
            // since text is not kept there.
            ASSERT_TRUE(o.text().empty());
        }
    }
}

// The data item base: kinds and element types with their texts, the factory key, the reference
// rectangle, and the clone contract checked over every item class.
#include "CalgData.h"

#include "CalgThrow.h"
#include "algTestItems.h"
#include "testFiles.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

using alg::CalgData;
using algTest::TitemClass;

namespace {

using Titem = std::unique_ptr<CalgData>;

// Builds an item of class c and fills it from seed. Items made from equal seeds compare equal
// under c.same, which the clone tests use to build an untouched reference beside the item they
// change.
Titem make(const TitemClass& c, int seed)
{
    Titem item(c.create());
    c.fill(*item, seed);
    return item;
}

// Checks all four edges. right and bottom are far edges (origin plus size), so a rectangle built
// as (3, 4, 5, 6) reads right 8 and bottom 10.
void expectRect(const math::Crect2<int>& r, int left, int top, int right, int bottom)
{
    EXPECT_EQ(left, r.left());
    EXPECT_EQ(top, r.top());
    EXPECT_EQ(right, r.right());
    EXPECT_EQ(bottom, r.bottom());
}

} // namespace

TEST(CalgData, TypeTextsAndTheirInverse)
{
    const struct
    {
        int type;
        const char* text;
        int back; // string2type of the text
    } cases[] = { { 0, "Image", 0 }, { 1, "Primitive", 1 }, { 2, "Vector", 2 }, { 3, "Matrix", 3 },
        { 4, "Objects-2d", 4 }, { 5, "Vector_of_images", 5 }, { 6, "Vector_of_vectors", 6 },
        { 7, "Vector_of_matrices", 7 }, { 8, "invalid", 8 }, { 9, "unknown", 8 },
        { -1, "unknown", 8 } };
    // Out-of-range kinds 9 and -1 print "unknown", but that text reads back as 8, the same as
    // "invalid", so a trip through text keeps the kind only for 0 to 8.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.text, CalgData::type2string(CalgData::enType(c.type)));
        EXPECT_EQ(c.back, CalgData::string2type(c.text));
    }
    // Texts are matched exactly: wrong case, a trailing space or an empty string all give
    // TYPE_INVALID.
    EXPECT_EQ(CalgData::TYPE_MATRIX, CalgData::string2type("Matrix"));
    EXPECT_EQ(CalgData::TYPE_INVALID, CalgData::string2type("matrix"));
    EXPECT_EQ(CalgData::TYPE_INVALID, CalgData::string2type(""));
    EXPECT_EQ(CalgData::TYPE_INVALID, CalgData::string2type("Image "));
}

TEST(CalgData, DataTypeTextsAndTheirInverse)
{
    const struct
    {
        int dataType;
        const char* text;
    } cases[] = { { 0, "default" }, { 1, "Integer" }, { 2, "2d-Vector_of_integers" },
        { 3, "3d-Vector_of_integers" }, { 4, "4d-Vector_of_integers" }, { 5, "Double" },
        { 6, "Vector-2d_of_doubles" }, { 7, "Vector-3d_of_doubles" }, { 8, "Vector-4d_of_doubles" },
        { 9, "default" }, { -3, "default" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataType);
        EXPECT_EQ(c.text, CalgData::dataType2string(CalgData::enDataType(c.dataType)));
        // Only in-range values read back to themselves: 9 and -3 print "default", which reads back
        // as 0.
        if (c.dataType >= 0 && c.dataType <= 8) {
            EXPECT_EQ(c.dataType, CalgData::string2dataType(c.text));
        }
    }
    EXPECT_EQ(CalgData::DATATYPE_DEFAULT, CalgData::string2dataType("default"));
    EXPECT_EQ(CalgData::DATATYPE_DOUBLE, CalgData::string2dataType("Double"));
    // Matching is case-sensitive: "double" is not recognised, and neither is the empty string,
    // which reads as 9.
    EXPECT_EQ(CalgData::DATATYPE_UNKNOWN, CalgData::string2dataType("double"));
    EXPECT_EQ(9, CalgData::string2dataType(""));
}

TEST(CalgData, KeysOrderByKindThenElementType)
{
    using Ckey = CalgData::Ckey;
    const struct
    {
        Ckey a, b;
        bool less;
    } cases[] = {
        { Ckey(CalgData::TYPE_PRIMITIVE, CalgData::DATATYPE_VEC4_DOUBLE),
            Ckey(CalgData::TYPE_VECTOR, CalgData::DATATYPE_INT), true },
        { Ckey(CalgData::TYPE_VECTOR, CalgData::DATATYPE_INT),
            Ckey(CalgData::TYPE_VECTOR, CalgData::DATATYPE_VEC2_INT), true },
        { Ckey(CalgData::TYPE_VECTOR, CalgData::DATATYPE_VEC2_INT),
            Ckey(CalgData::TYPE_VECTOR, CalgData::DATATYPE_VEC2_INT), false },
        { Ckey(CalgData::TYPE_VECTOR, CalgData::DATATYPE_INT),
            Ckey(CalgData::TYPE_PRIMITIVE, CalgData::DATATYPE_VEC4_DOUBLE), false },
        { Ckey(CalgData::enType(-1), CalgData::DATATYPE_INT),
            Ckey(CalgData::TYPE_IMAGE, CalgData::DATATYPE_DEFAULT), true },
    };
    // Keys compare by kind first and element type second, so a primitive of the last element type
    // still sorts before a vector of int. Kind -1 sorts before TYPE_IMAGE (0), so the kind
    // compares as a signed value.
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(cases[k].less, cases[k].a < cases[k].b);
    }
    const Ckey invalid;
    EXPECT_EQ(CalgData::TYPE_INVALID, invalid.type());
    EXPECT_EQ(CalgData::DATATYPE_DEFAULT, invalid.dataType());
}

TEST(CalgData, EveryClassCarriesItsKeyAndTheUnitRectangle)
{
    // Each entry of algTest::itemClasses gives a class's expected kind, element type and helpers,
    // so adding a class to that list puts it through every loop in these tests.
    for (const TitemClass& c : algTest::itemClasses()) {
        SCOPED_TRACE(c.name);
        const Titem item(c.create());
        EXPECT_EQ(c.type, item->type());
        EXPECT_EQ(c.dataType, item->dataType());
        EXPECT_TRUE(item->key() == CalgData::Ckey(c.type, c.dataType));
        // A new item's rectangle is the unit square at the origin. setRefRect(w, h) sets the size
        // from the origin, while the Crect2 overload keeps its own origin, giving right 3+5 and
        // bottom 4+6.
        expectRect(item->refRect(), 0, 0, 1, 1);
        item->setRefRect(640, 480);
        expectRect(item->refRect(), 0, 0, 640, 480);
        item->setRefRect(math::Crect2<int>(3, 4, 5, 6));
        expectRect(item->refRect(), 3, 4, 8, 10);
    }
}

TEST(CalgData, MatchesComparesTheClassOnly)
{
    const auto& classes = algTest::itemClasses();
    for (const TitemClass& a : classes) {
        const Titem x = make(a, 1);
        for (const TitemClass& b : classes) {
            SCOPED_TRACE(std::string(a.name) + " / " + b.name);
            const Titem y = make(b, 2);
            // The target differs from x in data and rectangle, yet matches is true exactly when
            // the classes are the same. Neither the contents nor the rectangle take part.
            y->setRefRect(7, 9);
            EXPECT_EQ(&a == &b, x->matches(*y));
        }
    }
    // An int vector and an int primitive share the element type but not the kind, and they fail to
    // match in both directions.
    alg::CalgDataVector<int> vector;
    alg::CalgDataPrimitive<int> primitive;
    EXPECT_FALSE(vector.matches(primitive));
    EXPECT_FALSE(primitive.matches(vector));
}

TEST(CalgData, CloneIsADeepCopyWithTheRectangle)
{
    for (const TitemClass& c : algTest::itemClasses()) {
        SCOPED_TRACE(c.name);
        const Titem source = make(c, 4);
        source->setRefRect(math::Crect2<int>(1, 2, 30, 40));
        // Built from the same seed as source, so it shows what source held before the copy was
        // changed below.
        const Titem reference = make(c, 4);

        // The rectangle travels with clone(): the copy must have the source's 1,2 origin and 30x40
        // size.
        const Titem copy(source->clone());
        ASSERT_TRUE(copy);
        EXPECT_EQ(typeid(*source), typeid(*copy));
        EXPECT_TRUE(c.same(*source, *copy));
        expectRect(copy->refRect(), 1, 2, 31, 42);

        // Changing the copy's data and rectangle must leave source equal to the reference, so the
        // copy shares no storage with the original.
        c.fill(*copy, 5);
        copy->setRefRect(3, 3);
        EXPECT_FALSE(c.same(*source, *copy));
        EXPECT_TRUE(c.same(*source, *reference));
        expectRect(source->refRect(), 1, 2, 31, 42);
    }
}

TEST(CalgData, CloneIntoAnItemOfTheClassCopiesContentAndRectangle)
{
    for (const TitemClass& c : algTest::itemClasses()) {
        SCOPED_TRACE(c.name);
        const Titem source = make(c, 6);
        source->setRefRect(12, 13);
        const Titem target = make(c, 1);
        target->setRefRect(2, 2);
        // cloneCopiesRect records per class whether clone into an existing item also takes the
        // rectangle. Classes where it is false keep the target's own 2x2.
        source->clone(*target);
        EXPECT_TRUE(c.same(*source, *target));
        if (c.cloneCopiesRect)
            expectRect(target->refRect(), 0, 0, 12, 13);
        else
            expectRect(target->refRect(), 0, 0, 2, 2);

        // Into itself: nothing changes.
        const Titem reference = make(c, 6);
        // Cloning an item into itself must leave its data and rectangle as they were. A copy that
        // cleared the target before reading the source would fail here.
        source->clone(*source);
        EXPECT_TRUE(c.same(*source, *reference));
        expectRect(source->refRect(), 0, 0, 12, 13);
    }
}

TEST(CalgData, CloneIntoAnotherClassThrows35AndLeavesTheTarget)
{
    const auto& classes = algTest::itemClasses();
    for (const TitemClass& a : classes) {
        const Titem source = make(a, 2);
        for (const TitemClass& b : classes) {
            if (&a == &b)
                continue;
            SCOPED_TRACE(std::string(a.name) + " into " + b.name);
            const Titem target = make(b, 3);
            target->setRefRect(5, 6);
            // Every ordered pair of distinct classes must throw ERR_DATA_TYPE_SAFETY. The target
            // must keep its seed-3 contents and its 5x6 rectangle, so the check comes before
            // anything is written.
            testFiles::expectThrow<alg::CalgThrow>(
                [&] { source->clone(*target); }, alg::CalgThrow::ERR_DATA_TYPE_SAFETY);
            const Titem reference = make(b, 3);
            EXPECT_TRUE(b.same(*target, *reference));
            expectRect(target->refRect(), 0, 0, 5, 6);
        }
    }
}

TEST(CalgData, RandomItemsCarryTheirKeyAndCloneExactly)
{
    // A fixed seed for repeatable draws. Random items, like new ones, start with the unit
    // rectangle, and clone() must reproduce their contents exactly.
    std::srand(59);
    for (const TitemClass& c : algTest::itemClasses()) {
        SCOPED_TRACE(c.name);
        for (int draw = 0; draw < 5; ++draw) {
            const Titem item(c.createRandom());
            ASSERT_TRUE(item);
            EXPECT_EQ(c.type, item->type());
            EXPECT_EQ(c.dataType, item->dataType());
            expectRect(item->refRect(), 0, 0, 1, 1);
            const Titem copy(item->clone());
            EXPECT_TRUE(c.same(*item, *copy));
        }
    }
}

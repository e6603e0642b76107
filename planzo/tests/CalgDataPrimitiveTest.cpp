/*
 * Typed tests run once for each element type in algTest::TelementTypes and check
 * CalgDataPrimitive. A default item holds the value-initialised element, and so does its clone.
 * setValue keeps its own copy and the item reports the primitive kind and the matching element
 * type. createRandom stays inside the range algTest::inRandomRange accepts.
 */
#include "CalgDataPrimitive.h"

#include "algTestItems.h"

#include <gtest/gtest.h>

template <class T> class CalgDataPrimitiveTest : public ::testing::Test
{
};
TYPED_TEST_SUITE(CalgDataPrimitiveTest, algTest::TelementTypes);

// A new item holds the zero value, so reading or cloning it before setValue is defined.
TYPED_TEST(CalgDataPrimitiveTest, ANewItemHoldsZero)
{
    const alg::CalgDataPrimitive<TypeParam> item;
    const TypeParam zero {};
    EXPECT_TRUE(item.value() == zero);
    const std::unique_ptr<alg::CalgData> copy(item.clone());
    EXPECT_TRUE(static_cast<const alg::CalgDataPrimitive<TypeParam>&>(*copy).value() == zero);
}

TYPED_TEST(CalgDataPrimitiveTest, SetValueStoresACopy)
{
    alg::CalgDataPrimitive<TypeParam> item;
    TypeParam v = algTest::element<TypeParam>(9);
    item.setValue(v);
    // Overwriting the local after setValue shows that the item stored a copy: it must still hold
    // element 9, not element 1.
    v = algTest::element<TypeParam>(1);
    EXPECT_TRUE(item.value() == algTest::element<TypeParam>(9));
    EXPECT_EQ(alg::CalgData::TYPE_PRIMITIVE, item.s_type());
    EXPECT_EQ(alg::_private::TelementType<TypeParam>::value, item.s_dataType());
}

TYPED_TEST(CalgDataPrimitiveTest, RandomValuesStayInTheirRange)
{
    // Seeding std::rand with a fixed value makes any draws taken from std::rand repeat on every
    // run, so a value that fails the range check can be reproduced.
    std::srand(1);
    for (int draw = 0; draw < 300; ++draw) {
        const std::unique_ptr<alg::CalgDataPrimitive<TypeParam>> item(
            alg::CalgDataPrimitive<TypeParam>::createRandom());
        ASSERT_TRUE(algTest::inRandomRange(item->value()));
    }
}

/*
 * Typed tests for CalgDataVector. Clone into a target of any other length must leave exactly the
 * source's elements, a new item and its clone are empty, and createRandom gives one to a hundred
 * elements in range.
 */
#include "CalgDataVector.h"

#include "algTestItems.h"

#include <gtest/gtest.h>

template <class T> class CalgDataVectorTest : public ::testing::Test
{
};
TYPED_TEST_SUITE(CalgDataVectorTest, algTest::TelementTypes);

TYPED_TEST(CalgDataVectorTest, ATargetOfOtherSizeReceivesExactlyTheElements)
{
    const struct
    {
        std::size_t source, target;
    } cases[] = { { 3, 7 }, { 7, 3 }, { 0, 4 }, { 4, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.source) + " into " + std::to_string(c.target));
        alg::CalgDataVector<TypeParam> source, target;
        for (std::size_t i = 0; i < c.source; ++i)
            source.data().push_back(algTest::element<TypeParam>(int(i)));
        target.data().assign(c.target, algTest::element<TypeParam>(50));
        source.clone(target);
        EXPECT_TRUE(source.data() == target.data());
        EXPECT_FALSE(target.data().isMarked());
    }
}

TYPED_TEST(CalgDataVectorTest, ANewItemIsEmpty)
{
    const alg::CalgDataVector<TypeParam> item;
    EXPECT_TRUE(item.data().empty());
    const std::unique_ptr<alg::CalgData> copy(item.clone());
    EXPECT_TRUE(static_cast<const alg::CalgDataVector<TypeParam>&>(*copy).data().empty());
}

TYPED_TEST(CalgDataVectorTest, RandomVectorsHoldOneToAHundredElementsInRange)
{
    std::srand(2);
    // Tracking the smallest and largest sizes over 400 draws checks that both ends of the 1 to 100
    // size range are reached: the minimum must fall in 1..5 and the maximum in 95..100.
    std::size_t smallest = 1000, largest = 0;
    for (int draw = 0; draw < 400; ++draw) {
        const std::unique_ptr<alg::CalgDataVector<TypeParam>> item(
            alg::CalgDataVector<TypeParam>::createRandom());
        smallest = std::min(smallest, item->data().size());
        largest = std::max(largest, item->data().size());
        ASSERT_TRUE(algTest::allInRandomRange(item->data()));
    }
    EXPECT_GE(smallest, 1u);
    EXPECT_LE(smallest, 5u);
    EXPECT_LE(largest, 100u);
    EXPECT_GE(largest, 95u);
}

/*
 * Typed tests over each element type for CalgDataVecMatrices. Clone into an existing list must
 * leave the target with the source's count and matrices, and it reuses the first target matrix's
 * storage when the shapes agree. createRandom must keep its matrix counts, sizes and values in
 * range.
 */
#include "CalgDataVecMatrices.h"

#include "algTestItems.h"

#include <gtest/gtest.h>

template <class T> class CalgDataVecMatricesTest : public ::testing::Test
{
};
TYPED_TEST_SUITE(CalgDataVecMatricesTest, algTest::TelementTypes);

TYPED_TEST(CalgDataVecMatricesTest, TheTargetTakesTheCountAndEveryMatrix)
{
    using X = alg::CalgDataVecMatrices<TypeParam>;
    const struct
    {
        unsigned source, target;
    } cases[] = { { 2, 5 }, { 5, 2 }, { 0, 3 }, { 3, 3 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.source) + " into " + std::to_string(c.target));
        X source, target;
        for (unsigned i = 0; i < c.source; ++i)
            source.matrices().push_back(algTest::matrix<TypeParam>(2, 1 + i, int(i)));
        // Target matrices have 2 rows and 1 or 2 columns by index parity, so target matrix 0 is
        // 2x1 like source matrix 0, which is 2 x (1+0).
        for (unsigned i = 0; i < c.target; ++i)
            target.matrices().push_back(algTest::matrix<TypeParam>(2, 1 + i % 2, 90));
        // The first target matrix's buffer, kept to check below that clone wrote into it instead
        // of replacing it.
        const TypeParam* first = c.target ? target.matrices()[0].data() : nullptr;
        target.setRefRect(8, 8);
        source.clone(target);
        ASSERT_EQ(c.source, target.matrices().size());
        for (unsigned i = 0; i < c.source; ++i)
            EXPECT_TRUE(algTest::sameMatrix(source.matrices()[i], target.matrices()[i]));
        // The first matrices agree in shape (2 x 1): copied in place.
        if (c.source && c.target) {
            EXPECT_EQ(first, target.matrices()[0].data());
        }
        // right is 1, the source's unit rectangle, not the 8 set on the target, so this clone
        // carries the rectangle across.
        EXPECT_EQ(1, target.refRect().right());
    }
}

TYPED_TEST(CalgDataVecMatricesTest, RandomItemsHoldOneToTenMatricesOfUpToFifty)
{
    std::srand(5);
    for (int draw = 0; draw < 30; ++draw) {
        const std::unique_ptr<alg::CalgDataVecMatrices<TypeParam>> item(
            alg::CalgDataVecMatrices<TypeParam>::createRandom());
        ASSERT_GE(item->matrices().size(), 1u);
        ASSERT_LE(item->matrices().size(), 10u);
        for (const auto& m : item->matrices()) {
            ASSERT_GE(m.rows(), 1u);
            ASSERT_LE(m.rows(), 50u);
            ASSERT_GE(m.cols(), 1u);
            ASSERT_LE(m.cols(), 50u);
            ASSERT_TRUE(algTest::allInRandomRange(m));
        }
    }
}

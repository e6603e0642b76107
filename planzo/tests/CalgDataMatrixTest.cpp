/*
 * Typed tests run over each type in algTest::TelementTypes for CalgDataMatrix. They check that
 * cloning into a target reuses its storage only when the shape matches. They check that setData
 * and copyData both take a copy, including from the item's own matrix and from an empty matrix.
 * They check the shapes and value range of createRandom matrices.
 */
#include "CalgDataMatrix.h"

#include "algTestItems.h"

#include <gtest/gtest.h>

template <class T> class CalgDataMatrixTest : public ::testing::Test
{
};
TYPED_TEST_SUITE(CalgDataMatrixTest, algTest::TelementTypes);

TYPED_TEST(CalgDataMatrixTest, ATargetOfTheSameShapeKeepsItsStorage)
{
    const struct
    {
        unsigned targetRows, targetCols;
        bool keepsStorage;
    } cases[] = { { 3, 4, true }, { 4, 3, false }, { 2, 6, false }, { 0, 0, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.targetRows) + "x" + std::to_string(c.targetCols));
        alg::CalgDataMatrix<TypeParam> source, target;
        source.setData(algTest::matrix<TypeParam>(3, 4, 1));
        target.setData(algTest::matrix<TypeParam>(c.targetRows, c.targetCols, 40));
        // Target's buffer address, kept to see whether the clone reused it.
        const TypeParam* storage = target.data().data();
        source.clone(target);
        EXPECT_EQ(3u, target.matrix().rows());
        EXPECT_EQ(4u, target.matrix().cols());
        EXPECT_TRUE(algTest::sameMatrix(source.data(), target.data()));
        EXPECT_EQ(c.keepsStorage, storage == target.data().data());
        // The target never aliases the source's buffer, whatever the case.
        EXPECT_NE(source.data().data(), target.data().data());
    }
}

TYPED_TEST(CalgDataMatrixTest, SetDataAndCopyDataTakeACopy)
{
    using M = CbaseMatr<TypeParam>;
    using Setter = void (alg::CalgDataMatrix<TypeParam>::*)(const M&);
    // Both setters run the same checks through member-function pointers.
    const Setter setters[]
        = { &alg::CalgDataMatrix<TypeParam>::setData, &alg::CalgDataMatrix<TypeParam>::copyData };
    for (Setter set : setters) {
        alg::CalgDataMatrix<TypeParam> item;
        M m = algTest::matrix<TypeParam>(2, 5, 3);
        (item.*set)(m);
        EXPECT_TRUE(algTest::sameMatrix(algTest::matrix<TypeParam>(2, 5, 3), item.data()));
        EXPECT_NE(m.data(), item.data().data());

        // From its own matrix: unchanged.
        (item.*set)(item.data());
        EXPECT_TRUE(algTest::sameMatrix(algTest::matrix<TypeParam>(2, 5, 3), item.data()));

        (item.*set)(M());
        EXPECT_EQ(0u, item.matrix().rows());
        EXPECT_EQ(0u, item.matrix().cols());
        EXPECT_EQ(0u, item.matrix().size());
    }
}

TYPED_TEST(CalgDataMatrixTest, RandomMatricesHaveOneToAHundredRowsAndColumns)
{
    std::srand(4);
    for (int draw = 0; draw < 40; ++draw) {
        const std::unique_ptr<alg::CalgDataMatrix<TypeParam>> item(
            alg::CalgDataMatrix<TypeParam>::createRandom());
        const auto& m = item->matrix();
        ASSERT_GE(m.rows(), 1u);
        ASSERT_LE(m.rows(), 100u);
        ASSERT_GE(m.cols(), 1u);
        ASSERT_LE(m.cols(), 100u);
        // The size must equal rows times columns, multiplied in size_t.
        ASSERT_EQ(std::size_t(m.rows()) * m.cols(), m.size());
        ASSERT_TRUE(algTest::allInRandomRange(m));
    }
}

/*
 * Typed tests for CalgDataVecVectors. Empty inner vectors keep their place through clone() and
 * through clone into a filled target. createRandom gives one to ten inner vectors, some of which
 * may be empty.
 */
#include "CalgDataVecVectors.h"

#include "algTestItems.h"

#include <gtest/gtest.h>

template <class T> class CalgDataVecVectorsTest : public ::testing::Test
{
};
TYPED_TEST_SUITE(CalgDataVecVectorsTest, algTest::TelementTypes);

TYPED_TEST(CalgDataVecVectorsTest, EmptyVectorsStayPresent)
{
    using X = alg::CalgDataVecVectors<TypeParam>;
    const X empty;
    const std::unique_ptr<alg::CalgData> emptyCopy(empty.clone());
    EXPECT_TRUE(static_cast<const X&>(*emptyCopy).vectors().empty());

    X source;
    source.vectors().resize(4); // four empty inner vectors
    // Only inner vector 2 holds an element, so the copy must keep the empty ones at 0, 1 and 3 in
    // place rather than skip them.
    source.vectors()[2].push_back(algTest::element<TypeParam>(3));
    const std::unique_ptr<alg::CalgData> copy(source.clone());
    const auto& vectors = static_cast<const X&>(*copy).vectors();
    ASSERT_EQ(4u, vectors.size());
    EXPECT_TRUE(vectors[0].empty());
    EXPECT_TRUE(vectors[1].empty());
    EXPECT_EQ(1u, vectors[2].size());
    EXPECT_TRUE(vectors[3].empty());

    X target;
    // The target is pre-filled, so the equality below shows that clone replaced its whole
    // contents, empty inner vectors included.
    algTest::fill(target, 7);
    source.clone(target);
    EXPECT_TRUE(target.vectors() == source.vectors());
}

TYPED_TEST(CalgDataVecVectorsTest, RandomItemsAreNeverEmptyOutside)
{
    std::srand(3);
    bool emptyInner = false;
    for (int draw = 0; draw < 100; ++draw) {
        const std::unique_ptr<alg::CalgDataVecVectors<TypeParam>> item(
            alg::CalgDataVecVectors<TypeParam>::createRandom());
        const auto& vectors = item->vectors();
        ASSERT_GE(vectors.size(), 1u);
        ASSERT_LE(vectors.size(), 10u);
        for (const auto& v : vectors) {
            ASSERT_LE(v.size(), 99u);
            emptyInner = emptyInner || v.empty();
            ASSERT_TRUE(algTest::allInRandomRange(v));
        }
    }
    // Over 100 seeded draws at least one inner vector must be empty, so createRandom can yield
    // size 0 inside a non-empty outer vector.
    EXPECT_TRUE(emptyInner);
}

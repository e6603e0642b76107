/*
 * Checks core::Cfsmatrix<double, 4>, a fixed 4×4 matrix that starts as the identity and stores its
 * 16 elements row by row with no other data. Elements can be reached through (i, j), [i][j] and
 * data(). The counting matrix, whose element (i, j) is 4i + j + 1, makes every position visible,
 * so products and copies can be compared with hand-worked tables. copyTo and copyFrom move data to
 * and from the dense CmatrixBase, and copyFrom must throw ERR_RANGE, leaving the matrix unchanged,
 * for any shape other than 4×4.
 */
#include "Cfsmatrix.h"

#include "CthrowBase.h"

#include <gtest/gtest.h>

namespace {

using Tm4 = core::Cfsmatrix<double, 4>;
using Tdense = core::CmatrixBase<double, core::CmatrixCheckAssert, core::Carray<double>>;

// Element (i, j) = 4i + j + 1, so every element tells its position.
Tm4 counting()
{
    Tm4 A;
    for (unsigned i = 0; i < 4; ++i) {
        for (unsigned j = 0; j < 4; ++j)
            A(i, j) = 4 * i + j + 1;
    }
    return A;
}

Tm4 fromRows(const double (&rows)[4][4])
{
    Tm4 A;
    for (unsigned i = 0; i < 4; ++i) {
        for (unsigned j = 0; j < 4; ++j)
            A(i, j) = rows[i][j];
    }
    return A;
}

void expectEqual(const Tm4& actual, const double (&expected)[4][4])
{
    for (unsigned i = 0; i < 4; ++i) {
        for (unsigned j = 0; j < 4; ++j) {
            SCOPED_TRACE(testing::Message() << "element (" << i << ", " << j << ")");
            EXPECT_EQ(actual(i, j), expected[i][j]);
        }
    }
}

} // namespace

TEST(Cfsmatrix, IsTheIdentityWhenConstructed)
{
    const Tm4 A;
    const double identity[4][4]
        = { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 }, { 0, 0, 0, 1 } };
    expectEqual(A, identity);
    EXPECT_EQ(sizeof(Tm4), 16 * sizeof(double));
}

TEST(Cfsmatrix, StoresElementsByRows)
{
    const Tm4 A = counting();
    for (unsigned k = 0; k < 16; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(A.data()[k], k + 1.0);
        // Index k maps to row k / 4 and column k % 4; for example k = 11 is (2, 3), as the write
        // to B below confirms.
        EXPECT_EQ(A[k / 4][k % 4], k + 1.0);
    }
    Tm4 B;
    B[2][3] = 7;
    EXPECT_EQ(B.data()[11], 7);
    EXPECT_EQ(B(2, 3), 7);
}

TEST(Cfsmatrix, MultipliesAsByHand)
{
    const Tm4 B = fromRows({ { -1, 2, 3, 2 }, { 0, -1, 1, 1 }, { 1, 1, -1, 0 }, { 2, 3, 2, -1 } });
    const double AB[4][4]
        = { { 10, 15, 10, 0 }, { 18, 35, 30, 8 }, { 26, 55, 50, 16 }, { 34, 75, 70, 24 } };
    // First entry of counting()·B: 1·(-1) + 2·0 + 3·1 + 4·2 = 10.
    expectEqual(counting() * B, AB);

    Tm4 A = counting();
    A *= B;
    expectEqual(A, AB);
    // The identity is neutral on both sides.
    EXPECT_EQ(Tm4() * B, B);
    EXPECT_EQ(B * Tm4(), B);
}

// A := A·A must read the old A throughout, not the partly written result.
TEST(Cfsmatrix, MultipliesInPlaceByItself)
{
    const double AA[4][4] = { { 90, 100, 110, 120 }, { 202, 228, 254, 280 }, { 314, 356, 398, 440 },
        { 426, 484, 542, 600 } };
    Tm4 A = counting();
    // The product through a temporary is the reference; entry (0, 0) of A·A is 1·1 + 2·5 + 3·9 +
    // 4·13 = 90.
    const Tm4 temporary = A * A;
    A *= A;
    EXPECT_EQ(A, temporary);
    expectEqual(A, AA);
}

TEST(Cfsmatrix, CopiesToAndFromDenseMatrices)
{
    const Tm4 A = counting();
    // The dense matrix starts as 2×7, so copyTo must reshape it to 4×4 before the 16 values can
    // match.
    Tdense dense(2, 7);
    A.copyTo(dense);
    ASSERT_EQ(dense.m(), 4u);
    ASSERT_EQ(dense.n(), 4u);
    for (unsigned k = 0; k < 16; ++k)
        EXPECT_EQ(dense.getBase()[k], k + 1.0);

    const Tm4 back(dense);
    EXPECT_EQ(back, A);
}

TEST(Cfsmatrix, RefusesDenseMatricesOfAnotherShape)
{
    const struct
    {
        unsigned m, n;
    } shapes[] = { { 0, 0 }, { 3, 4 }, { 4, 3 }, { 5, 5 }, { 16, 1 } };
    for (const auto& s : shapes) {
        SCOPED_TRACE(testing::Message() << s.m << " x " << s.n);
        Tdense dense(s.m, s.n);
        for (auto& e : dense)
            e = 9;
        Tm4 A = counting();
        try {
            A.copyFrom(dense);
            ADD_FAILURE() << "no exception";
        } catch (const CthrowBase& e) {
            EXPECT_EQ(e.getError(), CthrowBase::ERR_RANGE);
        }
        EXPECT_EQ(A, counting()); // unchanged
    }
}

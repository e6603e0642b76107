/*
 * Tests CbaseMatr. init(mode) fills every element: 0 gives zeros, 1 gives ones, 2 gives ones on
 * the leading diagonal only (also for non-square shapes), and 3 gives random values in
 * 0..RAND_MAX. Copies and assignment are deep and keep rows and cols, and at() throws CmatrixThrow
 * with a German text naming the bad index and the bound.
 */
#include "CbaseMatr.h"

#include <gtest/gtest.h>

TEST(CbaseMatr, IdentityModeSetsTheLeadingDiagonalOnly)
{
    CbaseMatr<float> square(3, 3);
    square.init(2);
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned j = 0; j < 3; ++j)
            EXPECT_EQ(i == j ? 1.f : 0.f, square(i, j));

    CbaseMatr<int> wide(2, 3);
    wide.init(2);
    // Storage is row-major. The 2x3 identity has ones at flat positions 0 (row 0, col 0) and 4
    // (row 1, col 1 = 1*3+1).
    const int expected[] = {1, 0, 0, 0, 1, 0};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(expected[k], wide.data()[k]);
    EXPECT_EQ(2u, wide.rows());
    EXPECT_EQ(3u, wide.cols());
}

TEST(CbaseMatr, ModesZeroOneAndRandomFillEveryElement)
{
    CbaseMatr<double> m(2, 2);
    m.init(1);
    EXPECT_EQ(1.0, m(1, 1));
    m.init(0);
    EXPECT_EQ(0.0, m(0, 1));
    m.init(3);
    // Values are random, so only the range is checked.
    for (unsigned k = 0; k < m.size(); ++k) {
        EXPECT_GE(m.data()[k], 0.0);
        EXPECT_LE(m.data()[k], double(RAND_MAX));
    }
}

TEST(CbaseMatr, CopiesAreDeepAndKeepTheShape)
{
    CbaseMatr<int> m(2, 3);
    m.init(2);
    CbaseMatr<int> copy(m);
    copy(0, 0) = 7;
    EXPECT_EQ(1, m(0, 0));
    CbaseMatr<int> assigned;
    EXPECT_EQ(0u, assigned.size());
    assigned = copy;
    EXPECT_EQ(3u, assigned.cols());
    EXPECT_EQ(7, assigned(0, 0));
    assigned = assigned;
    EXPECT_EQ(7, assigned(0, 0));
}

TEST(CbaseMatr, CheckedAccessReportsTheBadIndex)
{
    CbaseMatr<int> m(2, 3);
    try {
        // Row 2 equals the row count, the first invalid index. The column check below uses 5
        // against 3 columns.
        m.at(2, 0);
        FAIL() << "no exception";
    } catch (const core::CmatrixThrow& e) {
        EXPECT_EQ("Zeilenindex 2 ist ungültig. Anzahl Zeilen: 2.", std::string(e.what()));
    }
    try {
        m.at(0, 5);
        FAIL() << "no exception";
    } catch (const core::CmatrixThrow& e) {
        EXPECT_EQ("Spaltenindex 5 ist ungültig. Anzahl Spalten: 3.", std::string(e.what()));
    }
}

/*
 * Checks the singular value decomposition helpers. decompose overwrites its input matrix with the
 * left factor U and fills the singular values w and the right factor V, so that U·diag(w)·Vᵀ
 * rebuilds the input. truncate zeroes the small entries of w, and solve combines the three factors
 * with a right side. Each test feeds one kind of input through these calls: residue columns under
 * the two zero tests, mismatched shapes, non-finite or overflowing elements, and empty matrices.
 */
#include "CsvdDecomp.h"

#include "CthrowMath.h"
#include "testMatrix.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

using math::Cmatrix;
using math::CthrowMath;
using M = Cmatrix<double>;
using Svd = math::CsvdDecomp<double>;
using testMatrix::expectMatrix;
using testMatrix::expectThrows;
using testMatrix::frobenius;
using testMatrix::maxAbsDiff;
using testMatrix::rows;

namespace {

// Rebuilds the decomposed matrix as U·W·Vᵀ so that a test can measure, with the Frobenius norm of
// the difference, how far the factors are from the input.
M product(const M& U, const std::vector<double>& w, const M& V)
{
    // W is square with w.size() rows and zero off the diagonal, so U and V must each have that
    // many columns for the products to fit.
    M W(unsigned(w.size()), unsigned(w.size()), 0.0);
    for (unsigned k = 0; k < w.size(); ++k)
        W(k, k) = w[k];
    return (U * W) * V.transp();
}

} // namespace

// The fits' zero test counts a Householder scale within 2^-35 of zero as zero, so a column of
// rounding residue gets an exact zero singular value; the exact test keeps it as a tiny one.
TEST(CsvdDecomp, TheRelativeZeroTestDropsAColumnOfResidue)
{
    // The first column is 1e-12·(1, 2, −1), residue beside the column (1, 2, 3), whose length
    // sqrt(1 + 4 + 9) = sqrt(14) is the value the relative test keeps.
    const M A = rows({ { 1e-12, 1 }, { 2e-12, 2 }, { -1e-12, 3 } });
    // U starts as a copy of A because decompose replaces it with the left factor.
    M U = A;
    std::vector<double> w;
    M V;
    Svd::decompose(U, w, V, Svd::zeroExact);
    ASSERT_EQ(2u, w.size());
    EXPECT_GT(std::min(w[0], w[1]), 0.0);
    EXPECT_LE(frobenius(product(U, w, V) - A), 1e-15);

    // Reset, because the previous call left the left factor in U.
    U = A;
    Svd::decompose(U, w, V, Svd::zeroRelative);
    EXPECT_EQ(0.0, std::min(w[0], w[1]));
    // The dropped part is at most the residue column, of norm sqrt(6)·1e-12 ≈ 2.4e-12, so the
    // rebuild tolerance below rises from 1e-15 to 1e-11.
    EXPECT_NEAR(std::sqrt(14.0), std::max(w[0], w[1]), 1e-14);
    // What is lost is the residue column only.
    EXPECT_LE(frobenius(product(U, w, V) - A), 1e-11);
}

TEST(CsvdDecomp, TruncateZerosWhatIsBelowTheRoundingOfTheLargest)
{
    // The largest entry is 3. The entry 3e-17 lies under the rounding of 3 and becomes 0, while
    // 7e-16 stays, so the cut lies between those two values.
    std::vector<double> w = { 3, 3e-17, 0, 1, 7e-16 };
    Svd::truncate(w);
    EXPECT_EQ((std::vector<double> { 3, 0, 0, 1, 7e-16 }), w);
    // A vector whose largest entry is 0 comes back as all zeros.
    std::vector<double> zeros = { 0, 0 };
    Svd::truncate(zeros);
    EXPECT_EQ((std::vector<double> { 0, 0 }), zeros);
}

TEST(CsvdDecomp, SolveChecksThatTheFactorsFitTheRightSide)
{
    // After decompose of this 3 x 2 matrix, each refused call changes one shape: a right side with
    // 2 rows instead of 3, three singular values, or a 3 x 3 V.
    M U = rows({ { 1, 2 }, { 3, 4 }, { 5, 6 } });
    std::vector<double> w;
    M V;
    Svd::decompose(U, w, V);
    expectThrows(CthrowMath::ERR_MATH_INVALID_ARGUMENT, [&] { Svd::solve(U, w, V, M(2, 1, 0.0)); });
    expectThrows(CthrowMath::ERR_MATH_INVALID_ARGUMENT,
        [&] { Svd::solve(U, std::vector<double>(3, 1.0), V, M(3, 1, 0.0)); });
    expectThrows(CthrowMath::ERR_MATH_INVALID_ARGUMENT,
        [&] { Svd::solve(U, w, M(3, 3, 0.0), M(3, 1, 0.0)); });
    // Both columns have exact solutions: A·(0, 0.5) = (1, 2, 3) and A·(1, −0.5) = (0, 1, 2), the
    // columns of the expected x.
    const M x = Svd::solve(U, w, V, rows({ { 1, 0 }, { 2, 1 }, { 3, 2 } }));
    EXPECT_LE(maxAbsDiff(rows({ { 0, 1 }, { 0.5, -0.5 } }), x), 1e-14);
}

TEST(CsvdDecomp, ANonFiniteElementThrowsAndChangesNothing)
{
    // The NaN sits in the second element. The checks after the throw show that A, w and V keep
    // their earlier contents, so the input is refused before anything is written.
    M A = rows({ { 1, std::numeric_limits<double>::quiet_NaN() } });
    const M before = A;
    std::vector<double> w = { 5 };
    M V = rows({ { 7 } });
    expectThrows(CthrowMath::ERR_SOLVE_NOTSOLVABLE, [&] { Svd::decompose(A, w, V); });
    EXPECT_TRUE(std::isnan(A(0, 1)));
    EXPECT_EQ(before(0, 0), A(0, 0));
    EXPECT_EQ(std::vector<double> { 5 }, w);
    expectMatrix(rows({ { 7 } }), V);
}

// Elements whose sums overflow turn into NaN during the decomposition; the sweeps then never
// converge, and the 30th pass throws.
TEST(CsvdDecomp, AnOverflowingMatrixDoesNotConverge)
{
    const double big = std::numeric_limits<double>::max();
    // Every element is the largest double, so the sum of any two of them overflows.
    M A = rows({ { big, big }, { big, -big } });
    std::vector<double> w;
    M V;
    expectThrows(CthrowMath::ERR_SOLVE_NOTSOLVABLE, [&] { Svd::decompose(A, w, V); });
}

TEST(CsvdDecomp, EmptyShapesDecomposeToNothing)
{
    // A 0 x 3 matrix still yields three zero singular values and a V with 3 rows. Solving with a
    // right side of 0 rows and 2 columns gives a zero solution with 3 rows.
    M A(0, 3);
    std::vector<double> w;
    M V;
    Svd::decompose(A, w, V);
    EXPECT_EQ((std::vector<double> { 0, 0, 0 }), w);
    EXPECT_EQ(3u, V.m());
    const M x = Svd::solve(A, w, V, M(0, 2));
    EXPECT_EQ(3u, x.m());
    EXPECT_EQ(0.0, frobenius(x));
}

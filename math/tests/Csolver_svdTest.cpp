/*
 * Checks the SVD solver. Construction or setMatrix splits an m×n matrix into U of n columns, the
 * n×n diagonal W and the n×n V, with A = U·W·Vᵀ; solve, invert and the getters then read those
 * stored factors. The cases pin the sign conventions and the unsorted order of W. They then check
 * least-squares and minimum-norm solutions, the pseudo-inverse, the refusal of wrong heights and
 * non-finite elements, and that copies are independent.
 */
#include "Csolver_svd.h"

#include "CthrowMath.h"
#include "testMatrix.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using math::Cmatrix;
using math::CthrowMath;
using M = Cmatrix<double>;
using SVD = math::Csolver_svd<double>;
using testMatrix::diag;
using testMatrix::expectMatrix;
using testMatrix::expectThrows;
using testMatrix::frobenius;
using testMatrix::identity;
using testMatrix::maxAbsDiff;
using testMatrix::rows;

namespace {

// An m×1 column holding the values, copied in the matrix's iterator order.
M column(std::initializer_list<double> values)
{
    M b(unsigned(values.size()), 1);
    std::copy(values.begin(), values.end(), b.begin());
    return b;
}

// Elements are uniform in [−1, 1); the caller's generator and fixed seed make each test
// repeatable.
template <class T> Cmatrix<T> randomMatrix(std::mt19937& rng, unsigned m, unsigned n)
{
    std::uniform_real_distribution<T> dist(-1, 1);
    Cmatrix<T> A(m, n);
    for (T& e : A)
        e = dist(rng);
    return A;
}

// U·W·Vᵀ of a decomposed solver.
template <class T> Cmatrix<T> product(const math::Csolver_svd<T>& svd)
{
    // Forms U·W first, then multiplies by Vᵀ, giving the matrix the factors reproduce.
    return (svd.getU() * svd.getW()) * svd.getV().transp();
}

} // namespace

// The small cases fix the sign conventions: which columns come out negated and where the
// singular values stay.
TEST(Csolver_svd, SmallCasesKeepTheirSignsAndOrder)
{
    struct Tcase
    {
        const char* name;
        M A;
        M W;
        M U;
        M V;
    };
    // Each case gives A with the exact W, U and V it must produce.
    const Tcase cases[] = {
        { "identity: the Householder steps take g = -1", identity<double>(3), identity<double>(3),
            -identity<double>(3), -identity<double>(3) },
        { "swap: the zero first element takes g = +1", rows({ { 0, 1 }, { 1, 0 } }), diag({ 1, 1 }),
            rows({ { 0, -1 }, { 1, 0 } }), rows({ { 1, 0 }, { 0, -1 } }) },
        { "negative entry: made positive through V", rows({ { 2, 0 }, { 0, -3 } }), diag({ 2, 3 }),
            -identity<double>(2), rows({ { -1, 0 }, { 0, 1 } }) },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        const SVD svd(c.A);
        expectMatrix(c.W, svd.getW());
        expectMatrix(c.U, svd.getU());
        expectMatrix(c.V, svd.getV());
    }
}

TEST(Csolver_svd, SingularValuesAreNotSorted)
{
    // W keeps the input's diagonal order 1, 5, 2, and U·W·Vᵀ reproduces the matrix with no
    // rounding at all.
    const SVD svd(diag({ 1, 5, 2 }));
    expectMatrix(diag({ 1, 5, 2 }), svd.getW());
    EXPECT_LE(maxAbsDiff(diag({ 1, 5, 2 }), product(svd)), 0.0);
}

TEST(Csolver_svd, TheIdentitySolvesToTheRightSide)
{
    SVD svd(identity<double>(3));
    expectMatrix(column({ 4, -5, 6 }), svd.solve(std::vector<double> { 4, -5, 6 }));
}

TEST(Csolver_svd, ASingularMatrixGivesTheMinimumNormSolution)
{
    SVD svd(rows({ { 1, 1 }, { 1, 1 } }));
    // [[1,1],[1,1]] has singular values 2 and 0, and x + y = 1 has the minimum-norm solution (0.5,
    // 0.5).
    EXPECT_NEAR(2.0, svd.getW()(0, 0), 1e-15);
    EXPECT_LE(svd.getW()(1, 1), 1e-15);
    const M x = svd.solve(std::vector<double> { 1, 1 });
    EXPECT_LE(maxAbsDiff(column({ 0.5, 0.5 }), x), 1e-15);
    // The ignored singular value stays zero in W for later solves.
    EXPECT_EQ(0.0, svd.getW()(1, 1));
    EXPECT_LE(maxAbsDiff(column({ 1, 1 }), svd.solve(std::vector<double> { 2, 2 })), 1e-15);
}

TEST(Csolver_svd, ATallSystemGivesTheLeastSquaresSolution)
{
    SVD svd(rows({ { 1, 2 }, { 3, 4 }, { 5, 6 } }));
    // AᵀA = [[35, 44], [44, 56]] has eigenvalues (91 ± √8185)/2 ≈ 0.2645 and 90.7355; their roots
    // 0.5143 and 9.5255 sit in W with the smaller first.
    EXPECT_NEAR(0.5143, svd.getW()(0, 0), 5e-5);
    EXPECT_NEAR(9.5255, svd.getW()(1, 1), 5e-5);
    // (1, 2, 3) is half the second column (2, 4, 6), so this consistent system solves to (0, 0.5).
    const M x = svd.solve(column({ 1, 2, 3 }));
    EXPECT_LE(maxAbsDiff(column({ 0, 0.5 }), x), 1e-14);

    // An inconsistent right side: the solution of the normal equations AᵀA·x = Aᵀb.
    const M A = rows({ { 1, 2 }, { 3, 4 }, { 5, 6 } });
    const M b = column({ 1, 0, 4 });
    const M y = svd.solve(b);
    // (1, 0, 4) lies outside the range of A, so only the normal equations can hold.
    EXPECT_LE(maxAbsDiff(A.transp() * b, (A.transp() * A) * y), 1e-13);
}

TEST(Csolver_svd, AWideSystemGivesTheMinimumNormSolution)
{
    const M A = rows({ { 1, 2, 3 }, { 4, 5, 6 } });
    SVD svd(A);
    // A 2×3 matrix has rank at most 2, so one of its three singular values is exactly 0, here the
    // third.
    EXPECT_EQ(0.0, svd.getW()(2, 2));
    EXPECT_GT(svd.getW()(0, 0), 0.5);
    EXPECT_GT(svd.getW()(1, 1), 0.5);
    EXPECT_LE(maxAbsDiff(A, product(svd)), 1e-14);
    // x = Aᵀ·(A·Aᵀ)⁻¹·b: the solution orthogonal to the null space (1, -2, 1).
    const M x = svd.solve(column({ 6, 15 }));
    EXPECT_LE(maxAbsDiff(column({ 6, 15 }), A * x), 1e-13);
    // (1, −2, 1) spans the null space, since 1−4+3 = 0 and 4−10+6 = 0; a zero dot product with x
    // shows that x has no null-space part.
    EXPECT_NEAR(0.0, x(0, 0) - 2 * x(1, 0) + x(2, 0), 1e-14);
}

TEST(Csolver_svd, RandomMatricesReconstructWithOrthonormalFactors)
{
    std::mt19937 rng(20240916);
    // Tall, wide and square shapes, single rows and columns, down to 1×1.
    const unsigned shapes[][2] = { { 1, 1 }, { 1, 4 }, { 4, 1 }, { 5, 3 }, { 3, 5 }, { 8, 8 },
        { 40, 6 }, { 6, 40 }, { 2, 7 }, { 200, 5 }, { 17, 12 }, { 12, 17 } };
    for (const auto& shape : shapes) {
        const unsigned m = shape[0];
        const unsigned n = shape[1];
        SCOPED_TRACE(std::to_string(m) + " x " + std::to_string(n));
        const M A = randomMatrix<double>(rng, m, n);
        const SVD svd(A);
        const M& U = svd.getU();
        const M& W = svd.getW();
        // The bound is relative to the Frobenius norm of A, so it scales with the size of the
        // elements.
        EXPECT_LE(frobenius(product(svd) - A), 1e-12 * frobenius(A));
        EXPECT_LE(maxAbsDiff(identity<double>(n), svd.getV().transp() * svd.getV()), 1e-13);
        // The columns of the singular values that are not negligible are orthonormal; for a
        // wide matrix the n - m others are negligible, and so are their columns.
        double wmax = 0;
        // Every singular value must be non-negative, and the largest sets the scale for what
        // counts as negligible.
        for (unsigned k = 0; k < n; ++k) {
            EXPECT_GE(W(k, k), 0.0);
            wmax = std::max(wmax, W(k, k));
        }
        M expected(n, n, 0.0);
        unsigned nonZero = 0;
        for (unsigned k = 0; k < n; ++k) {
            // A value counts when it exceeds 1e-14 of the largest. Exactly min(m, n) must count,
            // and only their columns of U are orthonormal; the other entries of UᵀU must be zero.
            if (W(k, k) > 1e-14 * wmax) {
                expected(k, k) = 1;
                ++nonZero;
            }
        }
        EXPECT_EQ(std::min(m, n), nonZero);
        EXPECT_LE(maxAbsDiff(expected, U.transp() * U), 1e-13);
    }
}

TEST(Csolver_svd, InvertGivesTheInverseOfARegularMatrix)
{
    std::mt19937 rng(7);
    for (unsigned n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        const M A = randomMatrix<double>(rng, n, n);
        SVD svd(A);
        const M inverse = svd.invert();
        EXPECT_LE(maxAbsDiff(identity<double>(n), A * inverse), 1e-12);
        EXPECT_LE(maxAbsDiff(identity<double>(n), inverse * A), 1e-12);
    }
    // A singular matrix gets its pseudo-inverse P: A·P·A = A and P·A·P = P.
    const M S = rows({ { 1, 2, 3 }, { 2, 4, 6 }, { 1, 0, 1 } });
    // The second row is twice the first, so S has rank 2 and no inverse; invert returns P, which
    // must meet these two Penrose conditions.
    SVD svd(S);
    const M P = svd.invert();
    EXPECT_LE(maxAbsDiff(S, (S * P) * S), 1e-13);
    EXPECT_LE(maxAbsDiff(P, (P * S) * P), 1e-13);
}

// The solution is computed as (V·W⁺)·(Uᵀ·B), which needs no temporary with a row per equation;
// it agrees with ((V·W⁺)·Uᵀ)·B within rounding.
TEST(Csolver_svd, TheProductOrderAgreesWithTheClassicOne)
{
    std::mt19937 rng(99);
    const M A = randomMatrix<double>(rng, 60, 4);
    const M B = randomMatrix<double>(rng, 60, 3);
    SVD svd(A);
    const M X = svd.solve(B);
    M Wplus(4, 4, 0.0);
    // Reciprocals of all four singular values; this relies on none of them being zero for this
    // seed.
    for (unsigned k = 0; k < 4; ++k)
        Wplus(k, k) = 1 / svd.getW()(k, k);
    // The classic order builds the 4×60 product V·W⁺·Uᵀ before B is applied.
    const M classic = ((svd.getV() * Wplus) * svd.getU().transp()) * B;
    EXPECT_EQ(4u, X.m());
    EXPECT_EQ(3u, X.n());
    EXPECT_LE(maxAbsDiff(classic, X), 1e-14);
}

TEST(Csolver_svd, TheWorkbenchPatternSolvesAColumn)
{
    std::mt19937 rng(3);
    const M J = randomMatrix<double>(rng, 25, 3);
    const M delta = column({ 0.25, -1.5, 3 });
    SVD svd;
    svd.setMatrix(J);
    // The right side is exactly J·delta, so the tall 25×3 system is consistent and its
    // least-squares solution is delta itself.
    M residual = J * delta;
    const M x = svd.solve(residual);
    EXPECT_EQ(3u, x.m());
    EXPECT_EQ(1u, x.n());
    EXPECT_LE(maxAbsDiff(delta, x), 1e-14);
}

// A right side of another height is refused instead of being read outside its block.
TEST(Csolver_svd, ARightSideOfAnotherHeightThrows)
{
    SVD svd(rows({ { 1, 2 }, { 3, 4 }, { 5, 6 } }));
    // A has 3 rows; right sides of 2, 4 and 0 rows are each refused.
    expectThrows(CthrowMath::ERR_MATH_INVALID_ARGUMENT, [&] { svd.solve(M(2, 1, 1.0)); });
    expectThrows(CthrowMath::ERR_MATH_INVALID_ARGUMENT, [&] { svd.solve(M(4, 1, 1.0)); });
    expectThrows(CthrowMath::ERR_MATH_INVALID_ARGUMENT, [&] { svd.solve(std::vector<double>()); });
    // The solver stays usable.
    EXPECT_LE(maxAbsDiff(column({ 0, 0.5 }), svd.solve(column({ 1, 2, 3 }))), 1e-14);

    SVD empty;
    // A solver without a matrix maps the empty right side to an empty result and refuses any
    // other.
    EXPECT_EQ(0u, empty.solve(M()).size());
    expectThrows(CthrowMath::ERR_MATH_INVALID_ARGUMENT, [&] { empty.solve(M(1, 1, 1.0)); });
}

TEST(Csolver_svd, ANonFiniteElementThrowsNotSolvable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN or ±infinity, in square, column and row matrices.
    const M bad[] = { rows({ { 1, 2 }, { nan, 4 } }), rows({ { 1 }, { nan }, { 3 } }),
        rows({ { inf, 0 }, { 0, 1 } }), rows({ { 1, 2, -inf } }) };
    for (const M& A : bad) {
        expectThrows(CthrowMath::ERR_SOLVE_NOTSOLVABLE, [&] { SVD svd(A); });
        SVD svd;
        // setMatrix refuses the same input as the constructor; the same solver then takes diag(2,
        // 4) and solves (2, 4) to (1, 1) exactly.
        expectThrows(CthrowMath::ERR_SOLVE_NOTSOLVABLE, [&] { svd.setMatrix(A); });
        // The solver takes a new matrix afterwards.
        svd.setMatrix(rows({ { 2, 0 }, { 0, 4 } }));
        EXPECT_LE(maxAbsDiff(column({ 1, 1 }), svd.solve(column({ 2, 4 }))), 0.0);
    }
}

TEST(Csolver_svd, CopiesAreIndependent)
{
    SVD svd(diag({ 2, 4 }));
    const SVD copy(svd);
    // Only the original gets the 1×3 matrix and its V of 3 columns; the copy keeps diag(2, 4).
    svd.setMatrix(rows({ { 1, 2, 3 } }));
    EXPECT_EQ(3u, svd.getV().n());
    expectMatrix(diag({ 2, 4 }), copy.getW());
    SVD assigned;
    assigned = copy;
    EXPECT_LE(maxAbsDiff(column({ 1, 1 }), assigned.solve(column({ 2, 4 }))), 0.0);
    EXPECT_TRUE(assigned.isMatrixSet());
    EXPECT_TRUE(assigned.isRightSideSet());
}

TEST(Csolver_svd, FloatSolverSolves)
{
    std::mt19937 rng(11);
    const Cmatrix<float> A = randomMatrix<float>(rng, 30, 4);
    math::Csolver_svd<float> svd(A);
    // Float tolerances are 1e-5: relative for the reconstruction, absolute for the solution of the
    // consistent system A·x.
    EXPECT_LE(frobenius(product(svd) - A), 1e-5f * frobenius(A));
    Cmatrix<float> x(4, 1);
    x(0, 0) = 1;
    x(1, 0) = -2;
    x(2, 0) = 0.5f;
    x(3, 0) = 4;
    EXPECT_LE(maxAbsDiff(x, svd.solve(A * x)), 1e-5f);
    const math::Csolver_svd<float> identityFloat(identity<float>(2));
    expectMatrix(-identity<float>(2), identityFloat.getU());
}

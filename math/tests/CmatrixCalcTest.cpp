/*
 * Tests the symmetric eigenvalue solver of CmatrixCalc: getEigenvalue overwrites A with the
 * eigenvalues on its diagonal, sorted by falling magnitude, and fills V with the eigenvectors as
 * rows, so Vᵀ·Λ·V gives the input back. The stages QR_TriDiag (Householder reduction to
 * tridiagonal form) and DiagTri (diagonalisation of that form) and the sort sortDiagonal are also
 * tested alone. The closed form for symmetric 2 x 2 matrices and the squared distance dif follow,
 * and non-square, non-finite and empty input is checked throughout.
 */
#include "CmatrixCalc.h"

#include "testMatrix.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using math::Cmatrix;
using M = Cmatrix<double>;
using Calc = math::CmatrixCalc<double>;
using testMatrix::diag;
using testMatrix::elements;
using testMatrix::expectMatrix;
using testMatrix::frobenius;
using testMatrix::identity;
using testMatrix::rows;

namespace {

// dif sums the squared differences, so its root is the Frobenius norm of A − B.
template <class T> T distance(const Cmatrix<T>& A, const Cmatrix<T>& B)
{
    return std::sqrt(math::CmatrixCalc<T>::dif(A, B));
}

// A symmetric n x n matrix with elements uniform in [-scale, scale].
template <class T> Cmatrix<T> randomSymmetric(std::mt19937& rng, unsigned n, T scale)
{
    std::uniform_real_distribution<T> dist(-scale, scale);
    // Only the lower triangle is drawn, and each value is written to both mirror positions, so the
    // matrix is exactly symmetric.
    Cmatrix<T> A(n, n);
    for (unsigned i = 0; i < n; ++i)
        for (unsigned j = 0; j <= i; ++j)
            A(i, j) = A(j, i) = dist(rng);
    return A;
}

// Checks a decomposition of `input`: Λ diagonal with exact zeros off the diagonal, |λ| not
// increasing, V orthonormal and Vᵀ·Λ·V = input within tol·‖input‖.
template <class T>
void expectDecomposition(const Cmatrix<T>& input, const Cmatrix<T>& L, const Cmatrix<T>& V, T tol)
{
    const unsigned n = input.n();
    ASSERT_EQ(n, L.m());
    ASSERT_EQ(n, L.n());
    ASSERT_EQ(n, V.m());
    ASSERT_EQ(n, V.n());
    for (unsigned i = 0; i < n; ++i) {
        for (unsigned j = 0; j < n; ++j) {
            if (i != j) {
                EXPECT_EQ(T(0), L(i, j)) << i << "," << j;
            }
        }
    }
    for (unsigned i = 1; i < n; ++i)
        EXPECT_GE(std::fabs(L(i - 1, i - 1)), std::fabs(L(i, i))) << i;
    Cmatrix<T> Vt = V.transp();
    EXPECT_LE(distance(V * Vt, identity<T>(n)), tol);
    EXPECT_LE(distance((Vt * L) * V, input), tol * frobenius(input));
}

} // namespace

TEST(CmatrixCalc, DiagonalMatricesAreSortedByMagnitude)
{
    struct Tcase
    {
        M A;
        M sorted;
        M V;
    };
    // V is the permutation that sorts: diag(1, 5, 3) becomes diag(5, 3, 1), and row 0 of V is e1,
    // the position that held 5, so the eigenvectors are the rows.
    const Tcase cases[] = {
        { diag({ 1, 5, 3 }), diag({ 5, 3, 1 }), rows({ { 0, 1, 0 }, { 0, 0, 1 }, { 1, 0, 0 } }) },
        { diag({ -4, 2, 3 }), diag({ -4, 3, 2 }), rows({ { 1, 0, 0 }, { 0, 0, 1 }, { 0, 1, 0 } }) },
        // Equal magnitudes keep their diagonal order.
        { diag({ 2, -2, 1 }), diag({ 2, -2, 1 }), rows({ { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } }) },
        { diag({ 0, 0 }), diag({ 0, 0 }), rows({ { 1, 0 }, { 0, 1 } }) },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(elements(c.A)));
        M A = c.A;
        // V starts as 7 x 1 to show that getEigenvalue replaces it with a square matrix of A's
        // order.
        M V(7, 1, 9.0);
        Calc::getEigenvalue(A, V);
        expectMatrix(c.sorted, A);
        expectMatrix(c.V, V);
    }
}

TEST(CmatrixCalc, ScatterOfAPlanarPointSetHasItsNormalInTheLastRow)
{
    // All points lie in z = 0, so S has a zero third row and column and the eigenvalue 0, the
    // smallest magnitude, which sorting puts last.
    const double pts[][3] = { { 0, 0, 0 }, { 2, 1, 0 }, { -1, 3, 0 }, { 4, -2, 0 }, { 1, 1, 0 } };
    M S(3, 3, 0.0);
    for (const auto& p : pts)
        for (unsigned i = 0; i < 3; ++i)
            for (unsigned j = 0; j < 3; ++j)
                S(i, j) += p[i] * p[j];
    M A = S;
    M V;
    Calc::getEigenvalue(A, V);
    EXPECT_NEAR(0.0, A(2, 2), 1e-14);
    // The last eigenvector must be exactly ±e3 with exact zeros, not merely near it.
    EXPECT_EQ(0.0, V(2, 0));
    EXPECT_EQ(0.0, V(2, 1));
    EXPECT_EQ(1.0, std::fabs(V(2, 2)));
    expectDecomposition(S, A, V, 1e-13);
}

TEST(CmatrixCalc, NonSquareMatricesAreLeftAlone)
{
    const M A0 = rows({ { 1, 2, 3 }, { 4, 5, 6 } });
    const M V0 = rows({ { 7 } });
    M A = A0;
    M V = V0;
    Calc::getEigenvalue(A, V);
    expectMatrix(A0, A);
    expectMatrix(V0, V);
    M P = V0;
    Calc::sortDiagonal(A, P);
    expectMatrix(V0, P);
    // Unlike getEigenvalue and sortDiagonal, the two stages report a non-square matrix by throwing
    // an int.
    EXPECT_THROW(Calc::DiagTri(A, V), int);
    EXPECT_THROW(Calc::QR_TriDiag(A, V), int);
    expectMatrix(A0, A);
}

TEST(CmatrixCalc, OrdersZeroAndOneNeedNoWork)
{
    M A = rows({ { -3 } });
    M V;
    Calc::getEigenvalue(A, V);
    expectMatrix(rows({ { -3 } }), A);
    // A 1 x 1 matrix is its own eigenvalue, with V = [1].
    expectMatrix(rows({ { 1 } }), V);

    M E;
    // For an empty A, V is emptied even though it started as 2 x 2.
    M W(2, 2, 1.0);
    Calc::getEigenvalue(E, W);
    EXPECT_EQ(0u, E.size());
    EXPECT_EQ(0u, W.m());
    EXPECT_EQ(0u, W.n());
}

TEST(CmatrixCalc, RandomSymmetricMatricesDecompose)
{
    // Fixed seed; 40 trials for each order from 2 to 5.
    std::mt19937 rng(20240515);
    for (unsigned n = 2; n <= 5; ++n) {
        for (int trial = 0; trial < 40; ++trial) {
            SCOPED_TRACE(testing::Message() << "n " << n << " trial " << trial);
            const M input = randomSymmetric(rng, n, 10.0);
            M A = input;
            M V;
            Calc::getEigenvalue(A, V);
            expectDecomposition(input, A, V, 1e-12);
        }
    }
}

TEST(CmatrixCalc, FloatMatricesDecomposeWithinFloatPrecision)
{
    std::mt19937 rng(7);
    for (unsigned n = 2; n <= 5; ++n) {
        SCOPED_TRACE(n);
        const Cmatrix<float> input = randomSymmetric(rng, n, 1.0f);
        Cmatrix<float> A = input;
        Cmatrix<float> V;
        math::CmatrixCalc<float>::getEigenvalue(A, V);
        // The tolerance is looser for float's shorter mantissa.
        expectDecomposition(input, A, V, 2e-6f);
    }
}

TEST(CmatrixCalc, RepeatedEigenvaluesDecompose)
{
    // Q·diag(3, -3, 1, 3)·Qᵀ for a fixed orthogonal Q: the magnitudes 3 tie three times.
    std::mt19937 rng(99);
    M R = randomSymmetric(rng, 4, 1.0);
    M Q;
    // The rows of Q are orthonormal eigenvectors of R, a ready orthogonal basis for building a
    // matrix with chosen eigenvalues.
    Calc::getEigenvalue(R, Q);
    // Qᵀ·diag·Q has eigenvalues 3, −3, 1 and 3, so sorting must order three equal magnitudes and
    // leave 1 last.
    const M input = (Q.transp() * diag({ 3, -3, 1, 3 })) * Q;
    M A = input;
    M V;
    Calc::getEigenvalue(A, V);
    expectDecomposition(input, A, V, 1e-13);
    EXPECT_NEAR(1.0, A(3, 3), 1e-13);
}

// Pins a mended fault: a fixed threshold for skipping a reflection skipped them all for data of
// small scale and returned wrong eigenvalues.
TEST(CmatrixCalc, ScaledMatricesGiveTheSameVectors)
{
    std::mt19937 rng(5);
    for (unsigned n = 3; n <= 5; ++n) {
        // At 1e-150 the squared elements are near 1e-300, close to underflow; at 1e9 they are near
        // 1e18.
        for (double scale : { 1e-9, 1e-150, 1e9 }) {
            SCOPED_TRACE(testing::Message() << "n " << n << " scale " << scale);
            const M input = randomSymmetric(rng, n, 1.0);
            M scaled = input;
            scaled *= scale;
            M A = input;
            M V;
            Calc::getEigenvalue(A, V);
            M As = scaled;
            M Vs;
            Calc::getEigenvalue(As, Vs);
            // The eigenvectors do not depend on the scale, and each eigenvalue scales with it:
            // As(i, i) / scale matches A(i, i).
            EXPECT_LE(distance(V, Vs), 1e-12);
            for (unsigned i = 0; i < n; ++i)
                EXPECT_NEAR(A(i, i), As(i, i) / scale, 1e-12);
            expectDecomposition(scaled, As, Vs, 1e-12);
        }
    }
}

TEST(CmatrixCalc, TheHouseholderStageMakesATridiagonalMatrix)
{
    std::mt19937 rng(11);
    const M input = randomSymmetric(rng, 5, 2.0);
    M T = input;
    // V starts as 1 x 1; QR_TriDiag replaces it with the accumulated 5 x 5 transformation.
    M V(1, 1, 0.0);
    Calc::QR_TriDiag(T, V);
    for (unsigned i = 0; i < 5; ++i) {
        for (unsigned j = 0; j < 5; ++j) {
            // Every element outside the three middle diagonals must be near zero.
            if (i > j + 1 || j > i + 1) {
                EXPECT_NEAR(0.0, T(i, j), 1e-14) << i << "," << j;
            }
        }
    }
    // Here the relation is V·input·Vᵀ = T, the transposed form of the final Vᵀ·Λ·V.
    EXPECT_LE(distance((V * input) * V.transp(), T), 1e-13);
    EXPECT_LE(distance(V * V.transp(), identity<double>(5)), 1e-14);

    // DiagTri keeps V's reflections and finishes the decomposition (unsorted).
    Calc::DiagTri(T, V);
    // Passing V on lets DiagTri extend the tridiagonal transformation into eigenvectors of the
    // original input.
    EXPECT_LE(distance((V.transp() * T) * V, input), 1e-13 * frobenius(input));
}

TEST(CmatrixCalc, DiagTriStartsFromTheIdentityForAVOfAnotherShape)
{
    M A = rows({ { 2, 1 }, { 1, 2 } });
    // A 3 x 3 V does not fit the 2 x 2 A, so DiagTri starts from the identity instead.
    M V(3, 3, 5.0);
    Calc::DiagTri(A, V);
    EXPECT_EQ(0.0, A(0, 1));
    EXPECT_EQ(0.0, A(1, 0));
    EXPECT_LE(distance((V.transp() * A) * V, rows({ { 2, 1 }, { 1, 2 } })), 1e-15);
}

TEST(CmatrixCalc, NonFiniteElementsFailWithIntZeroAndChangeNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : { nan, inf, -inf }) {
        SCOPED_TRACE(bad);
        // The bad value sits in the middle, so the untouched corner elements show that A was not
        // altered.
        const M A0 = rows({ { 1, 2, 0 }, { 2, bad, 1 }, { 0, 1, 3 } });
        M A = A0;
        M V = rows({ { 4 } });
        try {
            Calc::getEigenvalue(A, V);
            ADD_FAILURE() << "no exception";
        } catch (int e) {
            // The thrown value is the int 0.
            EXPECT_EQ(0, e);
        }
        EXPECT_EQ(1.0, A(0, 0));
        EXPECT_EQ(3.0, A(2, 2));
        expectMatrix(rows({ { 4 } }), V);
        // A still holds the bad element, so DiagTri alone refuses it as well.
        EXPECT_THROW(Calc::DiagTri(A, V), int);
    }
}

TEST(CmatrixCalc, SortDiagonalKeepsTiesAndNeverMovesANaNAhead)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    M A = diag({ 2, -2, 1, -2 });
    M P;
    Calc::sortDiagonal(A, P);
    // Magnitudes 2, 2, 1, 2: the stable sort gives 2, -2, -2, 1, so the rows of P are e0, e1, e3,
    // e2.
    expectMatrix(rows({ { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 0, 1 }, { 0, 0, 1, 0 } }), P);

    M B = diag({ 1, nan, 5 });
    Calc::sortDiagonal(B, P);
    // 5 leads, then 1, and NaN stays behind every number: the rows of P are e2, e0, e1.
    expectMatrix(rows({ { 0, 0, 1 }, { 1, 0, 0 }, { 0, 1, 0 } }), P);
}

TEST(CmatrixCalc, ClosedFormForSymmetricTwoByTwo)
{
    M A = rows({ { 2, 1 }, { 1, 2 } });
    M V;
    Calc::getEigenvalue2x2sym(A, V);
    // [[2, 1], [1, 2]] has eigenvalues 3 and 1, with eigenvectors (1, 1) and (−1, 1) scaled by
    // 1/√2.
    const double h = 1.0 / std::sqrt(2.0);
    expectMatrix(rows({ { h, h }, { -h, h } }), V);
    EXPECT_NEAR(3.0, A(0, 0), 1e-15);
    EXPECT_NEAR(1.0, A(1, 1), 1e-15);
    EXPECT_NEAR(0.0, A(0, 1), 1e-15);
    // Both off-diagonal elements are set to the same value, keeping A symmetric.
    EXPECT_EQ(A(0, 1), A(1, 0));

    // Diagonal: V is the identity and A stays as it is.
    M D = rows({ { 1, 0 }, { 0, 3 } });
    // Already diagonal: V is the identity and 1 stays ahead of 3, so the larger-first order is not
    // applied here.
    Calc::getEigenvalue2x2sym(D, V);
    expectMatrix(rows({ { 1, 0 }, { 0, 1 } }), V);
    expectMatrix(rows({ { 1, 0 }, { 0, 3 } }), D);

    // Not symmetric, or not 2 x 2: nothing changes.
    for (const M& A0 : { rows({ { 1, 2 }, { 2.5, 1 } }), rows({ { 1, 2, 3 }, { 2, 1, 0 } }) }) {
        M N = A0;
        M W = rows({ { 5 } });
        Calc::getEigenvalue2x2sym(N, W);
        expectMatrix(A0, N);
        expectMatrix(rows({ { 5 } }), W);
    }
}

TEST(CmatrixCalc, ClosedFormPutsTheLargerEigenvalueFirst)
{
    std::mt19937 rng(3);
    for (int trial = 0; trial < 20; ++trial) {
        const M input = randomSymmetric(rng, 2, 5.0);
        M A = input;
        M V;
        Calc::getEigenvalue2x2sym(A, V);
        // The comparison is on signed values, not on magnitudes as in getEigenvalue.
        EXPECT_GE(A(0, 0), A(1, 1));
        EXPECT_LE(distance((V.transp() * A) * V, input), 1e-13 * frobenius(input));
    }
}

TEST(CmatrixCalc, DifSumsSquaredDifferences)
{
    // Only the last elements differ: (4 − 6)² = 4.
    EXPECT_EQ(4.0, Calc::dif(rows({ { 1, 2 }, { 3, 4 } }), rows({ { 1, 2 }, { 3, 6 } })));
    // Different shapes give infinity, for float as for double, and two empty matrices give 0.
    EXPECT_EQ(std::numeric_limits<double>::infinity(), Calc::dif(M(2, 2, 0.0), M(2, 3, 0.0)));
    EXPECT_EQ(0.0, Calc::dif(M(), M()));
    EXPECT_EQ(std::numeric_limits<float>::infinity(),
        math::CmatrixCalc<float>::dif(Cmatrix<float>(1, 2, 0.f), Cmatrix<float>(2, 1, 0.f)));
}

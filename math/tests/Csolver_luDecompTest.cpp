/*
 * Checks the LU solver from construction to solving. A square matrix is factored with row
 * exchanges when it is given; solve then takes a column, a vector or several columns, and invert
 * and getDet read the same stored factors. Bad shapes throw a CthrowMath id and leave the solver
 * usable, and copies keep factors of their own. A small subclass writes into m_A and runs doCrout2
 * to check the factors without row exchanges.
 */
#include "Csolver_luDecomp.h"

#include "CthrowMath.h"
#include "testMatrix.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using math::Cmatrix;
using math::CthrowMath;
using M = Cmatrix<double>;
using LU = math::Csolver_luDecomp<double>;
using testMatrix::expectThrows;
using testMatrix::identity;
using testMatrix::maxAbsDiff;
using testMatrix::rows;

namespace {

// Exposes the decomposition without pivoting, which preparation does not use.
class CluWithoutPivoting : public LU
{
public:
    using LU::LU;
    // Returns the packed factors: the strict lower triangle holds L, whose unit diagonal is not
    // stored, and the diagonal and upper triangle hold U, which is how the unpacking test below
    // reads them.
    Cmatrix<double> factors(const M& A)
    {
        m_A = A;
        doCrout2();
        return m_A;
    }
};

} // namespace

TEST(Csolver_luDecomp, InvertsARigidTransform)
{
    const double a = 0.3;
    const double b = -1.1;
    // Rotation about z by a, then about x by b, and a translation.
    const M Rz
        = rows({ { std::cos(a), -std::sin(a), 0 }, { std::sin(a), std::cos(a), 0 }, { 0, 0, 1 } });
    const M Rx
        = rows({ { 1, 0, 0 }, { 0, std::cos(b), -std::sin(b) }, { 0, std::sin(b), std::cos(b) } });
    // R is a product of two rotations, so its inverse is its transpose, and the inverse of T = [R
    // t; 0 1] is [Rᵀ −Rᵀt; 0 1]; the loop fills T and that expected inverse side by side.
    const M R = Rx * Rz;
    const double t[3] = { 12.5, -3.25, 100.0 };
    M T(4, 4, 0.0);
    M expected(4, 4, 0.0);
    for (unsigned i = 0; i < 3; ++i) {
        T(i, 3) = t[i];
        for (unsigned j = 0; j < 3; ++j) {
            T(i, j) = R(i, j);
            expected(i, j) = R(j, i);
            // Adds −R(j,i)·t[j] for each j into the zero-filled column, building the i-th element
            // of −Rᵀ·t.
            expected(i, 3) -= R(j, i) * t[j];
        }
    }
    T(3, 3) = expected(3, 3) = 1;

    LU lu(T);
    const M inverse = lu.invert();
    EXPECT_LE(maxAbsDiff(expected, inverse), 1e-12);
    EXPECT_NEAR(1.0, lu.getDet(), 1e-14);
    EXPECT_LE(maxAbsDiff(identity<double>(4), T * inverse), 1e-12);
}

TEST(Csolver_luDecomp, FailuresFollowTheTable)
{
    // A 3×2 matrix is not square, and the row of zeros makes the second matrix singular; both
    // throw during construction.
    expectThrows(CthrowMath::ERR_MATRIX_NOTSQUARE, [] { LU lu(M(3, 2, 1.0)); });
    expectThrows(CthrowMath::ERR_SOLVE_MATRIXSINGULAR, [] {
        LU lu(rows({ { 1, 2, 3 }, { 0, 0, 0 }, { 4, 5, 7 } }));
    });
    LU lu(rows({ { 2, 1, 0 }, { 1, 3, 1 }, { 0, 1, 4 } }));
    expectThrows(CthrowMath::ERR_MATH_INVALID_ARGUMENT, [&] { lu.solve(M(2, 1, 1.0)); });
    expectThrows(CthrowMath::ERR_MATH_INVALID_ARGUMENT, [&] { lu.solve(std::vector<double>()); });
    // The solver stays usable.
    const M x = lu.solve(std::vector<double> { 3, 5, 5 });
    // The row sums 2+1, 1+3+1 and 1+4 give 3, 5, 5, so x = (1, 1, 1).
    EXPECT_LE(maxAbsDiff(rows({ { 1 }, { 1 }, { 1 } }), x), 1e-15);
}

TEST(Csolver_luDecomp, ASingularMatrixWithoutAZeroRowGetsATinyPivot)
{
    LU lu(rows({ { 1, 2 }, { 2, 4 } }));
    // The rows are proportional, yet nothing throws: the exact determinant is pinned, and each
    // solution element is finite but larger than 1e14.
    EXPECT_EQ(-0x1p-51, lu.getDet());
    const M x = lu.solve(std::vector<double> { 1, 1 });
    for (double e : x) {
        EXPECT_TRUE(std::isfinite(e));
        EXPECT_GT(std::fabs(e), 1e14);
    }

    math::Csolver_luDecomp<float> luf(Cmatrix<float>(2, 2, 1.0f));
    EXPECT_EQ(-0x1p-23f, luf.getDet());
}

TEST(Csolver_luDecomp, SolvesSeveralRightSidesAtOnce)
{
    const M A = rows({ { 4, -2, 1 }, { -2, 4, -2 }, { 1, -2, 4 } });
    const M X = rows({ { 1, 0.5 }, { -1, 2 }, { 3, -0.25 } });
    LU lu(A);
    const M B = A * X;
    const M solved = lu.solve(B);
    EXPECT_EQ(3u, solved.m());
    EXPECT_EQ(2u, solved.n());
    EXPECT_LE(maxAbsDiff(X, solved), 1e-14);
    // The factors stay: a second solve gives the same.
    EXPECT_LE(maxAbsDiff(solved, lu.solve(B)), 0.0);
    // det A = 4·(16−4) + 2·(−8+2) + 1·(4−4) = 48 − 12 + 0 = 36.
    EXPECT_NEAR(36.0, lu.getDet(), 1e-13);
}

TEST(Csolver_luDecomp, RandomSystemsAgreeWithTheirSolution)
{
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> dist(-1, 1);
    for (unsigned n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        M A(n, n);
        M X(n, 1);
        for (double& e : A)
            e = dist(rng);
        for (double& e : X)
            e = dist(rng);
        LU lu(A);
        const M B = A * X;
        const M solved = lu.solve(B);
        // deviation sums squared residuals without a root, so 1e-26 bounds the squared residual
        // norm; the second check applies it to A·A⁻¹ against the identity.
        EXPECT_LE(lu.deviation(A, solved, B), 1e-26);
        EXPECT_LE(lu.deviation(A, lu.invert(), identity<double>(n)), 1e-24);
    }
}

TEST(Csolver_luDecomp, RowExchangesFlipTheDeterminantsSign)
{
    // One exchange gives −1; the anti-diagonal 3×3 has the product 1·2·3 with an odd permutation,
    // giving −6; 1·2 − 2·(−4) = 10.
    EXPECT_NEAR(-1.0, LU(rows({ { 0, 1 }, { 1, 0 } })).getDet(), 0.0);
    EXPECT_NEAR(-6.0, LU(rows({ { 0, 0, 1 }, { 0, 2, 0 }, { 3, 0, 0 } })).getDet(), 1e-15);
    EXPECT_NEAR(10.0, LU(rows({ { 1, 2 }, { -4, 2 } })).getDet(), 1e-14);
}

// getDet on a solver without a usable matrix is NaN instead of reading outside the block.
TEST(Csolver_luDecomp, DeterminantWithoutAMatrixIsNaN)
{
    // A default solver has no matrix, so getDet gives NaN, and a failed setMatrix leaves that
    // state.
    EXPECT_TRUE(std::isnan(LU().getDet()));
    LU lu;
    expectThrows(CthrowMath::ERR_MATRIX_NOTSQUARE, [&] { lu.setMatrix(M(3, 2, 1.0)); });
    EXPECT_TRUE(std::isnan(lu.getDet()));
    // Solving after the failed preparation is refused rather than reading outside the block.
    expectThrows(CthrowMath::ERR_MATRIX_NOTSQUARE, [&] { lu.solve(M(3, 1, 1.0)); });
    // An empty solver solves the empty right side.
    LU empty;
    EXPECT_EQ(0u, empty.solve(M()).size());
    expectThrows(CthrowMath::ERR_MATH_INVALID_ARGUMENT, [&] { empty.solve(M(1, 1, 1.0)); });
}

TEST(Csolver_luDecomp, CopiesAreIndependent)
{
    LU lu(rows({ { 2, 0 }, { 0, 4 } }));
    LU copy(lu);
    // Factoring a new matrix in the original leaves the copy alone: its det stays 2·4 = 8, and it
    // still solves (2, 4) to (1, 1) bit for bit.
    lu.setMatrix(rows({ { 1, 0 }, { 0, 1 } }));
    EXPECT_NEAR(8.0, copy.getDet(), 0.0);
    EXPECT_LE(maxAbsDiff(rows({ { 1 }, { 1 } }), copy.solve(std::vector<double> { 2, 4 })), 0.0);
    LU assigned;
    assigned = copy;
    EXPECT_NEAR(8.0, assigned.getDet(), 0.0);
    EXPECT_TRUE(assigned.isMatrixSet());
    EXPECT_TRUE(assigned.isRightSideSet());
    EXPECT_FALSE(LU(rows({ { 1 } })).isRightSideSet());
}

TEST(Csolver_luDecomp, TheUnpivotedDecompositionReproducesTheMatrix)
{
    // No row exchange is needed here: elimination gives U = [[4, 3, 2], [0, 3.5, 0], [0, 0, 5]],
    // with multipliers 0.5, 1.5 and −1 in L.
    const M A = rows({ { 4, 3, 2 }, { 2, 5, 1 }, { 6, 1, 8 } });
    CluWithoutPivoting lu;
    const M F = lu.factors(A);
    M L(3, 3, 0.0);
    M U(3, 3, 0.0);
    for (unsigned i = 0; i < 3; ++i) {
        L(i, i) = 1;
        for (unsigned j = 0; j < 3; ++j)
            (j < i ? L(i, j) : U(i, j)) = F(i, j);
    }
    EXPECT_LE(maxAbsDiff(A, L * U), 1e-15);
    expectThrows(CthrowMath::ERR_SOLVE_MATRIXSINGULAR, [&] {
        // Without row exchanges, the zero first pivot of this regular matrix is reported as
        // singular.
        lu.factors(rows({ { 0, 1 }, { 1, 0 } }));
    });
    expectThrows(CthrowMath::ERR_MATRIX_NOTSQUARE, [&] { lu.factors(M(2, 3, 1.0)); });
}

TEST(Csolver_luDecomp, FloatSolverSolves)
{
    Cmatrix<float> A(2, 2);
    A(0, 0) = 3;
    A(0, 1) = 1;
    A(1, 0) = 1;
    A(1, 1) = 2;
    math::Csolver_luDecomp<float> lu(A);
    // 3x + y = 9 and x + 2y = 8 give x = 2 and y = 3; det = 3·2 − 1·1 = 5.
    const Cmatrix<float> x = lu.solve(std::vector<float> { 9, 8 });
    EXPECT_NEAR(2.0f, x(0, 0), 1e-6f);
    EXPECT_NEAR(3.0f, x(1, 0), 1e-6f);
    EXPECT_NEAR(5.0f, lu.getDet(), 1e-6f);
}

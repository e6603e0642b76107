/*
 * Tests the Gauss-Jordan solver for double and float against the LU-decomposition solver and
 * against direct matrix products. A probe subclass exposes the protected matrices, showing that
 * after a solve A() holds the inverse, while later solves still start from the matrix handed in.
 * Input problems surface only when solve or invert runs, as CthrowMath ids, and setMatrix makes a
 * solver usable again after a failure.
 */
#include "Csolver_GaussJordan.h"

#include "Csolver_luDecomp.h"
#include "CthrowMath.h"
#include "testMatrix.h"

#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using math::Cmatrix;
using math::CthrowMath;
using GJ = math::Csolver_GaussJordan<double>;
using testMatrix::expectMatrix;
using testMatrix::expectThrows;
using testMatrix::identity;
using testMatrix::maxAbsDiff;
using testMatrix::rows;

namespace {

// Reads the solver's matrices and pivot records.
class Cprobe : public GJ
{
public:
    using GJ::GJ;
    Cmatrix<double> const& A() const { return m_A; }
    Cmatrix<double> const& B() const { return m_B; }
};

} // namespace

TEST(Csolver_GaussJordan, InvertsAPermutationAndKeepsTheInverse)
{
    // This swap is its own inverse, so both invert's result and A() must equal P.
    const Cmatrix<double> P = rows({ { 0, 1 }, { 1, 0 } });
    Cprobe gj(P);
    expectMatrix(P, gj.invert());
    expectMatrix(P, gj.A());
    // Every solve starts from the kept matrix.
    expectMatrix(P, gj.invert());
    // Multiplying by the swap exchanges the entries: (1, 2) gives (2, 1).
    expectMatrix(rows({ { 2 }, { 1 } }), gj.solve(std::vector<double> { 1, 2 }));
}

// The first pivot (the 9) lies off the diagonal: rows of A and the whole right side move.
TEST(Csolver_GaussJordan, MatchesLuWithAnOffDiagonalPivot)
{
    const Cmatrix<double> A = rows({ { 1, 2, 3 }, { 9, 1, 0 }, { 2, 5, 4 } });
    const Cmatrix<double> b = rows({ { 1 }, { 2 }, { 3 } });
    Cprobe gj(A);
    const Cmatrix<double> x = gj.solve(b);
    math::Csolver_luDecomp<double> lu(A);
    // The result is checked two ways, against the LU solution and through the residual A x - b,
    // each within 1e-12.
    EXPECT_LT(maxAbsDiff(lu.solve(b), x), 1e-12);
    EXPECT_EQ(3u, x.m());
    EXPECT_EQ(1u, x.n());
    EXPECT_LT(maxAbsDiff(A * x, b), 1e-12);
    // A holds the inverse of the matrix handed in.
    EXPECT_LT(maxAbsDiff(identity<double>(3), gj.A() * A), 1e-12);
    EXPECT_LT(maxAbsDiff(identity<double>(3), A * gj.A()), 1e-12);
}

TEST(Csolver_GaussJordan, AgreesWithLuOnRandomSystems)
{
    // The fixed seed makes the 50 random 6-by-6 systems repeatable; entries in [-5, 5] almost
    // surely give non-singular matrices.
    std::mt19937 rng(140);
    std::uniform_real_distribution<double> e(-5, 5);
    for (int run = 0; run < 50; ++run) {
        SCOPED_TRACE(run);
        Cmatrix<double> A(6, 6);
        Cmatrix<double> B(6, 3);
        for (double& v : A)
            v = e(rng);
        for (double& v : B)
            v = e(rng);
        // A default solver given setMatrix behaves like one constructed with the matrix.
        GJ gj;
        gj.setMatrix(A);
        math::Csolver_luDecomp<double> lu(A);
        EXPECT_LT(maxAbsDiff(lu.solve(B), gj.solve(B)), 1e-10);
        EXPECT_LT(maxAbsDiff(lu.invert(), gj.invert()), 1e-10);
    }
}

TEST(Csolver_GaussJordan, FloatSolvesToo)
{
    const Cmatrix<float> A = rows<float>({ { 4, 1 }, { 2, 3 } });
    math::Csolver_GaussJordan<float> gj(A);
    const Cmatrix<float> x = gj.solve(std::vector<float> { 9, 13 });
    // 4x + y = 9 and 2x + 3y = 13 have determinant 10, so x = (27 - 13) / 10 = 1.4 and y = (52 -
    // 18) / 10 = 3.4.
    EXPECT_NEAR(1.4f, x(0, 0), 1e-5f);
    EXPECT_NEAR(3.4f, x(1, 0), 1e-5f);
}

TEST(Csolver_GaussJordan, ReportsUnsolvableSystems)
{
    struct Tcase
    {
        const char* name;
        Cmatrix<double> A;
        Cmatrix<double> B;
        int id;
    };
    // In the singular case the rows (1, 2) and (2, 4) are proportional. An empty system with a
    // one-row right side counts as a size mismatch, not as singular.
    const Tcase cases[] = {
        { "singular", rows({ { 1, 2 }, { 2, 4 } }), rows({ { 1 }, { 1 } }),
            CthrowMath::ERR_SOLVE_MATRIXSINGULAR },
        { "zero matrix", Cmatrix<double>(3, 3, 0.0), Cmatrix<double>(3, 1, 1.0),
            CthrowMath::ERR_SOLVE_MATRIXSINGULAR },
        { "not square", rows({ { 1, 2, 3 }, { 4, 5, 6 } }), rows({ { 1 }, { 1 } }),
            CthrowMath::ERR_MATRIX_NOTSQUARE },
        { "right side too short", rows({ { 1, 0 }, { 0, 1 } }), rows({ { 1 } }),
            CthrowMath::ERR_MATH_INVALID_ARGUMENT },
        { "right side too long", rows({ { 1, 0 }, { 0, 1 } }), Cmatrix<double>(3, 1, 1.0),
            CthrowMath::ERR_MATH_INVALID_ARGUMENT },
        { "empty system, non-empty right side", Cmatrix<double>(), Cmatrix<double>(1, 1, 1.0),
            CthrowMath::ERR_MATH_INVALID_ARGUMENT },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        GJ gj(c.A); // nothing is checked before the first solve
        expectThrows(c.id, [&] { gj.solve(c.B); });
        // the next solve starts again from the kept matrix
        expectThrows(c.id, [&] { gj.solve(c.B); });
    }
    // invert reports a singular matrix with the same id as solve.
    expectThrows(CthrowMath::ERR_SOLVE_MATRIXSINGULAR, [] {
        GJ(rows({ { 1, 2 }, { 2, 4 } })).invert();
    });

    // After a failure a new matrix works.
    GJ gj(rows({ { 1, 2 }, { 2, 4 } }));
    expectThrows(CthrowMath::ERR_SOLVE_MATRIXSINGULAR, [&] { gj.invert(); });
    gj.setMatrix(rows({ { 2, 0 }, { 0, 4 } }));
    expectMatrix(rows({ { 0.5, 0 }, { 0, 0.25 } }), gj.invert());
}

TEST(Csolver_GaussJordan, CopiesKeepTheMatrix)
{
    Cmatrix<double> A = rows({ { 2, 1 }, { 1, 3 } });
    GJ original(A); // the non-const form
    GJ copy(original);
    GJ assigned;
    assigned = original;
    const Cmatrix<double> inv = original.invert();
    // The copy and the assigned solver keep the matrix, so all three inverses agree within 1e-15.
    EXPECT_LT(maxAbsDiff(inv, copy.invert()), 1e-15);
    EXPECT_LT(maxAbsDiff(inv, assigned.invert()), 1e-15);
    EXPECT_LT(maxAbsDiff(identity<double>(2), A * inv), 1e-15);
    // A default solver given an empty right side returns an empty result without throwing.
    EXPECT_TRUE(GJ().solve(Cmatrix<double>()).size() == 0);
}

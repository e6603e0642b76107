#include "Csolver_le.h"

#include "Csolver_luDecomp.h"
#include "CthrowMath.h"
#include "testMatrix.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

using math::Cmatrix;
using math::CthrowMath;
using M = Cmatrix<double>;
using testMatrix::rows;

TEST(Csolver_le, TheBaseClassPreparesAndSolvesNothing)
{
    math::Csolver_le<double> base;
    EXPECT_FALSE(base.isMatrixSet());
    try {
        base.setMatrix(rows({ { 1, 2 }, { 3, 4 } }));
        FAIL() << "no exception";
    } catch (const CthrowMath& e) {
        EXPECT_EQ(CthrowMath::ERR_MATH_FUNCNOTIMPL, e.getError());
    }
    EXPECT_TRUE(base.isMatrixSet());
    try {
        base.solve(std::vector<double> { 1, 2 });
        FAIL() << "no exception";
    } catch (const CthrowMath& e) {
        EXPECT_EQ(CthrowMath::ERR_MATH_FUNCNOTIMPL, e.getError());
    }
    EXPECT_TRUE(base.isRightSideSet());
    math::Csolver_le<float> constructed(Cmatrix<float>(2, 2, 1.0f));
    EXPECT_TRUE(constructed.isMatrixSet());
    EXPECT_FALSE(constructed.isRightSideSet());
    EXPECT_THROW(constructed.invert(), CthrowMath);
}

TEST(Csolver_le, IterativeRefinementIsNeverWorseThanOneSolve)
{
    // A Hilbert matrix: badly conditioned, so one solve leaves a residual worth refining.
    const unsigned n = 7;
    M a(n, n);
    M x(n, 1);
    for (unsigned i = 0; i < n; ++i) {
        x(i, 0) = 1.0 + i;
        for (unsigned j = 0; j < n; ++j)
            a(i, j) = 1.0 / (i + j + 1);
    }
    const M b = a * x;
    math::Csolver_luDecomp<double> lu(a);
    const M once = lu.solve(b);
    const M refined = lu.solveItr(a, b);
    ASSERT_EQ(n, refined.m());
    ASSERT_EQ(1u, refined.n());
    EXPECT_LE(lu.deviation(a, refined, b), lu.deviation(a, once, b));
}

// Pins a mended fault: with b of another shape than a·X the residual read past a block; the
// result is the empty matrix.
TEST(Csolver_le, IterativeRefinementWithMismatchedShapesGivesTheEmptyMatrix)
{
    const M a = rows({ { 2, 1 }, { 1, 3 } });
    math::Csolver_luDecomp<double> lu(a);
    // a of another column count than the solution's rows.
    EXPECT_EQ(0u, lu.solveItr(rows({ { 2, 1, 0 }, { 1, 3, 0 } }), rows({ { 1 }, { 2 } })).size());
    // a of another row count than b.
    EXPECT_EQ(0u, lu.solveItr(rows({ { 2, 1 } }), rows({ { 1 }, { 2 } })).size());
    const M refined = lu.solveItr(a, rows({ { 3 }, { 4 } }));
    EXPECT_NEAR(1.0, refined(0, 0), 1e-15);
    EXPECT_NEAR(1.0, refined(1, 0), 1e-15);
}

TEST(Csolver_le, DeviationSumsSquaresWithoutARoot)
{
    const math::Csolver_le<double> any;
    const M a = rows({ { 1, 0 }, { 0, 1 } });
    EXPECT_EQ(0.0, any.deviation(a, rows({ { 3 }, { 4 } }), rows({ { 3 }, { 4 } })));
    EXPECT_EQ(25.0, any.deviation(a, rows({ { 0 }, { 0 } }), rows({ { 3 }, { 4 } })));
    // Only b's elements count when a·x is larger.
    EXPECT_EQ(1.0, any.deviation(a, rows({ { 1, 7 }, { 2, 7 } }), rows({ { 2 }, { 2 } })));
    EXPECT_THROW(
        any.deviation(a, rows({ { 1 }, { 2 } }), rows({ { 1, 1 }, { 2, 2 } })), CthrowMath);
    EXPECT_THROW(any.deviation(a, rows({ { 1 } }), rows({ { 1 } })), CthrowMath);
}

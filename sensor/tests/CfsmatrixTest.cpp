/*
 * Checks that the fixed-size 4×4 matrix converts to the general math matrix and back element by
 * element. It also checks that inverting a rigid transform with the LU solver on the general
 * matrix gives a true inverse when multiplied back.
 */
#include "Cfsmatrix.h"

#include "Cmatrix.h"
#include "Csolver_luDecomp.h"

#include <cmath>

#include <gtest/gtest.h>

using Tm4 = core::Cfsmatrix<double, 4>;

// The movements and sensors invert their transforms through math::Cmatrix<double>.
TEST(Cfsmatrix, RoundTripsThroughTheMathematicsMatrix)
{
    Tm4 A;
    for (unsigned k = 0; k < 16; ++k)
        A.data()[k] = std::sqrt(k + 2.0) * (k % 3 == 0 ? -1 : 1);
    // Starting at 1×1 filled with 5 shows that copyTo resizes the target to 4×4 and overwrites
    // everything.
    math::Cmatrix<double> M(1, 1, 5.0);
    A.copyTo(M);
    ASSERT_EQ(M.m(), 4u);
    ASSERT_EQ(M.n(), 4u);
    for (unsigned i = 0; i < 4; ++i) {
        for (unsigned j = 0; j < 4; ++j)
            EXPECT_EQ(M(i, j), A(i, j)) << i << ", " << j;
    }
    EXPECT_EQ(Tm4(M), A);
}

TEST(Cfsmatrix, InvertsThroughTheLuSolver)
{
    // A rigid transform: rotation about z by 30 degrees, then a shift.
    Tm4 T;
    const double a = std::acos(-1.0) / 6;
    T(0, 0) = std::cos(a);
    T(0, 1) = -std::sin(a);
    T(1, 0) = std::sin(a);
    T(1, 1) = std::cos(a);
    T(0, 3) = 10;
    T(1, 3) = -4;
    T(2, 3) = 2.5;
    math::Cmatrix<double> M;
    T.copyTo(M);
    math::Csolver_luDecomp<double> lu(M);
    const Tm4 inverse(lu.invert());
    const Tm4 product = T * inverse;
    for (unsigned i = 0; i < 4; ++i) {
        for (unsigned j = 0; j < 4; ++j)
            EXPECT_NEAR(product(i, j), i == j ? 1.0 : 0.0, 1e-12) << i << ", " << j;
    }
}

#pragma once

#include "Csolver_le.h"
#include "numvo_0015_export.h"

#include <vector>

namespace math {

/// Gauss-Jordan solver (T = float, double): elimination with full pivoting for a square system,
/// giving the solution A⁻¹·B and, in the solver's A, the inverse of the matrix handed in.
///
/// The matrix is kept as handed in and every solve (also `invert` and each step of `solveItr`)
/// starts again from it; afterwards A holds the inverse and B the solution. The pivot is the
/// largest magnitude among the rows and columns not yet used, ties going to the element found
/// later in row-major order. Solving throws `CthrowMath` ERR_MATRIX_NOTSQUARE for a matrix that
/// is not square (at the first solve, not at construction), ERR_MATH_INVALID_ARGUMENT for a
/// right side whose row count differs from A's, and ERR_SOLVE_MATRIXSINGULAR when a pivot is
/// exactly 0; a nearly singular matrix gives very large values. After an exception A, B and
/// the pivot records hold the interrupted state.
template <class T> class NUMVO_EXPORT Csolver_GaussJordan : public Csolver_le<T>
{
public:
    /// No matrix: solves the empty system (a non-empty right side throws).
    Csolver_GaussJordan();
    /// Keeps a copy of A; nothing is checked or eliminated here.
    explicit Csolver_GaussJordan(Cmatrix<T>& A);
    explicit Csolver_GaussJordan(Cmatrix<T> const& A);
    Csolver_GaussJordan(Csolver_GaussJordan const& other) = default;
    Csolver_GaussJordan& operator=(Csolver_GaussJordan const& other) = default;
    ~Csolver_GaussJordan() override;

protected:
    /// The elimination on a fresh copy of the kept matrix; returns the solution (a copy of B).
    Cmatrix<T> subsolve() override;
    /// Keeps a copy of A (after `setMatrix`).
    void init() override;

private:
    /// Exchanges rows r1 and r2 of A and of B.
    void doPivot(int r1, int r2);
    /// Sizes the three records to A.m entries and zeros the first A.n of each.
    void initVecs();

    std::vector<int> m_colRecord; ///< entry j: pivot column of step j
    std::vector<int> m_rowRecord; ///< entry j: pivot row of step j
    std::vector<int> m_pivots; ///< entry c: how often column c was the pivot column
    Cmatrix<T> m_saved; ///< the matrix as handed in
};

} // namespace math

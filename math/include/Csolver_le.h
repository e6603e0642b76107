#pragma once

#include "Cmatrix.h"
#include "cNRB_math.h"
#include "numvo_0015_export.h"

#include <vector>

namespace math {

/// The base of the linear equation solvers (T = float, double): it holds a coefficient matrix A
/// and a right side B and solves A·X = B through the concrete solver's `init` (preparation of
/// A) and `subsolve` (solution for B). Used directly, it prepares and solves nothing: `init`
/// and `subsolve` throw `CthrowMath` ERR_MATH_FUNCNOTIMPL.
///
/// `CthrowMath` is the only exception type the solvers throw themselves (besides the allocation
/// failure of CthrowBase). An exception leaves the object usable; A and B then hold what the
/// interrupted step wrote. No shared state: one object is used by one thread at a time.
template <class T> class NUMVO_EXPORT Csolver_le : public cNRB_math<T>
{
public:
    /// A and B empty (0 x 0), nothing prepared.
    Csolver_le();
    /// A = a copy of `A`; it is not prepared here (derived constructors do that).
    explicit Csolver_le(Cmatrix<T> const& A);
    Csolver_le(Csolver_le const& other) = default;
    Csolver_le& operator=(Csolver_le const& other) = default;
    virtual ~Csolver_le();

    /// A = a copy of `A`, then the concrete solver prepares it. Its exceptions pass to the
    /// caller; A keeps the new copy.
    void setMatrix(Cmatrix<T> const& A);
    /// Solves A·X = B for the prepared A: B becomes the stored right side, and X is returned
    /// (A.n rows, B.n columns).
    Cmatrix<T> solve(Cmatrix<T> const& B);
    /// As above for one right side b (a column of b.size() rows; an empty b gives the empty
    /// right side). X is A.n x 1.
    Cmatrix<T> solve(std::vector<T> const& b);
    /// Solves for the identity of A's shape: for a square regular A, the inverse of the matrix
    /// the solver was prepared with.
    Cmatrix<T> invert();
    /// Iterative refinement of the solution of a·X = b, where `a` is the undecomposed
    /// coefficient matrix the solver was prepared with: starting from `solve(b)`, the correction
    /// for the residual a·X - b is subtracted as long as the sum of squared residuals strictly
    /// decreases. Returns the last X that lowered the sum; the empty matrix when a·X cannot have
    /// b's shape. B is left holding the last correction's right side.
    Cmatrix<T> solveItr(Cmatrix<T> const& a, Cmatrix<T> const& b);
    /// The sum of (b(i, j) - P(i, j))² over b's elements, with P = a·x; no root is taken. The
    /// solver's state is not used. Throws `CthrowMath` ERR_MATH_INVALID_ARGUMENT when x.m ≠ a.n
    /// or a·x is smaller than b.
    T deviation(Cmatrix<T> const& a, Cmatrix<T> const& x, Cmatrix<T> const& b) const;

    /// True once a matrix was handed in (constructor or `setMatrix`).
    bool isMatrixSet() const { return m_matrixSet; }
    /// True once a right side was handed in (`solve`, `invert`).
    bool isRightSideSet() const { return m_rightSideSet; }

protected:
    /// The solution for the stored right side B. The base throws ERR_MATH_FUNCNOTIMPL.
    virtual Cmatrix<T> subsolve();
    /// Prepares the stored A. The base throws ERR_MATH_FUNCNOTIMPL.
    virtual void init();

    Cmatrix<T> m_A; ///< coefficient matrix; the concrete solver overwrites it when preparing
    Cmatrix<T> m_B; ///< right side; LU and Gauss-Jordan overwrite it with the solution
    bool m_matrixSet = false;
    bool m_rightSideSet = false;
    T m_permSign = T(1); ///< sign of the LU solver's row permutation
};

} // namespace math

#pragma once

#include "Cmatrix.h"
#include "numvo_0015_export.h"

#include <vector>

namespace math {

/// The singular value decomposition behind the least-squares solver `Csolver_svd` and the
/// Gauss-Newton fits (T = float, double): decomposition, truncation of negligible singular
/// values, and the least-squares solution from the three factors. Static functions without
/// state; eps below is the machine epsilon of T (2^-52 for double, 2^-23 for float).
template <class T> class NUMVO_EXPORT CsvdDecomp
{
public:
    /// How the decomposition decides that a Householder scale (a sum of magnitudes) or a pivot
    /// of the accumulation of the transformations is zero.
    enum Ezero {
        zeroExact, ///< only an exact 0 is zero
        zeroRelative ///< a value `math::equalRel` to 0 (within 2^-35 double, 2^-15 float) is zero
    };

    /// Decomposes the m x n matrix A = U·diag(w)·Vᵀ by the Golub-Reinsch method: Householder
    /// reduction to upper bidiagonal form, accumulation of the transformations, implicit-shift
    /// QR sweeps. A of any shape; afterwards A holds U (m x n, column j the left singular vector
    /// of w[j]), w the n singular values (non-negative, in the positions the method leaves them,
    /// not sorted) and V (made n x n) the right singular vectors as columns.
    ///
    /// A superdiagonal or diagonal element of at most anorm·eps counts as zero, anorm being the
    /// largest |w_k| + |e_k| of the bidiagonal form. A negative singular value is made positive
    /// by negating its column of V. For a wide A (m < n), at least n - m singular values are 0
    /// and their columns of U are 0.
    ///
    /// Throws `CthrowMath` ERR_SOLVE_NOTSOLVABLE (empty parameter text) when an element of A is
    /// not finite (A, w and V then unchanged), or when a singular value is still not converged
    /// after 29 sweeps, at its 30th pass (A, w and V then hold the partial state).
    static void decompose(Cmatrix<T>& A, std::vector<T>& w, Cmatrix<T>& V, Ezero zero = zeroExact);

    /// Sets every w_k below max(w)·eps (strictly) to 0, the maximum starting at 0; such values
    /// carry no information beyond rounding and are ignored by `solve`.
    static void truncate(std::vector<T>& w);

    /// The least-squares solution X = V·diag(w)⁺·Uᵀ·B of the decomposed system (n x B.n), where
    /// diag(w)⁺ inverts the non-zero w_k and keeps the zeros: for a singular A the solution of
    /// minimum norm. Computed as V·(diag(w)⁺·(Uᵀ·B)), so no temporary has m rows. Call
    /// `truncate` first to drop the negligible singular values.
    ///
    /// Throws `CthrowMath` ERR_MATH_INVALID_ARGUMENT when B's row count differs from U's, or w
    /// and V do not belong to U's column count.
    static Cmatrix<T> solve(
        Cmatrix<T> const& U, std::vector<T> const& w, Cmatrix<T> const& V, Cmatrix<T> const& B);
};

} // namespace math

#pragma once

#include "Csolver_le.h"
#include "numvo_0015_export.h"

#include <vector>

namespace math {

/// LU solver (T = float, double): Crout decomposition with implicit row scaling and partial
/// pivoting, prepared once for any number of right sides.
///
/// Preparation throws `CthrowMath` ERR_MATRIX_NOTSQUARE for a matrix that is not square and
/// ERR_SOLVE_MATRIXSINGULAR for a row of zeros. Any other singular matrix is not reported: an
/// exactly zero pivot is replaced by eps (2^-52 double, 2^-23 float), which gives very large
/// but finite solutions. Solving throws ERR_MATH_INVALID_ARGUMENT when the right side's row
/// count differs from A's and ERR_MATRIX_NOTSQUARE when the stored A is not square (a failed
/// preparation).
template <class T> class NUMVO_EXPORT Csolver_luDecomp : public Csolver_le<T>
{
public:
    /// Nothing prepared.
    Csolver_luDecomp();
    /// Copies A and decomposes it at once; the preparation's exceptions leave the constructor.
    explicit Csolver_luDecomp(Cmatrix<T> const& A);
    Csolver_luDecomp(Csolver_luDecomp const& other) = default;
    Csolver_luDecomp& operator=(Csolver_luDecomp const& other) = default;
    ~Csolver_luDecomp() override;

    /// The determinant of the decomposed matrix: the product of U's diagonal from the first
    /// element on, times the sign of the row exchanges. NaN when the stored matrix is empty or
    /// not square.
    T getDet() const;

protected:
    /// Square check, row scale factors and the decomposition.
    void init() override;
    /// Forward and back substitution of every column of B; returns the solution (a copy of B,
    /// which holds it afterwards).
    Cmatrix<T> subsolve() override;

    /// The steps of `init` and `subsolve`.
    /// @{
    /// Exchanges rows r1 and r2 of A and negates the permutation sign.
    void swapRow(unsigned r1, unsigned r2);
    /// Scale factor of each row: 1 / its largest magnitude. Throws ERR_SOLVE_MATRIXSINGULAR for
    /// a row of zeros.
    void getScale();
    /// Crout's method, column by column, with implicit pivoting; the factors replace A.
    void doCrout();
    /// Solves for every column of B in place with the factors in A.
    void substitute();
    /// @}
    /// A decomposition without pivoting, row by row (Doolittle); `init` does not use it. Throws
    /// ERR_MATRIX_NOTSQUARE for a matrix that is not square and ERR_SOLVE_MATRIXSINGULAR for a
    /// zero pivot. The permutation record becomes the identity; the sign stays.
    void doCrout2();

private:
    std::vector<T> m_scale; ///< entry l: 1 / largest magnitude of row l before the decomposition
    std::vector<unsigned> m_perm; ///< entry k: the row exchanged with row k at step k
};

} // namespace math

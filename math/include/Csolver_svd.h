#pragma once

#include "Csolver_le.h"
#include "numvo_0015_export.h"

namespace math {

/// Least-squares solver by singular value decomposition (T = float, double): A (m x n, any
/// shape) is decomposed once into A = U·W·Vᵀ (`CsvdDecomp`), then every solve returns
/// X = V·W⁺·Uᵀ·B, where W⁺ inverts only the singular values that are not negligible. For m > n
/// this is the least-squares solution, and for a singular or nearly singular A the
/// least-squares solution of minimum norm. `invert()` gives the pseudo-inverse of a square A
/// (the inverse when A is regular).
///
/// Preparation throws `CthrowMath` ERR_SOLVE_NOTSOLVABLE when an element of A is not finite or
/// a singular value does not converge; the object can then be given a new matrix. Solving
/// throws ERR_MATH_INVALID_ARGUMENT when the right side's row count differs from A's. A
/// singular A is no error.
template <class T> class NUMVO_EXPORT Csolver_svd : public Csolver_le<T>
{
public:
    /// Nothing decomposed; solving works on the empty matrices.
    Csolver_svd();
    /// Copies A and decomposes it at once; the preparation's exceptions leave the constructor.
    explicit Csolver_svd(Cmatrix<T> const& A);
    Csolver_svd(Csolver_svd const& other) = default;
    Csolver_svd& operator=(Csolver_svd const& other) = default;
    ~Csolver_svd() override;

    /// The left singular vectors U (m x n, held in place of A): column j belongs to w[j].
    Cmatrix<T> const& getU() const { return this->m_A; }
    /// The singular values as the n x n diagonal matrix W, non-negative and unsorted. Every
    /// solve sets the negligible ones (below the largest times 2^-52 for double, 2^-23 for
    /// float) to 0, and they stay 0 for later solves.
    Cmatrix<T> const& getW() const { return m_W; }
    /// The right singular vectors V (n x n): column j belongs to w[j].
    Cmatrix<T> const& getV() const { return m_V; }

protected:
    /// W = n x n zeros, V = n x n, then the decomposition of A in place.
    void init() override;
    /// Drops the negligible singular values in W, then returns X (n x B.n).
    Cmatrix<T> subsolve() override;

private:
    /// The decomposition of A into A (U), W and V.
    void svd_dcmp();

    Cmatrix<T> m_W; ///< the singular values on the diagonal, zero elsewhere
    Cmatrix<T> m_V; ///< the right singular vectors as columns
};

} // namespace math

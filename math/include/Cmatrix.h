#pragma once

#include "CmatrixBase.h"
#include "numvo_0015_export.h"

#include <vector>

namespace math {

/// The dense row-major matrix of the system (T = float, double): m rows, n columns, element
/// (i, j) at block[i·n + j] (`core::CmatrixBase`). Copies are deep.
///
/// Element access and the row and column iterators check nothing in a release build. The
/// arithmetic, `setRow`, `setCol`, `getRow` and `getCol` check shapes and indices and throw
/// `CthrowMath` ERR_MATH_INVALID_ARGUMENT (the operation as its name, the shapes or the index as
/// extra information) before anything is read or written. Allocation failures throw CthrowBase
/// ERR_MALLOC; operations that make a new matrix then leave their operands unchanged.
template <class T>
class NUMVO_EXPORT Cmatrix : public core::CmatrixBase<T, core::CmatrixCheckAssert, core::Carray<T>>
{
    using Base = core::CmatrixBase<T, core::CmatrixCheckAssert, core::Carray<T>>;

public:
    using Base::getRow;

    /// The empty 0 x 0 matrix.
    Cmatrix() = default;
    /// m x n with unspecified elements: the caller fills every one. A count 0 keeps the other
    /// count (0 x 5) and holds no elements.
    Cmatrix(unsigned m, unsigned n)
        : Base(m, n)
    {
    }
    /// m x n, every element `init`.
    Cmatrix(unsigned m, unsigned n, T const& init);

    /// Replaces the matrix by a new m x n matrix with unspecified elements (the old content is
    /// discarded even for the same shape); m or n 0 gives the empty 0 x 0 matrix.
    void setSize(unsigned m, unsigned n)
    {
        if (m == 0 || n == 0)
            m = n = 0;
        *this = Cmatrix(m, n);
    }

    /// v becomes row i (v is resized to n). Throws CthrowMath for i >= m.
    void getRow(unsigned i, std::vector<T>& v) const;
    /// v becomes column j, top to bottom (v is resized to m). Throws CthrowMath for j >= n.
    void getCol(unsigned j, std::vector<T>& v) const;
    /// Copies the first min(n, v.size()) values of v into row i from column 0; the rest of the
    /// row keeps its values. Throws CthrowMath for i >= m.
    void setRow(unsigned i, std::vector<T> const& v);
    /// Copies the first min(m, v.size()) values of v into column j from row 0; the rest keeps
    /// its values. Throws CthrowMath for j >= n.
    void setCol(unsigned j, std::vector<T> const& v);
    /// Copies S with S(0, 0) at (i0, j0), clipped to this matrix; nothing happens when (i0, j0)
    /// lies outside.
    void setMatrix(unsigned i0, unsigned j0, Cmatrix const& S);
    /// Zeros everywhere, then ones at (k, k) for k < min(m, n).
    void setIdentity();

    /// The product A·B (A.m x B.n); each element sums A(i, k)·B(k, j) for ascending k. Throws
    /// CthrowMath unless B.m = A.n.
    Cmatrix operator*(Cmatrix const& B) const;
    /// A = A·B (A.m x B.n). Throws CthrowMath unless B.m = A.n; A is then unchanged.
    Cmatrix& operator*=(Cmatrix const& B);
    /// Multiplies every element by s.
    Cmatrix& operator*=(T s);
    /// Element-wise A + B and A - B. Throw CthrowMath unless B has A's shape.
    Cmatrix operator+(Cmatrix const& B) const;
    Cmatrix operator-(Cmatrix const& B) const;
    /// Element-wise, in place. Throw CthrowMath unless B has A's shape; A is then unchanged.
    Cmatrix& operator+=(Cmatrix const& B);
    Cmatrix& operator-=(Cmatrix const& B);
    /// Adds s to, or subtracts s from, every element.
    Cmatrix& operator+=(T s);
    Cmatrix& operator-=(T s);
    /// The negated copy.
    Cmatrix operator-() const;
    /// The transposed n x m copy.
    Cmatrix transp() const;
};

} // namespace math

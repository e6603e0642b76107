/*
 * Factors a square matrix once, when it is set, by Crout's method with scaled partial pivoting;
 * later solves only substitute. The factors share m_A: below the diagonal lies the unit lower
 * triangle without its ones, and on and above it the upper triangle. m_perm records the row taken
 * at each step and m_permSign the parity of the exchanges. init must run getScale before doCrout,
 * which weighs candidate pivots by those scales.
 */
#include "Csolver_luDecomp.h"

#include "CthrowMath.h"

#include <cassert>
#include <cmath>
#include <limits>

namespace math {

template <class T> Csolver_luDecomp<T>::Csolver_luDecomp() = default;

template <class T>
Csolver_luDecomp<T>::Csolver_luDecomp(Cmatrix<T> const& A)
    : Csolver_le<T>(A)
{
    init();
}

template <class T> Csolver_luDecomp<T>::~Csolver_luDecomp() = default;

template <class T> T Csolver_luDecomp<T>::getDet() const
{
    const Cmatrix<T>& A = this->m_A;
    if (A.m() == 0 || A.m() != A.n())
        return std::numeric_limits<T>::quiet_NaN();
    // The product of the upper diagonal, with its sign flipped once per row exchange; an empty or
    // non-square matrix gives NaN.
    T det = A(0, 0);
    for (unsigned k = 1; k < A.m(); ++k)
        det *= A(k, k);
    return det * this->m_permSign;
}

template <class T> void Csolver_luDecomp<T>::init()
{
    const Cmatrix<T>& A = this->m_A;
    if (A.m() != A.n())
        CORE_THROW(CthrowMath(CthrowMath::ERR_MATRIX_NOTSQUARE, std::c_empty));
    this->m_permSign = T(1);
    m_scale.assign(A.m(), T(0));
    m_perm.assign(A.m(), 0);
    getScale();
    doCrout();
}

template <class T> Cmatrix<T> Csolver_luDecomp<T>::subsolve()
{
    if (this->m_A.m() != this->m_B.m())
        CORE_THROW(CthrowMath(CthrowMath::ERR_MATH_INVALID_ARGUMENT, std::c_empty));
    // After a failed preparation A may not be square; the factors' addressing needs it.
    if (this->m_A.m() != this->m_A.n())
        CORE_THROW(CthrowMath(CthrowMath::ERR_MATRIX_NOTSQUARE, std::c_empty));
    substitute();
    return this->m_B;
}

template <class T> void Csolver_luDecomp<T>::swapRow(unsigned r1, unsigned r2)
{
    Cmatrix<T>& A = this->m_A;
    T* a = A.getRow(r1);
    T* b = A.getRow(r2);
    for (unsigned j = 0; j < A.n(); ++j)
        std::swap(a[j], b[j]);
    // Whole rows are exchanged, including lower-triangle entries already computed, so earlier
    // multipliers move with their rows.
    this->m_permSign = -this->m_permSign;
}

template <class T> void Csolver_luDecomp<T>::getScale()
{
    const Cmatrix<T>& A = this->m_A;
    for (unsigned l = 0; l < A.m(); ++l) {
        T big = T(0);
        for (const T* a = A.row_begin(l); a != A.row_end(l); ++a)
            if (std::fabs(*a) > big)
                big = std::fabs(*a);
        if (big == T(0))
            CORE_THROW(CthrowMath(CthrowMath::ERR_SOLVE_MATRIXSINGULAR, std::c_empty));
        // Example: a row (2, -5, 1) has largest magnitude 5 and gets the scale 0.2.
        m_scale[l] = T(1) / big;
    }
}

// The scale factors stay with the row positions when rows are exchanged: the factor of
// position l weighs whatever row sits at l.
template <class T> void Csolver_luDecomp<T>::doCrout()
{
    constexpr T tiny = std::numeric_limits<T>::epsilon();
    Cmatrix<T>& A = this->m_A;
    const unsigned n = A.m();
    for (unsigned k = 0; k < n; ++k) {
        // Rows above the diagonal receive their final upper-triangle values here, each reduced by
        // products with earlier columns.
        for (unsigned l = 0; l < k; ++l) {
            T s = A(l, k);
            for (unsigned i = 0; i < l; ++i)
                s -= A(l, i) * A(i, k);
            A(l, k) = s;
        }
        // The later row wins a tie; a column of zeros chooses the last row.
        T big = T(0);
        unsigned pivot = k;
        for (unsigned l = k; l < n; ++l) {
            T s = A(l, k);
            for (unsigned i = 0; i < k; ++i)
                s -= A(l, i) * A(i, k);
            A(l, k) = s;
            const T t = m_scale[l] * std::fabs(s);
            if (t >= big) {
                big = t;
                pivot = l;
            }
        }
        if (pivot != k)
            swapRow(k, pivot);
        m_perm[k] = pivot;
        // A zero pivot is replaced by machine epsilon so the division below and the later back
        // substitution do not divide by zero.
        if (A(k, k) == T(0))
            A(k, k) = tiny;
        const T inv = T(1) / A(k, k);
        // Dividing by the pivot turns the entries below it into the multipliers of the unit lower
        // triangle.
        for (unsigned l = k + 1; l < n; ++l)
            A(l, k) *= inv;
    }
}

template <class T> void Csolver_luDecomp<T>::substitute()
{
    const Cmatrix<T>& A = this->m_A;
    Cmatrix<T>& B = this->m_B;
    const unsigned n = A.m();
    assert(m_perm.size() == n);
    for (unsigned q = 0; q < B.n(); ++q) {
        // Forward pass; the sums start at the first non-zero element of the permuted column.
        bool started = false;
        unsigned first = 0;
        for (unsigned k = 0; k < n; ++k) {
            // The exchanges are replayed in doCrout's order by swapping entry k with entry
            // m_perm[k] while the value for position k is read.
            const unsigned p = m_perm[k];
            T s = B(p, q);
            B(p, q) = B(k, q);
            if (started) {
                // Every entry before the first non-zero one is zero, so starting the sum there
                // skips only zero terms. Example: a multiplier of 0.5 at (1, 0) and b = (2, 4)
                // give y0 = 2 and y1 = 4 - 0.5·2 = 3.
                for (unsigned i = first; i < k; ++i)
                    s -= A(k, i) * B(i, q);
            } else if (s != T(0)) {
                started = true;
                first = k;
            }
            B(k, q) = s;
        }
        for (unsigned k = n; k-- > 0;) {
            T s = B(k, q);
            for (unsigned i = k + 1; i < n; ++i)
                s -= A(k, i) * B(i, q);
            B(k, q) = s / A(k, k);
        }
    }
}

template <class T> void Csolver_luDecomp<T>::doCrout2()
{
    Cmatrix<T>& A = this->m_A;
    if (A.m() != A.n())
        CORE_THROW(CthrowMath(CthrowMath::ERR_MATRIX_NOTSQUARE, std::c_empty));
    // Factors without pivoting into the same packed layout with a unit lower triangle and an
    // identity m_perm; a zero pivot throws instead of being replaced.
    const unsigned n = A.m();
    m_perm.resize(n);
    for (unsigned i = 0; i < n; ++i) {
        m_perm[i] = i;
        for (unsigned j = 0; j < n; ++j) {
            T s = A(i, j);
            const unsigned kEnd = i < j ? i : j;
            for (unsigned k = 0; k < kEnd; ++k)
                s -= A(k, j) * A(i, k);
            A(i, j) = s;
            if (j < i) {
                if (A(j, j) == T(0))
                    CORE_THROW(CthrowMath(CthrowMath::ERR_SOLVE_MATRIXSINGULAR, std::c_empty));
                A(i, j) /= A(j, j);
            }
        }
    }
}

template class Csolver_luDecomp<float>;
template class Csolver_luDecomp<double>;

} // namespace math

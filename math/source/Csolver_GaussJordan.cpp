/*
 * Solves A·X = B by Gauss-Jordan elimination with full pivoting, keeping a copy of the matrix in
 * m_saved so each solve starts again from the unreduced matrix. The base class stores the right
 * side in m_B and calls subsolve. subsolve reduces m_A in place to the inverse of the saved matrix
 * while it turns m_B into the solution. init refreshes the copy whenever the base class is given a
 * new matrix.
 */
#include "Csolver_GaussJordan.h"

#include "CthrowMath.h"
#include "stdEmpty.h"

#include <algorithm>
#include <cmath>

namespace math {

template <class T> Csolver_GaussJordan<T>::Csolver_GaussJordan() = default;

template <class T>
Csolver_GaussJordan<T>::Csolver_GaussJordan(Cmatrix<T>& A)
    : Csolver_GaussJordan(static_cast<Cmatrix<T> const&>(A))
{
}

template <class T>
Csolver_GaussJordan<T>::Csolver_GaussJordan(Cmatrix<T> const& A)
    : Csolver_le<T>(A)
    , m_saved(A)
{
}

template <class T> Csolver_GaussJordan<T>::~Csolver_GaussJordan() = default;

template <class T> void Csolver_GaussJordan<T>::init()
{
    m_saved = this->m_A;
}

template <class T> void Csolver_GaussJordan<T>::initVecs()
{
    const unsigned m = this->m_A.m();
    // A is checked to be square before this runs, so n equals m and every entry of the three
    // records is zeroed; m_pivots counts how often each column was taken as pivot.
    const unsigned n = std::min(this->m_A.n(), m);
    for (std::vector<int>* v : { &m_colRecord, &m_rowRecord, &m_pivots }) {
        v->resize(m);
        std::fill(v->begin(), v->begin() + n, 0);
    }
}

template <class T> void Csolver_GaussJordan<T>::doPivot(int r1, int r2)
{
    Cmatrix<T>& A = this->m_A;
    Cmatrix<T>& B = this->m_B;
    std::swap_ranges(A.row_begin(unsigned(r1)), A.row_end(unsigned(r1)), A.row_begin(unsigned(r2)));
    std::swap_ranges(B.row_begin(unsigned(r1)), B.row_end(unsigned(r1)), B.row_begin(unsigned(r2)));
}

template <class T> Cmatrix<T> Csolver_GaussJordan<T>::subsolve()
{
    Cmatrix<T>& A = this->m_A;
    Cmatrix<T>& B = this->m_B;
    A = m_saved;
    if (A.m() != A.n())
        CORE_THROW(CthrowMath(CthrowMath::ERR_MATRIX_NOTSQUARE, std::c_empty));
    initVecs();
    if (B.m() != A.m())
        CORE_THROW(CthrowMath(CthrowMath::ERR_MATH_INVALID_ARGUMENT, std::c_empty));

    const unsigned n = A.n();
    for (unsigned j = 0; j < n; ++j) {
        // Full pivoting among the rows and columns not yet used; ">=" gives ties to the later
        // element in row-major order.
        T big = 0;
        unsigned row = 0;
        unsigned col = 0;
        for (unsigned r = 0; r < n; ++r) {
            if (m_pivots[r] == 1)
                continue;
            for (unsigned c = 0; c < n; ++c) {
                if (m_pivots[c] == 0 && std::fabs(A(r, c)) >= big) {
                    big = std::fabs(A(r, c));
                    row = r;
                    col = c;
                }
            }
        }
        // The row exchange below moves the pivot onto the diagonal at (col, col), so an index
        // marked here also stands for a used row in the row test above.
        ++m_pivots[col];
        if (row != col)
            doPivot(int(row), int(col));
        m_rowRecord[j] = int(row);
        m_colRecord[j] = int(col);
        // An all-zero remaining block still selects an element, since 0 >= 0, and is caught here
        // as singular.
        if (A(col, col) == T(0))
            CORE_THROW(CthrowMath(CthrowMath::ERR_SOLVE_MATRIXSINGULAR, std::c_empty));

        const T inv = T(1) / A(col, col);
        // Writing 1 before the scaling leaves 1/pivot on the diagonal, and zeroing A(r, col) below
        // leaves -f/pivot there; together these build the inverse in place. A 1x1 A of 4 with B of
        // 8 becomes 0.25 and 2.
        A(col, col) = T(1);
        for (T* e = A.row_begin(col); e != A.row_end(col); ++e)
            *e *= inv;
        for (T* e = B.row_begin(col); e != B.row_end(col); ++e)
            *e *= inv;
        for (unsigned r = 0; r < n; ++r) {
            if (r == col)
                continue;
            const T f = A(r, col);
            A(r, col) = T(0);
            for (unsigned i = 0; i < n; ++i)
                A(r, i) -= A(col, i) * f;
            for (unsigned i = 0; i < B.n(); ++i)
                B(r, i) -= B(col, i) * f;
        }
    }

    // Undo the column exchanges that the row exchanges stand for, last step first.
    for (unsigned l = n; l-- > 0;) {
        const unsigned r = unsigned(m_rowRecord[l]);
        const unsigned c = unsigned(m_colRecord[l]);
        if (r != c) {
            for (unsigned k = 0; k < n; ++k)
                std::swap(A(k, r), A(k, c));
        }
    }
    return B;
}

template class Csolver_GaussJordan<float>;
template class Csolver_GaussJordan<double>;

} // namespace math

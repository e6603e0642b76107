/*
 * Common base of the linear solvers: it holds the matrix m_A and the right side m_B. Each solve,
 * invert or refinement step fills m_B and hands over to subsolve; the versions of subsolve and
 * init defined here only throw. The constructor copies A but does not call init; setMatrix does.
 */
#include "Csolver_le.h"

#include "CmatrixCalc.h"
#include "CthrowMath.h"

#include <limits>
#include <string>

namespace math {

template <class T> Csolver_le<T>::Csolver_le() = default;

template <class T>
Csolver_le<T>::Csolver_le(Cmatrix<T> const& A)
    : m_A(A)
    , m_matrixSet(true)
    , m_rightSideSet(false)
{
}

template <class T> Csolver_le<T>::~Csolver_le() = default;

template <class T> void Csolver_le<T>::setMatrix(Cmatrix<T> const& A)
{
    m_A = A;
    m_matrixSet = true;
    init();
}

template <class T> Cmatrix<T> Csolver_le<T>::solve(Cmatrix<T> const& B)
{
    m_B = B;
    m_rightSideSet = true;
    return subsolve();
}

template <class T> Cmatrix<T> Csolver_le<T>::solve(std::vector<T> const& b)
{
    const unsigned rows = static_cast<unsigned>(b.size());
    m_B.setSize(rows, 1);
    for (unsigned i = 0; i < rows; ++i)
        m_B(i, 0) = b[i];
    m_rightSideSet = true;
    return subsolve();
}

template <class T> Cmatrix<T> Csolver_le<T>::invert()
{
    // With the identity as right side the solution is A's inverse; a non-square A gets a
    // non-square identity, and subsolve is left to refuse it.
    m_B.setSize(m_A.m(), m_A.n());
    m_B.setIdentity();
    m_rightSideSet = true;
    return subsolve();
}

// The residual a·X - b is formed only once a·X is known to have b's shape; the loop keeps that
// shape, since every correction has the shape of X.
template <class T> Cmatrix<T> Csolver_le<T>::solveItr(Cmatrix<T> const& a, Cmatrix<T> const& b)
{
    Cmatrix<T> result;
    // Each pass solves for the residual with the same prepared solver and subtracts that
    // correction. The loop ends at the first pass whose difference does not drop and returns the X
    // from before it; a NaN difference ends it before any X is stored, leaving the result empty.
    Cmatrix<T> X = solve(b);
    if (a.n() != X.m() || a.m() != b.m() || X.n() != b.n())
        return result;
    Cmatrix<T> Pa = a * X;
    Cmatrix<T> R = Pa - b;
    T d = CmatrixCalc<T>::dif(Pa, b);
    T best = std::numeric_limits<T>::infinity();
    while (d < best) {
        best = d;
        result = X;
        X -= solve(R);
        Pa = a * X;
        R = Pa - b;
        d = CmatrixCalc<T>::dif(Pa, b);
    }
    return result;
}

template <class T>
T Csolver_le<T>::deviation(Cmatrix<T> const& a, Cmatrix<T> const& x, Cmatrix<T> const& b) const
{
    const Cmatrix<T> P = a * x;
    if (P.m() < b.m() || P.n() < b.n())
        CORE_THROW(CthrowMath("Csolver_le::deviation", CthrowMath::ERR_MATH_INVALID_ARGUMENT,
            std::to_string(P.m()) + "x" + std::to_string(P.n()) + " < " + std::to_string(b.m())
                + "x" + std::to_string(b.n())));
    // Only b's shape is summed, and any extra rows or columns of a·x are ignored; the result is
    // the sum of squares, not its root.
    T sum = T(0);
    for (unsigned i = 0; i < b.m(); ++i) {
        for (unsigned j = 0; j < b.n(); ++j) {
            const T d = b(i, j) - P(i, j);
            sum += d * d;
        }
    }
    return sum;
}

template <class T> Cmatrix<T> Csolver_le<T>::subsolve()
{
    CORE_THROW(CthrowMath(CthrowMath::ERR_MATH_FUNCNOTIMPL, std::c_empty));
}

template <class T> void Csolver_le<T>::init()
{
    CORE_THROW(CthrowMath(CthrowMath::ERR_MATH_FUNCNOTIMPL, std::c_empty));
}

template class Csolver_le<float>;
template class Csolver_le<double>;

} // namespace math

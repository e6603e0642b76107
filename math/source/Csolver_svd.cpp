#include "Csolver_svd.h"

#include "CsvdDecomp.h"

#include <algorithm>
#include <vector>

namespace math {

namespace {

template <class T> std::vector<T> diagonal(Cmatrix<T> const& W)
{
    std::vector<T> w(std::min(W.m(), W.n()));
    for (unsigned k = 0; k < w.size(); ++k)
        w[k] = W(k, k);
    return w;
}

template <class T> void setDiagonal(Cmatrix<T>& W, std::vector<T> const& w)
{
    const unsigned count = std::min<std::size_t>(w.size(), std::min(W.m(), W.n()));
    for (unsigned k = 0; k < count; ++k)
        W(k, k) = w[k];
}

} // namespace

template <class T> Csolver_svd<T>::Csolver_svd() = default;

template <class T>
Csolver_svd<T>::Csolver_svd(Cmatrix<T> const& A)
    : Csolver_le<T>(A)
{
    init();
}

template <class T> Csolver_svd<T>::~Csolver_svd() = default;

template <class T> void Csolver_svd<T>::init()
{
    const unsigned n = this->m_A.n();
    m_W = Cmatrix<T>(n, n, T(0));
    m_V = Cmatrix<T>(n, n, T(0));
    svd_dcmp();
}

// The singular values are worked on as a vector and kept on W's diagonal, also the partial
// values of a decomposition that fails.
template <class T> void Csolver_svd<T>::svd_dcmp()
{
    std::vector<T> w;
    try {
        CsvdDecomp<T>::decompose(this->m_A, w, m_V);
    } catch (...) {
        setDiagonal(m_W, w);
        throw;
    }
    setDiagonal(m_W, w);
}

// W's shape no longer fits A only when a preparation failed before the decomposition; the
// solve then refuses it with ERR_MATH_INVALID_ARGUMENT like any other shape that does not fit.
template <class T> Cmatrix<T> Csolver_svd<T>::subsolve()
{
    std::vector<T> w = diagonal(m_W);
    CsvdDecomp<T>::truncate(w);
    setDiagonal(m_W, w);
    return CsvdDecomp<T>::solve(this->m_A, w, m_V, this->m_B);
}

template class Csolver_svd<float>;
template class Csolver_svd<double>;

} // namespace math

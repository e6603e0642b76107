#include "Ctrans2_Helmert.h"

#include "Csolver_luDecomp.h"

#include <cmath>
#include <memory>

namespace math {

template <class T> void Ctrans2_Helmert<T>::setSource(std::vector<Cpoint2<T>> const& points)
{
    const unsigned n = static_cast<unsigned>(points.size());
    Cmatrix<T> A;
    if (n > 0) {
        A = Cmatrix<T>(2 * n, 4);
        for (unsigned i = 0; i < n; ++i) {
            const T x = points[i].x;
            const T y = points[i].y;
            const T rows[2][4] = { { 1, 0, x, -y }, { 0, 1, y, x } };
            for (unsigned j = 0; j < 4; ++j) {
                A(2 * i, j) = rows[0][j];
                A(2 * i + 1, j) = rows[1][j];
            }
        }
    }
    bool distinct = false;
    for (unsigned i = 1; i < n && !distinct; ++i)
        distinct = points[i].x != points[0].x || points[i].y != points[0].y;
    m_A.swap(A);
    m_distinct = distinct;
    this->m_nSource = static_cast<int>(n);
    this->m_sourceSet = true;
}

template <class T> void Ctrans2_Helmert<T>::setDest(std::vector<Cpoint2<T>> const& points)
{
    std::vector<T> l;
    l.reserve(2 * points.size());
    for (const Cpoint2<T>& p : points) {
        l.push_back(p.x);
        l.push_back(p.y);
    }
    m_l.swap(l);
    this->m_nDest = static_cast<int>(points.size());
    this->m_destSet = true;
}

template <class T> CtransPrm2<T> Ctrans2_Helmert<T>::transform()
{
    this->checkCounts();
    // One point, or copies of one, leave rotation and scale open; the LU solver would replace
    // the zero pivots and return meaningless values.
    if (!m_distinct)
        throw typename Ctrans2_Basic<T>::xNotSolved();

    const Cmatrix<T> At = m_A.transp();
    const Cmatrix<T> N = At * m_A;
    Cmatrix<T> l(unsigned(m_l.size()), 1);
    for (unsigned i = 0; i < l.m(); ++i)
        l(i, 0) = m_l[i];
    const Cmatrix<T> b = At * l;
    // Whatever the decomposition throws means that the points do not determine the transform.
    std::unique_ptr<Csolver_luDecomp<T>> solver;
    try {
        solver = std::make_unique<Csolver_luDecomp<T>>(N);
    } catch (...) {
        throw typename Ctrans2_Basic<T>::xNotSolved();
    }
    const Cmatrix<T> x = solver->solve(b);

    const T tx = x(0, 0);
    const T ty = x(1, 0);
    const T p = x(2, 0);
    const T q = x(3, 0);
    const T s = std::sqrt(q * q + p * p);
    // The two-argument arctangent keeps the quadrant (a half turn is π, not 0).
    const T halfPi = T(1.5707963267948966);
    const T angle = p == 0 ? (q < 0 ? -halfPi : halfPi) : std::atan2(q, p);
    return CtransPrm2<T>(angle, angle, Cpoint2<T>(tx, ty), Cpoint2<T>(s, s));
}

template class Ctrans2_Helmert<float>;
template class Ctrans2_Helmert<double>;

} // namespace math

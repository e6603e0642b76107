/*
 * Stores a 2D transform as two rotation angles, a translation and two scales, applied as x' =
 * sx(cos rx·x − sin rx·y) + tx and y' = sy(sin ry·x + cos ry·y) + ty. Distinct angles per axis
 * give a general affine map, and equal angles a similarity. The functors export the same
 * coefficients as flat arrays.
 */
#include "CtransPrm2.h"

#include <cmath>

namespace math {

// Identity: no rotation or translation, unit scales.
template <class T>
CtransPrm2<T>::CtransPrm2()
    : m_rx(0)
    , m_ry(0)
    , m_tx(0)
    , m_ty(0)
    , m_sx(1)
    , m_sy(1)
{
}

template <class T>
CtransPrm2<T>::CtransPrm2(T rx, T ry, Cpoint2<T> const& t, Cpoint2<T> const& s)
    : m_rx(rx)
    , m_ry(ry)
    , m_tx(t.x)
    , m_ty(t.y)
    , m_sx(s.x)
    , m_sy(s.y)
{
}

// One angle used for both axes.
template <class T>
CtransPrm2<T>::CtransPrm2(T r, Cpoint2<T> const& t, Cpoint2<T> const& s)
    : CtransPrm2(r, r, t, s)
{
}

template <class T> void CtransPrm2<T>::setTranslation(T tx, T ty)
{
    m_tx = tx;
    m_ty = ty;
}

template <class T> void CtransPrm2<T>::setScale(T sx, T sy)
{
    m_sx = sx;
    m_sy = sy;
}

template <class T> void CtransPrm2<T>::setRotation(T rx, T ry)
{
    m_rx = rx;
    m_ry = ry;
}

// Rotation only, without scale or translation; row 0 uses rx and row 1 uses ry.
template <class T> Cmatrix<T> CtransPrm2<T>::getRot_Matrix() const
{
    Cmatrix<T> R(2, 2);
    R(0, 0) = std::cos(m_rx);
    R(0, 1) = -std::sin(m_rx);
    R(1, 0) = std::sin(m_ry);
    R(1, 1) = std::cos(m_ry);
    return R;
}

// Coefficients in the order a, b, c, d, tx, ty of x' = a x + b y + tx, y' = c x + d y + ty, the
// same products that transform uses.
template <class T>
typename CtransPrm2<T>::template TransFunctor<T> const CtransPrm2<T>::getTransFunctor() const
{
    return TransFunctor<T> { { m_sx * std::cos(m_rx), -m_sx * std::sin(m_rx), m_sy * std::sin(m_ry),
        m_sy * std::cos(m_ry), m_tx, m_ty } };
}

template <class T>
typename CtransPrm2<T>::template ReTransFunctor<T> const CtransPrm2<T>::getReTransFunctor() const
{
    return ReTransFunctor<T> { { std::cos(m_rx) / m_sx, std::sin(m_ry) / m_sy,
        -std::sin(m_rx) / m_sx, std::cos(m_ry) / m_sy, m_tx, m_ty } };
}

template <class T> void CtransPrm2<T>::transform(Cpoint2<T> const& in, Cpoint2<T>& out) const
{
    const T x = in.x;
    const T y = in.y;
    out.x = m_sx * std::cos(m_rx) * x - m_sx * std::sin(m_rx) * y + m_tx;
    out.y = m_sy * std::sin(m_ry) * x + m_sy * std::cos(m_ry) * y + m_ty;
}

template <class T>
void CtransPrm2<T>::transform(std::vector<Cpoint2<T>> const& in, std::vector<Cpoint2<T>>& out) const
{
    out.resize(in.size());
    for (size_t k = 0; k < in.size(); ++k)
        transform(in[k], out[k]);
}

// Subtracts the translation, then applies the inverse 2 x 2 matrix. For rx = ry this undoes
// transform: with sx = sy = 2, r = 0 and t = (1, 1), transform sends (2, 1) to (5, 3), and this
// returns ((5 − 1)/2, (3 − 1)/2) = (2, 1).
template <class T> void CtransPrm2<T>::retransform(Cpoint2<T> const& in, Cpoint2<T>& out) const
{
    const T dx = in.x - m_tx;
    const T dy = in.y - m_ty;
    out.x = (std::cos(m_rx) / m_sx) * dx + (std::sin(m_rx) / m_sy) * dy;
    out.y = -(std::sin(m_ry) / m_sx) * dx + (std::cos(m_ry) / m_sy) * dy;
}

// Hoists the four coefficients out of the loop. Each point's offsets are read before its result is
// written, so in and out may be the same vector; an empty input gives an empty output.
template <class T>
void CtransPrm2<T>::retransform(
    std::vector<Cpoint2<T>> const& in, std::vector<Cpoint2<T>>& out) const
{
    const T a = std::cos(m_rx) / m_sx;
    const T b = std::sin(m_rx) / m_sy;
    const T c = -(std::sin(m_ry) / m_sx);
    const T d = std::cos(m_ry) / m_sy;
    out.resize(in.size());
    for (size_t k = 0; k < in.size(); ++k) {
        const T dx = in[k].x - m_tx;
        const T dy = in[k].y - m_ty;
        out[k].x = a * dx + b * dy;
        out[k].y = c * dx + d * dy;
    }
}

template class CtransPrm2<float>;
template class CtransPrm2<double>;

} // namespace math

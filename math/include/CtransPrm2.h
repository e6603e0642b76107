#pragma once

#include "Cmatrix.h"
#include "Cpoint2.h"
#include "numvo_0015_export.h"

#include <vector>

namespace math {

/// A transform of the plane (T = float, double) with a rotation angle, a scale and a translation
/// per output row (angles in radians):
///     X = sx·cos(rx)·x − sx·sin(rx)·y + tx
///     Y = sy·sin(ry)·x + sy·cos(ry)·y + ty
/// For rx = ry = θ and sx = sy = s it is a rotation by θ counter-clockwise (y up), a uniform
/// scaling by s and a shift. The default is the identity. Nothing is checked: a scale of 0 makes
/// `retransform` give infinite or NaN coordinates.
template <class T> class NUMVO_EXPORT CtransPrm2
{
public:
    /// The row-major 2 x 2 matrix of the transform, then the translation: sx·cos(rx),
    /// −sx·sin(rx), sy·sin(ry), sy·cos(ry), tx, ty.
    template <class U = T> struct TransFunctor
    {
        U value[6];
    };
    /// cos(rx)/sx, sin(ry)/sy, −sin(rx)/sx, cos(ry)/sy, tx, ty.
    template <class U = T> struct ReTransFunctor
    {
        U value[6];
    };

    /// The identity: angles 0, translation 0, scales 1.
    CtransPrm2();
    /// Angles rx and ry, translation t, scales (s.x, s.y).
    CtransPrm2(T rx, T ry, Cpoint2<T> const& t, Cpoint2<T> const& s);
    /// One angle for both rows.
    CtransPrm2(T r, Cpoint2<T> const& t, Cpoint2<T> const& s);
    CtransPrm2(CtransPrm2 const&) = default;
    CtransPrm2& operator=(CtransPrm2 const&) = default;

    void setTranslation(T tx, T ty);
    void setTranslation(Cpoint2<T> const& t) { setTranslation(t.x, t.y); }
    void setScale(T sx, T sy);
    void setScale(Cpoint2<T> const& s) { setScale(s.x, s.y); }
    void setRotation(T rx, T ry);
    void setRotation(T r) { setRotation(r, r); }
    Cpoint2<T> getTranslation() const { return Cpoint2<T>(m_tx, m_ty); }
    Cpoint2<T> getScale() const { return Cpoint2<T>(m_sx, m_sy); }
    T getRot_X() const { return m_rx; }
    T getRot_Y() const { return m_ry; }
    /// [[cos rx, −sin rx], [sin ry, cos ry]], without the scales.
    Cmatrix<T> getRot_Matrix() const;
    TransFunctor<T> const getTransFunctor() const;
    ReTransFunctor<T> const getReTransFunctor() const;

    void transform(Cpoint2<T> const& in, Cpoint2<T>& out) const;
    /// out gets in's size; out may be in itself.
    void transform(std::vector<Cpoint2<T>> const& in, std::vector<Cpoint2<T>>& out) const;
    /// With d = p − (tx, ty): x′ = (cos rx/sx)·d.x + (sin rx/sy)·d.y and
    /// y′ = −(sin ry/sx)·d.x + (cos ry/sy)·d.y. The inverse of `transform` when rx = ry and
    /// sx = sy; for other values it is this formula, not the inverse.
    void retransform(Cpoint2<T> const& in, Cpoint2<T>& out) const;
    /// out gets in's size; out may be in itself.
    void retransform(std::vector<Cpoint2<T>> const& in, std::vector<Cpoint2<T>>& out) const;

private:
    T m_rx;
    T m_ry;
    T m_tx;
    T m_ty;
    T m_sx;
    T m_sy;
};

} // namespace math

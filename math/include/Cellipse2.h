#pragma once

#include <cmath>
#include <limits>

namespace math {

/// An ellipse of the plane, seven values in this order: centre (cx, cy), semi-axes a and b, the
/// rotation angle in radians and the cached sine and cosine of the angle. Semi-axis a lies along
/// the ellipse's local x axis, the global x axis turned counter-clockwise by the angle. A point p
/// has local coordinates u = cos·(px - cx) + sin·(py - cy), v = -sin·(px - cx) + cos·(py - cy)
/// and lies on the ellipse when u²/a² + v²/b² = 1. Whoever stores a new angle stores its sine and
/// cosine too (`setAngle`).
template <class T> struct Cellipse2
{
    T cx;
    T cy;
    T a;
    T b;
    T angle;
    T sinAngle;
    T cosAngle;

    /// The invalid ellipse: cx = NaN, the other values unset.
    Cellipse2()
        : cx(std::numeric_limits<T>::quiet_NaN())
    {
    }
    /// Centre, semi-axes and angle (radians); the sine and cosine are computed.
    Cellipse2(T centerX, T centerY, T semiA, T semiB, T rotation)
        : cx(centerX)
        , cy(centerY)
        , a(semiA)
        , b(semiB)
    {
        setAngle(rotation);
    }

    /// Stores the angle (radians) with its sine and cosine.
    void setAngle(T rotation)
    {
        angle = rotation;
        sinAngle = std::sin(rotation);
        cosAngle = std::cos(rotation);
    }

    /// True when none of centre, semi-axes and angle is NaN (the cached pair is not tested).
    bool isValid() const
    {
        return !std::isnan(cx) && !std::isnan(cy) && !std::isnan(a) && !std::isnan(b)
            && !std::isnan(angle);
    }
    /// Marks the ellipse invalid (cx = NaN).
    void invalidate() { cx = std::numeric_limits<T>::quiet_NaN(); }
};

} // namespace math

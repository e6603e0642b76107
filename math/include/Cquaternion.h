#pragma once

#include "Cdirec3.h"

#include <cmath>
#include <limits>

namespace math {

/// A rotation quaternion (T = float, double): w = cos(angle/2), (x, y, z) = sin(angle/2) times
/// the unit axis. w = NaN marks an invalid quaternion. The library never normalises it; a unit
/// axis gives a unit quaternion.
template <class T> struct Cquaternion
{
    T w; ///< scalar part; NaN when invalid
    T x;
    T y;
    T z;

    /// The invalid quaternion (every component NaN).
    Cquaternion()
        : w(std::numeric_limits<T>::quiet_NaN())
        , x(std::numeric_limits<T>::quiet_NaN())
        , y(std::numeric_limits<T>::quiet_NaN())
        , z(std::numeric_limits<T>::quiet_NaN())
    {
    }
    /// The four components as given.
    Cquaternion(T pw, T px, T py, T pz)
        : w(pw)
        , x(px)
        , y(py)
        , z(pz)
    {
    }
    /// The rotation by `angle` (radians, right-handed) about `axis`; see `set`.
    Cquaternion(T angle, Cdirec3<T> const& axis)
        : Cquaternion()
    {
        set(angle, axis);
    }

    /// The rotation by `angle` (radians) about the unit `axis`. The vector part always points
    /// along the axis: a negative sine of angle/2 negates both the sine and the cosine, so -π/2
    /// about z gives w = -cos(π/4) and z = +sin(π/4). An axis with a NaN component makes w NaN
    /// and leaves x, y and z as they were.
    void set(T angle, Cdirec3<T> const& axis)
    {
        if (std::isnan(axis.x) || std::isnan(axis.y) || std::isnan(axis.z)) {
            w = std::numeric_limits<T>::quiet_NaN();
            return;
        }
        const T h = angle / T(2);
        T s = std::sin(h);
        T c = std::cos(h);
        if (s < T(0)) {
            s = -s;
            c = -c;
        }
        w = c;
        x = s * axis.x;
        y = s * axis.y;
        z = s * axis.z;
    }

    /// False when w is NaN.
    bool isValid() const { return !std::isnan(w); }
};

} // namespace math

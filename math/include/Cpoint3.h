#pragma once

#include "equalRel.h"

#include <cmath>
#include <limits>

namespace math {

/// A point (or vector) of space, for T = float and double: the point type of every point cloud.
/// Plain copyable value; arithmetic is carried out in T.
template <class T> struct Cpoint3
{
    T x;
    T y;
    T z;

    /// Sets x to NaN and leaves y and z unset: the invalid point.
    Cpoint3()
        : x(std::numeric_limits<T>::quiet_NaN())
    {
    }
    constexpr Cpoint3(T px, T py, T pz)
        : x(px)
        , y(py)
        , z(pz)
    {
    }

    /// True when none of the coordinates is NaN.
    bool isValid() const { return !std::isnan(x) && !std::isnan(y) && !std::isnan(z); }
    /// Marks the point invalid (x = NaN).
    void invalidate() { x = std::numeric_limits<T>::quiet_NaN(); }

    /// Component i: 0 is x, 1 is y, any other value z.
    T operator[](unsigned int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    T& operator[](unsigned int i) { return i == 0 ? x : (i == 1 ? y : z); }

    Cpoint3 operator+(Cpoint3 const& o) const { return Cpoint3(x + o.x, y + o.y, z + o.z); }
    Cpoint3 operator-(Cpoint3 const& o) const { return Cpoint3(x - o.x, y - o.y, z - o.z); }
    Cpoint3 operator-() const { return Cpoint3(-x, -y, -z); }
    Cpoint3 operator*(T s) const { return Cpoint3(x * s, y * s, z * s); }
    Cpoint3 operator/(T s) const { return Cpoint3(x / s, y / s, z / s); }
    Cpoint3& operator+=(Cpoint3 const& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Cpoint3& operator-=(Cpoint3 const& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Cpoint3& operator*=(T s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Cpoint3& operator/=(T s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    /// Euclidean length sqrt(x² + y² + z²).
    T length() const { return std::sqrt(x * x + y * y + z * z); }

    /// `math::equalRel` on x, y and z.
    bool operator==(Cpoint3 const& o) const
    {
        return equalRel(x, o.x) && equalRel(y, o.y) && equalRel(z, o.z);
    }
    bool operator!=(Cpoint3 const& o) const { return !(*this == o); }
};

template <class T> Cpoint3<T> operator*(T s, Cpoint3<T> const& p)
{
    return p * s;
}

/// Scalar product a·b.
template <class T> T dot(Cpoint3<T> const& a, Cpoint3<T> const& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

/// The cross product a × b = (ay·bz − az·by, az·bx − ax·bz, ax·by − ay·bx) of two 3-vectors
/// (points, directions or plane normals), not normalised.
template <class T> Cpoint3<T> cross(Cpoint3<T> const& a, Cpoint3<T> const& b)
{
    return Cpoint3<T>(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

} // namespace math

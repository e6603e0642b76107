#pragma once

#include "equalRel.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace math {

/// A point (or vector) of the plane, for T = int, long, float and double. Plain copyable value;
/// arithmetic is carried out in T.
template <class T> struct Cpoint2
{
    T x;
    T y;

    /// Sets x to the quiet NaN of T (NaN for float and double, 0 for the integer types) and
    /// leaves y unset: the invalid point.
    Cpoint2()
        : x(std::numeric_limits<T>::quiet_NaN())
    {
    }
    constexpr Cpoint2(T px, T py)
        : x(px)
        , y(py)
    {
    }

    /// False when a coordinate is NaN; always true for the integer types.
    bool isValid() const
    {
        if constexpr (std::is_floating_point_v<T>)
            return !std::isnan(x) && !std::isnan(y);
        else
            return true;
    }

    /// Component i: 0 is x, any other value y.
    T operator[](unsigned int i) const { return i == 0 ? x : y; }
    T& operator[](unsigned int i) { return i == 0 ? x : y; }

    Cpoint2 operator+(Cpoint2 const& o) const { return Cpoint2(x + o.x, y + o.y); }
    Cpoint2 operator-(Cpoint2 const& o) const { return Cpoint2(x - o.x, y - o.y); }
    Cpoint2 operator-() const { return Cpoint2(-x, -y); }
    Cpoint2 operator*(T s) const { return Cpoint2(x * s, y * s); }
    Cpoint2 operator/(T s) const { return Cpoint2(x / s, y / s); }
    Cpoint2& operator+=(Cpoint2 const& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Cpoint2& operator-=(Cpoint2 const& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Cpoint2& operator*=(T s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    Cpoint2& operator/=(T s)
    {
        x /= s;
        y /= s;
        return *this;
    }

    /// Euclidean length sqrt(x² + y²) (floating-point T only).
    T length() const { return std::sqrt(x * x + y * y); }

    /// Float and double: `math::equalRel` on x and on y. Integer types: exact equality.
    bool operator==(Cpoint2 const& o) const
    {
        if constexpr (std::is_floating_point_v<T>)
            return equalRel(x, o.x) && equalRel(y, o.y);
        else
            return x == o.x && y == o.y;
    }
    bool operator!=(Cpoint2 const& o) const { return !(*this == o); }
};

template <class T> Cpoint2<T> operator*(T s, Cpoint2<T> const& p)
{
    return p * s;
}

/// Scalar product a·b.
template <class T> T dot(Cpoint2<T> const& a, Cpoint2<T> const& b)
{
    return a.x * b.x + a.y * b.y;
}

/// The 2D cross product a × b = a.x·b.y − a.y·b.x (the z component of the 3D cross product):
/// positive when b points to the left of a (counter-clockwise, y axis up).
template <class T> T cross(Cpoint2<T> const& a, Cpoint2<T> const& b)
{
    return a.x * b.y - a.y * b.x;
}

} // namespace math

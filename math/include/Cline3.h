#pragma once

#include "Cdirec3.h"
#include "Cpoint3.h"

namespace math {

/// A line of space: a point on it, then its unit direction; its points are point + t·direction.
template <class T> struct Cline3
{
    Cpoint3<T> point;
    Cdirec3<T> direction;

    /// The invalid line: point and direction with x = NaN.
    Cline3() = default;
    /// The line through p1 and p2: point = p1, direction = (p2 - p1) normalised (invalid, x =
    /// NaN, for p1 = p2).
    Cline3(Cpoint3<T> const& p1, Cpoint3<T> const& p2)
        : point(p1)
        , direction(p2 - p1)
    {
    }
    /// Stores point and direction unchanged.
    Cline3(Cpoint3<T> const& p, Cdirec3<T> const& d)
        : point(p)
        , direction(d)
    {
    }

    /// point + t·direction.
    Cpoint3<T> pointAt(T t) const { return point + direction * t; }
    /// True when neither the point nor the direction has a NaN component.
    bool isValid() const { return point.isValid() && direction.isValid(); }
};

} // namespace math

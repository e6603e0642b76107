#pragma once

#include "Cline3.h"

#include <cmath>
#include <limits>

namespace math {

/// An infinite circular cylinder: its axis (point on the axis, unit axis direction), then its
/// radius.
template <class T> struct Ccylinder3
{
    Cline3<T> axis;
    T radius;

    /// The invalid cylinder: axis point x, axis direction x and radius NaN, the rest unset.
    Ccylinder3()
        : radius(std::numeric_limits<T>::quiet_NaN())
    {
    }
    Ccylinder3(Cline3<T> const& a, T r)
        : axis(a)
        , radius(r)
    {
    }

    /// True when neither the axis nor the radius has a NaN component.
    bool isValid() const { return axis.isValid() && !std::isnan(radius); }
    /// Marks the cylinder invalid (radius = NaN).
    void invalidate() { radius = std::numeric_limits<T>::quiet_NaN(); }
};

} // namespace math

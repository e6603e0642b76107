#pragma once

#include "Cpoint3.h"

#include <cmath>
#include <limits>

namespace math {

/// A sphere: centre, then radius.
template <class T> struct Csphere3
{
    Cpoint3<T> center;
    T radius;

    /// The invalid sphere: centre x and radius NaN.
    Csphere3()
        : radius(std::numeric_limits<T>::quiet_NaN())
    {
    }
    Csphere3(Cpoint3<T> const& c, T r)
        : center(c)
        , radius(r)
    {
    }

    /// True when neither the centre nor the radius has a NaN component.
    bool isValid() const { return center.isValid() && !std::isnan(radius); }
    /// Marks the sphere invalid (radius = NaN).
    void invalidate() { radius = std::numeric_limits<T>::quiet_NaN(); }
};

} // namespace math

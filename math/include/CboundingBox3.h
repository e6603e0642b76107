#pragma once

#include "Cpoint3.h"

namespace math {

/// An axis-aligned box of space: the min corner, then the max corner.
template <class T> struct CboundingBox3
{
    Cpoint3<T> min;
    Cpoint3<T> max;

    /// The invalid box: both corners with x = NaN.
    CboundingBox3() = default;
    CboundingBox3(Cpoint3<T> const& lo, Cpoint3<T> const& hi)
        : min(lo)
        , max(hi)
    {
    }

    /// True when neither corner has a NaN coordinate.
    bool isValid() const { return min.isValid() && max.isValid(); }
};

} // namespace math

#pragma once

#include <cmath>

namespace math {

/// Tolerance of the relative compare for double: 2^-35.
constexpr double equalRelEpsDouble = 0x1p-35;
/// Tolerance of the relative compare for float: 2^-15.
constexpr float equalRelEpsFloat = 0x1p-15f;

/// Relative compare behind the equality of points, directions, rectangles and polygons.
/// True when a < b + eps·(|b| + 1) and b < a + eps·(|a| + 1), both strict, with eps = 2^-35: the
/// tolerance is absolute near 0 and relative for large values. Symmetric; any NaN gives false.
inline bool equalRel(double a, double b)
{
    return a < b + equalRelEpsDouble * (std::fabs(b) + 1.0)
        && b < a + equalRelEpsDouble * (std::fabs(a) + 1.0);
}

/// The relative compare for float, with eps = 2^-15.
inline bool equalRel(float a, float b)
{
    return a < b + equalRelEpsFloat * (std::fabs(b) + 1.0f)
        && b < a + equalRelEpsFloat * (std::fabs(a) + 1.0f);
}

} // namespace math

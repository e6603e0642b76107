#pragma once

#include "CsplineBasis.h"

namespace math {

/// The parameter of sample i of n over [start, end]: start + i·step, the last sample (n >= 2)
/// exactly at the end, so no rounding of repeated steps can fall short of it; the parameter is
/// moved onto the last knot when it falls short of it by less than 2^-52.
inline double splineSampleAt(int i, int n, double start, double end, double lastKnot)
{
    double t = start;
    if (n >= 2)
        t = i == n - 1 ? end : start + double(i) * ((end - start) / double(n - 1));
    if (lastKnot - t < CsplineBasis::EPS())
        t = lastKnot;
    return t;
}

} // namespace math

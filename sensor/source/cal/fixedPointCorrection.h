#pragma once

#include <cmath>

namespace calDetail {

/// The passes and the tolerance of the fixed-point inversion of both lens models.
constexpr int c_maxPasses = 10;
constexpr double c_tolerance = 1e-9;

/// Inverts p = q + d(q) for q by the fixed-point iteration q = p0 - d(q), starting at q = p0.
/// `corr(x, y, dx, dy)` gives d at (x, y). The iteration stops once both components of d
/// change by strictly less than the tolerance between two passes (the corrections before the
/// first pass count as 0), or after the last pass, whose iterate stands converged or not.
template <class Fcorr> void invertAdditive(double x0, double y0, double& x, double& y, Fcorr corr)
{
    x = x0;
    y = y0;
    double prevDx = 0;
    double prevDy = 0;
    for (int pass = 0; pass < c_maxPasses; ++pass) {
        double dx;
        double dy;
        corr(x, y, dx, dy);
        x = x0 - dx;
        y = y0 - dy;
        if (std::fabs(dx - prevDx) < c_tolerance && std::fabs(dy - prevDy) < c_tolerance)
            return;
        prevDx = dx;
        prevDy = dy;
    }
}

} // namespace calDetail

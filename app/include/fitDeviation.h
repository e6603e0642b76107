#pragma once

// The quality figure of a geometry fit: the sample standard deviation of the absolute distances
// of the fitted points to the fitted shape, sqrt(Σ(d - mean)² / (N - 1)). It is the spread of the
// distances around their mean, not their root mean square: a shape that misses every point by
// the same amount has deviation 0. Fewer than two points give NaN. The sum of squares is an
// OpenMP reduction, so the last bits may depend on the number of threads.

#include "Ccircle3.h"
#include "Ccylinder3.h"
#include "Cline3.h"
#include "Cplane3.h"
#include "Cpoint3.h"
#include "Csphere3.h"

#include <vector>

namespace kora3D {

/// Distances |n·p + d|.
double calcFitDeviation(
    const math::Cplane3<double>& plane, const std::vector<math::Cpoint3<double>>& points);
/// Distances ||p - centre| - radius|.
double calcFitDeviation(
    const math::Csphere3<double>& sphere, const std::vector<math::Cpoint3<double>>& points);
/// Distances |distance to the axis - radius|.
double calcFitDeviation(
    const math::Ccylinder3<double>& cylinder, const std::vector<math::Cpoint3<double>>& points);
/// Distances to the line.
double calcFitDeviation(
    const math::Cline3<double>& line, const std::vector<math::Cpoint3<double>>& points);
/// Distances |radius - distance to the circle's axis| (the line through the centre along the
/// plane normal): only the radial deviation counts, not the distance from the circle's plane.
double calcFitDeviation(
    const math::Ccircle3<double>& circle, const std::vector<math::Cpoint3<double>>& points);

} // namespace kora3D

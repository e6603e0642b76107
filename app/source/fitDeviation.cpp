/*
 * Measures how well a fitted plane, sphere, cylinder, line or circle matches a point set. The
 * measure is the sample standard deviation of the points' absolute distances to the shape. Each
 * overload only supplies a distance lambda to the shared deviation template. That template
 * computes all distances in parallel into a buffer, takes their mean serially, and sums the
 * squared departures from the mean in a parallel reduction before dividing by n − 1.
 */
#include "fitDeviation.h"

#include "geometric.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace kora3D {

namespace {

using Tpoints = std::vector<math::Cpoint3<double>>;

// The deviation of the distances `distance(p)` of the points.
template <class Distance> double deviation(const Tpoints& points, Distance distance)
{
    // The count is signed so the OpenMP loops can use a signed index.
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(points.size());
    // The mean starts from the first distance: without two points there is no spread.
    if (n < 2)
        return std::numeric_limits<double>::quiet_NaN();
    std::vector<double> d(points.size(), 0.0);
#pragma omp parallel for schedule(static)
    for (std::ptrdiff_t i = 0; i < n; ++i)
        d[i] = distance(points[i]);
    double mean = 0;
    for (double v : d)
        mean += v;
    mean /= double(n);
    double s = 0;
#pragma omp parallel for schedule(static) reduction(+ : s)
    for (std::ptrdiff_t i = 0; i < n; ++i)
        s += (d[i] - mean) * (d[i] - mean);
    // Sample deviation with n − 1: distances 1 and 3 give mean 2, s = 2 and a result of sqrt(2 /
    // 1) ≈ 1.414.
    return std::sqrt(s / double(n - 1));
}

} // namespace

double calcFitDeviation(const math::Cplane3<double>& plane, const Tpoints& points)
{
    return deviation(points, [&](const math::Cpoint3<double>& p) {
        return std::fabs(math::geometric<double>::distance(plane, p));
    });
}

double calcFitDeviation(const math::Csphere3<double>& sphere, const Tpoints& points)
{
    return deviation(points, [&](const math::Cpoint3<double>& p) {
        return std::fabs(math::geometric<double>::distance(sphere, p));
    });
}

double calcFitDeviation(const math::Ccylinder3<double>& cylinder, const Tpoints& points)
{
    return deviation(points, [&](const math::Cpoint3<double>& p) {
        return std::fabs(math::geometric<double>::distance(cylinder, p));
    });
}

double calcFitDeviation(const math::Cline3<double>& line, const Tpoints& points)
{
    return deviation(points, [&](const math::Cpoint3<double>& p) {
        return std::fabs(math::geometric<double>::distance(line, p));
    });
}

double calcFitDeviation(const math::Ccircle3<double>& circle, const Tpoints& points)
{
    // For a circle, the distance is how far a point's distance from the axis differs from the
    // radius, so height above the circle's plane does not count. The axis runs through the centre
    // along the plane normal. With radius 2, a point 3 from the axis counts 1.
    const math::Cline3<double> axis(circle.center(), circle.plane().normal);
    return deviation(points, [&](const math::Cpoint3<double>& p) {
        return std::fabs(circle.radius() - math::geometric<double>::distance(axis, p));
    });
}

} // namespace kora3D

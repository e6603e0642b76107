// The drivers of the iterative fits (sphere, cylinder, cone) and the start cylinder.
#include "CfitCone.h"
#include "CfitCylinder.h"
#include "CfitSphere.h"
#include "CtimeMeas.h"
#include "approximate.h"
#include "fitShapes.h"
#include "geometric.h"
#include "minBoundingBox.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace kora3D {

namespace {

using Tpoint = math::Cpoint3<double>;
using Tpoints = std::vector<Tpoint>;

constexpr double pi = 3.14159265358979323846;

} // namespace

// Starts the sphere model from the caller's sphere and lets initFit prepare it with the points. It
// then runs fitObject with maxIter and weights and writes the centre and radius back. An empty
// point set leaves the sphere as it was.
void fitSphere3(
    const Tpoints& points, math::Csphere3<double>& sphere, unsigned maxIter, bool weights)
{
    const CtimeMeas timer("fitSphere3", true);
    if (points.empty())
        return;
    CfitSphere<Tpoint> model(sphere.center, sphere.radius);
    model.initFit(points);
    fitObject(model, points, maxIter, weights);
    sphere.center = model.origin;
    sphere.radius = model.radius;
}

// Same sequence as the sphere: the model starts from the caller's axis point, direction and
// radius, and all three are written back after fitObject.
void fitCylinder2(
    const Tpoints& points, math::Ccylinder3<double>& cylinder, unsigned maxIter, bool weights)
{
    const CtimeMeas timer("fitCylinder2", true);
    if (points.empty())
        return;
    CfitCylinder<Tpoint> model(cylinder.axis.point, cylinder.axis.direction, cylinder.radius);
    model.initFit(points);
    fitObject(model, points, maxIter, weights);
    cylinder.axis.point = model.origin;
    cylinder.axis.direction = model.axis;
    cylinder.radius = model.radius;
}

// After the fit, the cone is normalised to a positive angle. Its axis point is then moved down the
// axis to the lowest point's level, and the radius is shifted to match.
void fitCone2(const Tpoints& points, Tcone& cone, unsigned maxIter, bool weights)
{
    const CtimeMeas timer("fitCone2", true);
    if (points.empty())
        return;
    CfitCone<Tpoint> model(cone.point, cone.axis, cone.radius, cone.psi);
    model.initFit(points);
    fitObject(model, points, maxIter, weights);
    Tcone fitted { model.origin, model.axis, model.radius, model.angle };

    // The same cone with a positive angle.
    if (fitted.psi < 0) {
        fitted.psi = -fitted.psi;
        fitted.axis = -fitted.axis;
    }
    // Move the axis point to the height of the lowest point along the axis.
    const Tpoint c = calcCentroid(points);
    const math::Cplane3<double> level(c, fitted.axis);
    Tpoint lowest = c;
    // Starting at 0, only points below the plane through the centroid can replace the centroid; if
    // none lies below, the centroid stays.
    double lowestDistance = 0.0;
    for (const Tpoint& p : points) {
        const double s = math::geometric<double>::distance(level, p);
        if (s < lowestDistance) {
            lowestDistance = s;
            lowest = p;
        }
    }
    // The lowest point is projected onto the fitted axis and becomes the new axis point.
    math::geometric<double>::project(math::Cline3<double>(fitted.point, fitted.axis), lowest);
    // D is the negated signed distance of the old axis point from the plane through the new one.
    // The radius changes by −D / tan((π − psi) / 2): for psi = π/2 the slope is 1, so D = −2 adds
    // 2 to the radius.
    const double D = -math::geometric<double>::distance(
        math::Cplane3<double>(lowest, fitted.axis), fitted.point);
    std::printf("D: %lf\n", D);
    fitted.point = lowest;
    // At an opening angle of π the tangent is 0 and the radius has no meaning to move; it is kept.
    const double slope = std::tan((pi - fitted.psi) * 0.5);
    if (slope != 0)
        fitted.radius -= D / slope;
    cone = fitted;
}

// Builds a start cylinder from a sample of the points. Each of the three principal axes is tried
// as the direction, with a circle fitted in the plane through o normal to it. The axis whose
// point-to-axis distances vary least is kept, with their mean as the radius.
void InitCyl(const Tpoints& points, math::Ccylinder3<double>& cylinder)
{
    // The principal axes and the circle fits need three points.
    if (points.size() < 3) {
        cylinder = math::Ccylinder3<double>();
        return;
    }
    // Every step-th point is sampled: 2500 points give step 2 and 1250 samples, while below 2000
    // points every point is used.
    const std::size_t step = std::max<std::size_t>(1, points.size() / 1000);
    Tpoints sample;
    sample.reserve(points.size() / step + 1);
    for (std::size_t i = 0; i < points.size(); i += step)
        sample.push_back(points[i]);

    math::Cline3<double> line;
    math::approximate<double>::fitLineGeom(sample, line);
    // Only the fitted line's point is used, as where each candidate plane passes and where the
    // circle fit starts.
    const Tpoint o = line.point;
    math::Cmatrix<double> axes;
    calcPrincipalAxes(sample, axes);

    const math::CqCircleGeom3D<double> parameters { 50, 1e-6, 1e-6, 1e-6 };
    math::Cline3<double> candidates[3];
    double mean[3], spread[3];
    for (unsigned k = 0; k < 3; ++k) {
        const math::Cdirec3<double> a(Tpoint(axes(k, 0), axes(k, 1), axes(k, 2)));
        math::Ccircle3<double> circle(math::Cplane3<double>(o, a), o, 0.0);
        math::approximate<double>::fitCircleGeom(sample, circle, parameters);
        const Tpoint& centre = circle.center();
        const math::Cplane3<double>& plane = circle.plane();
        const bool failed = !centre.isValid() || !plane.normal.isValid() || std::isnan(plane.d)
            || std::isnan(circle.radius());
        // A failed fit becomes a circle at the origin with the largest double radius. Only its
        // centre enters the candidate axis.
        if (failed)
            circle
                = math::Ccircle3<double>(math::Cplane3<double>(math::Cdirec3<double>(0, 0, 1), 0.0),
                    Tpoint(0, 0, 0), std::numeric_limits<double>::max());
        candidates[k] = math::Cline3<double>(circle.center(), a);
        double sum = 0.0;
        for (const Tpoint& p : sample)
            sum += math::geometric<double>::distance(candidates[k], p);
        mean[k] = sum / sample.size();
        double squares = 0.0;
        for (const Tpoint& p : sample) {
            const double d = math::geometric<double>::distance(candidates[k], p) - mean[k];
            squares += d * d;
        }
        spread[k] = std::sqrt(squares / sample.size());
    }
    // Axis 0 wins if its spread is strictly smallest, otherwise axis 1 if strictly smallest,
    // otherwise axis 2, ties included: spreads 0.3, 0.1, 0.2 pick axis 1.
    unsigned chosen = 2;
    if (spread[1] > spread[0] && spread[2] > spread[0]) {
        chosen = 0;
        std::printf("InitCyl:: similar to Line1(line)!\n");
    } else if (spread[0] > spread[1] && spread[2] > spread[1]) {
        chosen = 1;
        std::printf("InitCyl:: similar to Line2(plane)!\n");
    } else {
        std::printf("InitCyl:: similar to Line3(plane x line)!\n");
    }
    // The radius is the mean distance of the sample to the chosen axis.
    cylinder = math::Ccylinder3<double>(candidates[chosen], mean[chosen]);
}

} // namespace kora3D

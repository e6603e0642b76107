#pragma once

// Closed-form and Gauss-Newton fits that the geometry-fit actions call, and the small point-set
// transforms they use. All work in double on std::vector<math::Cpoint3<double>>; the inner loops
// are OpenMP loops with static partitions and reductions. No function catches exceptions.

#include "Ccircle3.h"
#include "Ccylinder3.h"
#include "Cmatrix.h"
#include "Cplane3.h"
#include "Cpoint3.h"
#include "Csphere3.h"
#include "Tcone.h"

#include <vector>

namespace kora3D {

/// The least-squares plane: through the centroid, its normal the eigenvector of the smallest
/// eigenvalue of the scatter matrix Σ(p - c)(p - c)ᵀ. Throws `int` 0 when the
/// eigen-decomposition fails (a non-finite coordinate, no convergence).
void fitPlane(const std::vector<math::Cpoint3<double>>& points, math::Cplane3<double>& plane);

/// A circle in space: the plane of `fitPlane`, the points turned about the centroid so that the
/// plane becomes the x-y plane (not turned when it is within 1e-6 rad of it already; a normal of
/// exactly (0, 0, -1) is turned by π about the x axis), `fitCircle2` there, and the centre turned
/// back. The circle's plane is the fitted plane.
void fitCircle3D(const std::vector<math::Cpoint3<double>>& points, math::Ccircle3<double>& circle);
/// The same in a given plane (normally that of `fitPlane`): the turn about the centroid, the
/// planar fit and the turn back; the circle's plane becomes `plane`.
void fitCircle3D(const std::vector<math::Cpoint3<double>>& points,
    const math::Cplane3<double>& plane, math::Ccircle3<double>& circle);

/// Refines a circle in the x-y plane by Gauss-Newton: start at the centroid (all three
/// coordinates; z is kept) with the root-mean-square 3D distance as radius, solve for
/// (Δr, Δcx, Δcy) by SVD until the correction is shorter than 1e-6 or 100 corrections were
/// counted, and print "fitCircle2 iterations: <n>". The circle keeps its plane. A point at the
/// current centre contributes a zero row. Fewer than 3 points leave the circle unchanged. The
/// solver's `math::CthrowMath` passes.
void fitCircle2(math::Ccircle3<double>& circle, const std::vector<math::Cpoint3<double>>& points);

/// Fits a sphere by `fitObject` (`maxIter` and `weights` passed on), starting from the centroid
/// and the root-mean-square distance to it (the sphere given is not used as a start). No points:
/// the sphere is unchanged. The decomposition's `math::CthrowMath` passes and leaves the sphere
/// unchanged.
void fitSphere3(const std::vector<math::Cpoint3<double>>& points, math::Csphere3<double>& sphere,
    unsigned maxIter, bool weights);
/// Fits a cylinder by `fitObject`, starting from the given axis and radius; the axis comes back
/// with z ≥ 0. No points: unchanged; an exception of the fit leaves it unchanged.
void fitCylinder2(const std::vector<math::Cpoint3<double>>& points,
    math::Ccylinder3<double>& cylinder, unsigned maxIter, bool weights);
/// Fits a cone by `fitObject`, starting from the given axis, radius and angle (the radius must
/// be positive). A negative fitted angle is made positive with the axis reversed (the same
/// cone); then the axis point moves to the projection of the lowest point along the axis (the
/// centroid when no point lies below the centroid's plane), prints "D: <offset>" and takes the
/// radius there. No points: unchanged; an exception of the fit leaves it unchanged.
void fitCone2(
    const std::vector<math::Cpoint3<double>>& points, Tcone& cone, unsigned maxIter, bool weights);
/// A start cylinder: of a sample (every max(1, N / 1000)-th point), the three lines through the
/// circles fitted in the planes normal to the principal axes, the one whose point distances
/// spread least (ties to the later candidate), with their mean distance as radius. Prints which
/// it chose. Fewer than 3 points give the invalid cylinder (NaN). Throws `int` 0 when the
/// eigen-decomposition of the principal axes fails.
void InitCyl(const std::vector<math::Cpoint3<double>>& points, math::Ccylinder3<double>& cylinder);

/// The rotation by `angle` radians about `axis` (which is not normalised here):
/// I + sin(angle)·K + (1 - cos(angle))·K², K the cross-product matrix of the axis. Positive
/// angles turn counter-clockwise about the axis (right-hand rule) for a unit axis.
math::Cmatrix<double> rotationMatrix(double angle, const math::Cpoint3<double>& axis);
/// Replaces every point p by R·p (R 3 x 3).
void rotatePoints(std::vector<math::Cpoint3<double>>& points, const math::Cmatrix<double>& R);
/// Replaces every point p by p + t.
void translatePoints(std::vector<math::Cpoint3<double>>& points, const math::Cpoint3<double>& t);
/// Replaces p by rotationMatrix(angle, axis)·p.
void rotatePoint(math::Cpoint3<double>& p, double angle, const math::Cpoint3<double>& axis);

} // namespace kora3D

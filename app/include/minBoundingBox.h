#pragma once

// Point-set geometry shared by the scene objects, the fits and the fit actions: centroid,
// covariance, principal axes, the principal-axes box and the extent of a set along a line.
// Instantiated for math::Cpoint3<float>, math::Cpoint3<double>, CglPointC<float, unsigned char>
// and CglPointC<double, unsigned char>; S is the point type's coordinate type. Each routine has
// an overload for the scan lines of scan data (all points of all lines, in double). Sums
// accumulate in double for every point type and are OpenMP reductions, so their last bits may
// depend on the number of threads. Nothing keeps state; every routine may run on any thread.

#include "CbaseVecN.h"
#include "Cline3.h"
#include "Cmatrix.h"
#include "Cpoint3.h"
#include "scanLines.h"

#include <type_traits>
#include <utility>
#include <vector>

namespace kora3D {

/// The coordinate type of a point type (float or double).
template <class P> using Tcoord = std::remove_cv_t<decltype(std::declval<P>().x)>;

/// The mean point, summed in double and stored in S; (0, 0, 0) for an empty set.
template <class P> math::Cpoint3<Tcoord<P>> calcCentroid(const std::vector<P>& points);
/// The mean of all points of all lines; (0, 0, 0) when there is none.
math::Cpoint3<double> calcCentroid(const TscanLines& lines);

/// Element (i, j) (0 = x, 1 = y, 2 = z) of the sample covariance about `centroid`: the sum of
/// (p[i] - c[i])·(p[j] - c[j]) divided by the number of points minus one. Needs at least two
/// points (callers pass three or more).
template <class P>
double calcCovariance(
    const std::vector<P>& points, const math::Cpoint3<Tcoord<P>>& centroid, int i, int j);
double calcCovariance(const TscanLines& lines, const math::Cpoint3<double>& centroid, int i, int j);

/// Makes `axes` 3 x 3 with the unit principal axes of the points in its rows, from the largest
/// spread (row 0) to the smallest (row 2, the normal of planar points). With fewer than three
/// points `axes` is left exactly as it was. Throws `int` 0 when the eigen-decomposition fails
/// (no convergence, a NaN or infinite covariance element).
template <class P>
void calcPrincipalAxes(const std::vector<P>& points, math::Cmatrix<double>& axes);
void calcPrincipalAxes(const TscanLines& lines, math::Cmatrix<double>& axes);

/// Replaces `corners` by the eight corners of the box along the principal axes u0, u1, u2 that
/// just encloses the points: corners 0 to 3 are the face at the maximum of u0 (max/max,
/// max/min, min/min, min/max on u1/u2, with u2 at max for 0 and 1), corners 4 to 7 the same
/// face at the minimum of u0; corners 2, 3, 4, 5 run round the rectangle of a flat box. No
/// points: a Warning "EMPTY ptVec in getMinimumBoundingBox" and no corners (scan lines that all
/// hold no point: "ALL EMPTY ptVec in getMinimumBoundingBox"). One point gives eight equal
/// corners; two points the segment between them (u0 from the first to the second, u1 and u2
/// completing a right-handed frame). When the eigen-decomposition fails (also for points with
/// NaN coordinates) a Warning is logged and the coordinate axes are used. Throws nothing of its
/// own.
template <class P>
void getMinimumBoundingBox(
    const std::vector<P>& ptVec, std::vector<math::Cpoint3<Tcoord<P>>>& corners);
void getMinimumBoundingBox(const TscanLines& lines, std::vector<math::Cpoint3<double>>& corners);

/// Sets `first` and `last` to the orthogonal projections onto `line` of the points lying
/// furthest back and furthest forward along its direction; among equal positions the earliest
/// point wins, and NaN positions are skipped. An empty set leaves both unchanged.
void getLineExtent(const std::vector<math::Cpoint3<double>>& points,
    const math::Cline3<double>& line, math::Cpoint3<double>& first, math::Cpoint3<double>& last);

} // namespace kora3D

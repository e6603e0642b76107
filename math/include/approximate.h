#pragma once

#include "Ccircle2.h"
#include "Cline2.h"
#include "Cline3.h"
#include "Cplane3.h"
#include "Cpoint2.h"
#include "Cpoint3.h"
#include "Csphere3.h"
#include "numvo_0015_export.h"

#include <vector>

namespace math {

/// @name Parameter and deviation records of the fits
/// Plain records: the caller fills every input field; "out" fields are written by the fit. A fit
/// that fails (too few points, no convergence) writes NaN into every out field and leaves the
/// input fields as they are.
/// @{

/// Deviations of a 3D line fit: the standard deviations of the points along the three principal
/// directions, largest first (along the line).
template <class T> struct CqLineGeom3DStdAbw
{
    T stdAbw1; ///< out: along the line
    T stdAbw2; ///< out: the middle principal direction
    T stdAbw3; ///< out: the smallest principal direction
};

/// Deviations of a 2D line fit.
template <class T> struct CqLineGeom2DStdAbw
{
    T stdAbw1; ///< out: standard deviation across the line
    T stdAbw2; ///< out: standard deviation along the line
};

/// Deviation of the algebraic 2D line fit.
template <class T> struct CqLineLsqNStdAbw
{
    T stdAbw; ///< out: the mean squared orthogonal distance (no square root)
};

/// Parameters of the power-iteration plane fit.
template <class T> struct CqPlaneGeomFast
{
    int maxIter; ///< the pass counter may exceed it once: at most maxIter + 2 passes
    T tol; ///< bound on the change of the unit normal over one pass
};

/// Deviations of a plane fit: the standard deviations of the points along the three principal
/// directions, smallest first (across the plane).
template <class T> struct CqPlaneGeomStdAbw
{
    T stdAbw1; ///< out: across the plane
    T stdAbw2; ///< out: the middle principal direction
    T stdAbw3; ///< out: the largest principal direction
};
/// @}

/// The fits of lines, planes, circles and spheres to point sets, and the deviations of points
/// from such shapes; static functions for T = float and double, without state.
///
/// Conventions shared by every fit:
/// - The points are never changed; the result shape is overwritten (some fits also read it
///   first, as they say).
/// - A fit that cannot produce a shape returns it invalid, with NaN in these components: point x
///   and direction x of a line; normal x and d of a plane; centre x and radius of a circle or
///   sphere; and additionally normal x and d of the plane of a `Ccircle3`. The other components
///   carry no meaning then. Too few points is such a case and throws nothing.
/// - The closed-form fits work on coordinates relative to the centroid of the points, so data
///   far from the origin is fitted as accurately as data around it.
/// - A record overload that reports a deviation stores NaN when the fit failed.
template <class T> class NUMVO_EXPORT approximate
{
public:
    /// @name Line fits
    /// Fewer than two points give the invalid line; exactly two the line from the first point
    /// towards the second (invalid direction when they are equal). In both cases every deviation
    /// output is NaN and `fitLineLsq` returns NaN.
    /// @{

    /// Line in space minimising the sum of squared orthogonal distances: through the centroid,
    /// along the axis of largest spread (the eigenvector of the smallest moment of inertia).
    /// Throws `int` 0 when the eigen-decomposition fails (non-finite coordinates).
    static void fitLineGeom(std::vector<Cpoint3<T>> const& points, Cline3<T>& line);
    /// The same line from the covariance matrix, with the standard deviations of the points along
    /// the principal directions in `dev` (square roots of the eigenvalues over n - 1; an
    /// eigenvalue that rounding made negative counts as 0). Throws `int` 0 as above.
    static void fitLineGeom(
        std::vector<Cpoint3<T>> const& points, Cline3<T>& line, CqLineGeom3DStdAbw<T>& dev);
    /// Line in the plane minimising the sum of squared orthogonal distances, in closed form:
    /// through the centroid, along the direction of largest spread. Points on a horizontal line
    /// (also identical points) give the direction (1, 0); points on a vertical line, and points
    /// without a dominant direction within the rounding of their spread, give (0, 1).
    static void fitLineGeom(std::vector<Cpoint2<T>> const& points, Cline2<T>& line);
    /// The same line through the symmetric 2 x 2 eigen-decomposition of the covariance matrix,
    /// with the standard deviations across and along the line in `dev`.
    static void fitLineGeom(
        std::vector<Cpoint2<T>> const& points, Cline2<T>& line, CqLineGeom2DStdAbw<T>& dev);
    /// Algebraic fit of the line alpha·x + beta·y = 1 through its normal equations. Returns the
    /// mean squared orthogonal distance of the points from the line (computed in T, returned as
    /// double for both T). The line's point is on the vertical through the first point (for a
    /// vertical line, on the horizontal through it). The model has no form for a line through
    /// the origin: such points give the invalid line and NaN.
    static double fitLineLsq(std::vector<Cpoint2<T>> const& points, Cline2<T>& line);
    /// As `fitLineLsq`, dropping the mean squared distance.
    static void fitLineLsqN(std::vector<Cpoint2<T>> const& points, Cline2<T>& line);
    /// As `fitLineLsq`, storing the mean squared distance in `dev.stdAbw`.
    static void fitLineLsqN(
        std::vector<Cpoint2<T>> const& points, Cline2<T>& line, CqLineLsqNStdAbw<T>& dev);
    /// @}

    /// @name Plane fits
    /// Fewer than three points give the invalid plane; exactly three the plane through them
    /// (`Cplane3`'s three-point constructor: invalid, with its console report, for collinear
    /// points), with NaN deviations.
    /// @{

    /// Plane minimising the sum of squared orthogonal distances: through the centroid, normal to
    /// the eigenvector of the smallest eigenvalue of the covariance matrix. The normal's sign is
    /// the eigenvector's. Throws `int` 0 when the eigen-decomposition fails (non-finite
    /// coordinates).
    static void fitPlaneGeom(std::vector<Cpoint3<T>> const& points, Cplane3<T>& plane);
    /// The same plane, with the standard deviations of the points along the principal
    /// directions in `dev` (square roots of the eigenvalues over n - 1; an eigenvalue that
    /// rounding made negative counts as 0).
    static void fitPlaneGeom(
        std::vector<Cpoint3<T>> const& points, Cplane3<T>& plane, CqPlaneGeomStdAbw<T>& dev);
    /// The same plane by power iteration on the inertia tensor of the centred points, without
    /// allocating: for the many small neighbourhoods of a point cloud. The iteration starts from
    /// the largest cross product of two rows of the covariance matrix (for points near a plane,
    /// nearly the normal) and normalises after every product; one pass is ten products, and it
    /// stops when the unit normal changed by less than `prm.tol` over a pass or when the pass
    /// counter, compared as unsigned, exceeds `prm.maxIter` (at most maxIter + 2 passes). The
    /// normal of a plane of constant z is (0, 0, 1). Collinear points give some plane through
    /// their line; identical points or non-finite coordinates give the invalid plane. Nothing is
    /// thrown.
    static void fitPlaneGeomFast(
        std::vector<Cpoint3<T>> const& points, Cplane3<T>& plane, CqPlaneGeomFast<T> const& prm);
    /// @}

    /// @name Deviations of points from shapes
    /// Standard deviations over n - 1 (n the number of points): an empty vector or a single
    /// point give NaN unless a function says otherwise.
    /// @{

    /// The sample standard deviation of the signed distances of the points from the line around
    /// their mean. The line's direction need not be unit.
    static T StdAbwLine2(std::vector<Cpoint2<T>> const& points, Cline2<T> const& line);
    /// The sample standard deviation of the distances of the points from the circle's centre
    /// around their mean; the radius does not enter.
    static T StdAbwCircle2(std::vector<Cpoint2<T>> const& points, Ccircle2<T> const& circle);
    /// sqrt(sum (r - |p_i - c|)² / (n - 1)): the residuals against the radius, no mean removed.
    /// An empty vector gives 0; one point +infinity, or NaN when it lies exactly on the sphere.
    static T StdAbwSphere(std::vector<Cpoint3<T>> const& points, Csphere3<T> const& sphere);
    /// @}
};

} // namespace math

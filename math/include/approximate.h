#pragma once

#include "Ccircle2.h"
#include "Ccircle3.h"
#include "Ccylinder3.h"
#include "Cellipse2.h"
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
/// input fields as they are. A record with a deviation extends the record of the same fit, so it
/// is filled in the same field order, with the deviation last.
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

/// Deviation of the algebraic circle fit.
template <class T> struct CqCircleLsqStdAbw
{
    T stdAbw; ///< out: `StdAbwCircle2` of the points and the result
};

/// Parameters of the geometric circle fit in the plane. The tolerances bound the size of one
/// iteration step of the radius and of the centre's x and y.
template <class T> struct CqCircleGeom2D
{
    int maxIter; ///< step limit, compared as unsigned (see `approximate`)
    T tolR;
    T tolX;
    T tolY;
};

/// `CqCircleGeom2D` with the deviation of the points from the result.
template <class T> struct CqCircleGeom2DStdAbw : CqCircleGeom2D<T>
{
    T stdAbw; ///< out: `StdAbwCircle2` of the points and the result
};

/// Parameters of the geometric circle fit in space. The tolerances bound the size of one
/// iteration step of the centre's x and y in the circle's plane turned onto the xy plane, and
/// of the radius. (The field order differs from the 2D record: fill the fields by name.)
template <class T> struct CqCircleGeom3D
{
    int maxIter; ///< step limit, compared as unsigned (see `approximate`)
    T tolX;
    T tolY;
    T tolR;
};

/// `CqCircleGeom3D` with the deviation of the points from the result.
template <class T> struct CqCircleGeom3DStdAbw : CqCircleGeom3D<T>
{
    T stdAbw; ///< out: sqrt(sum (|p_i - c| - r)² / (n - 1)), distances in space
};

/// Parameters of the geometric circle fit in space with a fixed radius.
template <class T> struct CqCircleGeomRfix3D
{
    int maxIter; ///< step limit, compared as unsigned (see `approximate`)
    T tolX;
    T tolY;
};

/// `CqCircleGeomRfix3D` with the deviation of the points from the result.
template <class T> struct CqCircleGeomRfix3DStdAbw : CqCircleGeomRfix3D<T>
{
    T stdAbw; ///< out: sqrt(sum (|p_i - c| - r)² / (n - 1)), distances in space
};

/// Deviation of the algebraic sphere fit.
template <class T> struct CqSphereLsqStdAbw
{
    T stdAbw; ///< out: `StdAbwSphere` of the points and the result
};

/// Parameters of the geometric sphere fit: step limit and the bounds on one step of the radius
/// and of the centre's x, y and z.
template <class T> struct CqSphereGeom
{
    int maxIter; ///< step limit, compared as unsigned (see `approximate`)
    T tolR;
    T tolX;
    T tolY;
    T tolZ;
};

/// `CqSphereGeom` with the deviation of the points from the result.
template <class T> struct CqSphereGeomStdAbw : CqSphereGeom<T>
{
    T stdAbw; ///< out: `StdAbwSphere` of the points and the result
};

/// Parameters of the geometric sphere fit with a fixed radius.
template <class T> struct CqSphereGeomRfix
{
    int maxIter; ///< step limit, compared as unsigned (see `approximate`)
    T tolX;
    T tolY;
    T tolZ;
};

/// `CqSphereGeomRfix` with the deviation of the points from the result.
template <class T> struct CqSphereGeomRfixStdAbw : CqSphereGeomRfix<T>
{
    T stdAbw; ///< out: `StdAbwSphere` of the points and the result
};

/// Parameters of the geometric cylinder fit with a free radius: the step limit and the bounds on
/// one step of the radius, of the axis point's coordinates and of the axis direction's
/// components. A fit reads only the bounds of the parameters it solves (see `fitCylinderGeom`).
template <class T> struct CqCylinderGeom
{
    int maxIter; ///< step limit, compared as unsigned: a negative value is practically unbounded
    T tolR;
    T tolX;
    T tolY;
    T tolZ;
    T tolDirX;
    T tolDirY;
    T tolDirZ;
};

/// `CqCylinderGeom` with the deviation of the points from the result.
template <class T> struct CqCylinderGeomStdAbw : CqCylinderGeom<T>
{
    T stdAbw; ///< out: `StdAbwCylinder` of the points and the result; NaN after a failure
};

/// Parameters of the geometric cylinder fit with the radius held fixed.
template <class T> struct CqCylinderGeomRfix
{
    int maxIter; ///< step limit, compared as unsigned: a negative value is practically unbounded
    T tolX;
    T tolY;
    T tolZ;
    T tolDirX;
    T tolDirY;
    T tolDirZ;
};

/// `CqCylinderGeomRfix` with the deviation of the points from the result.
template <class T> struct CqCylinderGeomRfixStdAbw : CqCylinderGeomRfix<T>
{
    T stdAbw; ///< out: `StdAbwCylinder` of the points and the result; NaN after a failure
};

/// Parameters of the geometric ellipse fit: the step limit and the bounds on one step of the
/// centre's x and y, of the semi-axes a and b and of the angle (radians).
template <class T> struct CqEllipseGeom
{
    int maxIter; ///< step limit, compared as unsigned (see `approximate`)
    T tolX;
    T tolY;
    T tolA;
    T tolB;
    T tolAngle;
};

/// `CqEllipseGeom` with the deviation of the points from the result.
template <class T> struct CqEllipseGeomStdAbw : CqEllipseGeom<T>
{
    T stdAbw; ///< out: `StdAbwEllipse` of the points and the result; NaN after a failure
};

/// Parameters of the damped ellipse fit, with its deviation.
template <class T> struct CqEllipseGeomLM : CqEllipseGeom<T>
{
    T stdAbw; ///< out: the deviation of the last accepted ellipse; NaN for too few points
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
///   far from the origin is fitted as accurately as data around it; so do the iterative ones.
/// - The iterative (Gauss-Newton) fits start from the centroid (and, where the radius is
///   fitted, the root mean square distance of the points from it), solve each step in the
///   least-squares sense with `Csolver_svd`, and stop when every step component is within its
///   tolerance. Their step count is compared with `maxIter` as an unsigned number, and a count
///   equal to `maxIter` after the loop makes the result invalid, also when that last step met
///   the tolerances: `maxIter` 1 always gives an invalid result, `maxIter` 0 the result of
///   exactly one step, and a negative `maxIter` is a very large limit. A step that is not
///   finite gives an invalid result at once.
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
    /// nearly the normal): a fixed start such as (1, 1, 1), or a row of the tensor, has no
    /// component along the normal of a wall like x = y, and the iteration would then report an
    /// in-plane direction as the normal. It normalises after every product; one pass is ten products, and it
    /// stops when the unit normal changed by less than `prm.tol` over a pass or when the pass
    /// counter, compared as unsigned, exceeds `prm.maxIter` (at most maxIter + 2 passes). The
    /// normal of a plane of constant z is (0, 0, 1). Collinear points give some plane through
    /// their line; identical points or non-finite coordinates give the invalid plane. Nothing is
    /// thrown.
    static void fitPlaneGeomFast(
        std::vector<Cpoint3<T>> const& points, Cplane3<T>& plane, CqPlaneGeomFast<T> const& prm);
    /// @}

    /// @name Circle fits
    /// @{

    /// Algebraic fit of a q + b u + c v = 1 (u, v the coordinates relative to the centroid, q =
    /// u² + v²) through its 3 x 3 normal equations, solved by `Csolver_svd`. Fewer than four
    /// points, and points that lie on a line within the precision of T (their spread across
    /// their best line below 8·sqrt(eps) times their spread along it: 1.2e-7 for double, 2.8e-3
    /// for float), give the invalid circle: the radius of such points cannot be told from
    /// infinity. The rest get their radius to about 1e-3 or better. Exceptions of the solver pass
    /// through.
    static void fitCircleLsq(std::vector<Cpoint2<T>> const& points, Ccircle2<T>& circle);
    /// As above, with `StdAbwCircle2` of the points and the result in `dev.stdAbw`.
    static void fitCircleLsq(
        std::vector<Cpoint2<T>> const& points, Ccircle2<T>& circle, CqCircleLsqStdAbw<T>& dev);
    /// The same contract and result as `fitCircleLsq`.
    static void fitCircleLsqBeta(std::vector<Cpoint2<T>> const& points, Ccircle2<T>& circle);
    /// Geometric fit in the plane by Gauss-Newton steps on (radius, centre x, centre y). Fewer
    /// than three points, no convergence (see the class) and every exception while allocating or
    /// solving give the invalid circle; nothing is thrown.
    static void fitCircleGeom(
        std::vector<Cpoint2<T>> const& points, Ccircle2<T>& circle, CqCircleGeom2D<T> const& prm);
    /// As above, with `StdAbwCircle2` of the points and the result in `prm.stdAbw`.
    static void fitCircleGeom(
        std::vector<Cpoint2<T>> const& points, Ccircle2<T>& circle, CqCircleGeom2DStdAbw<T>& prm);
    /// Geometric fit in space, in the plane that `circle` holds on entry (kept as it is): the
    /// points are turned so that the plane's normal points along z, the circle is fitted to
    /// their x and y as in the plane (their distance from the plane is ignored), and its centre
    /// is turned back and projected onto the plane. Fewer than three points, an invalid plane, no
    /// convergence and every exception give the invalid circle (centre x, normal x, d and radius
    /// NaN); nothing is thrown.
    static void fitCircleGeom(
        std::vector<Cpoint3<T>> const& points, Ccircle3<T>& circle, CqCircleGeom3D<T> const& prm);
    /// As above, with the deviation in space of the points from the result in `prm.stdAbw`.
    static void fitCircleGeom(
        std::vector<Cpoint3<T>> const& points, Ccircle3<T>& circle, CqCircleGeom3DStdAbw<T>& prm);
    /// As the geometric fit in space, with the radius that `circle` holds on entry kept: only
    /// the centre is fitted.
    static void fitCircleGeomRfix(std::vector<Cpoint3<T>> const& points, Ccircle3<T>& circle,
        CqCircleGeomRfix3D<T> const& prm);
    /// As above, with the deviation in space of the points from the result in `prm.stdAbw`.
    static void fitCircleGeomRfix(std::vector<Cpoint3<T>> const& points, Ccircle3<T>& circle,
        CqCircleGeomRfix3DStdAbw<T>& prm);
    /// @}

    /// @name Sphere fits
    /// Fewer than four points give the invalid sphere.
    /// @{

    /// Algebraic fit of a q + b x + c y + d z = 1 (coordinates relative to the centroid, q = x²
    /// + y² + z²) through its 4 x 4 normal equations, solved by `Csolver_svd`. Exceptions of the
    /// solver pass through.
    static void fitSphereLsq(std::vector<Cpoint3<T>> const& points, Csphere3<T>& sphere);
    /// As above, with `StdAbwSphere` of the points and the result in `dev.stdAbw`.
    static void fitSphereLsq(
        std::vector<Cpoint3<T>> const& points, Csphere3<T>& sphere, CqSphereLsqStdAbw<T>& dev);
    /// Geometric fit by Gauss-Newton steps on (radius, centre x, y, z). No convergence gives the
    /// invalid sphere, and so does a failure to allocate the Jacobian; exceptions of the solver
    /// pass through (`CthrowMath`, also for the Jacobian of a point at an iterate's centre,
    /// which is not finite).
    static void fitSphereGeom(
        std::vector<Cpoint3<T>> const& points, Csphere3<T>& sphere, CqSphereGeom<T> const& prm);
    /// As above, with `StdAbwSphere` of the points and the result in `prm.stdAbw`.
    static void fitSphereGeom(
        std::vector<Cpoint3<T>> const& points, Csphere3<T>& sphere, CqSphereGeomStdAbw<T>& prm);
    /// As `fitSphereGeom`, with the radius that `sphere` holds on entry kept: only the centre is
    /// fitted. A NaN radius gives the invalid sphere.
    static void fitSphereGeomRfix(
        std::vector<Cpoint3<T>> const& points, Csphere3<T>& sphere, CqSphereGeomRfix<T> const& prm);
    /// As above, with `StdAbwSphere` of the points and the result in `prm.stdAbw`.
    static void fitSphereGeomRfix(
        std::vector<Cpoint3<T>> const& points, Csphere3<T>& sphere, CqSphereGeomRfixStdAbw<T>& prm);
    /// @}

    /// @name Cylinder fits
    /// The fits refine the start cylinder the caller passes (from `initValCylinder` or an
    /// estimate of its own) by undamped Gauss-Newton steps on the orthogonal distances: the
    /// radius (unless held fixed), two coordinates of the axis point and two components of the
    /// axis direction. The coordinate of the axis point along the largest component of the start
    /// direction as passed is held exactly, so a fit has an X, a Y and a Z variant, chosen once:
    /// Z when |dz| >= |dx| and |dz| >= |dy|, else Y when |dy| >= |dx|, else X; a NaN component
    /// selects X, and an all-zero direction Z (whose first normalisation then gives NaN). Unlike
    /// the other fits, reaching `maxIter` returns the last iterate as an ordinary result without
    /// a flag (judge it by the deviation); a NaN step never meets the stop test, so NaN input
    /// ends there as a NaN result. Fewer than 8 points give the invalid cylinder (axis point x,
    /// direction x and radius NaN); so does any failure to allocate the system or to solve it,
    /// and nothing is thrown then. Above 10000 points a first pass refines the start on every
    /// (n / 5000)-th point (index s - 1, 2s - 1, ...), and the second pass over all points
    /// starts from its result, even an invalid one. Every result has a unit direction. A point
    /// on the current axis adds nothing to that step.
    /// @{

    /// The start cylinder of 15 fixed candidate axes through the centroid (the coordinate axes
    /// x, y, z, then the twelve combinations of 0.8 and ±0.3 in the order (±0.8, ±0.3, 0.3),
    /// (±0.3, ±0.8, 0.3), (±0.3, ±0.3, 0.8), as normalised): the first whose distances from the
    /// points have the smallest population variance, with their mean as the radius. The input
    /// cylinder is not read; it is left as it was when no candidate has a finite variance (an
    /// empty set).
    static void initValCylinder(std::vector<Cpoint3<T>> const& points, Ccylinder3<T>& cylinder);
    /// The mean squared deviation sum (delta_i - r)² / n of the distances delta_i of the points
    /// from the axis as stored; NaN for no points. Double for both T.
    static double sqDevCylinder(
        std::vector<Cpoint3<T>> const& points, Ccylinder3<T> const& cylinder);
    /// sqrt(sum (r - |(p_i - a) × d|)² / (n - 1)) with the direction as stored (expected unit).
    /// No points give 0; one point +infinity, or NaN when it lies exactly on the surface.
    static T StdAbwCylinder(std::vector<Cpoint3<T>> const& points, Ccylinder3<T> const& cylinder);
    /// Refines the start cylinder with a free radius. The variant reads the bounds of the
    /// parameters it solves: Z `tolR`, `tolX`, `tolY`, `tolDirX`, `tolDirY`; Y `tolR`, `tolX`,
    /// `tolZ`, `tolDirX`, `tolDirZ`; X `tolR`, `tolY`, `tolZ`, `tolDirY`, `tolDirZ`.
    static void fitCylinderGeom(std::vector<Cpoint3<T>> const& points, Ccylinder3<T>& cylinder,
        CqCylinderGeom<T> const& prm);
    /// As above, with `StdAbwCylinder` of the points and the result in `prm.stdAbw` (NaN after a
    /// failure).
    static void fitCylinderGeom(std::vector<Cpoint3<T>> const& points, Ccylinder3<T>& cylinder,
        CqCylinderGeomStdAbw<T>& prm);
    /// Refines the axis with the start radius held fixed; the radius is kept bit for bit unless
    /// the fit fails (then it is NaN too). The bounds read are those above without `tolR`.
    static void fitCylinderGeomRfix(std::vector<Cpoint3<T>> const& points, Ccylinder3<T>& cylinder,
        CqCylinderGeomRfix<T> const& prm);
    /// As above, with `StdAbwCylinder` of the points and the result in `prm.stdAbw` (NaN after a
    /// failure).
    static void fitCylinderGeomRfix(std::vector<Cpoint3<T>> const& points, Ccylinder3<T>& cylinder,
        CqCylinderGeomRfixStdAbw<T>& prm);
    /// @}

    /// @name Ellipse fits
    /// Orthogonal-distance fits of an ellipse in the plane: they minimise the sum of squared
    /// distances from the points to their nearest ellipse points over centre, semi-axes and
    /// angle, with the parameters, steps and bounds in the order (cx, cy, a, b, angle). A valid
    /// `ellipse` on entry is the start, used as it is (also with a < b); an invalid one makes the
    /// fit compute its start from `fitCircleLsq` and the principal axes of the points about the
    /// circle's centre (a failed circle fit gives the invalid ellipse). Each iteration solves the
    /// normal equations through their eigen-decomposition and leaves out every eigen-direction
    /// whose eigenvalue lies within ±2^-23, for both T. That cut-off is absolute: the angle's
    /// eigenvalue has the unit of a squared length times the number of points, so data spread
    /// over a very small area keeps its start angle, and data whose every eigenvalue is that
    /// small returns the start values; bring such data to an ordinary scale (about 1) first.
    /// Fewer than 4 points give the invalid ellipse (cx = NaN). The step limit follows the class
    /// rule: reaching `maxIter` gives the invalid ellipse, `maxIter` 1 always fails and 0
    /// returns the result of exactly one iteration. A step that is not finite gives the invalid
    /// ellipse. A stored result has all seven values written, with a >= b. Exceptions of the
    /// eigen-decomposition (`int` 0) and of `Csolver_svd` pass to the caller. Every computation
    /// is carried out in T.
    /// @{

    /// Gauss-Newton fit: a full step per iteration, the angle step damped by 0.75. When b
    /// exceeds a after a step the axes are swapped and the angle turned by a quarter turn
    /// towards 0 (angle - pi/2 for a positive angle, else angle + pi/2).
    static void fitEllipseGeom(
        std::vector<Cpoint2<T>> const& points, Cellipse2<T>& ellipse, CqEllipseGeom<T> const& prm);
    /// As above, with `StdAbwEllipse` of the points and the result in `prm.stdAbw` (NaN after a
    /// failure).
    static void fitEllipseGeom(
        std::vector<Cpoint2<T>> const& points, Cellipse2<T>& ellipse, CqEllipseGeomStdAbw<T>& prm);
    /// Damped fit: per iteration it tries the step scaled by lambda = 0.01, then times 0.1 after
    /// a trial that lowers the deviation and times 10 after one that does not, until a trial
    /// halves the deviation, a deviation is NaN or lambda reaches 10000, and applies the best
    /// trial (the axes swap with a quarter turn as above). An iteration without a better trial
    /// ends the fit with the current ellipse. `prm.stdAbw` receives the last accepted
    /// deviation; for fewer than 4 points it is NaN.
    static void fitEllipseGeomLM(
        std::vector<Cpoint2<T>> const& points, Cellipse2<T>& ellipse, CqEllipseGeomLM<T>& prm);
    /// sqrt(sum |p_i - q_i|² / (n - 1)) with q_i the point of the ellipse nearest to p_i (from
    /// cx, cy, a, b and the angle; the cached sine and cosine are not read). No points give 0;
    /// one point a value that is not finite.
    static T StdAbwEllipse(std::vector<Cpoint2<T>> const& points, Cellipse2<T> const& ellipse);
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

protected:
    /// @name Cylinder fit workers
    /// One refinement run of the named variant (the held coordinate of the axis point is the
    /// last letter) on the points with index step - 1, 2·step - 1, ... below n (every point for
    /// step 1; step 0 counts as 1), in place on `cylinder`. The solution columns are, in order,
    /// the radius (free-radius workers only), the two free axis point coordinates and the two
    /// free direction components, each in x, y, z order.
    /// @{
    static void fitCylinderGeomX(std::vector<Cpoint3<T>> const& points, unsigned int step,
        CqCylinderGeom<T> const& prm, Ccylinder3<T>& cylinder);
    static void fitCylinderGeomY(std::vector<Cpoint3<T>> const& points, unsigned int step,
        CqCylinderGeom<T> const& prm, Ccylinder3<T>& cylinder);
    static void fitCylinderGeomZ(std::vector<Cpoint3<T>> const& points, unsigned int step,
        CqCylinderGeom<T> const& prm, Ccylinder3<T>& cylinder);
    static void fitCylinderGeomRfixX(std::vector<Cpoint3<T>> const& points, unsigned int step,
        CqCylinderGeomRfix<T> const& prm, Ccylinder3<T>& cylinder);
    static void fitCylinderGeomRfixY(std::vector<Cpoint3<T>> const& points, unsigned int step,
        CqCylinderGeomRfix<T> const& prm, Ccylinder3<T>& cylinder);
    static void fitCylinderGeomRfixZ(std::vector<Cpoint3<T>> const& points, unsigned int step,
        CqCylinderGeomRfix<T> const& prm, Ccylinder3<T>& cylinder);
    /// @}

private:
    /// The start semi-axes a and b and the start angle (returned) of an ellipse centred at
    /// `center`: the angle from the principal axes of the quadratic form fitted to the points
    /// about the centre, the semi-axes from a least-squares fit of the points' coordinates in
    /// that frame. A point at the centre is left out.
    static T initValEllipse(
        std::vector<Cpoint2<T>> const& points, Cpoint2<T> const& center, T& a, T& b);
};

} // namespace math

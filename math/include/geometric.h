#pragma once

#include "CboundingBox3.h"
#include "Ccircle2.h"
#include "Ccylinder3.h"
#include "Cellipse2.h"
#include "Cline2.h"
#include "Cline3.h"
#include "Cplane3.h"
#include "Cpoint2.h"
#include "Cpoint3.h"
#include "Csphere3.h"
#include "numvo_0015_export.h"

#include <utility>
#include <vector>

namespace math {

/// Geometric relations of the value types: tolerance compares, distances, projections and
/// intersections, as static functions for T = float and double. Lines carry unit directions and
/// planes unit normals; no function here normalises them again. Stateless: any thread may call
/// any function on its own data. NaN input propagates into NaN results; nothing is reported
/// unless a function says so.
template <class T> class NUMVO_EXPORT geometric
{
public:
    /// The absolute tolerance 2^-23 of `equal` and of every parallelism test, for both T.
    static constexpr T absTol = T(0x1p-23);

    /// @name Tolerance compares
    /// @{

    /// a - 2^-23 <= b <= a + 2^-23 (the same absolute tolerance for both T); NaN gives false.
    static bool equal(T const& a, T const& b);
    /// a - eps <= b <= a + eps with eps the machine epsilon of T (2^-23 float, 2^-52 double).
    static bool equalT(T const& a, T const& b);
    /// Every coordinate strictly within the machine epsilon of T: |q.c - p.c| < eps. Identical
    /// points are always equal; for coordinates of magnitude 1 or more (double) this is almost
    /// exact equality.
    static bool equal(Cpoint2<T> const& p, Cpoint2<T> const& q);
    /// As the 2D form, over x, y and z.
    static bool equal(Cpoint3<T> const& p, Cpoint3<T> const& q);
    /// @}

    /// @name Distances
    /// The vector forms write entry i for point i. The output is resized to the number of
    /// points (sphere, plane, ellipse), cleared and then resized (3D and 2D line), or, for the
    /// cylinder and the point set, left as it was for an empty input and resized otherwise.
    /// @{

    /// Signed distance to the sphere surface, |p - centre| - radius: negative inside.
    static T distance(Csphere3<T> const& sphere, Cpoint3<T> const& p);
    static void distance(
        Csphere3<T> const& sphere, std::vector<Cpoint3<T>> const& points, std::vector<T>& out);
    /// Signed distance n·p + d, positive on the side the normal points to.
    static T distance(Cplane3<T> const& plane, Cpoint3<T> const& p);
    static void distance(
        Cplane3<T> const& plane, std::vector<Cpoint3<T>> const& points, std::vector<T>& out);
    /// Signed distance to the cylinder surface: distance to the axis minus the radius.
    static T distance(Ccylinder3<T> const& cylinder, Cpoint3<T> const& p);
    static void distance(
        Ccylinder3<T> const& cylinder, std::vector<Cpoint3<T>> const& points, std::vector<T>& out);
    /// Distance to the line (never negative).
    static T distance(Cline3<T> const& line, Cpoint3<T> const& p);
    static void distance(
        Cline3<T> const& line, std::vector<Cpoint3<T>> const& points, std::vector<T>& out);
    /// Euclidean distance from p to each of the points.
    static void distance(
        Cpoint3<T> const& p, std::vector<Cpoint3<T>> const& points, std::vector<T>& out);
    /// Orthogonal distance of each point to the ellipse (never negative): the distance to its
    /// nearest ellipse point, found by a bracketed root search that converges for every point
    /// (also at the centre, whose distance is the shorter semi-axis, and on the evolute). The
    /// semi-axes are taken by magnitude; the angle is used, not the cached sine and cosine.
    static void distance(
        Cellipse2<T> const& ellipse, std::vector<Cpoint2<T>> const& points, std::vector<T>& out);
    /// 0 for lines that are not parallel (directions parallel or antiparallel within 2^-23);
    /// otherwise the distance between the parallel lines.
    static T distance(Cline2<T> const& l1, Cline2<T> const& l2);
    /// Signed distance, positive to the left of the line's direction (y axis up).
    static T distance(Cline2<T> const& line, Cpoint2<T> const& p);
    static void distance(
        Cline2<T> const& line, std::vector<Cpoint2<T>> const& points, std::vector<T>& out);
    /// @}

    /// @name Projections (in place)
    /// @{

    /// Orthogonal projection onto the plane; afterwards n·p + d = 0 within rounding.
    static void project(Cplane3<T> const& plane, Cpoint3<T>& p);
    static void project(Cplane3<T> const& plane, std::vector<Cpoint3<T>>& points);
    /// Foot of the perpendicular on the 3D line.
    static void project(Cline3<T> const& line, Cpoint3<T>& p);
    /// As the single form for every point; false (nothing done) for an empty vector.
    static bool project(Cline3<T> const& line, std::vector<Cpoint3<T>>& points);
    /// Foot of the perpendicular on the 2D line.
    static void project(Cline2<T> const& line, Cpoint2<T>& p);
    /// Every point replaced by the intersection of the line with the perpendicular through it;
    /// false for an empty vector, or, at once, when an intersection reports parallel lines
    /// (earlier points stay projected, later ones unchanged).
    static bool project(Cline2<T> const& line, std::vector<Cpoint2<T>>& points);
    /// @}

    /// @name Intersections
    /// Parallelism tests use the absolute tolerance 2^-23 for both T.
    /// @{

    /// Two 2D lines: true with their intersection point in p; false for directions parallel
    /// within 2^-23 (|d1 × d2| <= 2^-23), with p not written. NaN input gives true and a NaN
    /// point.
    static bool intersect(Cline2<T> const& l1, Cline2<T> const& l2, Cpoint2<T>& p);

    /// Sphere and line: true with the line parameters t1 <= t2 of the two meeting points (equal
    /// for a tangent); false with both NaN when the line misses the sphere.
    static bool intersect(Csphere3<T> const& sphere, Cline3<T> const& line, std::pair<T, T>& t);
    /// Box and line: true with the two face points farthest apart, in face order (x = max.x,
    /// x = min.x, y = max.y, y = min.y, z = max.z, z = min.z); a line that touches only an edge
    /// or a corner gives that point twice. False, nothing written, when the line misses the box.
    static bool intersect(CboundingBox3<T> const& box, Cline3<T> const& line,
        std::pair<Cpoint3<T>, Cpoint3<T>>& points);
    /// Three planes: true with their common point; false, nothing written, when the normals'
    /// determinant is within 2^-23 of 0. Exceptions of the linear solver pass through.
    static bool intersect(
        Cplane3<T> const& a, Cplane3<T> const& b, Cplane3<T> const& c, Cpoint3<T>& p);
    /// Two planes: true with their intersection line (direction a.normal × b.normal, point
    /// nearest the origin); false, nothing written, for parallel planes.
    static bool intersect(Cplane3<T> const& a, Cplane3<T> const& b, Cline3<T>& line);
    /// Plane and line: true with the intersection point; false with p.x = NaN (other
    /// coordinates unchanged) for a line parallel to the plane.
    static bool intersect(Cplane3<T> const& plane, Cline3<T> const& line, Cpoint3<T>& p);
    /// Least-squares meeting point of at least three lines, with the mean distance of the lines
    /// from it; false, nothing written, for fewer lines, and for lines that are all parallel to
    /// the first within 2^-23 (|d_i × d_1| <= 2^-23) or a system the solver refuses (both print
    /// "not solved\n" to standard output).
    static bool intersect(std::vector<Cline3<T>> const& lines, Cpoint3<T>& p, T& dist);
    /// Two 3D lines: true with the meeting point and distance 0 when their nearest points are
    /// equal (machine epsilon of T per coordinate); false for skew lines with the midpoint of the
    /// nearest points and their distance; false, nothing written, for parallel lines.
    static bool intersect(Cline3<T> const& l1, Cline3<T> const& l2, Cpoint3<T>& p, T& dist);
    /// As the four-argument form without the distance.
    static bool intersect(Cline3<T> const& l1, Cline3<T> const& l2, Cpoint3<T>& p);

    /// The point minimising Σ (|x - c_i| - r_i)² over the spheres, by damped Gauss-Newton steps
    /// from the mean of the centres (a local search: a set of few spheres may lead it into a
    /// second minimum); true when the steps have settled (their absolute components sum to at
    /// most sqrt(2^-23), an absolute bound meant for data of ordinary scale). With `planarCheck`
    /// the centres must not lie in a plane (a plane fit deviation at most the machine epsilon of
    /// T; three or fewer centres pass); without it at least four spheres are needed. A failed
    /// precondition, a NaN step and 100 passes without settling give false with p.x = NaN. The
    /// search runs in double for both T. Exceptions of the singular value decomposition pass
    /// through (a current point exactly on a centre makes the system not finite).
    static bool intersect(std::vector<Csphere3<T>> const& spheres, Cpoint3<T>& p, bool planarCheck);
    /// The same in 2D over circles; with `collinearCheck` the centres must not lie on a line
    /// (a line fit deviation below sqrt(2^-23), absolute: meant for centres spread over
    /// ordinary distances; two or fewer centres pass), without it at least three circles are
    /// needed. A current point on a centre gives a NaN step, so false.
    static bool intersect(
        std::vector<Ccircle2<T>> const& circles, Cpoint2<T>& p, bool collinearCheck);
    /// @}

    /// Removes from `points` those whose distances (one per point, same order) lie in the
    /// sparse tail of a histogram of bin width `binWidth` (bin trunc(|d / width|)): the group
    /// beyond the first empty bin reached after more than 90% of the distances, so at most
    /// n - trunc(0.9·n) - 1 points go and none of ten or fewer. The other points keep their
    /// order. A distance that is not finite lies beyond every finite bin. Nothing is removed
    /// for a width that is not positive and finite, or when the counts of distances and points
    /// differ.
    static void outlier(
        std::vector<Cpoint3<T>>& points, std::vector<T> const& distances, T const& binWidth);
};

} // namespace math

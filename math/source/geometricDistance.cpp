/*
 * Distances from points to spheres, planes, cylinders, lines and ellipses, and between parallel
 * lines of the plane, mostly in a single-point form and a vector form that fills out with one
 * entry per point. Sphere, cylinder, plane and plane-line distances are signed; the ellipse and
 * space-line ones are not. Several vector forms repeat the single-point formula through
 * distanceEach; the cylinder, space-line and plane-line ones inline a cross or dot product
 * instead.
 */
#include "geometric.h"
#include "geometricEllipseFoot.h"

#include <cmath>

namespace math {

namespace {

// The vector form of a single-point distance: out resized to the points, entry i for point i.
template <class T, class Shape>
void distanceEach(Shape const& shape, std::vector<Cpoint3<T>> const& points, std::vector<T>& out)
{
    // resize keeps earlier entries, but the loop overwrites every one, so out ends exactly
    // points.size() long.
    out.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        out[i] = geometric<T>::distance(shape, points[i]);
}

} // namespace

// Positive outside, zero on the surface, negative inside, down to -radius at the centre.
template <class T> T geometric<T>::distance(Csphere3<T> const& sphere, Cpoint3<T> const& p)
{
    return (p - sphere.center).length() - sphere.radius;
}

template <class T>
void geometric<T>::distance(
    Csphere3<T> const& sphere, std::vector<Cpoint3<T>> const& points, std::vector<T>& out)
{
    distanceEach(sphere, points, out);
}

// The plane equation n·p + d, positive on the side the normal points to; it is the Euclidean
// distance only when the normal has unit length.
template <class T> T geometric<T>::distance(Cplane3<T> const& plane, Cpoint3<T> const& p)
{
    return plane.normal.x * p.x + plane.normal.y * p.y + plane.normal.z * p.z + plane.d;
}

template <class T>
void geometric<T>::distance(
    Cplane3<T> const& plane, std::vector<Cpoint3<T>> const& points, std::vector<T>& out)
{
    distanceEach(plane, points, out);
}

// Signed like the sphere: distance from the axis line minus the radius, negative inside the
// infinite cylinder.
template <class T> T geometric<T>::distance(Ccylinder3<T> const& cylinder, Cpoint3<T> const& p)
{
    return distance(cylinder.axis, p) - cylinder.radius;
}

template <class T>
void geometric<T>::distance(
    Ccylinder3<T> const& cylinder, std::vector<Cpoint3<T>> const& points, std::vector<T>& out)
{
    // An empty point set returns before resizing, so out keeps whatever it held.
    if (points.empty())
        return;
    out.resize(points.size());
    const Cline3<T>& axis = cylinder.axis;
    // The length of (p - a) × d is the distance of p from the axis when d has unit length.
    for (size_t i = 0; i < points.size(); ++i)
        out[i]
            = cross(points[i] - axis.point, static_cast<Cpoint3<T> const&>(axis.direction)).length()
            - cylinder.radius;
}

template <class T> T geometric<T>::distance(Cline3<T> const& line, Cpoint3<T> const& p)
{
    // Measures from p to whatever project leaves in the copy, so the caller's point is never
    // changed.
    Cpoint3<T> foot = p;
    project(line, foot);
    return (p - foot).length();
}

template <class T>
void geometric<T>::distance(
    Cline3<T> const& line, std::vector<Cpoint3<T>> const& points, std::vector<T>& out)
{
    // Empty input leaves out empty here, whereas the cylinder and point forms return early and
    // leave out untouched.
    out.clear();
    out.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        out[i] = cross(points[i] - line.point, static_cast<Cpoint3<T> const&>(line.direction))
                     .length();
}

template <class T>
void geometric<T>::distance(
    Cpoint3<T> const& p, std::vector<Cpoint3<T>> const& points, std::vector<T>& out)
{
    if (points.empty())
        return;
    out.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        out[i] = (points[i] - p).length();
}

template <class T>
void geometric<T>::distance(
    Cellipse2<T> const& ellipse, std::vector<Cpoint2<T>> const& points, std::vector<T>& out)
{
    out.resize(points.size());
    // The angle is authoritative; the cached sine and cosine are not trusted.
    const T cs = std::cos(ellipse.angle);
    const T sn = std::sin(ellipse.angle);
    for (size_t i = 0; i < points.size(); ++i) {
        const T px = points[i].x - ellipse.cx;
        const T py = points[i].y - ellipse.cy;
        // The point in the ellipse's own frame and its foot there; the rotation keeps distances,
        // so the distance is taken in that frame.
        const T u = cs * px + sn * py;
        const T v = cs * py - sn * px;
        T x;
        T y;
        // ellipseFoot takes the semi-axes by magnitude and returns the nearest point in the
        // quadrant of (u, v), so the distance is unsigned and zero on the curve.
        detail::ellipseFoot(ellipse.a, ellipse.b, u, v, x, y);
        const T dx = x - u;
        const T dy = y - v;
        out[i] = std::sqrt(dx * dx + dy * dy);
    }
}

template <class T> T geometric<T>::distance(Cline2<T> const& l1, Cline2<T> const& l2)
{
    const T k = std::fabs(dot(l1.direc, l2.direc));
    // Lines not parallel within absTol meet somewhere in the plane, so their distance is 0; unit
    // directions give |cos| = 1 when parallel, whichever way they point.
    if (!(k - absTol <= 1 && 1 <= k + absTol))
        return 0;
    // Parallel: the distance of the second line's point from the first line.
    const T h = dot(static_cast<Cpoint2<T> const&>(l1.direc), l2.point - l1.point);
    // Example: l1 through (0, 0) along (1, 0), l2 through (3, 2) along (-1, 0): h = 3, foot (3,
    // 0), distance 2.
    const Cpoint2<T> foot = l1.point + l1.direc * h;
    return (foot - l2.point).length();
}

template <class T> T geometric<T>::distance(Cline2<T> const& line, Cpoint2<T> const& p)
{
    // The cross product direc × (p - point): positive to the left of the direction, negative to
    // the right. Example: direc (1, 0) through the origin, p (0, 2) gives 2.
    return line.direc.x * (p.y - line.point.y) - line.direc.y * (p.x - line.point.x);
}

template <class T>
void geometric<T>::distance(
    Cline2<T> const& line, std::vector<Cpoint2<T>> const& points, std::vector<T>& out)
{
    out.clear();
    out.resize(points.size());
    const T dx = line.direc.x;
    const T dy = line.direc.y;
    // c moves the line's point out of the loop; c + (p.y·dx - p.x·dy) expands to the single-point
    // formula, so values agree up to rounding.
    const T c = line.point.x * dy - line.point.y * dx;
    for (size_t i = 0; i < points.size(); ++i)
        out[i] = c + (points[i].y * dx - points[i].x * dy);
}

// Instantiates every distance overload for float and double, the only element types this unit
// provides.
#define MATH_GEOMETRIC_DISTANCE(T)                                                                 \
    template T geometric<T>::distance(Csphere3<T> const&, Cpoint3<T> const&);                      \
    template void geometric<T>::distance(                                                          \
        Csphere3<T> const&, std::vector<Cpoint3<T>> const&, std::vector<T>&);                      \
    template T geometric<T>::distance(Cplane3<T> const&, Cpoint3<T> const&);                       \
    template void geometric<T>::distance(                                                          \
        Cplane3<T> const&, std::vector<Cpoint3<T>> const&, std::vector<T>&);                       \
    template T geometric<T>::distance(Ccylinder3<T> const&, Cpoint3<T> const&);                    \
    template void geometric<T>::distance(                                                          \
        Ccylinder3<T> const&, std::vector<Cpoint3<T>> const&, std::vector<T>&);                    \
    template T geometric<T>::distance(Cline3<T> const&, Cpoint3<T> const&);                        \
    template void geometric<T>::distance(                                                          \
        Cline3<T> const&, std::vector<Cpoint3<T>> const&, std::vector<T>&);                        \
    template void geometric<T>::distance(                                                          \
        Cpoint3<T> const&, std::vector<Cpoint3<T>> const&, std::vector<T>&);                       \
    template void geometric<T>::distance(                                                          \
        Cellipse2<T> const&, std::vector<Cpoint2<T>> const&, std::vector<T>&);                     \
    template T geometric<T>::distance(Cline2<T> const&, Cline2<T> const&);                         \
    template T geometric<T>::distance(Cline2<T> const&, Cpoint2<T> const&);                        \
    template void geometric<T>::distance(                                                          \
        Cline2<T> const&, std::vector<Cpoint2<T>> const&, std::vector<T>&);

MATH_GEOMETRIC_DISTANCE(float)
MATH_GEOMETRIC_DISTANCE(double)

} // namespace math

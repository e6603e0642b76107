/*
 * Projects points orthogonally onto a plane, or onto a line in space or in the plane, for float
 * and double. The plane forms share one helper that takes the normal's sums of squares, so the
 * vector form computes them once for all points. The line forms in space add the direction, times
 * each point's offset along it, to the line's base point; the planar form for many points instead
 * intersects each point's perpendicular with the line.
 */
#include "geometric.h"

namespace math {

namespace {

// The projection of (x, y, z) onto the plane, with the sums of squares of the normal's other
// two components passed in: for a unit normal this is p - (n·p + d)·n, and the point ends on
// the plane within rounding.
template <class T>
void projectOntoPlane(Cplane3<T> const& plane, T sxx, T syy, T szz, Cpoint3<T>& p)
{
    // Example: normal (0, 0, 1), d = -2, point (3, 4, 5): the sums are 1, 1 and 0, so x and y
    // stay, and z becomes 5·0 - 1·(-2) = 2, a point on z - 2 = 0.
    const T nx = plane.normal.x;
    const T ny = plane.normal.y;
    const T nz = plane.normal.z;
    // The old coordinates are copied first because each new coordinate reads all three.
    const T x = p.x;
    const T y = p.y;
    const T z = p.z;
    p.x = x * sxx - nx * (ny * y + nz * z + plane.d);
    p.y = y * syy - ny * (nx * x + nz * z + plane.d);
    p.z = z * szz - nz * (nx * x + ny * y + plane.d);
}

} // namespace

template <class T> void geometric<T>::project(Cplane3<T> const& plane, Cpoint3<T>& p)
{
    const Cdirec3<T>& n = plane.normal;
    projectOntoPlane(plane, n.y * n.y + n.z * n.z, n.x * n.x + n.z * n.z, n.x * n.x + n.y * n.y, p);
}

template <class T>
void geometric<T>::project(Cplane3<T> const& plane, std::vector<Cpoint3<T>>& points)
{
    const Cdirec3<T>& n = plane.normal;
    const T sxx = n.y * n.y + n.z * n.z;
    const T syy = n.x * n.x + n.z * n.z;
    const T szz = n.x * n.x + n.y * n.y;
    for (Cpoint3<T>& p : points)
        projectOntoPlane(plane, sxx, syy, szz, p);
}

template <class T> void geometric<T>::project(Cline3<T> const& line, Cpoint3<T>& p)
{
    const Cpoint3<T>& d = line.direction;
    // t is d·(p - point): with point (0, 0, 0), d (1, 0, 0) and p (3, 4, 5), t = 3 and p becomes
    // (3, 0, 0).
    const T t = dot(d, p) - dot(d, line.point);
    p = line.point + d * t;
}

template <class T>
bool geometric<T>::project(Cline3<T> const& line, std::vector<Cpoint3<T>>& points)
{
    if (points.empty())
        return false;
    const Cpoint3<T>& d = line.direction;
    // d·point is the same for every point, so it is taken once outside the loop.
    const T da = dot(d, line.point);
    for (Cpoint3<T>& p : points)
        p = line.point + d * (dot(d, p) - da);
    return true;
}

template <class T> void geometric<T>::project(Cline2<T> const& line, Cpoint2<T>& p)
{
    const T t = (p.x - line.point.x) * line.direc.x + (p.y - line.point.y) * line.direc.y;
    p = line.point + line.direc * t;
}

template <class T>
bool geometric<T>::project(Cline2<T> const& line, std::vector<Cpoint2<T>>& points)
{
    if (points.empty())
        return false;
    const Cdirec2<T> perp(Cpoint2<T>(-line.direc.y, line.direc.x));
    for (Cpoint2<T>& p : points) {
        // The intersection writes into p itself; a failing one returns at once, with the earlier
        // points already projected.
        if (!intersect(Cline2<T>(p, perp), line, p))
            return false;
    }
    return true;
}

#define MATH_GEOMETRIC_PROJECT(T)                                                                  \
    template void geometric<T>::project(Cplane3<T> const&, Cpoint3<T>&);                           \
    template void geometric<T>::project(Cplane3<T> const&, std::vector<Cpoint3<T>>&);              \
    template void geometric<T>::project(Cline3<T> const&, Cpoint3<T>&);                            \
    template bool geometric<T>::project(Cline3<T> const&, std::vector<Cpoint3<T>>&);               \
    template void geometric<T>::project(Cline2<T> const&, Cpoint2<T>&);                            \
    template bool geometric<T>::project(Cline2<T> const&, std::vector<Cpoint2<T>>&);

MATH_GEOMETRIC_PROJECT(float)
MATH_GEOMETRIC_PROJECT(double)

} // namespace math

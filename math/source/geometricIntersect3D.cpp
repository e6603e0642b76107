/*
 * Intersections in space: a line with a sphere or a box, two or three planes, a plane with a line,
 * and lines with one another, plus a least-squares meeting point of many lines. Each returns false
 * when its configuration is degenerate within absTol. The closed forms hold for unit normals and
 * directions; three planes and the many-line fit go through a 3×3 system solved by
 * Csolver_luDecomp.
 */
#include "Cmatrix.h"
#include "Csolver_luDecomp.h"
#include "geometric.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace math {

namespace {

// Within the absolute tolerance of 1 or of -1, bounds included; NaN gives false.
template <class T> bool nearUnit(T g)
{
    const T eps = geometric<T>::absTol;
    return (1 - eps <= g && g <= 1 + eps) || (-1 - eps <= g && g <= -1 + eps);
}

} // namespace

template <class T>
bool geometric<T>::intersect(Csphere3<T> const& sphere, Cline3<T> const& line, std::pair<T, T>& t)
{
    // With unit d, |a + t·d - c|² = r² becomes t² + 2bt + |ac|² - r² = 0, so t = -b ± √disc with
    // first ≤ second. Example: unit sphere at the origin, line through (-3, 0, 0) along x: b = -3,
    // disc = 1, t = 2 and 4.
    const Cpoint3<T> ac = line.point - sphere.center;
    const T b = dot(static_cast<Cpoint3<T> const&>(line.direction), ac);
    const T disc = b * b - (dot(ac, ac) - sphere.radius * sphere.radius);
    // A miss sets both parameters to NaN; a tangent line (disc = 0) gives two equal ones.
    if (disc < 0) {
        t.first = std::numeric_limits<T>::quiet_NaN();
        t.second = t.first;
        return false;
    }
    const T root = std::sqrt(disc);
    t.first = -root - b;
    t.second = root - b;
    return true;
}

template <class T>
bool geometric<T>::intersect(
    CboundingBox3<T> const& box, Cline3<T> const& line, std::pair<Cpoint3<T>, Cpoint3<T>>& points)
{
    Cpoint3<T> kept[6];
    int count = 0;
    // Faces come per axis, max then min, each the plane coordinate = value with that axis as
    // normal; a face parallel to the line is skipped.
    for (int face = 0; face < 6; ++face) {
        const unsigned axis = static_cast<unsigned>(face / 2);
        const T value = (face % 2 == 0) ? box.max[axis] : box.min[axis];
        Cdirec3<T> normal(Cpoint3<T>(axis == 0, axis == 1, axis == 2));
        Cpoint3<T> p;
        if (!intersect(Cplane3<T>(normal, -value), line, p))
            continue;
        // The point lies on its face by construction; a + t·d may round to just outside it,
        // which would drop the face and with it a line that crosses the box.
        p[axis] = value;
        // A corner or edge point can be kept once per face it lies on, so the up to six kept
        // points may repeat.
        if (box.min.x <= p.x && p.x <= box.max.x && box.min.y <= p.y && p.y <= box.max.y
            && box.min.z <= p.z && p.z <= box.max.z)
            kept[count++] = p;
    }
    if (count == 0)
        return false;
    // A line that only touches an edge or a corner keeps one distinct point: the pair is that
    // point twice.
    int bestI = 0;
    int bestJ = 0;
    T bestDist = 0;
    // The farthest pair is the entry and exit; e.g. a line along z through the unit box keeps only
    // its z = 1 and z = 0 points.
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            const T dist = (kept[j] - kept[i]).length();
            if (dist > bestDist) {
                bestDist = dist;
                bestI = i;
                bestJ = j;
            }
        }
    }
    points.first = kept[bestI];
    points.second = kept[bestJ];
    return true;
}

template <class T>
bool geometric<T>::intersect(
    Cplane3<T> const& a, Cplane3<T> const& b, Cplane3<T> const& c, Cpoint3<T>& p)
{
    const Cpoint3<T>& na = a.normal;
    const Cpoint3<T>& nb = b.normal;
    const Cpoint3<T>& nc = c.normal;
    // Rule of Sarrus on the rows na, nb, nc.
    const T det = na.x * nb.y * nc.z + na.y * nb.z * nc.x + na.z * nb.x * nc.y - na.z * nb.y * nc.x
        - na.x * nb.z * nc.y - na.y * nb.x * nc.z;
    // A near-zero determinant means the normals are nearly linearly dependent, so there is no
    // single common point.
    if (-absTol <= det && det <= absTol)
        return false;
    // Row r is the normal of plane r and the right side is -d, so the solution gives n·p + d = 0
    // for all three planes.
    Cmatrix<T> m(3, 3);
    const Cpoint3<T>* rows[3] = { &na, &nb, &nc };
    for (unsigned r = 0; r < 3; ++r)
        for (unsigned col = 0; col < 3; ++col)
            m(r, col) = (*rows[r])[col];
    Csolver_luDecomp<T> solver(m);
    const Cmatrix<T> x = solver.solve(std::vector<T> { -a.d, -b.d, -c.d });
    p = Cpoint3<T>(x(0, 0), x(1, 0), x(2, 0));
    return true;
}

template <class T>
bool geometric<T>::intersect(Cplane3<T> const& a, Cplane3<T> const& b, Cline3<T>& line)
{
    const Cpoint3<T>& na = a.normal;
    const Cpoint3<T>& nb = b.normal;
    const T g = dot(na, nb);
    // g near ±1 means parallel or coincident planes, for which no line is built.
    if (nearUnit(g))
        return false;
    // For unit normals, p = ca·na + cb·nb gives na·p = ca + g·cb = -a.d and likewise for b; lying
    // in the normals' span, it is the line's point nearest the origin.
    const T den = 1 - g * g;
    const T ca = (-a.d + g * b.d) / den;
    const T cb = (-b.d + g * a.d) / den;
    line.direction = cross(na, nb);
    line.point = na * ca + nb * cb;
    return true;
}

template <class T>
bool geometric<T>::intersect(Cplane3<T> const& plane, Cline3<T> const& line, Cpoint3<T>& p)
{
    const Cpoint3<T>& n = plane.normal;
    const Cpoint3<T>& d = line.direction;
    const T g = dot(n, d);
    // A line nearly parallel to the plane gives false and marks only p.x as NaN.
    if (-absTol <= g && g <= absTol) {
        p.x = std::numeric_limits<T>::quiet_NaN();
        return false;
    }
    // Example: plane z = 1 (n = (0, 0, 1), d = -1), line through the origin along z: g = 1, t = 1,
    // p = (0, 0, 1).
    const T t = (-plane.d - dot(n, line.point)) / g;
    p = line.point + d * t;
    return true;
}

template <class T>
bool geometric<T>::intersect(std::vector<Cline3<T>> const& lines, Cpoint3<T>& p, T& dist)
{
    if (lines.size() < 3)
        return false;
    // Lines that are all parallel have no meeting point. Along an axis M has a zero row and the
    // solver refuses it; along any other direction M is singular without one, and the solver
    // would return a huge, meaningless point.
    const Cpoint3<T>& d0 = lines[0].direction;
    bool allParallel = true;
    for (size_t i = 1; i < lines.size() && allParallel; ++i)
        allParallel
            = cross(static_cast<Cpoint3<T> const&>(lines[i].direction), d0).length() <= absTol;
    // Each unit direction adds I - d·dᵀ to M and that matrix times the line's point to b; M·p = b
    // minimises the sum of squared distances to the lines.
    Cmatrix<T> m(3, 3, T(0));
    Cmatrix<T> b(3, 1, T(0));
    for (Cline3<T> const& line : lines) {
        const Cpoint3<T>& d = line.direction;
        const Cpoint3<T>& a = line.point;
        const T mxx = d.y * d.y + d.z * d.z;
        const T myy = d.x * d.x + d.z * d.z;
        const T mzz = d.x * d.x + d.y * d.y;
        const T mxy = -d.x * d.y;
        const T mxz = -d.x * d.z;
        const T myz = -d.y * d.z;
        m(0, 0) += mxx;
        m(1, 1) += myy;
        m(2, 2) += mzz;
        m(0, 1) += mxy;
        m(1, 0) += mxy;
        m(0, 2) += mxz;
        m(2, 0) += mxz;
        m(1, 2) += myz;
        m(2, 1) += myz;
        b(0, 0) += mxx * a.x + mxy * a.y + mxz * a.z;
        b(1, 0) += mxy * a.x + myy * a.y + myz * a.z;
        b(2, 0) += mxz * a.x + myz * a.y + mzz * a.z;
    }
    Cmatrix<T> x;
    // Parallel lines and a solver exception both print the message and return false, leaving p and
    // dist unchanged.
    bool solved = !allParallel;
    if (solved) {
        try {
            Csolver_luDecomp<T> solver(m);
            x = solver.solve(b);
        } catch (...) {
            solved = false;
        }
    }
    if (!solved) {
        std::fputs("not solved\n", stdout);
        return false;
    }
    p = Cpoint3<T>(x(0, 0), x(1, 0), x(2, 0));
    // dist is the mean, not the root mean square, of the distances from the fitted point.
    T sum = 0;
    for (Cline3<T> const& line : lines)
        sum += distance(line, p);
    dist = sum / static_cast<T>(lines.size());
    return true;
}

template <class T>
bool geometric<T>::intersect(Cline3<T> const& l1, Cline3<T> const& l2, Cpoint3<T>& p, T& dist)
{
    const Cpoint3<T>& d1 = l1.direction;
    const Cpoint3<T>& d2 = l2.direction;
    // The closest points l1.point + t·d1 and l2.point + s·d2 solve t + g·s = r and g·t + s = o for
    // unit directions; g near ±1 leaves p and dist unwritten.
    const T g = -dot(d1, d2);
    if (nearUnit(g))
        return false;
    const Cpoint3<T> w = l2.point - l1.point;
    const T r = dot(w, d1);
    const T o = -dot(w, d2);
    const T den = 1 - g * g;
    const T t = (r - g * o) / den;
    const T s = (o - g * r) / den;
    const Cpoint3<T> p1 = l1.point + d1 * t;
    const Cpoint3<T> p2 = l2.point + d2 * s;
    // Skew lines still write the midpoint and the gap to p and dist, but return false.
    if (equal(p1, p2)) {
        p = p1;
        dist = 0;
        return true;
    }
    p = (p1 + p2) / T(2);
    dist = (p1 - p2).length();
    return false;
}

// Discards the gap; p is still written for skew lines that return false.
template <class T>
bool geometric<T>::intersect(Cline3<T> const& l1, Cline3<T> const& l2, Cpoint3<T>& p)
{
    // The distance is written only where the point is.
    T dist;
    return intersect(l1, l2, p, dist);
}

#define MATH_GEOMETRIC_INTERSECT3D(T)                                                              \
    template bool geometric<T>::intersect(Csphere3<T> const&, Cline3<T> const&, std::pair<T, T>&); \
    template bool geometric<T>::intersect(                                                         \
        CboundingBox3<T> const&, Cline3<T> const&, std::pair<Cpoint3<T>, Cpoint3<T>>&);            \
    template bool geometric<T>::intersect(                                                         \
        Cplane3<T> const&, Cplane3<T> const&, Cplane3<T> const&, Cpoint3<T>&);                     \
    template bool geometric<T>::intersect(Cplane3<T> const&, Cplane3<T> const&, Cline3<T>&);       \
    template bool geometric<T>::intersect(Cplane3<T> const&, Cline3<T> const&, Cpoint3<T>&);       \
    template bool geometric<T>::intersect(std::vector<Cline3<T>> const&, Cpoint3<T>&, T&);         \
    template bool geometric<T>::intersect(Cline3<T> const&, Cline3<T> const&, Cpoint3<T>&, T&);    \
    template bool geometric<T>::intersect(Cline3<T> const&, Cline3<T> const&, Cpoint3<T>&);

MATH_GEOMETRIC_INTERSECT3D(float)
MATH_GEOMETRIC_INTERSECT3D(double)

} // namespace math

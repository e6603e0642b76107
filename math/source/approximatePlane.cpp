#include "approximate.h"
#include "approximateSums.h"

#include <cmath>
#include <initializer_list>

namespace math {

namespace {

using detail::fitNaN;
using detail::setInvalid;

// Fewer than three points give the invalid plane, three the plane through them; true when the
// caller has to fit.
template <class T> bool fewPoints(std::vector<Cpoint3<T>> const& points, Cplane3<T>& plane)
{
    if (points.size() < 3) {
        setInvalid(plane);
        return false;
    }
    if (points.size() == 3) {
        plane = Cplane3<T>(points[0], points[1], points[2]);
        return false;
    }
    return true;
}

// The inertia tensor M = trace(C)·I - C of the centred points, row by row; its largest
// eigenvalue belongs to the normal of the best plane.
template <class T> struct Cinertia
{
    Cpoint3<T> row[3];

    explicit Cinertia(detail::Cscatter3<T> const& s)
        : row { Cpoint3<T>(s.yy + s.zz, -s.xy, -s.xz), Cpoint3<T>(-s.xy, s.xx + s.zz, -s.yz),
            Cpoint3<T>(-s.xz, -s.yz, s.xx + s.yy) }
    {
    }

    Cpoint3<T> operator*(Cpoint3<T> const& v) const
    {
        return Cpoint3<T>(dot(row[0], v), dot(row[1], v), dot(row[2], v));
    }
};

// The vector of largest length; the first of equal ones.
template <class T> Cpoint3<T> largest(std::initializer_list<Cpoint3<T>> vectors)
{
    Cpoint3<T> best = *vectors.begin();
    for (const Cpoint3<T>& v : vectors)
        if (dot(v, v) > dot(best, best))
            best = v;
    return best;
}

} // namespace

template <class T>
void approximate<T>::fitPlaneGeom(std::vector<Cpoint3<T>> const& points, Cplane3<T>& plane)
{
    CqPlaneGeomStdAbw<T> unused;
    fitPlaneGeom(points, plane, unused);
}

template <class T>
void approximate<T>::fitPlaneGeom(
    std::vector<Cpoint3<T>> const& points, Cplane3<T>& plane, CqPlaneGeomStdAbw<T>& dev)
{
    if (!fewPoints(points, plane)) {
        dev.stdAbw1 = dev.stdAbw2 = dev.stdAbw3 = fitNaN<T>();
        return;
    }
    const detail::Cscatter3<T> s = detail::scatter(points);
    const detail::Cprincipal<T> principal(s, points.size());
    dev.stdAbw1 = principal.deviation[2];
    dev.stdAbw2 = principal.deviation[1];
    dev.stdAbw3 = principal.deviation[0];
    plane.set(s.mean, principal.axis[2]);
}

// Power iteration on the inertia tensor M = trace(C)·I - C, whose largest eigenvalue belongs to
// the normal. The start vector decides whether the iteration finds it: a fixed start such as
// (1, 1, 1) has no component along a normal perpendicular to it (the wall x = y), and neither
// has the row of M of largest norm in general: row i of M is M·e_i, whose share of the normal is
// proportional to the normal's component i, and for a wide wall x = y that row is the z row, with
// none. The iteration then settled on an in-plane vector and reported it as the normal. The rows
// of the adjugate of C (cross products of two rows of C) do not have this gap: for points near a
// plane the adjugate is nearly the rank-one matrix sigma1·sigma2·n·nᵀ, so its row of largest
// norm is nearly parallel to n, exactly for exactly planar points. Its rows are oriented so that
// row i has a non-negative component i (a principal minor of C); a plane of constant z thus gets
// the normal (0, 0, 1). Collinear points have a zero adjugate; any plane through their line fits
// them, and the iteration starts from the row of M of largest norm instead. C is scaled by its
// trace first, so the products stay in the range of T.
//
// Normalising after every product keeps the iterate in the range of T whatever the spread of the
// points (ten products without it overflow for float already at moderate spreads). The stop test
// is on the direction, the quantity the caller wants: two unit iterates closer than `tol`. M is
// positive semi-definite, so the iterate does not change sign from one product to the next.
template <class T>
void approximate<T>::fitPlaneGeomFast(
    std::vector<Cpoint3<T>> const& points, Cplane3<T>& plane, CqPlaneGeomFast<T> const& prm)
{
    if (!fewPoints(points, plane))
        return;
    const detail::Cscatter3<T> s = detail::scatter(points);
    const Cinertia<T> M(s);
    const T trace = s.xx + s.yy + s.zz;
    const Cpoint3<T> c0 = Cpoint3<T>(s.xx, s.xy, s.xz) / trace;
    const Cpoint3<T> c1 = Cpoint3<T>(s.xy, s.yy, s.yz) / trace;
    const Cpoint3<T> c2 = Cpoint3<T>(s.xz, s.yz, s.zz) / trace;
    Cpoint3<T> v = largest({ cross(c1, c2), cross(c2, c0), cross(c0, c1) });
    if (!(dot(v, v) > T(0)))
        v = largest({ M.row[0], M.row[1], M.row[2] });
    v /= v.length();
    const unsigned maxIter = static_cast<unsigned>(prm.maxIter);
    for (unsigned pass = 0;; ++pass) {
        const Cpoint3<T> previous = v;
        for (int k = 0; k < 10; ++k) {
            v = M * v;
            v /= v.length();
        }
        if (!v.isValid())
            break;
        if ((v - previous).length() < prm.tol || pass > maxIter)
            break;
    }
    // Identical points make M zero and the iterate 0 / 0; non-finite coordinates make it NaN.
    const Cdirec3<T> normal(v);
    if (!normal.isValid()) {
        setInvalid(plane);
        return;
    }
    plane.normal = normal;
    plane.d = -dot(normal, s.mean);
}

#define MATH_APPROXIMATE_PLANE(T)                                                                  \
    template void approximate<T>::fitPlaneGeom(std::vector<Cpoint3<T>> const&, Cplane3<T>&);       \
    template void approximate<T>::fitPlaneGeom(                                                    \
        std::vector<Cpoint3<T>> const&, Cplane3<T>&, CqPlaneGeomStdAbw<T>&);                       \
    template void approximate<T>::fitPlaneGeomFast(                                                \
        std::vector<Cpoint3<T>> const&, Cplane3<T>&, CqPlaneGeomFast<T> const&);

MATH_APPROXIMATE_PLANE(float)
MATH_APPROXIMATE_PLANE(double)

} // namespace math

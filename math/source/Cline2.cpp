/*
 * Represents a 2D line as a point and a unit direction; the two-point forms normalise p2 - p1
 * through Cdirec2. getHNF gives the Hesse normal form, a unit normal plus a non-negative distance
 * from the origin. getDistArc turns that normal into an angle in [0, 2π), and getLotPoint gives
 * the foot of the perpendicular from the origin.
 */
#include "Cline2.h"

#include <cmath>
#include <limits>

namespace math {

template <class T>
Cline2<T>::Cline2(Cpoint2<T> const& p, Cdirec2<T> const& d)
    : point(p)
    , direc(d)
{
}

template <class T>
Cline2<T>::Cline2(Cpoint2<T> const& p1, Cpoint2<T> const& p2)
    : point(p1)
    , direc(p2 - p1)
{
}

// The direction is p turned by 90 degrees, so the line passes through p at right angles to the
// vector from the origin: p = (0,2) gives the line y = 2.
template <class T>
Cline2<T>::Cline2(Cpoint2<T> const& p)
    : point(p)
    , direc(Cpoint2<T>(-p.y, p.x))
{
}

template <class T> void Cline2<T>::set(Cpoint2<T> const& p, Cdirec2<T> const& d)
{
    point = p;
    direc = d;
}

template <class T> void Cline2<T>::set(Cpoint2<T> const& p1, Cpoint2<T> const& p2)
{
    point = p1;
    direc = p2 - p1;
}

template <class T> Cpoint2<T> Cline2<T>::pointAt(T t) const
{
    return point + direc * t;
}

template <class T> void Cline2<T>::getHNF(Cdirec2<T>& n, T& dist) const
{
    const T c = cross(point, static_cast<Cpoint2<T> const&>(direc));
    if (std::isnan(c)) {
        n.invalidate();
        n.y = 0;
        dist = std::numeric_limits<T>::quiet_NaN();
        return;
    }
    Cpoint2<T> v;
    // Near zero, the normal's sign is chosen from direc.x so that the result does not flip between
    // calls. Otherwise the normal is chosen so that dist is non-negative: c = -2 gives dist 2.
    if (std::fabs(c) <= std::numeric_limits<T>::epsilon()) {
        dist = 0;
        v = direc.x >= 0 ? Cpoint2<T>(-direc.y, direc.x) : Cpoint2<T>(direc.y, -direc.x);
    } else if (c > 0) {
        dist = c;
        v = Cpoint2<T>(direc.y, -direc.x);
    } else {
        dist = -c;
        v = Cpoint2<T>(-direc.y, direc.x);
    }
    n = v;
}

template <class T> void Cline2<T>::getDistArc(T& dist, T& angle) const
{
    Cdirec2<T> n;
    getHNF(n, dist);
    angle = std::atan2(n.y, n.x);
    // atan2 returns values in (-π, π]; adding 2π moves the negative ones into [0, 2π).
    if (angle < 0)
        angle += T(6.283185307179586);
}

template <class T> Cpoint2<T>& Cline2<T>::getLotPoint(Cpoint2<T>& out) const
{
    const T c = cross(point, static_cast<Cpoint2<T> const&>(direc));
    // The normal (direc.y, -direc.x) scaled by the signed value c gives the foot point.
    out = Cpoint2<T>(direc.y, -direc.x) * c;
    return out;
}

template <class T> bool Cline2<T>::isValid() const
{
    return !std::isnan(point.x) && !std::isnan(point.y) && !std::isnan(direc.x)
        && !std::isnan(direc.y);
}

template class Cline2<float>;
template class Cline2<double>;

} // namespace math

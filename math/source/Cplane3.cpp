#include "Cplane3.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace math {

template <class T>
Cplane3<T>::Cplane3()
    : d(std::numeric_limits<T>::quiet_NaN())
{
}

template <class T>
Cplane3<T>::Cplane3(Cdirec3<T> const& n, T dist)
    : normal(n)
    , d(dist)
{
}

template <class T>
Cplane3<T>::Cplane3(Cpoint3<T> const& p, Cdirec3<T> const& n)
    : normal(static_cast<Cpoint3<T> const&>(n))
    , d(-(n.x * p.x + n.y * p.y + n.z * p.z))
{
}

template <class T>
Cplane3<T>::Cplane3(Cpoint3<T> const& p1, Cpoint3<T> const& p2, Cpoint3<T> const& p3)
{
    const Cdirec3<T> u(p2 - p1);
    const Cdirec3<T> v(p3 - p1);
    const T c = std::fabs(dot(u, v)) / (u.length() * v.length());
    if (c == 1) {
        // The message on standard output is part of the behaviour callers see; the plane is
        // still built (and is invalid when the cross product below is exactly zero).
        std::fputs("\n [FEHLER!]: Richtungsvektoren der Ebene linear abhaengig!\n\n", stdout);
    }
    normal = cross(u, v);
    d = -dot(normal, p1);
}

template <class T> void Cplane3<T>::set(Cpoint3<T> const& p, Cdirec3<T> const& n)
{
    normal = static_cast<Cpoint3<T> const&>(n);
    d = -dot(normal, p);
}

// d is stored as given, not divided by the length of (a, b, c): the callers (scan data,
// workbench) pass a unit normal with its distance and rely on d coming back unchanged.
template <class T> void Cplane3<T>::set(T a, T b, T c, T dist)
{
    normal = Cpoint3<T>(a, b, c);
    d = dist;
}

template <class T> Cpoint3<T> Cplane3<T>::pointAt(T u, T v) const
{
    const T nx = normal.x;
    const T ny = normal.y;
    const T nz = normal.z;
    const T ax = std::fabs(nx);
    const T ay = std::fabs(ny);
    const T az = std::fabs(nz);

    // w is perpendicular to n; which components are set depends only on the magnitudes of n, so
    // a plane always gets the same frame. Every division is by a component that the branch
    // guarantees nonzero, or is replaced by the axis vector for a zero divisor.
    Cpoint3<T> w;
    if (ax <= ay) {
        if (ay <= az)
            w = ny == 0 ? Cpoint3<T>(1, 0, 0) : Cpoint3<T>(1, -nx / ny, 0);
        else if (az <= ax)
            w = nx == 0 ? Cpoint3<T>(0, 0, 1) : Cpoint3<T>(-nz / nx, 0, 1);
        else
            w = Cpoint3<T>(1, 0, -nx / nz);
    } else {
        if (ay <= az)
            w = nz == 0 ? Cpoint3<T>(0, 1, 0) : Cpoint3<T>(0, 1, -ny / nz);
        else
            w = Cpoint3<T>(0, -nz / ny, 1);
    }

    const Cpoint3<T> e1 = w / w.length();
    const Cpoint3<T> n1 = cross(static_cast<Cpoint3<T> const&>(normal), e1);
    const Cpoint3<T> e2 = n1 / n1.length();
    return normal * (-d) + e1 * u + e2 * v;
}

template <class T> bool Cplane3<T>::isValid() const
{
    return normal.isValid() && !std::isnan(d);
}

template <class T> void Cplane3<T>::invalidate()
{
    d = std::numeric_limits<T>::quiet_NaN();
}

template class Cplane3<float>;
template class Cplane3<double>;

} // namespace math

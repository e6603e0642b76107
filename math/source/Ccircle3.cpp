#include "Ccircle3.h"

#include "geometric.h"
#include "planeRotation.h"

#include <cmath>
#include <limits>

namespace math {

template <class T>
Ccircle3<T>::Ccircle3()
    : m_radius(std::numeric_limits<T>::quiet_NaN())
{
}

template <class T>
Ccircle3<T>::Ccircle3(Cplane3<T> const& plane, Cpoint3<T> const& center, T const& radius)
    : m_center(center)
    , m_plane(plane)
    , m_radius(std::fabs(radius))
{
}

// The points are taken relative to p1 before they are turned, and the radius is the distance
// from p1 to the centre: with p1 at the origin of the turned plane the closed form needs no sums
// of squared absolute coordinates, which far from the origin agree in all but their last digits
// (their differences, and sqrt(cx² + cy² - k) with them, came out as noise or NaN). The centre
// (cx, cy, 0) lies in the turned plane through p1; turned back and projected it lies in `plane`.
template <class T>
Ccircle3<T>::Ccircle3(
    Cplane3<T> const& plane, Cpoint3<T> const& p1, Cpoint3<T> const& p2, Cpoint3<T> const& p3)
    : m_plane(plane)
{
    const CtransPrm3<T> rotation = detail::rotationOntoZ(plane.normal);
    Cpoint3<T> a;
    Cpoint3<T> b;
    rotation.transform(p2 - p1, a);
    rotation.transform(p3 - p1, b);
    const T D = b.y * a.x - a.y * b.x;
    const T sa = a.x * a.x + a.y * a.y;
    const T sb = b.x * b.x + b.y * b.y;
    const T cx = (sa * b.y - sb * a.y) / (T(2) * D);
    const T cy = (sb * a.x - sa * b.x) / (T(2) * D);
    rotation.retransform(Cpoint3<T>(cx, cy, T(0)), m_center);
    m_center += p1;
    geometric<T>::project(m_plane, m_center);
    m_radius = std::hypot(cx, cy);
}

template <class T> bool Ccircle3<T>::isValid() const
{
    return m_center.isValid() && m_plane.isValid() && !std::isnan(m_radius);
}

template <class T> void Ccircle3<T>::invalidate()
{
    m_radius = std::numeric_limits<T>::quiet_NaN();
}

template class Ccircle3<float>;
template class Ccircle3<double>;

} // namespace math

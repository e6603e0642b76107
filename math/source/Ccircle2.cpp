/*
 * Stores a 2D circle as a centre and a non-negative radius. The default constructor and a failed
 * three-point construction leave NaN behind, which isValid detects.
 */
#include "Ccircle2.h"

#include "geometric.h"

#include <cmath>
#include <limits>

namespace math {

template <class T>
Ccircle2<T>::Ccircle2()
    : radius(std::numeric_limits<T>::quiet_NaN())
{
}

template <class T>
Ccircle2<T>::Ccircle2(Cpoint2<T> const& c, T r)
    : center(c)
    , radius(std::fabs(r))
{
}

template <class T>
Ccircle2<T>::Ccircle2(Cpoint2<T> const& p1, Cpoint2<T> const& p2, Cpoint2<T> const& p3)
    : center(std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::quiet_NaN())
{
    // Each bisector passes through the midpoint of a chord, with the chord turned by 90 degrees as
    // its direction. For (0,0), (2,0) and (0,2) they meet at (1,1), giving radius √2.
    const Cpoint2<T> m = (p2 - p1) / T(2);
    const Cline2<T> bisector1(p1 + m, Cdirec2<T>(Cpoint2<T>(m.y, -m.x)));
    const Cpoint2<T> k = (p3 - p1) / T(2);
    const Cline2<T> bisector2(p1 + k, Cdirec2<T>(Cpoint2<T>(k.y, -k.x)));
    // Parallel bisectors leave the centre NaN, and with it the radius.
    geometric<T>::intersect(bisector1, bisector2, center);
    radius
        = std::sqrt((p1.y - center.y) * (p1.y - center.y) + (p1.x - center.x) * (p1.x - center.x));
}

template <class T> bool Ccircle2<T>::isValid() const
{
    return !std::isnan(radius) && !std::isnan(center.x) && !std::isnan(center.y);
}

template <class T> void Ccircle2<T>::invalidate()
{
    // A NaN radius alone is enough to make isValid return false.
    radius = std::numeric_limits<T>::quiet_NaN();
}

template class Ccircle2<float>;
template class Ccircle2<double>;

} // namespace math

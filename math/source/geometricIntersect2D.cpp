#include "geometric.h"

namespace math {

template <class T>
bool geometric<T>::intersect(Cline2<T> const& l1, Cline2<T> const& l2, Cpoint2<T>& p)
{
    // e is the sine of the angle between the unit directions.
    const T e = l1.direc.x * l2.direc.y - l1.direc.y * l2.direc.x;
    if (-absTol <= e && e <= absTol)
        return false;
    const T t = cross(l2.point - l1.point, static_cast<Cpoint2<T> const&>(l2.direc)) / e;
    p = l1.point + l1.direc * t;
    return true;
}

template bool geometric<float>::intersect(
    Cline2<float> const&, Cline2<float> const&, Cpoint2<float>&);
template bool geometric<double>::intersect(
    Cline2<double> const&, Cline2<double> const&, Cpoint2<double>&);

} // namespace math

/*
 * Takes each point's display colour from its own r, g, b fields, for both coloured point types.
 */
#include "CglObjPntsXYZC.h"

template <class T> Trgb CglObjPntsXYZC<T>::pointColor(std::size_t i) const
{
    const T& p = this->points[i];
    return Trgb { p.r, p.g, p.b };
}

template class CglObjPntsXYZC<CglPointC<float, unsigned char>>;
template class CglObjPntsXYZC<CglPointC<double, unsigned char>>;

#pragma once

#include "CglObjPntsXYZ.h"

/// A point cloud whose unselected points show their own colour (r, g, b of each point); selected
/// points show the highlight colour. The object colour is stored but not shown. T is
/// `CglPointC<float, unsigned char>` or `CglPointC<double, unsigned char>`.
template <class T> class CglObjPntsXYZC : public CglObjPntsXYZ<T>
{
protected:
    /// The point's own r, g, b.
    Trgb pointColor(std::size_t i) const override;
};

extern template class CglObjPntsXYZC<CglPointC<float, unsigned char>>;
extern template class CglObjPntsXYZC<CglPointC<double, unsigned char>>;

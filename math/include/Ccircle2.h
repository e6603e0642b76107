#pragma once

#include "Cpoint2.h"
#include "numvo_0015_export.h"

namespace math {

/// A circle of the plane: centre, then radius (stored as an absolute value by every
/// constructor). T = float, double.
template <class T> class NUMVO_EXPORT Ccircle2
{
public:
    Cpoint2<T> center;
    T radius;

    /// The invalid circle: centre x and radius NaN.
    Ccircle2();
    /// Stores the centre and |r|.
    Ccircle2(Cpoint2<T> const& c, T r);
    /// The circle through three points: its centre is the intersection of the perpendicular
    /// bisectors of p1p2 and p1p3. Collinear or nearly collinear points (bisector directions
    /// parallel within 2^-23), or two equal points, give an invalid circle (centre x and radius
    /// NaN).
    Ccircle2(Cpoint2<T> const& p1, Cpoint2<T> const& p2, Cpoint2<T> const& p3);

    /// True when radius, center.x and center.y are all not NaN.
    bool isValid() const;
    /// Marks the circle invalid (radius = NaN).
    void invalidate();
};

} // namespace math

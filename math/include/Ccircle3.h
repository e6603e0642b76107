#pragma once

#include "Cplane3.h"
#include "Cpoint3.h"
#include "numvo_0015_export.h"

namespace math {

/// A circle of space: its centre, its plane (the centre lies in it) and its radius (never
/// negative once constructed). T = float, double.
template <class T> class NUMVO_EXPORT Ccircle3
{
public:
    /// The invalid circle: centre x, plane normal x, plane d and radius NaN.
    Ccircle3();
    /// Stores centre and plane unchanged and the absolute value of the radius.
    Ccircle3(Cplane3<T> const& plane, Cpoint3<T> const& center, T const& radius);
    /// The circle through p1, p2 and p3, which lie in `plane` or near it: the points are turned
    /// (relative to p1) so that the plane's normal points along z, the planar circle through
    /// their x and y is solved in closed form (their distance from the plane is ignored), and
    /// its centre is turned back and projected onto the plane; the radius is the distance from
    /// p1 to the centre in the plane. The object keeps a copy of the plane. Collinear points give
    /// a centre and a radius that are not finite. Nothing is thrown.
    Ccircle3(
        Cplane3<T> const& plane, Cpoint3<T> const& p1, Cpoint3<T> const& p2, Cpoint3<T> const& p3);

    Cpoint3<T> const& center() const { return m_center; }
    Cplane3<T> const& plane() const { return m_plane; }
    T const& radius() const { return m_radius; }

    /// True when the centre has no NaN coordinate, the plane is valid and the radius is not NaN.
    bool isValid() const;
    /// Marks the circle invalid (radius = NaN).
    void invalidate();

private:
    Cpoint3<T> m_center;
    Cplane3<T> m_plane;
    T m_radius;
};

} // namespace math

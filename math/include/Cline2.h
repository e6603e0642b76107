#pragma once

#include "Cdirec2.h"
#include "Cpoint2.h"
#include "numvo_0015_export.h"

namespace math {

/// A line of the plane: a point on it, then its unit direction; its points are point + t·direc.
/// T = float, double.
template <class T> class NUMVO_EXPORT Cline2
{
public:
    Cpoint2<T> point;
    Cdirec2<T> direc;

    /// The invalid line: point.x and direc.x NaN.
    Cline2() = default;
    /// Copies both; the direction is taken as given, not normalised again.
    Cline2(Cpoint2<T> const& p, Cdirec2<T> const& d);
    /// The line through p1 and p2: point = p1, direc = (p2 - p1) normalised (invalid, x = NaN,
    /// for equal points).
    Cline2(Cpoint2<T> const& p1, Cpoint2<T> const& p2);
    /// The line through p perpendicular to the position vector of p: direc = (-p.y, p.x)
    /// normalised (invalid for p at the origin).
    explicit Cline2(Cpoint2<T> const& p);

    /// As the constructor of the same arguments.
    void set(Cpoint2<T> const& p, Cdirec2<T> const& d);
    /// As the constructor of the same arguments.
    void set(Cpoint2<T> const& p1, Cpoint2<T> const& p2);

    /// point + t·direc.
    Cpoint2<T> pointAt(T t) const;

    /// The Hessian normal form n·x = dist with dist >= 0 and n a unit vector. For a line
    /// through the origin (|point × direc| <= machine epsilon of T) dist is 0 and n is the normal
    /// with n.y >= 0. A NaN line gives an invalid n (x NaN, y 0) and dist NaN.
    void getHNF(Cdirec2<T>& n, T& dist) const;
    /// The Hessian normal form as the distance from the origin and the polar angle of the normal
    /// in radians, in [0, 2π); in [0, π] for a line through the origin.
    void getDistArc(T& dist, T& angle) const;
    /// Writes the foot of the perpendicular from the origin onto the line into out and returns
    /// out.
    Cpoint2<T>& getLotPoint(Cpoint2<T>& out) const;

    /// True when none of point.x, point.y, direc.x, direc.y is NaN.
    bool isValid() const;
};

} // namespace math

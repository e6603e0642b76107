#pragma once

#include "Cdirec3.h"
#include "Cpoint3.h"
#include "numvo_0015_export.h"

namespace math {

/// A plane in Hessian normal form: unit normal n, then d. A point p lies on the plane when
/// n·p + d = 0; n·p + d is the signed distance of p (positive on the side the normal points to),
/// and -d·n is the plane point nearest the origin. T = float, double.
template <class T> class NUMVO_EXPORT Cplane3
{
public:
    Cdirec3<T> normal;
    T d;

    /// The invalid plane: normal x and d NaN.
    Cplane3();
    /// Stores n and d unchanged.
    Cplane3(Cdirec3<T> const& n, T dist);
    /// The plane through p with normal n: the normal is n normalised, d = -(n·p) with the
    /// components of n as passed (the same for a unit n). An invalid n gives an invalid plane.
    Cplane3(Cpoint3<T> const& p, Cdirec3<T> const& n);
    /// The plane through three points, oriented so that p1, p2, p3 run counter-clockwise seen
    /// from the side the normal points to: normal = ((p2 - p1) × (p3 - p1)) normalised, d =
    /// -(normal·p1). Collinear points print "\n [FEHLER!]: Richtungsvektoren der Ebene linear
    /// abhaengig!\n\n" to standard output when the two difference directions are exactly
    /// parallel, and give an invalid plane when their cross product is exactly zero; coincident
    /// points give an invalid plane without the message. Nothing is thrown.
    Cplane3(Cpoint3<T> const& p1, Cpoint3<T> const& p2, Cpoint3<T> const& p3);

    /// The plane through p with normal n: the normal is n normalised and d = -(normal·p) with
    /// the normalised normal.
    void set(Cpoint3<T> const& p, Cdirec3<T> const& n);
    /// Normal = (a, b, c) normalised; d is stored unchanged, not divided by the length of
    /// (a, b, c): callers pass a unit normal. A zero (a, b, c) gives an invalid normal (x = NaN).
    void set(T a, T b, T c, T dist);

    /// The point at (u, v) of a fixed Cartesian frame of the plane: -d·n + u·e1 + v·e2 with the
    /// in-plane unit vectors e1 and e2 = n × e1 chosen from the normal alone, so the same plane
    /// always yields the same frame. pointAt(0, 0) is the plane point nearest the origin.
    Cpoint3<T> pointAt(T u, T v) const;

    /// True when none of the normal components and d is NaN.
    bool isValid() const;
    /// Marks the plane invalid (d = NaN).
    void invalidate();
};

} // namespace math

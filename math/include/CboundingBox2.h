#pragma once

#include "Cpoint2.h"
#include "numvo_0015_export.h"

#include <list>
#include <vector>

namespace math {

/// The axis-parallel bounding box of a point set of the plane: min corner, then max corner (the
/// layout of `Crect2<T>`), for T = int, float and double.
template <class T> class NUMVO_EXPORT CboundingBox2
{
public:
    /// The default (invalid) box: min.x and max.x NaN for float and double, 0 for int; min.y and
    /// max.y unset.
    CboundingBox2();

    /// The box of the points. An empty set gives the default box. Float and double: the first
    /// point with a NaN coordinate ends the pass and leaves the default box.
    void set(std::vector<Cpoint2<T>> const& points);
    /// As the vector form, walking the list in order.
    void set(std::list<Cpoint2<T>> const& points);

    /// The centre: for int ((min.x + max.x) / 2, (min.y + max.y) / 2) truncating toward zero;
    /// for float and double the midpoint, or NaN in both outputs when a coordinate is NaN.
    void getCenter(Cpoint2<T>& c) const;
    void getCenter(T& x, T& y) const;

    /// Int: min.x <= p.x <= max.x and min.y <= p.y <= max.y. Float and double: the box widened
    /// on every side by the machine epsilon of T (2^-23 float, 2^-52 double) as an absolute
    /// tolerance.
    bool isInside(Cpoint2<T> const& p) const;

    /// Float and double: none of the four coordinates is NaN; int: always true.
    bool isValid() const;

    Cpoint2<T> const& min() const { return m_min; }
    Cpoint2<T> const& max() const { return m_max; }
    Cpoint2<T>& min() { return m_min; }
    Cpoint2<T>& max() { return m_max; }

private:
    template <class It> void setRange(It first, It last);

    Cpoint2<T> m_min;
    Cpoint2<T> m_max;
};

} // namespace math

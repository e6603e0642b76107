/*
 * Computes the axis-aligned bounding box of a range of points and answers centre and containment
 * queries. An invalid box carries quiet NaN in the x coordinates of min and max; for int that
 * value is 0, so int boxes always count as valid. The vector and list setters share one iterator
 * pass, setRange.
 */
#include "CboundingBox2.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace math {

template <class T> CboundingBox2<T>::CboundingBox2()
{
    // The default points hold the quiet NaN of T in x: NaN for float and double, 0 for int.
}

template <class T> template <class It> void CboundingBox2<T>::setRange(It first, It last)
{
    // The default box (min.x and max.x hold the quiet NaN of T) until the pass succeeds.
    m_min.x = m_max.x = std::numeric_limits<T>::quiet_NaN();
    // An empty range leaves the NaN-marked default box.
    if (first == last)
        return;
    // lo starts at the largest value and hi at its negation, so the first point replaces both.
    constexpr T big = std::numeric_limits<T>::max();
    Cpoint2<T> lo(big, big);
    Cpoint2<T> hi(-big, -big);
    for (; first != last; ++first) {
        const Cpoint2<T>& p = *first;
        if constexpr (std::is_floating_point_v<T>) {
            // One NaN coordinate aborts the pass and discards the points already seen, leaving the
            // invalid box.
            if (std::isnan(p.x) || std::isnan(p.y))
                return;
        }
        if (p.x < lo.x)
            lo.x = p.x;
        if (p.y < lo.y)
            lo.y = p.y;
        if (p.x > hi.x)
            hi.x = p.x;
        if (p.y > hi.y)
            hi.y = p.y;
    }
    m_min = lo;
    m_max = hi;
}

template <class T> void CboundingBox2<T>::set(std::vector<Cpoint2<T>> const& points)
{
    setRange(points.begin(), points.end());
}

template <class T> void CboundingBox2<T>::set(std::list<Cpoint2<T>> const& points)
{
    setRange(points.begin(), points.end());
}

template <class T> void CboundingBox2<T>::getCenter(T& x, T& y) const
{
    if constexpr (std::is_floating_point_v<T>) {
        if (!isValid()) {
            x = y = std::numeric_limits<T>::quiet_NaN();
            return;
        }
        // Example: min (1,2) and max (3,6) give the centre (2,4).
        x = (m_min.x + m_max.x) * T(0.5);
        y = (m_min.y + m_max.y) * T(0.5);
    } else {
        // Integer division truncates: min.x 1 and max.x 4 give a centre x of 2.
        x = (m_min.x + m_max.x) / 2;
        y = (m_min.y + m_max.y) / 2;
    }
}

template <class T> void CboundingBox2<T>::getCenter(Cpoint2<T>& c) const
{
    getCenter(c.x, c.y);
}

template <class T> bool CboundingBox2<T>::isInside(Cpoint2<T> const& p) const
{
    if constexpr (std::is_floating_point_v<T>) {
        // The margin is a fixed epsilon of T and does not scale with the size of the coordinates.
        constexpr T eps = std::numeric_limits<T>::epsilon();
        return m_min.x - eps <= p.x && p.x <= m_max.x + eps && m_min.y - eps <= p.y
            && p.y <= m_max.y + eps;
    } else {
        return m_min.x <= p.x && p.x <= m_max.x && m_min.y <= p.y && p.y <= m_max.y;
    }
}

template <class T> bool CboundingBox2<T>::isValid() const
{
    // For int there is no NaN marker, so every box counts as valid.
    if constexpr (std::is_floating_point_v<T>)
        return !std::isnan(m_min.x) && !std::isnan(m_min.y) && !std::isnan(m_max.x)
            && !std::isnan(m_max.y);
    else
        return true;
}

template class CboundingBox2<int>;
template class CboundingBox2<float>;
template class CboundingBox2<double>;

} // namespace math

/*
 * Axis-aligned rectangle stored as two corners, top-left and bottom-right, for int, long, float
 * and double. Width and height are turned into the far corner at construction, so every later
 * operation works only on the two corners. Moves and scaling shift or multiply both corners, and
 * adjust moves each edge on its own. Nothing keeps the corners in order, so intersect and unite
 * work on normalized copies, and corners given in either order give the same result.
 */
#include "Crect2.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace math {

template <class T> Crect2<T>::Crect2()
{
    // The default points hold the quiet NaN of T in x: NaN for float and double, 0 for the
    // integer types.
}

// Width and height are not stored: (2, 3, 4, 5) gives corners (2, 3) and (6, 8), and a negative
// size puts the second corner above or to the left of the first.
template <class T>
Crect2<T>::Crect2(T left, T top, T width, T height)
    : m_topLeft(left, top)
    , m_bottomRight(left + width, top + height)
{
}

template <class T>
Crect2<T>::Crect2(Cpoint2<T> const& topLeft, T width, T height)
    : m_topLeft(topLeft)
    , m_bottomRight(topLeft.x + width, topLeft.y + height)
{
}

template <class T>
Crect2<T>::Crect2(Cpoint2<T> const& topLeft, Cpoint2<T> const& bottomRight)
    : m_topLeft(topLeft)
    , m_bottomRight(bottomRight)
{
}

template <class T> Cpoint2<T> Crect2<T>::center() const
{
    // Integer types divide by 2, which truncates toward zero: corners 1 and 4 give 2, corners -4
    // and -1 give -2; floating types multiply by one half.
    if constexpr (std::is_floating_point_v<T>)
        return Cpoint2<T>(
            (m_topLeft.x + m_bottomRight.x) * T(0.5), (m_topLeft.y + m_bottomRight.y) * T(0.5));
    else
        return Cpoint2<T>((m_topLeft.x + m_bottomRight.x) / 2, (m_topLeft.y + m_bottomRight.y) / 2);
}

template <class T> void Crect2<T>::setCenter(Cpoint2<T> const& p)
{
    // The shift is measured from center(), so integers inherit its rounding: a rect from 0 to 5
    // centered on 10 moves by 8 and spans 8 to 13.
    moveBy(p - center());
}

template <class T> void Crect2<T>::adjust(T dl, T dt, T dr, T db)
{
    m_topLeft.x += dl;
    m_topLeft.y += dt;
    m_bottomRight.x += dr;
    m_bottomRight.y += db;
}

template <class T> void Crect2<T>::moveBy(Cpoint2<T> const& d)
{
    m_topLeft += d;
    m_bottomRight += d;
}

template <class T> void Crect2<T>::moveTo(Cpoint2<T> const& p)
{
    // The bottom-right corner is shifted by the old top-left before that corner is overwritten,
    // which keeps width and height.
    m_bottomRight.x += p.x - m_topLeft.x;
    m_bottomRight.y += p.y - m_topLeft.y;
    m_topLeft = p;
}

template <class T> Crect2<T>& Crect2<T>::operator+=(Cpoint2<T> const& d)
{
    moveBy(d);
    return *this;
}

template <class T> Crect2<T>& Crect2<T>::operator-=(Cpoint2<T> const& d)
{
    m_topLeft -= d;
    m_bottomRight -= d;
    return *this;
}

template <class T> Crect2<T> Crect2<T>::operator+(Cpoint2<T> const& d) const
{
    Crect2 r(*this);
    r += d;
    return r;
}

template <class T> Crect2<T> Crect2<T>::operator-(Cpoint2<T> const& d) const
{
    Crect2 r(*this);
    r -= d;
    return r;
}

template <class T> Crect2<T>& Crect2<T>::operator*=(T s)
{
    m_topLeft *= s;
    m_bottomRight *= s;
    return *this;
}

template <class T> Crect2<T> Crect2<T>::operator*(T s) const
{
    Crect2 r(*this);
    r *= s;
    return r;
}

template <class T> Crect2<T> Crect2<T>::normalize() const
{
    Crect2 r(*this);
    if (r.m_bottomRight.x < r.m_topLeft.x)
        std::swap(r.m_topLeft.x, r.m_bottomRight.x);
    if (r.m_bottomRight.y < r.m_topLeft.y)
        std::swap(r.m_topLeft.y, r.m_bottomRight.y);
    return r;
}

template <class T> bool Crect2<T>::pointOnBorder(Cpoint2<T> const& p) const
{
    // Corner and edge points count as on the border; the range tests can only pass when top() <=
    // bottom() and left() <= right().
    const bool onVertical = (p.x == left() || p.x == right()) && top() <= p.y && p.y <= bottom();
    const bool onHorizontal = (p.y == top() || p.y == bottom()) && left() <= p.x && p.x <= right();
    return onVertical || onHorizontal;
}

namespace {

// Where [oLo, oHi] lies against [lo, hi] along one axis, as four bits; 0 means wholly before,
// 15 wholly at or after the end.
template <class T> unsigned overlapCode(T lo, T hi, T oLo, T oHi)
{
    return (oLo >= lo ? 1u : 0u) | (oHi >= hi ? 2u : 0u) | (oHi >= lo ? 4u : 0u)
        | (oLo >= hi ? 8u : 0u);
}

} // namespace

template <class T> bool Crect2<T>::intersects(Crect2 const& o) const
{
    // Example: this spans 0 to 10 and o spans 2 to 5, so bits 1 and 4 give 5, neither 0 nor 15,
    // and the axes overlap; o from 10 to 12 gives 15 and counts as apart.
    const unsigned cx = overlapCode(left(), right(), o.left(), o.right());
    const unsigned cy = overlapCode(top(), bottom(), o.top(), o.bottom());
    return cx != 0 && cx != 15 && cy != 0 && cy != 15;
}

template <class T> Crect2<T> Crect2<T>::intersect(Crect2 const& o) const
{
    const Crect2 a = normalize();
    const Crect2 b = o.normalize();
    // Rects that do not overlap give a result whose left lies right of its right, or whose top
    // lies below its bottom: spans 0 to 2 and 5 to 8 give 5 to 2.
    return Crect2(Cpoint2<T>(std::max(a.left(), b.left()), std::max(a.top(), b.top())),
        Cpoint2<T>(std::min(a.right(), b.right()), std::min(a.bottom(), b.bottom())));
}

template <class T> Crect2<T> Crect2<T>::unite(Crect2 const& o) const
{
    const Crect2 a = normalize();
    const Crect2 b = o.normalize();
    return Crect2(Cpoint2<T>(std::min(a.left(), b.left()), std::min(a.top(), b.top())),
        Cpoint2<T>(std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom())));
}

template <class T> bool Crect2<T>::isValid() const
{
    if constexpr (std::is_floating_point_v<T>)
        return !std::isnan(left()) && !std::isnan(top()) && !std::isnan(right())
            && !std::isnan(bottom());
    else
        return true;
}

template <class T> bool Crect2<T>::operator==(Crect2 const& o) const
{
    return m_topLeft == o.m_topLeft && m_bottomRight == o.m_bottomRight;
}

// The member definitions exist only in this file, so other element types would have nothing to
// link against.
template class Crect2<int>;
template class Crect2<long>;
template class Crect2<float>;
template class Crect2<double>;

} // namespace math

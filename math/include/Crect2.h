#pragma once

#include "Cpoint2.h"
#include "numvo_0015_export.h"

namespace math {

/// An axis-parallel rectangle of the plane, stored by its corners (left, top) and (right,
/// bottom), for T = int, long, float and double. Width is right - left and height bottom - top
/// for every T (no pixel convention adds 1). Nothing keeps left <= right or top <= bottom; only
/// `normalize`, `intersect` and `unite` reorder. Top is the smaller y of a normalized rectangle
/// (image convention), but no member depends on the direction of the y axis. Nothing throws;
/// integer overflow is not checked.
template <class T> class NUMVO_EXPORT Crect2
{
public:
    /// The invalid rectangle: left and right NaN for float and double, 0 for int and long; top
    /// and bottom unset.
    Crect2();
    /// {left, top, left + width, top + height}.
    Crect2(T left, T top, T width, T height);
    /// {topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height}.
    Crect2(Cpoint2<T> const& topLeft, T width, T height);
    /// The two corners as given.
    Crect2(Cpoint2<T> const& topLeft, Cpoint2<T> const& bottomRight);

    T left() const { return m_topLeft.x; }
    T top() const { return m_topLeft.y; }
    T right() const { return m_bottomRight.x; }
    T bottom() const { return m_bottomRight.y; }
    T& left() { return m_topLeft.x; }
    T& top() { return m_topLeft.y; }
    T& right() { return m_bottomRight.x; }
    T& bottom() { return m_bottomRight.y; }
    Cpoint2<T> const& topLeft() const { return m_topLeft; }
    Cpoint2<T> const& bottomRight() const { return m_bottomRight; }
    Cpoint2<T>& topLeft() { return m_topLeft; }
    Cpoint2<T>& bottomRight() { return m_bottomRight; }
    /// (right, top).
    Cpoint2<T> topRight() const { return Cpoint2<T>(m_bottomRight.x, m_topLeft.y); }
    /// (left, bottom).
    Cpoint2<T> bottomLeft() const { return Cpoint2<T>(m_topLeft.x, m_bottomRight.y); }

    /// right - left.
    T width() const { return m_bottomRight.x - m_topLeft.x; }
    /// bottom - top.
    T height() const { return m_bottomRight.y - m_topLeft.y; }
    /// right = left + w.
    void setWidth(T w) { m_bottomRight.x = m_topLeft.x + w; }
    /// bottom = top + h.
    void setHeight(T h) { m_bottomRight.y = m_topLeft.y + h; }

    /// ((left + right) / 2, (top + bottom) / 2): integer division truncating toward zero for int
    /// and long, multiplication by 0.5 for float and double.
    Cpoint2<T> center() const;
    /// Moves the rectangle by p - center(), size unchanged.
    void setCenter(Cpoint2<T> const& p);
    /// left += dl, top += dt, right += dr, bottom += db.
    void adjust(T dl, T dt, T dr, T db);
    /// Adds d to both corners.
    void moveBy(Cpoint2<T> const& d);
    /// Keeps the size and puts the top-left corner at p.
    void moveTo(Cpoint2<T> const& p);
    /// Adds d to both corners.
    Crect2& operator+=(Cpoint2<T> const& d);
    /// Subtracts d from both corners.
    Crect2& operator-=(Cpoint2<T> const& d);
    /// A copy moved by d.
    Crect2 operator+(Cpoint2<T> const& d) const;
    /// A copy moved by -d.
    Crect2 operator-(Cpoint2<T> const& d) const;
    /// Multiplies all four coordinates by s (scaling about the origin).
    Crect2& operator*=(T s);
    /// A copy with all four coordinates multiplied by s.
    Crect2 operator*(T s) const;

    /// A copy with left and right swapped when right < left, top and bottom when bottom < top.
    Crect2 normalize() const;

    /// left <= p.x <= right and top <= p.y <= bottom (edges included); false for every point
    /// when right < left or bottom < top.
    bool pointIsIn(Cpoint2<T> const& p) const
    {
        return m_topLeft.x <= p.x && p.x <= m_bottomRight.x && m_topLeft.y <= p.y
            && p.y <= m_bottomRight.y;
    }
    /// left < p.x < right and top < p.y < bottom (edges excluded).
    bool pointIsRealIn(Cpoint2<T> const& p) const
    {
        return m_topLeft.x < p.x && p.x < m_bottomRight.x && m_topLeft.y < p.y
            && p.y < m_bottomRight.y;
    }
    /// True when p lies on an edge, compared exactly also for float and double.
    bool pointOnBorder(Cpoint2<T> const& p) const;

    /// True when the rectangles overlap. Neither is normalized first; for normalized rectangles
    /// o touching the left (top) edge from outside (o.right == left) overlaps, while o starting
    /// exactly at right (bottom) does not. Any NaN gives false.
    bool intersects(Crect2 const& o) const;
    /// The overlap of the two normalized rectangles; disjoint rectangles give a result with
    /// right < left or bottom < top (no emptiness check).
    Crect2 intersect(Crect2 const& o) const;
    /// The rectangle enclosing both normalized rectangles.
    Crect2 unite(Crect2 const& o) const;

    /// Float and double: none of the four coordinates is NaN; int and long: always true.
    bool isValid() const;
    /// Int and long: all four coordinates equal; float and double: `math::equalRel` on left,
    /// top, right and bottom.
    bool operator==(Crect2 const& o) const;
    bool operator!=(Crect2 const& o) const { return !(*this == o); }

private:
    Cpoint2<T> m_topLeft;
    Cpoint2<T> m_bottomRight;
};

} // namespace math

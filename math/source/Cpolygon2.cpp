/*
 * Keeps the vertices in m_points and a classification in m_type that decides how pointIsIn
 * answers. Adding, removing or setting vertices from a vector resets the type to eUnknown, which
 * makes pointIsIn fall back to a winding-number count; set from a rectangle, clear and preprocess
 * set the type directly. preprocess first drops collinear vertices and turns the order
 * counter-clockwise, then sorts the polygon into too few points, degenerate, self-intersecting,
 * rectangle, convex or simple. A rectangle answers from m_rect, and a convex polygon by binary
 * search in a table of pseudo-angles around an inner point.
 */
#include "Cpolygon2.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace math {

namespace {

// The sign (1, -1 or 0; NaN gives 0) of (b - a) × (c - a): positive when c lies to the left of
// the directed line a→b (y axis up).
template <class T> int orient(Cpoint2<T> const& a, Cpoint2<T> const& b, Cpoint2<T> const& c)
{
    // Example: a = (0, 0), b = (1, 0), c = (0, 1) gives v = 1 · 1 - 0 · 0 = 1, so c lies to the
    // left.
    const T v = (c.y - a.y) * (b.x - a.x) - (b.y - a.y) * (c.x - a.x);
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Where p2 lies against the directed segment p0→p1: +1 left or collinear beyond p1, -1 right
// or collinear behind p0, 0 on the segment. Used by the edge-crossing test, where 0 and a sign
// change both mean "meets".
template <class T> int ccw(Cpoint2<T> const& p0, Cpoint2<T> const& p1, Cpoint2<T> const& p2)
{
    const T dx1 = p1.x - p0.x;
    const T dy1 = p1.y - p0.y;
    const T dx2 = p2.x - p0.x;
    const T dy2 = p2.y - p0.y;
    if (dx1 * dy2 > dy1 * dx2)
        return 1;
    if (dx1 * dy2 < dy1 * dx2)
        return -1;
    // From here on the points are collinear. With p0 = (0, 0) and p1 = (2, 0): p2 = (-1, 0) gives
    // dx1 · dx2 = -2 and so -1; p2 = (3, 0) gives 9 > 6 and so +1; p2 = (1, 0) gives 1 ≤ 2 and so
    // 0.
    if (dx1 * dx2 < 0 || dy1 * dy2 < 0)
        return -1;
    if (dx2 * dx2 + dy2 * dy2 > dx1 * dx2 + dy1 * dy2)
        return 1;
    return 0;
}

} // namespace

template <class T>
Cpolygon2<T>::Cpolygon2()
    : m_type(eUnknown)
{
}

template <class T>
Cpolygon2<T>::Cpolygon2(Crect2<T> const& r)
    : m_type(eUnknown)
{
    set(r);
}

template <class T>
Cpolygon2<T>::Cpolygon2(std::vector<Cpoint2<T>> const& v)
    : m_points(v)
    , m_type(eUnknown)
{
}

template <class T>
Cpolygon2<T>::Cpolygon2(std::list<Cpoint2<T>> const& l)
    : m_points(l.begin(), l.end())
    , m_type(eUnknown)
{
}

// Also empties the pseudo-angle table, which pointIsIn reads only for an eConvex type.
template <class T> Cpolygon2<T>& Cpolygon2<T>::operator=(std::vector<Cpoint2<T>> const& v)
{
    m_points = v;
    m_thetaTable.clear();
    m_type = eUnknown;
    return *this;
}

// Leaves m_thetaTable as it was; the eUnknown type keeps pointIsIn from reading it.
template <class T> void Cpolygon2<T>::set(std::vector<Cpoint2<T>> const& v)
{
    m_points = v;
    m_type = eUnknown;
}

// Vertices run left-top, left-bottom, right-bottom, right-top; the type is set without preprocess,
// so pointIsIn answers from m_rect at once.
template <class T> void Cpolygon2<T>::set(Crect2<T> const& r)
{
    m_points = { Cpoint2<T>(r.left(), r.top()), Cpoint2<T>(r.left(), r.bottom()),
        Cpoint2<T>(r.right(), r.bottom()), Cpoint2<T>(r.right(), r.top()) };
    m_rect = r;
    m_type = eRectangle;
}

template <class T> void Cpolygon2<T>::add(T x, T y)
{
    add(Cpoint2<T>(x, y));
}

template <class T> void Cpolygon2<T>::add(Cpoint2<T> const& p)
{
    m_points.push_back(p);
    m_type = eUnknown;
}

template <class T> void Cpolygon2<T>::add(std::vector<Cpoint2<T>> const& v)
{
    m_points.insert(m_points.end(), v.begin(), v.end());
    m_type = eUnknown;
}

template <class T> bool Cpolygon2<T>::remove(unsigned int i)
{
    if (i >= m_points.size())
        return false;
    m_points.erase(m_points.begin() + i);
    m_type = eUnknown;
    return true;
}

template <class T> bool Cpolygon2<T>::remove(Cpoint2<T> const& p)
{
    const auto it = std::find(m_points.begin(), m_points.end(), p);
    if (it == m_points.end())
        return false;
    m_points.erase(it);
    m_type = eUnknown;
    return true;
}

template <class T> void Cpolygon2<T>::clear()
{
    m_points.clear();
    m_type = eTooFewPoints;
}

// Each test relies on the earlier ones: optimize runs only once a non-collinear vertex exists, and
// a rectangle is caught before the convex test, which it would also pass. buildThetaTable sets
// eConvex itself.
template <class T> void Cpolygon2<T>::preprocess()
{
    m_type = eTooFewPoints;
    if (m_points.size() < 3)
        return;
    if (isDegenerated()) {
        m_type = eDegenerated;
        return;
    }
    optimize(true);
    if (!isSimple())
        m_type = eSelfIntersecting;
    else if (testRect())
        m_type = eRectangle;
    else if (isConvex())
        buildThetaTable();
    else
        m_type = eSimple;
}

// True for fewer than three vertices, or when every vertex, repeated ones included, is collinear
// with its two neighbours.
template <class T> bool Cpolygon2<T>::isDegenerated() const
{
    const size_t n = m_points.size();
    if (n < 3)
        return true;
    for (size_t k = 0; k < n; ++k) {
        if (orient(m_points[(k + n - 1) % n], m_points[k], m_points[(k + 1) % n]) != 0)
            return false;
    }
    return true;
}

template <class T> void Cpolygon2<T>::optimize(bool orientCcw)
{
    const size_t n = m_points.size();
    if (n == 0)
        return;
    // The pivot is the vertex of smallest x, with ties broken by smallest y; it is always kept,
    // without a collinearity test.
    size_t pivot = 0;
    for (size_t i = 1; i < n; ++i) {
        const Cpoint2<T>& p = m_points[i];
        const Cpoint2<T>& best = m_points[pivot];
        if (p.x < best.x || (p.x == best.x && p.y < best.y))
            pivot = i;
    }

    // The cyclic sequence from the pivot round to the pivot again; each vertex is tested
    // against its neighbours in that (input) order, not against the last vertex kept.
    auto at = [&](size_t s) -> Cpoint2<T> const& { return m_points[(pivot + s) % n]; };
    std::vector<Cpoint2<T>> kept;
    kept.reserve(n);
    kept.push_back(at(0));
    // For s = n - 1, at(s + 1) wraps round to the pivot. A vertex equal to its predecessor has
    // orientation 0 and is dropped.
    for (size_t s = 1; s < n; ++s) {
        if (orient(at(s - 1), at(s), at(s + 1)) != 0)
            kept.push_back(at(s));
    }
    m_points.swap(kept);

    if (orientCcw && area() < 0)
        std::reverse(m_points.begin(), m_points.end());
}

// Compares every edge with every other edge, so the cost grows with the square of the vertex
// count; touching counts as meeting because ccw returns 0 there.
template <class T> bool Cpolygon2<T>::isSimple() const
{
    const size_t n = m_points.size();
    for (size_t i = 0; i < n; ++i) {
        const Cpoint2<T>& a0 = m_points[i];
        const Cpoint2<T>& a1 = m_points[(i + 1) % n];
        unsigned meets = 0;
        for (size_t j = 0; j < n; ++j) {
            if (j == i)
                continue;
            const Cpoint2<T>& b0 = m_points[j];
            const Cpoint2<T>& b1 = m_points[(j + 1) % n];
            if (ccw(a0, a1, b0) * ccw(a0, a1, b1) <= 0 && ccw(b0, b1, a0) * ccw(b0, b1, a1) <= 0)
                ++meets;
        }
        // Its two neighbours share an end point with it; any further meeting is a crossing.
        if (meets != 2)
            return false;
    }
    return true;
}

// Non-const because it stores the bounding box in m_rect for pointIsIn. The vertices must hit all
// four box corners by exact comparison: (0, 0), (0, 1), (2, 1), (2, 0) set every bit, while a
// diamond sets none.
template <class T> bool Cpolygon2<T>::testRect()
{
    if (m_points.size() != 4)
        return false;
    m_rect = boundingRect(m_points);
    const Cpoint2<T> corners[4]
        = { m_rect.topLeft(), m_rect.topRight(), m_rect.bottomRight(), m_rect.bottomLeft() };
    unsigned flags = 0;
    for (const Cpoint2<T>& p : m_points) {
        for (unsigned c = 0; c < 4; ++c) {
            if (p == corners[c]) {
                flags |= 1u << c;
                break;
            }
        }
    }
    return flags == 15;
}

// Every turn must have the sign of the turn at vertex 1, so a single straight turn (sign 0) makes
// the result false unless all turns are straight.
template <class T> bool Cpolygon2<T>::isConvex() const
{
    const size_t n = m_points.size();
    if (n < 3)
        return false;
    auto turn = [&](size_t k) {
        const Cpoint2<T>& prev = m_points[(k + n - 1) % n];
        const Cpoint2<T>& cur = m_points[k];
        const Cpoint2<T>& next = m_points[(k + 1) % n];
        return _sign(cross(cur - prev, next - cur));
    };
    const int first = turn(1);
    for (size_t k = 0; k < n; ++k) {
        if (turn(k) != first)
            return false;
    }
    return true;
}

// A pseudo-angle in (0, 360] of the direction c→p, normalised by |dx| + |dy| instead of using
// atan2, growing clockwise: (0, -1) gives 90, (-1, 0) 180, (0, 1) 270, (1, 0) 360, and a direction
// just below +x gives nearly 0. p equal to c gives 360.
template <class T> T Cpolygon2<T>::theta(Cpoint2<T> const& c, Cpoint2<T> const& p)
{
    const T dx = p.x - c.x;
    const T dy = p.y - c.y;
    const T s = std::fabs(dx) + std::fabs(dy);
    const T b = s == 0 ? T(0) : dy / s;
    if (dx < 0)
        return T(360) - (T(2) - b) * T(90);
    if (dy < 0)
        return T(360) - (b + T(4)) * T(90);
    return T(360) - b * T(90);
}

template <class T> int Cpolygon2<T>::_sign(T v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// When the first three vertices are not collinear, their centroid lies strictly inside the convex
// polygon. Sorting by pseudo-angle then puts the table in clockwise order.
template <class T> void Cpolygon2<T>::buildThetaTable()
{
    m_type = eConvex;
    m_thetaCenter = (m_points[0] + m_points[1] + m_points[2]) / T(3);
    m_thetaTable.clear();
    m_thetaTable.reserve(m_points.size());
    for (const Cpoint2<T>& v : m_points)
        m_thetaTable.push_back(TthetaPoint { theta(m_thetaCenter, v), v });
    std::stable_sort(m_thetaTable.begin(), m_thetaTable.end(),
        [](TthetaPoint const& a, TthetaPoint const& b) { return a.theta < b.theta; });
}

template <class T> bool Cpolygon2<T>::pointIsIn(Cpoint2<T> const& p) const
{
    const size_t n = m_points.size();
    if (n < 3)
        return false;
    // No polygon contains a point at infinity or a NaN point. Without this the convex test
    // would answer true for them: their pseudo-angle is NaN and a NaN orientation counts as 0.
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return false;

    switch (m_type) {
    case eRectangle:
        return m_rect.pointIsIn(p);
    case eConvex: {
        if (m_thetaTable.empty())
            break;
        // lower_bound finds the first vertex whose pseudo-angle is at least p's, so p's direction
        // lies between r - 1 and r; at either end, it lies in the wedge that wraps past 360,
        // between the last entry and the first.
        const T a = theta(m_thetaCenter, p);
        const auto first = m_thetaTable.begin();
        const auto last = m_thetaTable.end();
        const auto r = std::lower_bound(
            first, last, a, [](TthetaPoint const& e, T value) { return e.theta < value; });
        // The table runs clockwise; the edge from r back to its predecessor runs
        // counter-clockwise, so inside is to its left (edges included).
        if (r == first || r == last)
            return orient(first->point, (last - 1)->point, p) >= 0;
        return orient(r->point, (r - 1)->point, p) >= 0;
    }
    case eUnknown:
    case eSimple:
    case eSelfIntersecting:
        break;
    // eTooFewPoints and eDegenerated contain no point.
    default:
        return false;
    }

    // Non-zero winding number. An edge counts when p.y lies in [lower end, upper end) and p is
    // strictly to the left (upward edge) or right (downward edge) of it.
    int wn = 0;
    // The half-open interval keeps a vertex at height p.y from counting for both of its edges;
    // horizontal edges never count.
    for (size_t k = 0; k < n; ++k) {
        const Cpoint2<T>& a = m_points[k];
        const Cpoint2<T>& b = m_points[k + 1 == n ? 0 : k + 1];
        if (a.y <= p.y && p.y < b.y && orient(a, b, p) > 0)
            ++wn;
        if (b.y <= p.y && p.y < a.y && orient(a, b, p) < 0)
            --wn;
    }
    return wn != 0;
}

template <class T> Crect2<T> Cpolygon2<T>::boundingRect() const
{
    if (m_type == eTooFewPoints)
        return Crect2<T>();
    if (m_type == eRectangle)
        return m_rect;
    return boundingRect(m_points);
}

// An empty list leaves lo at the largest and hi at the lowest finite value, an inverted rectangle.
template <class T> Crect2<T> Cpolygon2<T>::boundingRect(std::vector<Cpoint2<T>> const& v)
{
    constexpr T big = std::numeric_limits<T>::max();
    Cpoint2<T> lo(big, big);
    Cpoint2<T> hi(-big, -big);
    for (const Cpoint2<T>& p : v) {
        if (p.x < lo.x)
            lo.x = p.x;
        if (p.x > hi.x)
            hi.x = p.x;
        if (p.y < lo.y)
            lo.y = p.y;
        if (p.y > hi.y)
            hi.y = p.y;
    }
    return Crect2<T>(lo, hi);
}

template <class T> Cpoint2<T> Cpolygon2<T>::center() const
{
    // The mean of the vertices, not the area centroid; an empty polygon gives NaN coordinates.
    if (m_points.empty())
        return Cpoint2<T>(std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::quiet_NaN());
    T sx = 0;
    T sy = 0;
    for (const Cpoint2<T>& p : m_points) {
        sx += p.x;
        sy += p.y;
    }
    const T inv = T(1) / T(m_points.size());
    return Cpoint2<T>(sx * inv, sy * inv);
}

// Shoelace formula, positive for counter-clockwise order with y up: the square (0, 0), (1, 0), (1,
// 1), (0, 1) sums to 0 + 1 + 1 + 0 = 2 and gives 1.
template <class T> T Cpolygon2<T>::area() const
{
    const size_t n = m_points.size();
    if (n < 3)
        return 0;
    T sum = 0;
    for (size_t k = 0; k < n; ++k) {
        const Cpoint2<T>& a = m_points[k];
        const Cpoint2<T>& b = m_points[k + 1 == n ? 0 : k + 1];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2;
}

// The vertex lists must match in order and starting point; type and cached data are not compared.
template <class T> bool Cpolygon2<T>::operator==(Cpolygon2 const& o) const
{
    return m_points == o.m_points;
}

template class Cpolygon2<float>;
template class Cpolygon2<double>;

} // namespace math

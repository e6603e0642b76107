// The polygon constructions: convex polygon, minimum-area enclosing rectangle, reduction to n
// vertices and staircase contour.
#include "Cdirec2.h"
#include "Cline2.h"
#include "Cpolygon2.h"
#include "geometric.h"
#include "grahamScan.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <utility>

namespace math {

template <class T>
Cpolygon2<T> Cpolygon2<T>::convexPoly(std::vector<Cpoint2<T>> const& points, bool optimize)
{
    Cpolygon2 result;
    // Points with a NaN or infinite coordinate have no angle around the pivot; they are left out
    // before counting, so the angular sort stays a strict weak ordering.
    std::vector<graham::Tpoint<double>> g = graham::collect<double>(
        points, [](Cpoint2<T> const& p) { return std::make_pair(p.x, p.y); });
    if (g.size() < 4)
        return result;
    graham::sortAroundPivot(g);
    // Repeated points go: a zero-length step between two copies counts as straight, so a
    // repeated point would stop the scan from removing the turns before it, and `optimize`
    // would drop both copies of a repeated corner as collinear.
    g.erase(std::unique(g.begin(), g.end(),
                [](graham::Tpoint<double> const& a, graham::Tpoint<double> const& b) {
                    return a.x == b.x && a.y == b.y;
                }),
        g.end());
    if (g.size() < 3) {
        for (const auto& p : g)
            result.m_points.push_back(points[p.index]);
        result.m_type = eTooFewPoints;
        return result;
    }

    // Points on a hull edge (a straight turn) stay; the hull never shrinks below the pivot and
    // one further point.
    std::vector<size_t> hull { 0, 1, 2 };
    for (size_t i = 3; i < g.size(); ++i) {
        hull.push_back(i);
        while (hull.size() > 2) {
            const size_t m = hull.size() - 1;
            if (graham::orient(g[hull[m - 2]], g[hull[m - 1]], g[hull[m]]) >= 0)
                break;
            hull.erase(hull.end() - 2);
        }
    }

    // The corners are the input points themselves, not translated back from the pivot.
    result.m_points.reserve(hull.size());
    for (size_t h : hull)
        result.m_points.push_back(points[g[h].index]);
    if (optimize)
        result.optimize(false);
    if (result.m_points.size() >= 3)
        result.buildThetaTable();
    else
        result.m_type = eTooFewPoints;
    return result;
}

template <class T> Cpolygon2<T> Cpolygon2<T>::convexPoly() const
{
    return convexPoly(m_points, true);
}

template <class T> std::vector<Cpoint2<T>> Cpolygon2<T>::minimumEnclosingRect() const
{
    if (m_type == eRectangle)
        return m_points;
    const size_t n = m_points.size();
    if (m_type != eConvex || n <= 3)
        return {};

    constexpr T nan = std::numeric_limits<T>::quiet_NaN();
    auto meet = [](Cline2<T> const& a, Cline2<T> const& b) {
        Cpoint2<T> p(nan, nan);
        geometric<T>::intersect(a, b, p);
        return p;
    };
    const std::vector<Cpoint2<T>>& v = m_points;

    std::vector<Cdirec2<T>> e;
    e.reserve(n);
    for (size_t k = 0; k < n; ++k)
        e.emplace_back(v[k + 1 == n ? 0 : k + 1] - v[k]);

    // Calipers 0 to 3 touch the vertices of smallest x, smallest y, largest x and largest y.
    size_t idx[4] = { 0, 0, 0, 0 };
    for (size_t k = 1; k < n; ++k) {
        if (v[k].x < v[idx[0]].x)
            idx[0] = k;
        if (v[k].y < v[idx[1]].y)
            idx[1] = k;
        if (v[k].x > v[idx[2]].x)
            idx[2] = k;
        if (v[k].y > v[idx[3]].y)
            idx[3] = k;
    }
    Cline2<T> cal[4]
        = { Cline2<T>(v[idx[0]], Cdirec2<T>::negY), Cline2<T>(v[idx[1]], Cdirec2<T>::posX),
              Cline2<T>(v[idx[2]], Cdirec2<T>::posY), Cline2<T>(v[idx[3]], Cdirec2<T>::negX) };

    T bestArea = (v[idx[3]].y - v[idx[1]].y) * (v[idx[2]].x - v[idx[0]].x);
    std::vector<Cpoint2<T>> corners { meet(cal[0], cal[1]), meet(cal[1], cal[2]),
        meet(cal[2], cal[3]), meet(cal[3], cal[0]) };

    // The angles turned add up to a quarter turn after about n steps; the step limit ends the
    // walk also when rounding or zero-length edges (NaN cosines) keep the sum from getting there.
    const size_t maxSteps = 4 * n + 4;
    T turned = 0;
    for (size_t step = 0; step < maxSteps && turned < T(1.5707963267948966); ++step) {
        int chosen = -1;
        T bestCos = 0;
        for (int j = 0; j < 4; ++j) {
            const T c = dot<T>(e[idx[j]], cal[j].direc);
            if (!std::isnan(c) && (chosen < 0 || c > bestCos)) {
                chosen = j;
                bestCos = c;
            }
        }
        if (chosen < 0)
            break; // no caliper can turn, nothing changes any more
        const T cosT = std::min(T(1), std::max(T(-1), bestCos));
        const T sinT = std::sqrt(T(1) - cosT * cosT);
        turned += std::acos(cosT);

        for (int j = 0; j < 4; ++j) {
            if (j == chosen) {
                cal[j].direc = e[idx[j]];
                idx[j] = idx[j] + 1 == n ? 0 : idx[j] + 1;
                cal[j].point = v[idx[j]];
            } else {
                const T x = cal[j].direc.x;
                const T y = cal[j].direc.y;
                cal[j].direc = Cdirec2<T>(x * cosT - y * sinT, x * sinT + y * cosT);
            }
        }

        const Cpoint2<T> q0 = meet(cal[0], cal[1]);
        const Cpoint2<T> q1 = meet(cal[1], cal[2]);
        const Cpoint2<T> q2 = meet(cal[2], cal[3]);
        const T area = (q1 - q0).length() * (q2 - q1).length();
        if (area < bestArea) {
            bestArea = area;
            corners = { q0, q1, q2, meet(cal[3], cal[0]) };
        }
    }
    return corners;
}

template <class T> Cpolygon2<T> Cpolygon2<T>::simplifiedTo(unsigned int n) const
{
    const size_t size = m_points.size();
    if (size < 3)
        return Cpolygon2();
    if (n <= 2 || n >= size)
        return *this;

    // A cyclic doubly linked list over the vertex indices; the live ones in index order are the
    // list order.
    std::vector<size_t> prev(size);
    std::vector<size_t> next(size);
    std::vector<bool> live(size, true);
    for (size_t k = 0; k < size; ++k) {
        prev[k] = k == 0 ? size - 1 : k - 1;
        next[k] = k + 1 == size ? 0 : k + 1;
    }
    // Twice the triangle's area, rounded to T.
    auto weight = [&](size_t k) {
        const Cpoint2<T>& a = m_points[prev[k]];
        const Cpoint2<T>& b = m_points[k];
        const Cpoint2<T>& c = m_points[next[k]];
        return std::fabs(a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    };
    for (size_t left = size; left > n; --left) {
        size_t chosen = size;
        T smallest = 0;
        for (size_t k = 0; k < size; ++k) {
            if (!live[k])
                continue;
            const T w = weight(k);
            if (chosen == size || w < smallest) {
                chosen = k;
                smallest = w;
            }
        }
        live[chosen] = false;
        next[prev[chosen]] = next[chosen];
        prev[next[chosen]] = prev[chosen];
    }

    Cpolygon2 result;
    result.m_points.reserve(n);
    for (size_t k = 0; k < size; ++k) {
        if (live[k])
            result.m_points.push_back(m_points[k]);
    }
    return result;
}

template <class T> Cpolygon2<T> Cpolygon2<T>::contourPoly(std::vector<Cpoint2<T>> const& points)
{
    // Points with a NaN coordinate are left out: they have no place in the sort by x and y.
    std::vector<Cpoint2<T>> sorted;
    sorted.reserve(points.size());
    for (const Cpoint2<T>& p : points) {
        if (!std::isnan(p.x) && !std::isnan(p.y))
            sorted.push_back(p);
    }
    if (sorted.size() < 3)
        return Cpolygon2();
    std::sort(sorted.begin(), sorted.end(), [](Cpoint2<T> const& a, Cpoint2<T> const& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });

    // Left pass: the upper-left staircase goes to the front, the lower-left one to the back.
    std::deque<Cpoint2<T>> left { sorted.front() };
    T hi = sorted.front().y;
    T lo = hi;
    for (size_t k = 1; k < sorted.size(); ++k) {
        const Cpoint2<T>& p = sorted[k];
        if (p.y >= hi) {
            hi = p.y;
            left.push_front(p);
        }
        if (p.y <= lo) {
            lo = p.y;
            left.push_back(p);
        }
    }
    // Right pass: the upper-right staircase to the back, the lower-right one to the front.
    std::deque<Cpoint2<T>> right { sorted.back() };
    hi = lo = sorted.back().y;
    for (size_t k = sorted.size() - 1; k-- > 0;) {
        const Cpoint2<T>& p = sorted[k];
        if (p.y >= hi) {
            hi = p.y;
            right.push_back(p);
        }
        if (p.y <= lo) {
            lo = p.y;
            right.push_front(p);
        }
    }

    // The ends of the right pass are the lowest and the topmost point again.
    Cpolygon2 result;
    result.m_points.assign(left.begin(), left.end());
    if (right.size() > 2)
        result.m_points.insert(result.m_points.end(), right.begin() + 1, right.end() - 1);
    return result;
}

#define MATH_POLYGON_CONSTRUCT(T)                                                                  \
    template Cpolygon2<T> Cpolygon2<T>::convexPoly(std::vector<Cpoint2<T>> const&, bool);          \
    template Cpolygon2<T> Cpolygon2<T>::convexPoly() const;                                        \
    template std::vector<Cpoint2<T>> Cpolygon2<T>::minimumEnclosingRect() const;                   \
    template Cpolygon2<T> Cpolygon2<T>::simplifiedTo(unsigned int) const;                          \
    template Cpolygon2<T> Cpolygon2<T>::contourPoly(std::vector<Cpoint2<T>> const&);

MATH_POLYGON_CONSTRUCT(float)
MATH_POLYGON_CONSTRUCT(double)

} // namespace math

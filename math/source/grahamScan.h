#pragma once

// The Graham scan shared by the convex hull and the convex polygon, on exact orientations.

#include "exactOrient2.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace math {
namespace graham {

/// A point in the exact coordinate type C (int64_t for int input, double otherwise) and its
/// index in the caller's list.
template <class C> struct Tpoint
{
    C x;
    C y;
    size_t index;
};

/// The exact coordinate type for input coordinates of type T.
template <class T> using exactType = std::conditional_t<std::is_integral_v<T>, int64_t, double>;

/// The points of (x, y) pairs in C, skipping those with a non-finite coordinate (they have no
/// place in an angular order); each keeps its index. Double coordinates whose largest magnitude
/// lies above 2^500 or below 2^-500 are scaled by one power of two (exact), so that the exact
/// orientations neither overflow nor underflow.
template <class C, class Range, class Get> std::vector<Tpoint<C>> collect(Range const& in, Get get)
{
    std::vector<Tpoint<C>> pts;
    pts.reserve(in.size());
    double maxAbs = 0;
    size_t i = 0;
    for (const auto& v : in) {
        const auto xy = get(v);
        if constexpr (std::is_floating_point_v<decltype(xy.first)>) {
            if (!std::isfinite(xy.first) || !std::isfinite(xy.second)) {
                ++i;
                continue;
            }
            maxAbs
                = std::max({ maxAbs, double(std::fabs(xy.first)), double(std::fabs(xy.second)) });
        }
        pts.push_back(Tpoint<C> { C(xy.first), C(xy.second), i++ });
    }
    if constexpr (std::is_floating_point_v<C>) {
        const double s = exact::rangeScale(maxAbs);
        if (s != 1.0) {
            for (Tpoint<C>& p : pts) {
                p.x *= s;
                p.y *= s;
            }
        }
    }
    return pts;
}

template <class C> int orient(Tpoint<C> const& a, Tpoint<C> const& b, Tpoint<C> const& c)
{
    return exact::orient(a.x, a.y, b.x, b.y, c.x, c.y);
}

/// Moves the pivot (smallest y, then smallest x, the first of exact duplicates) to the front
/// and sorts the rest by counter-clockwise angle around it (y up), nearer first on one ray, equal
/// points next to each other. With
/// exact orientations and every point in the half-plane above the pivot this is a strict weak
/// ordering. Needs at least one point.
template <class C> void sortAroundPivot(std::vector<Tpoint<C>>& pts)
{
    auto pivot = pts.begin();
    for (auto it = pts.begin() + 1; it != pts.end(); ++it) {
        if (it->y < pivot->y || (it->y == pivot->y && it->x < pivot->x))
            pivot = it;
    }
    std::iter_swap(pts.begin(), pivot);
    const Tpoint<C> p = pts.front();
    // Along one ray from the pivot |dx| + |dy| grows with the distance (rounding keeps the order).
    auto reach = [&p](Tpoint<C> const& a) {
        const C dx = a.x - p.x;
        const C dy = a.y - p.y;
        return (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
    };
    // Equal points come out next to each other: ties of angle and reach go by x, then y.
    std::sort(pts.begin() + 1, pts.end(), [&](Tpoint<C> const& a, Tpoint<C> const& b) {
        const int o = orient(p, a, b);
        if (o != 0)
            return o > 0;
        const C ra = reach(a);
        const C rb = reach(b);
        if (ra != rb)
            return ra < rb;
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
}

} // namespace graham
} // namespace math

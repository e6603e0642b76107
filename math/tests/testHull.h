#pragma once

// Helpers the hull and convex-polygon tests share: exact integer point sets, random sets with
// duplicates and collinear runs, and the convex hull by brute force.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

namespace testHull {

using Tgrid = std::pair<int64_t, int64_t>;

// The sign of (b - a) × (c - a), exact for coordinates below 2^62 in magnitude.
inline int orient(Tgrid const& a, Tgrid const& b, Tgrid const& c)
{
    __extension__ typedef __int128 Tint128;
    const Tint128 v = Tint128(b.first - a.first) * (c.second - a.second)
        - Tint128(b.second - a.second) * (c.first - a.first);
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// The hull by brute force on exact integers: a→b is a hull edge when every point lies strictly
// left of it or on the closed segment; the corners are the edges' starts, walked from the point
// of smallest y (then x).
inline std::vector<Tgrid> bruteHull(std::vector<Tgrid> pts)
{
    std::sort(pts.begin(), pts.end());
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    const size_t n = pts.size();
    std::vector<size_t> next(n, n);
    for (size_t a = 0; a < n; ++a) {
        for (size_t b = 0; b < n; ++b) {
            if (a == b)
                continue;
            bool edge = true;
            for (size_t c = 0; c < n && edge; ++c) {
                const int o = orient(pts[a], pts[b], pts[c]);
                if (o < 0)
                    edge = false;
                else if (o == 0) {
                    const bool between
                        = std::min(pts[a], pts[b]) <= pts[c] && pts[c] <= std::max(pts[a], pts[b]);
                    edge = between;
                }
            }
            if (edge)
                next[a] = b;
        }
    }
    std::vector<Tgrid> hull;
    if (n < 3)
        return hull;
    size_t start = 0;
    for (size_t k = 1; k < n; ++k) {
        if (pts[k].second < pts[start].second
            || (pts[k].second == pts[start].second && pts[k].first < pts[start].first))
            start = k;
    }
    if (next[start] == n)
        return hull; // all on one line: the two ends are edges both ways, no corner walk
    size_t k = start;
    do {
        hull.push_back(pts[k]);
        k = next[k];
    } while (k != start && k != n && hull.size() <= n);
    if (hull.size() < 3)
        hull.clear();
    return hull;
}

// Random point sets with many duplicates and collinear runs: coordinates from a coarse or a
// fine grid, and runs of points along random lines.
inline std::vector<Tgrid> randomSet(std::mt19937& rng, int64_t range)
{
    std::uniform_int_distribution<int> count(3, 200);
    std::uniform_int_distribution<int64_t> coord(-range, range);
    std::uniform_int_distribution<int> kind(0, 3);
    std::vector<Tgrid> pts;
    const int n = count(rng);
    while (int(pts.size()) < n) {
        switch (kind(rng)) {
        case 0:
            pts.emplace_back(coord(rng), coord(rng));
            break;
        case 1: // a coarse grid: many duplicates
            pts.emplace_back(coord(rng) / 10 * 10, coord(rng) / 10 * 10);
            break;
        case 2: { // a run on a line
            const Tgrid a(coord(rng) / 2, coord(rng) / 2);
            const Tgrid d(coord(rng) % 5, coord(rng) % 5);
            for (int64_t t = -3; t <= 3 && int(pts.size()) < n; ++t) {
                const Tgrid p(a.first + t * d.first, a.second + t * d.second);
                if (std::abs(p.first) <= range && std::abs(p.second) <= range)
                    pts.push_back(p);
            }
            break;
        }
        default:
            if (!pts.empty())
                pts.push_back(pts[size_t(coord(rng) + range) % pts.size()]);
        }
    }
    return pts;
}

} // namespace testHull

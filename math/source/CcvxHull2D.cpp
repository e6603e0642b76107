#include "CcvxHull2D.h"

#include "grahamScan.h"

#include <utility>

namespace math {

template <class T> CcvxHull2D<T>::CcvxHull2D(std::vector<Cvector2<T>> points)
{
    calc(points);
}

template <class T> void CcvxHull2D<T>::calc(std::vector<Cvector2<T>>& pts)
{
    using C = graham::exactType<T>;
    m_points.clear();
    std::vector<graham::Tpoint<C>> g
        = graham::collect<C>(pts, [](Cvector2<T> const& v) { return std::make_pair(v[0], v[1]); });
    if (g.size() >= 3) {
        graham::sortAroundPivot(g);

        // Of every run on one ray from the pivot only the farthest (the last) stays; walking
        // backwards, an entry goes when it lies on the ray of the last one kept.
        std::vector<graham::Tpoint<C>> thin;
        thin.reserve(g.size());
        thin.push_back(g.back());
        for (size_t i = g.size() - 1; i-- > 1;) {
            if (graham::orient(g[0], thin.back(), g[i]) != 0)
                thin.push_back(g[i]);
        }
        thin.push_back(g[0]);
        g.assign(thin.rbegin(), thin.rend());
    }

    std::vector<Cvector2<T>> kept;
    kept.reserve(g.size());
    for (const auto& p : g)
        kept.push_back(pts[p.index]);

    if (g.size() >= 3) {
        // Every turn along the hull is strictly left; a right turn or a straight run pops.
        std::vector<size_t> hull { 0, 1 };
        for (size_t i = 2; i < g.size(); ++i) {
            while (hull.size() >= 2
                && graham::orient(g[hull[hull.size() - 2]], g[hull.back()], g[i]) <= 0)
                hull.pop_back();
            hull.push_back(i);
        }
        m_points.reserve(hull.size());
        for (size_t h : hull)
            m_points.emplace_back(kept[h][0], kept[h][1]);
    }
    pts.swap(kept);
}

template class CcvxHull2D<int>;
template class CcvxHull2D<float>;
template class CcvxHull2D<double>;

} // namespace math

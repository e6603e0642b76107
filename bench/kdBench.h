#pragma once

// What the kd-tree and kernel benchmarks share: the clouds (1M points of a uniform box in both
// orders, made once per process), the queries, and nanoflann's index over the same points when
// it is installed.

#include "Cpoint3.h"
#include "cloudGenerator.h"

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

#ifdef TALVOR_BENCH_NANOFLANN
#include <nanoflann.hpp>
#endif

namespace bench {

using TpointF = math::Cpoint3<float>;

inline Torder orderOf(const benchmark::State& state)
{
    return state.range(1) ? Torder::random : Torder::sorted;
}

inline std::string label(const benchmark::State& state, const char* what)
{
    return std::string("uniform box, ") + orderName(orderOf(state)) + ", " + what;
}

inline const std::vector<TpointF>& cloud(std::size_t n, Torder order)
{
    static std::map<std::pair<std::size_t, Torder>, std::vector<TpointF>> clouds;
    auto& points = clouds[{ n, order }];
    if (points.empty())
        points = uniformBox<float>(n, order);
    return points;
}

// The queries: the cloud moved by a small rigid motion, in the cloud's order (as ICP asks).
inline const std::vector<TpointF>& queries(std::size_t n, Torder order)
{
    static std::map<std::pair<std::size_t, Torder>, std::vector<TpointF>> sets;
    auto& points = sets[{ n, order }];
    if (points.empty())
        points = moved(cloud(n, order), knownMotion());
    return points;
}

#ifdef TALVOR_BENCH_NANOFLANN

// nanoflann reads the caller's points through this adaptor, as our tree reads them through its
// records.
struct CcloudAdaptor
{
    const std::vector<TpointF>& points;

    std::size_t kdtree_get_point_count() const { return points.size(); }
    float kdtree_get_pt(std::size_t i, std::size_t dim) const
    {
        const TpointF& p = points[i];
        return dim == 0 ? p.x : (dim == 1 ? p.y : p.z);
    }
    template <class Box> bool kdtree_get_bbox(Box&) const { return false; }
};

// Debian's nanoflann 1.4.3 takes unsigned indices.
using Tnanoflann
    = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, CcloudAdaptor>,
        CcloudAdaptor, 3, unsigned>;

#endif

} // namespace bench

// kd-tree: building over 1M points and nearest-neighbour queries, in both point orders.
#include "CkdDefaultPolicy.h"
#include "cloudGenerator.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

using TpointF = math::Cpoint3<float>;

bench::Torder orderOf(const benchmark::State& state)
{
    return state.range(1) ? bench::Torder::random : bench::Torder::sorted;
}

const std::vector<TpointF>& cloud(std::size_t n, bench::Torder order)
{
    static std::map<std::pair<std::size_t, bench::Torder>, std::vector<TpointF>> clouds;
    auto& points = clouds[{ n, order }];
    if (points.empty())
        points = bench::uniformBox<float>(n, order);
    return points;
}

void BM_KdBuild(benchmark::State& state)
{
    const auto& points = cloud(static_cast<std::size_t>(state.range(0)), orderOf(state));
    for (auto _ : state) {
        kora3D::CkdDefaultPolicy<TpointF, 3> tree;
        tree.setPoints(points);
        benchmark::DoNotOptimize(tree.root);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel(std::string("uniform box, ") + bench::orderName(orderOf(state)));
}
BENCHMARK(BM_KdBuild)->Args({ 1000000, 0 })->Args({ 1000000, 1 })->Unit(benchmark::kMillisecond);

// One query per point of the moved copy (in the copy's order), on one thread, as ICP asks: the
// approximate search of the query's cell first, its distance as the radius of the exact one.
void BM_KdNearest(benchmark::State& state)
{
    const auto& points = cloud(static_cast<std::size_t>(state.range(0)), orderOf(state));
    const auto queries = bench::moved(points, bench::knownMotion());
    kora3D::CkdDefaultPolicy<TpointF, 3> tree;
    tree.setPoints(points);
    std::size_t found = 0;
    for (auto _ : state)
        for (const TpointF& q : queries) {
            const auto* cell = tree.searchNearestApprox(q);
            const double dx = double(cell->point->x) - q.x, dy = double(cell->point->y) - q.y,
                         dz = double(cell->point->z) - q.z;
            found += tree.searchNearest(q, std::sqrt(dx * dx + dy * dy + dz * dz)) != nullptr;
        }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(queries.size()));
    state.SetLabel(
        std::string("uniform box, ") + bench::orderName(orderOf(state)) + ", one thread");
}
BENCHMARK(BM_KdNearest)->Args({ 1000000, 0 })->Args({ 1000000, 1 })->Unit(benchmark::kMillisecond);

} // namespace

// kd-tree: building over 1M points and nearest-neighbour queries, in both point orders. When
// nanoflann is installed, its cases run beside ours on the same clouds in the same point order,
// so that the ratios can be read from one run.
//
// The build runs its two halves on two threads, so the build cases report the CPU time of the
// whole process (the "CPU" column); the query cases run on one thread. On a shared machine read
// the CPU column, not the wall time.
#include "CkdDefaultPolicy.h"
#include "kdBench.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace bench;

void BM_KdBuild(benchmark::State& state)
{
    const auto& points = cloud(static_cast<std::size_t>(state.range(0)), orderOf(state));
    for (auto _ : state) {
        kora3D::CkdDefaultPolicy<TpointF, 3> tree;
        tree.setPoints(points);
        benchmark::DoNotOptimize(tree.root);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel(label(state, "one point per leaf, two threads"));
}
BENCHMARK(BM_KdBuild)
    ->Args({ 1000000, 0 })
    ->Args({ 1000000, 1 })
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// One query per point of the moved copy, on one thread; `query(tree, q)` says whether it found
// a point.
template <class Query> void runQueries(benchmark::State& state, const char* what, Query query)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    kora3D::CkdDefaultPolicy<TpointF, 3> tree;
    tree.setPoints(cloud(n, orderOf(state)));
    const auto& qs = queries(n, orderOf(state));
    std::size_t found = 0;
    for (auto _ : state)
        for (const TpointF& q : qs)
            found += query(tree, q);
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(qs.size()));
    state.SetLabel(label(state, what));
}

// The nearest point of every query without a bound (a radius beyond the cloud), the same
// question nanoflann's knnSearch with one neighbour answers.
void BM_KdNearest(benchmark::State& state)
{
    runQueries(state, "exact, no bound, one thread",
        [](kora3D::CkdDefaultPolicy<TpointF, 3>& tree, const TpointF& q) {
            return tree.searchNearest(q, 1e9) != nullptr;
        });
}
BENCHMARK(BM_KdNearest)->Args({ 1000000, 0 })->Args({ 1000000, 1 })->Unit(benchmark::kMillisecond);

// As ICP asks: the approximate search of the query's cell first, its distance as the radius of
// the exact one.
void BM_KdNearestAfterApprox(benchmark::State& state)
{
    runQueries(state, "approximate then exact, one thread",
        [](kora3D::CkdDefaultPolicy<TpointF, 3>& tree, const TpointF& q) {
            const auto* cell = tree.searchNearestApprox(q);
            const double dx = double(cell->point->x) - q.x, dy = double(cell->point->y) - q.y,
                         dz = double(cell->point->z) - q.z;
            return tree.searchNearest(q, std::sqrt(dx * dx + dy * dy + dz * dz)) != nullptr;
        });
}
BENCHMARK(BM_KdNearestAfterApprox)
    ->Args({ 1000000, 0 })
    ->Args({ 1000000, 1 })
    ->Unit(benchmark::kMillisecond);

// The exact search alone with a fixed radius of 25 mm (about five times the mean spacing), as
// the distance computation asks.
void BM_KdNearestRadius(benchmark::State& state)
{
    runQueries(state, "exact within 25 mm, one thread",
        [](kora3D::CkdDefaultPolicy<TpointF, 3>& tree, const TpointF& q) {
            return tree.searchNearest(q, 25.0) != nullptr;
        });
}
BENCHMARK(BM_KdNearestRadius)
    ->Args({ 1000000, 0 })
    ->Args({ 1000000, 1 })
    ->Unit(benchmark::kMillisecond);

#ifdef TALVOR_BENCH_NANOFLANN

// Argument 2: the largest leaf (10 is nanoflann's default; 1 is our tree's shape).
void BM_NanoflannBuild(benchmark::State& state)
{
    const auto& points = cloud(static_cast<std::size_t>(state.range(0)), orderOf(state));
    const CcloudAdaptor adaptor { points };
    const std::size_t leaf = static_cast<std::size_t>(state.range(2));
    for (auto _ : state) {
        Tnanoflann tree(3, adaptor, nanoflann::KDTreeSingleIndexAdaptorParams(leaf));
        benchmark::DoNotOptimize(tree.root_node);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel(label(state,
        ("nanoflann, leaves of up to " + std::to_string(leaf) + " points, one thread").c_str()));
}
BENCHMARK(BM_NanoflannBuild)
    ->Args({ 1000000, 0, 10 })
    ->Args({ 1000000, 1, 10 })
    ->Args({ 1000000, 0, 1 })
    ->Args({ 1000000, 1, 1 })
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The nearest neighbour of every query (knnSearch with one neighbour, no radius).
void BM_NanoflannNearest(benchmark::State& state)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const auto& points = cloud(n, orderOf(state));
    const auto& qs = queries(n, orderOf(state));
    const CcloudAdaptor adaptor { points };
    const std::size_t leaf = static_cast<std::size_t>(state.range(2));
    Tnanoflann tree(3, adaptor, nanoflann::KDTreeSingleIndexAdaptorParams(leaf));
    std::size_t found = 0;
    for (auto _ : state)
        for (const TpointF& q : qs) {
            const float query[3] = { q.x, q.y, q.z };
            unsigned index = 0;
            float d2 = 0;
            found += tree.knnSearch(query, 1, &index, &d2);
        }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(qs.size()));
    state.SetLabel(label(state,
        ("nanoflann, leaves of up to " + std::to_string(leaf) + " points, one thread").c_str()));
}
BENCHMARK(BM_NanoflannNearest)
    ->Args({ 1000000, 0, 10 })
    ->Args({ 1000000, 1, 10 })
    ->Args({ 1000000, 0, 1 })
    ->Args({ 1000000, 1, 1 })
    ->Unit(benchmark::kMillisecond);

#endif

} // namespace

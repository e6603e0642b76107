// The neighbourhood kernels on 1M points: distances (8 threads), thinning (one thread), region
// growing (one thread) and smoothing (8 threads). With nanoflann installed, the same work over a
// nanoflann index (leaves of up to 10 points) runs beside each, on the same clouds, in the same
// point order and with the same thread count. Multi-threaded cases report the CPU time of the
// whole process; on a shared machine compare the CPU columns.
#include "calcDistances.h"
#include "calcRegionGrow.h"
#include "calcSmoothingN.h"
#include "calcThinning.h"
#include "kdBench.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace bench;

// Thread count shared by the distance and smoothing kernels and by their nanoflann counterparts,
// so both sides of each comparison run with the same parallelism.
constexpr int kThreads = 8;
constexpr double kThinRadius = 10.0; // about four points per neighbourhood in this cloud
constexpr double kRegionRadius = 10.0; // one region spans most of the cloud
constexpr double kSmoothRadius = 8.0;

// The first benchmark argument is the point count (1000000 in every registered case); the second,
// 0 or 1, is read separately through `orderOf`.
std::size_t pointsOf(const benchmark::State& state)
{
    return static_cast<std::size_t>(state.range(0));
}

void BM_Distances(benchmark::State& state)
{
    const std::size_t n = pointsOf(state);
    kora3D::TkdContext<TpointF> context;
    context.threads = kThreads;
    // The tree is built before the timed loop, so this case times only the queries. The
    // region-growing and smoothing cases instead include the build in each iteration.
    context.tree.setPoints(cloud(n, orderOf(state)));
    std::vector<float> distances;
    for (auto _ : state)
        kora3D::calcDistances(context, queries(n, orderOf(state)), distances, 0.0);
    // Keeps the result observable, so the kernel calls in the loop cannot be optimised away.
    benchmark::DoNotOptimize(distances.data());
    state.SetLabel(label(state, "nearest distance of each moved point, 8 threads"));
}

void BM_Thinning(benchmark::State& state)
{
    kora3D::TkdContext<TpointF> context;
    context.tree.setPoints(cloud(pointsOf(state), orderOf(state)));
    std::vector<TpointF> out;
    for (auto _ : state)
        kora3D::calcThinning(out, context, 0, kThinRadius, 1.0);
    // The number of points kept by the last pass; it should match the "kept" counter of
    // BM_RefThinning when both do the same greedy pass.
    state.counters["kept"] = static_cast<double>(out.size());
    state.SetLabel(label(state, "radius 10, mean of each neighbourhood, one thread"));
}

void BM_RegionGrow(benchmark::State& state)
{
    const auto& points = cloud(pointsOf(state), orderOf(state));
    std::vector<std::int32_t> labels;
    std::uint32_t count = 0;
    // Never set here, so every call runs to completion.
    std::atomic<bool> stop { false };
    for (auto _ : state)
        kora3D::calcRegionGrow(points, labels, stop, &count, nullptr, kRegionRadius);
    // `count` receives the number of regions found by the last call; compare it with
    // BM_RefRegionGrow's "regions".
    state.counters["regions"] = count;
    state.SetLabel(label(state, "radius 10, tree build included, one thread"));
}

void BM_Smoothing(benchmark::State& state)
{
    const auto& points = cloud(pointsOf(state), orderOf(state));
    kora3D::TsmoothControl control;
    control.threads = kThreads;
    std::vector<TpointF> out;
    for (auto _ : state)
        kora3D::calcSmoothingN(control, out, points, kSmoothRadius, nullptr);
    benchmark::DoNotOptimize(out.data());
    state.SetLabel(label(state, "radius 8, tree build included, 8 threads"));
}

// Registers a case twice, with 1M points and the order argument 0 or 1. Process CPU time sums the
// time of every thread of the process, not only the benchmark thread.
#define KERNEL_CASE(name)                                                                          \
    BENCHMARK(name)                                                                                \
        ->Args({ 1000000, 0 })                                                                     \
        ->Args({ 1000000, 1 })                                                                     \
        ->MeasureProcessCPUTime()                                                                  \
        ->Unit(benchmark::kMillisecond);
KERNEL_CASE(BM_Distances)
KERNEL_CASE(BM_Thinning)
KERNEL_CASE(BM_RegionGrow)
KERNEL_CASE(BM_Smoothing)

#ifdef TALVOR_BENCH_NANOFLANN

using TmatchList = std::vector<std::pair<unsigned, float>>;

// The squared search radius with our tree's ε, so both find the same points.
float squaredRadius(double radius)
{
    // The 1e-6 is added before squaring. For radius 10: r = 10.000001 and r² ≈ 100.00002, which is
    // what `radiusSearch` receives here.
    const double r = radius + 1e-6;
    return static_cast<float>(r * r);
}

void BM_RefDistances(benchmark::State& state)
{
    const std::size_t n = pointsOf(state);
    const CcloudAdaptor adaptor { cloud(n, orderOf(state)) };
    // Built outside the timed loop, like the tree in BM_Distances.
    const Tnanoflann index(3, adaptor);
    const auto& qs = queries(n, orderOf(state));
    std::vector<float> distances(qs.size());
    // A signed loop count, the form OpenMP loops require.
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(qs.size());
    for (auto _ : state) {
#pragma omp parallel for schedule(dynamic, 1) num_threads(kThreads)
        for (std::ptrdiff_t i = 0; i < count; ++i) {
            const float q[3] = { qs[i].x, qs[i].y, qs[i].z };
            unsigned found = 0;
            float d2 = 0;
            // With k = 1 the call reports how many neighbours it found; on zero, distances[i]
            // keeps its earlier value. d2 is a squared distance, hence the square root.
            if (index.knnSearch(q, 1, &found, &d2))
                distances[i] = std::sqrt(d2);
        }
    }
    benchmark::DoNotOptimize(distances.data());
    state.SetLabel(label(state, "nanoflann knnSearch, 8 threads"));
}

// A greedy pass in cloud order. Each point not yet taken claims every untaken neighbour within the
// radius, itself included, and emits their mean. Example: a seed with 3 untaken neighbours emits
// the mean of 4 points, and those 3 are skipped later.
void BM_RefThinning(benchmark::State& state)
{
    const auto& points = cloud(pointsOf(state), orderOf(state));
    const CcloudAdaptor adaptor { points };
    const Tnanoflann index(3, adaptor);
    std::vector<TpointF> out;
    TmatchList matches;
    for (auto _ : state) {
        out.clear();
        // Rebuilt inside the timed loop, so each pass starts with nothing taken and this
        // allocation is timed.
        std::vector<char> taken(points.size(), 0);
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (taken[i])
                continue;
            const float q[3] = { points[i].x, points[i].y, points[i].z };
            index.radiusSearch(q, squaredRadius(kThinRadius), matches, nanoflann::SearchParams());
            float sx = 0, sy = 0, sz = 0;
            unsigned k = 0;
            for (const auto& m : matches)
                if (!taken[m.first]) {
                    taken[m.first] = 1;
                    sx += points[m.first].x;
                    sy += points[m.first].y;
                    sz += points[m.first].z;
                    ++k;
                }
            // k is at least 1, because the query point is in the index at distance 0 and is itself
            // untaken.
            out.push_back(TpointF(sx / k, sy / k, sz / k));
        }
    }
    state.counters["kept"] = static_cast<double>(out.size());
    state.SetLabel(label(state, "nanoflann radiusSearch greedy, one thread"));
}

// A depth-first flood fill over an explicit stack. The index is rebuilt in each iteration so that
// the tree build is timed, as in BM_RegionGrow.
void BM_RefRegionGrow(benchmark::State& state)
{
    const auto& points = cloud(pointsOf(state), orderOf(state));
    std::uint32_t regions = 0;
    TmatchList matches;
    for (auto _ : state) {
        const CcloudAdaptor adaptor { points };
        const Tnanoflann index(3, adaptor);
        std::vector<std::int32_t> labels(points.size(), -1);
        std::vector<unsigned> stack;
        regions = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (labels[i] >= 0)
                continue;
            // The seed is labelled before it is pushed, and neighbours are labelled when pushed. A
            // point therefore enters the stack at most once and is never searched twice.
            labels[i] = static_cast<std::int32_t>(regions);
            stack.assign(1, static_cast<unsigned>(i));
            while (!stack.empty()) {
                const TpointF& p = points[stack.back()];
                stack.pop_back();
                const float q[3] = { p.x, p.y, p.z };
                index.radiusSearch(
                    q, squaredRadius(kRegionRadius), matches, nanoflann::SearchParams());
                for (const auto& m : matches)
                    if (labels[m.first] < 0) {
                        labels[m.first] = static_cast<std::int32_t>(regions);
                        stack.push_back(m.first);
                    }
            }
            // Counted once per seed, after its whole flood. The final value is the number of
            // groups connected by steps of at most the radius.
            ++regions;
        }
    }
    state.counters["regions"] = regions;
    state.SetLabel(label(state, "nanoflann, index build included, one thread"));
}

void BM_RefSmoothing(benchmark::State& state)
{
    const auto& points = cloud(pointsOf(state), orderOf(state));
    // Sized once outside the loop, so the threads write distinct slots of a vector that never
    // reallocates.
    std::vector<TpointF> out(points.size());
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(points.size());
    for (auto _ : state) {
        const CcloudAdaptor adaptor { points };
        const Tnanoflann index(3, adaptor);
#pragma omp parallel num_threads(kThreads)
        {
            // One match buffer per thread, declared inside the parallel region so that threads
            // never share it.
            TmatchList matches;
#pragma omp for schedule(dynamic, 1)
            for (std::ptrdiff_t i = 0; i < count; ++i) {
                const float q[3] = { points[i].x, points[i].y, points[i].z };
                index.radiusSearch(
                    q, squaredRadius(kSmoothRadius), matches, nanoflann::SearchParams());
                float sx = 0, sy = 0, sz = 0;
                for (const auto& m : matches) {
                    sx += points[m.first].x;
                    sy += points[m.first].y;
                    sz += points[m.first].z;
                }
                // At least 1, since each query point lies in the index. Each output point is the
                // plain mean of its neighbourhood, itself included.
                const float k = static_cast<float>(matches.size());
                out[i] = TpointF(sx / k, sy / k, sz / k);
            }
        }
    }
    benchmark::DoNotOptimize(out.data());
    state.SetLabel(label(state, "nanoflann, index build included, 8 threads"));
}

KERNEL_CASE(BM_RefDistances)
KERNEL_CASE(BM_RefThinning)
KERNEL_CASE(BM_RefRegionGrow)
KERNEL_CASE(BM_RefSmoothing)

#endif

} // namespace

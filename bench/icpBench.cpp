// ICP: 1M points registered onto 1M points with a known motion. The project's registration and,
// when nanoflann is installed, a plain point-to-point ICP over a nanoflann index run on the same
// clouds with the same thread count and the same number of iterations; each reports its time per
// iteration (wall clock and the process's CPU time) and its final error (RMS distance of the
// moved points to their true places), so the lines of one run give the ratio.
//
// The project runs twice: as the workbench runs it (once an iteration pairs every point, pairs
// beyond mean + 3 standard deviations are dropped) and with every pair kept (samples above the
// cloud's size, so the radius never adapts), which is the reference's algorithm and ends with its
// final error. OpenMP's dynamic adjustment (switched on by the base library) is off during the
// cases, so that a team has the 8 threads it asks for whatever the machine's load average; on a
// shared machine compare the CPU figures (and set OMP_WAIT_POLICY=passive, so that waiting
// threads do not spin).
#include "CicpKora3D.h"
#include "CmatrixCalc.h"
#include "cloudGenerator.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <omp.h>
#include <vector>

#if __has_include(<nanoflann.hpp>)
#include <nanoflann.hpp>
#define TALVOR_BENCH_NANOFLANN 1
#endif

namespace {

using TpointF = math::Cpoint3<float>;

constexpr std::size_t cloudSize = 1000000;

struct Tclouds
{
    std::vector<TpointF> fixed; ///< the static cloud
    std::vector<TpointF> start; ///< the static cloud moved by the known motion
};

const Tclouds& clouds()
{
    static const Tclouds c = [] {
        Tclouds out;
        out.fixed = bench::scannedSurface<float>(cloudSize, bench::Torder::sorted);
        out.start = bench::moved(out.fixed, bench::knownMotion());
        return out;
    }();
    return c;
}

// Iterations the project's run took; the reference runs as many.
unsigned projectIterations = 30;

double rmsError(const std::vector<TpointF>& moved, const std::vector<TpointF>& truth)
{
    double sum = 0;
    for (std::size_t i = 0; i < moved.size(); ++i) {
        const double dx = double(moved[i].x) - truth[i].x, dy = double(moved[i].y) - truth[i].y,
                     dz = double(moved[i].z) - truth[i].z;
        sum += dx * dx + dy * dy + dz * dz;
    }
    return std::sqrt(sum / moved.size());
}

// Wall-clock and process CPU time of one timed stretch, in milliseconds.
class Cstopwatch
{
public:
    double wallMs() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_wall)
            .count();
    }
    double cpuMs() const { return 1000.0 * double(std::clock() - m_cpu) / CLOCKS_PER_SEC; }

private:
    std::chrono::steady_clock::time_point m_wall = std::chrono::steady_clock::now();
    std::clock_t m_cpu = std::clock();
};

// Teams of the size they ask for while the case runs.
class CfixedTeams
{
public:
    CfixedTeams()
        : m_old(omp_get_dynamic())
    {
        omp_set_dynamic(0);
    }
    ~CfixedTeams() { omp_set_dynamic(m_old); }
    CfixedTeams(const CfixedTeams&) = delete;
    CfixedTeams& operator=(const CfixedTeams&) = delete;

private:
    int m_old;
};

// The figures of one run of `projectIterations` iterations.
void report(benchmark::State& state, const Cstopwatch& watch, const std::vector<TpointF>& moved)
{
    state.counters["ms_per_iteration"] = watch.wallMs() / projectIterations;
    state.counters["cpu_ms_per_iteration"] = watch.cpuMs() / projectIterations;
    state.counters["iterations"] = projectIterations;
    state.counters["final_rms_error"] = rmsError(moved, clouds().fixed);
}

// Argument 1: 0 runs as the workbench does, 1 keeps every pair.
void BM_IcpProject(benchmark::State& state)
{
    const Tclouds& c = clouds();
    const bool keepAll = state.range(1) != 0;
    const CfixedTeams fixedTeams;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<TpointF> moving = c.start;
        kora3D::CicpKora3D<TpointF> icp;
        icp.useScale = false;
        icp.threads = static_cast<unsigned>(state.range(0));
        icp.setStaticPoints(c.fixed);
        icp.setDynamicPoints(moving);
        const unsigned samples = keepAll ? static_cast<unsigned>(moving.size() + 1) : 0u;
        state.ResumeTiming();
        const Cstopwatch watch;
        icp.calcICPalg(30, samples, 0.0, -1.0);
        state.PauseTiming();
        projectIterations = std::max(1u, icp.iterations.load());
        report(state, watch, moving);
        state.ResumeTiming();
    }
    state.SetLabel(keepAll
            ? "scanned surface 1M onto 1M, project kd-tree, every pair kept"
            : "scanned surface 1M onto 1M, project kd-tree, pairs beyond mean + 3 sd "
              "dropped");
}
BENCHMARK(BM_IcpProject)
    ->Args({ 8, 0 })
    ->Args({ 8, 1 })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

#ifdef TALVOR_BENCH_NANOFLANN

struct TcloudAdaptor
{
    const std::vector<TpointF>& points;
    std::size_t kdtree_get_point_count() const { return points.size(); }
    float kdtree_get_pt(std::size_t i, std::size_t dim) const
    {
        return dim == 0 ? points[i].x : (dim == 1 ? points[i].y : points[i].z);
    }
    template <class Box> bool kdtree_get_bbox(Box&) const { return false; }
};
using Tindex
    = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, TcloudAdaptor>,
        TcloudAdaptor, 3, std::uint32_t>;

// One iteration of the reference: nearest static point of every dynamic point, the rigid
// transform of the pairs in closed form (unit quaternions), every dynamic point moved.
void referenceIteration(const Tindex& index, const std::vector<TpointF>& fixed,
    std::vector<TpointF>& moving, std::vector<std::uint32_t>& partner, int threads)
{
    const std::int64_t n = static_cast<std::int64_t>(moving.size());
#pragma omp parallel for schedule(dynamic, 256) num_threads(threads)
    for (std::int64_t i = 0; i < n; ++i) {
        const float q[3] = { moving[i].x, moving[i].y, moving[i].z };
        float d2;
        index.knnSearch(q, 1, &partner[i], &d2);
    }
    double ca[3] = { 0, 0, 0 }, cb[3] = { 0, 0, 0 };
#pragma omp parallel for num_threads(threads) reduction(+ : ca[:3], cb[:3])
    for (std::int64_t i = 0; i < n; ++i) {
        const TpointF& a = fixed[partner[i]];
        ca[0] += a.x;
        ca[1] += a.y;
        ca[2] += a.z;
        cb[0] += moving[i].x;
        cb[1] += moving[i].y;
        cb[2] += moving[i].z;
    }
    for (int k = 0; k < 3; ++k) {
        ca[k] /= n;
        cb[k] /= n;
    }
    double S[9] = { 0, 0, 0, 0, 0, 0, 0, 0, 0 };
#pragma omp parallel for num_threads(threads) reduction(+ : S[:9])
    for (std::int64_t i = 0; i < n; ++i) {
        const TpointF& a = fixed[partner[i]];
        const double ai[3] = { a.x - ca[0], a.y - ca[1], a.z - ca[2] };
        const double bi[3] = { moving[i].x - cb[0], moving[i].y - cb[1], moving[i].z - cb[2] };
        for (int u = 0; u < 3; ++u)
            for (int v = 0; v < 3; ++v)
                S[u * 3 + v] += bi[u] * ai[v];
    }
    // The quaternion of the rotation from b to a: eigenvector of the largest eigenvalue.
    math::Cmatrix<double> N(4, 4), V;
    const double Sxx = S[0], Sxy = S[1], Sxz = S[2], Syx = S[3], Syy = S[4], Syz = S[5], Szx = S[6],
                 Szy = S[7], Szz = S[8];
    const double values[16] = { Sxx + Syy + Szz, Syz - Szy, Szx - Sxz, Sxy - Syx, Syz - Szy,
        Sxx - Syy - Szz, Sxy + Syx, Szx + Sxz, Szx - Sxz, Sxy + Syx, -Sxx + Syy - Szz, Syz + Szy,
        Sxy - Syx, Szx + Sxz, Syz + Szy, -Sxx - Syy + Szz };
    for (unsigned i = 0; i < 16; ++i)
        N(i / 4, i % 4) = values[i];
    math::CmatrixCalc<double>::getEigenvalue(N, V);
    unsigned e = 0;
    for (unsigned k = 1; k < 4; ++k)
        if (N(k, k) > N(e, e))
            e = k;
    const double w = V(e, 0), x = V(e, 1), y = V(e, 2), z = V(e, 3);
    const double r[9] = { w * w + x * x - y * y - z * z, 2 * (x * y - w * z), 2 * (x * z + w * y),
        2 * (x * y + w * z), w * w - x * x + y * y - z * z, 2 * (y * z - w * x),
        2 * (x * z - w * y), 2 * (y * z + w * x), w * w - x * x - y * y + z * z };
    double t[3];
    for (int k = 0; k < 3; ++k)
        t[k] = ca[k] - (r[k * 3] * cb[0] + r[k * 3 + 1] * cb[1] + r[k * 3 + 2] * cb[2]);
#pragma omp parallel for num_threads(threads)
    for (std::int64_t i = 0; i < n; ++i) {
        const double px = moving[i].x, py = moving[i].y, pz = moving[i].z;
        moving[i].x = float(r[0] * px + r[1] * py + r[2] * pz + t[0]);
        moving[i].y = float(r[3] * px + r[4] * py + r[5] * pz + t[1]);
        moving[i].z = float(r[6] * px + r[7] * py + r[8] * pz + t[2]);
    }
}

void BM_IcpNanoflannReference(benchmark::State& state)
{
    const Tclouds& c = clouds();
    const int threads = static_cast<int>(state.range(0));
    const CfixedTeams fixedTeams;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<TpointF> moving = c.start;
        std::vector<std::uint32_t> partner(moving.size());
        const TcloudAdaptor adaptor { c.fixed };
        Tindex index(3, adaptor, nanoflann::KDTreeSingleIndexAdaptorParams(10));
        index.buildIndex();
        state.ResumeTiming();
        const Cstopwatch watch;
        for (unsigned it = 0; it < projectIterations; ++it)
            referenceIteration(index, c.fixed, moving, partner, threads);
        state.PauseTiming();
        report(state, watch, moving);
        state.ResumeTiming();
    }
    state.SetLabel("scanned surface 1M onto 1M, nanoflann index");
}
BENCHMARK(BM_IcpNanoflannReference)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond);

#endif

} // namespace

// How long a run goes on after a cancel: the time from setting the abort flag to the return of
// the tree build or kernel, on 6M points with every processor. The flag is set either at a
// progress step halfway through the kernel's loop (or the build's leaves), or by a timer while
// the tree is built (the top levels of the build, whose partitions scan millions of points),
// or, for ICP, in the middle of its correspondence search. The reported time is that latency
// alone; the work before the cancel is not timed. OpenMP's dynamic adjustment is off, so that a
// team has the threads it asks for.
#include "CicpKora3D.h"
#include "CkdDefaultPolicy.h"
#include "CprogressObject.h"
#include "calcDistances.h"
#include "calcRegionGrow.h"
#include "calcSmoothingN.h"
#include "calcThinning.h"
#include "cloudGenerator.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <omp.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using TpointF = math::Cpoint3<float>;
using TpointD = math::Cpoint3<double>;
using Tclock = std::chrono::steady_clock;

constexpr std::size_t kPoints = 6000000;
constexpr int kStep = 50; // the progress step at which the loop cases cancel

const std::vector<TpointF>& cloud()
{
    static const auto points = bench::uniformBox<float>(kPoints, bench::Torder::sorted);
    return points;
}

// Sets the flag at progress step `at` (from whichever thread counts it) or, with `delay`, from a
// timer thread that long after `arm`; remembers when.
class Ccanceller : public CprogressObject::CprogressHandler
{
public:
    Ccanceller(std::atomic<bool>& flag, int at)
        : m_flag(flag)
        , m_at(at)
    {
    }
    ~Ccanceller() override { disarm(); }

    void changeProgress() override
    {
        const std::lock_guard<std::mutex> lock(m_guard);
        if (++m_steps == m_at)
            fire();
    }
    // Starts the timer (nothing without a delay).
    void arm(std::optional<std::chrono::milliseconds> delay)
    {
        if (delay)
            m_timer = std::thread([this, d = *delay] {
                std::this_thread::sleep_for(d);
                const std::lock_guard<std::mutex> lock(m_guard);
                fire();
            });
    }
    void disarm()
    {
        if (m_timer.joinable())
            m_timer.join();
    }
    // The seconds from the cancel to `end`; 0 when the run ended before the cancel.
    double latency(Tclock::time_point end)
    {
        disarm();
        const std::lock_guard<std::mutex> lock(m_guard);
        return m_fired ? std::chrono::duration<double>(end - m_when).count() : 0.0;
    }
    bool fired()
    {
        const std::lock_guard<std::mutex> lock(m_guard);
        return m_fired;
    }

private:
    void fire()
    {
        if (m_fired)
            return;
        m_fired = true;
        m_when = Tclock::now();
        m_flag.store(true);
    }

    std::atomic<bool>& m_flag;
    int m_at;
    int m_steps = 0;
    bool m_fired = false;
    Tclock::time_point m_when;
    std::mutex m_guard;
    std::thread m_timer;
};

// The timer of the build cases: long enough for the build to have begun its partitions.
std::optional<std::chrono::milliseconds> timerOf(const benchmark::State& state)
{
    if (state.range(0) == 0)
        return std::nullopt;
    return std::chrono::milliseconds(state.range(0));
}

// "cancel <ms> ms into <phase>" or "cancel at <step>".
std::string whenOf(const benchmark::State& state, const char* phase, const char* step)
{
    if (const auto delay = timerOf(state))
        return "cancel " + std::to_string(delay->count()) + " ms into " + phase;
    return std::string("cancel at ") + step;
}

// Runs `kernel` once per iteration with a canceller on `flag`; `prepare` (untimed) comes first.
// The iteration's time is the latency of the cancel.
void measure(benchmark::State& state, std::atomic<bool>& flag, CprogressObject& progress,
    const std::function<void()>& prepare, const std::function<void()>& kernel)
{
    const int dynamic = omp_get_dynamic();
    omp_set_dynamic(0);
    int missed = 0;
    for (auto _ : state) {
        prepare();
        flag = false;
        Ccanceller canceller(flag, timerOf(state) ? -1 : kStep);
        progress.setHandler(&canceller);
        canceller.arm(timerOf(state));
        kernel();
        const auto end = Tclock::now();
        missed += !canceller.fired();
        state.SetIterationTime(canceller.latency(end));
        progress.setHandler(nullptr);
    }
    omp_set_dynamic(dynamic);
    state.counters["threads"] = omp_get_num_procs();
    state.counters["missed"] = missed; // runs that ended before the cancel
}

#define CANCEL_CASE(name, ...)                                                                     \
    BENCHMARK(name)->__VA_ARGS__->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The tree build: cancelled 20 ms after its start (filling the records), 300 ms after it (sizing
// the pool or partitioning the top levels) or at leaf step 50.
void BM_CancelTreeBuild(benchmark::State& state)
{
    CprogressObject progress;
    std::atomic<bool> abort { false };
    kora3D::CkdDefaultPolicy<TpointF, 3> tree;
    tree.progress = &progress;
    tree.abort = &abort;
    measure(
        state, abort, progress, [] { cloud(); }, [&] { tree.setPoints(cloud()); });
    state.SetLabel("6M points, " + whenOf(state, "the build", "leaf step 50"));
}
CANCEL_CASE(BM_CancelTreeBuild, Arg(20)->Arg(300)->Arg(0))

void BM_CancelDistances(benchmark::State& state)
{
    static const auto measured = bench::moved(cloud(), bench::knownMotion());
    CprogressObject progress;
    kora3D::TkdContext<TpointF> context;
    context.threads = omp_get_num_procs();
    context.tree.setPoints(cloud());
    context.progress = &progress;
    std::vector<float> distances;
    // The kernel clears the flag when it starts: only a cancel at a step counts here.
    measure(
        state, context.stop, progress, [&] { distances.clear(); },
        [&] { kora3D::calcDistances(context, measured, distances, 0.0); });
    state.SetLabel("6M -> 6M points, " + whenOf(state, "", "step 50"));
}
CANCEL_CASE(BM_CancelDistances, Arg(0))

void BM_CancelThinning(benchmark::State& state)
{
    CprogressObject progress;
    kora3D::TkdContext<TpointF> context;
    context.tree.setPoints(cloud());
    context.progress = &progress;
    std::vector<TpointF> out;
    measure(
        state, context.stop, progress, [] {},
        [&] { kora3D::calcThinning(out, context, 0, 10.0, 1.0); });
    state.SetLabel("6M points, radius 10, " + whenOf(state, "", "step 50"));
}
CANCEL_CASE(BM_CancelThinning, Arg(0))

void BM_CancelScanThinning(benchmark::State& state)
{
    static const kora3D::TscanLines lines = [] {
        const auto points = bench::scannedSurface<double>(kPoints, bench::Torder::sorted);
        kora3D::TscanLines out(1000);
        for (std::size_t i = 0; i < points.size(); ++i)
            out[i * out.size() / points.size()].push_back(points[i]);
        return out;
    }();
    CprogressObject progress;
    std::atomic<bool> stop { false };
    kora3D::TscanLines copy;
    measure(
        state, stop, progress, [&] { copy = lines; },
        [&] { kora3D::calcThinningNN(stop, &progress, copy, 0.5); });
    state.SetLabel("6M scan points, radius 0.5, " + whenOf(state, "the tree build", "step 50"));
}
CANCEL_CASE(BM_CancelScanThinning, Arg(300)->Arg(0))

void BM_CancelRegions(benchmark::State& state)
{
    CprogressObject progress;
    std::atomic<bool> stop { false };
    std::vector<std::int32_t> labels;
    std::uint32_t count = 0;
    measure(
        state, stop, progress, [] {},
        [&] { kora3D::calcRegionGrow(cloud(), labels, stop, &count, &progress, 10.0); });
    state.SetLabel(
        "6M points, radius 10 (one region), " + whenOf(state, "the tree build", "visit step 50"));
}
CANCEL_CASE(BM_CancelRegions, Arg(300)->Arg(0))

void BM_CancelSmoothing(benchmark::State& state)
{
    CprogressObject progress;
    kora3D::TsmoothControl control;
    control.threads = omp_get_num_procs();
    std::vector<TpointF> out;
    measure(
        state, control.stop, progress, [&] { out.clear(); },
        [&] { kora3D::calcSmoothingN(control, out, cloud(), 8.0, &progress); });
    state.SetLabel("6M points, radius 8, " + whenOf(state, "the tree build", "step 50"));
}
CANCEL_CASE(BM_CancelSmoothing, Arg(300)->Arg(0))

// ICP counts a step per iteration: the timer cancels 300 ms into the run, in the middle of a
// correspondence search of 6M points.
void BM_CancelIcp(benchmark::State& state)
{
    static const auto start = bench::moved(cloud(), bench::knownMotion());
    CprogressObject progress;
    kora3D::CicpKora3D<TpointF> icp;
    icp.threads = static_cast<unsigned>(omp_get_num_procs());
    icp.setStaticPoints(cloud());
    icp.progress = &progress;
    std::vector<TpointF> moving;
    measure(
        state, icp.stopRequested, progress,
        [&] {
            moving = start;
            icp.setDynamicPoints(moving);
        },
        [&] { icp.calcICPalg(50, 0, 0.0, 1e-9); });
    state.SetLabel("6M -> 6M points, " + whenOf(state, "the run", ""));
}
CANCEL_CASE(BM_CancelIcp, Arg(300))

} // namespace

#include "CicpAlgBase.h"

#include "Clog.h"
#include "CprogressObject.h"
#include "CthrowKora3D.h"
#include "CtimeMeas.h"
#include "icpPoints.h"
#include "ompErrors.h"
#include "pointTypes.h"
#include "progressSteps.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <omp.h>

namespace kora3D {

namespace {

// Dynamic indices a thread takes at once in the correspondence search. Each thread collects the
// pairs of its block and appends them with one atomic addition, so neither the schedule nor the
// pair counter becomes a point of contention on large clouds.
constexpr std::uint32_t searchBlock = 128;

} // namespace

template <class T, class Policy>
CicpAlgBase<T, 3, Policy>::CicpAlgBase()
    : staticCentroid { 0.0, 0.0, 0.0 }
    , threads(static_cast<unsigned>(std::max(1, omp_get_num_procs())))
{
    // A cancel while the static tree is built stops the build.
    tree.abort = &stopRequested;
    resetTransform();
}

template <class T, class Policy> CicpAlgBase<T, 3, Policy>::~CicpAlgBase() = default;

template <class T, class Policy> void CicpAlgBase<T, 3, Policy>::resetTransform()
{
    for (int i = 0; i < 9; ++i)
        rotation[i] = (i % 4 == 0) ? 1.0 : 0.0;
    translation[0] = translation[1] = translation[2] = 0.0;
    scale = 1.0;
}

template <class T, class Policy>
void CicpAlgBase<T, 3, Policy>::setStaticPoints(const std::vector<T>& points)
{
    icpPoints::centroid(points.data(), points.size(),
        cheapLoopTeam(static_cast<std::ptrdiff_t>(points.size()), team()), staticCentroid);
    std::fill(lastPartners.begin(), lastPartners.end(), nullptr);
    tree.setPoints(points);
    // Every iteration asks the tree for the nearest point of each dynamic point.
    tree.buildBounds();
}

template <class T, class Policy>
void CicpAlgBase<T, 3, Policy>::setDynamicPoints(std::vector<T>& points)
{
    // Pair indices and the counts of the results are 32-bit.
    if (points.size() > std::numeric_limits<std::uint32_t>::max())
        CORE_THROW(
            CthrowKora3D(CthrowKora3D::ERR_MEMORY_ALLOC, std::c_empty) << "setDynamicPoints");
    dynamicPoints = points.data();
    dynamicCount = static_cast<std::uint32_t>(points.size());
    std::vector<const T*>().swap(staticPairs);
    std::vector<const T*>().swap(dynamicPairs);
    std::vector<double>().swap(pairWeights);
    lastPartners.assign(dynamicCount, nullptr);
    staticPairs.reserve(dynamicCount);
    dynamicPairs.reserve(dynamicCount);
    pairWeights.reserve(dynamicCount);
    resetTransform();
}

template <class T, class Policy>
void CicpAlgBase<T, 3, Policy>::getTransform(
    double rotationOut[9], double translationOut[3], double& scaleOut) const
{
    std::copy(rotation, rotation + 9, rotationOut);
    std::copy(translation, translation + 3, translationOut);
    scaleOut = scale;
}

// A ← R·A, b ← s·R·b + t, c ← s·c: the increment applied after the motion so far.
template <class T, class Policy>
void CicpAlgBase<T, 3, Policy>::foldIncrement(const double r[9], const double t[3], double s)
{
    double a[9], b[3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            a[i * 3 + j] = r[i * 3] * rotation[j] + r[i * 3 + 1] * rotation[3 + j]
                + r[i * 3 + 2] * rotation[6 + j];
        b[i] = s
                * (r[i * 3] * translation[0] + r[i * 3 + 1] * translation[1]
                    + r[i * 3 + 2] * translation[2])
            + t[i];
    }
    std::copy(a, a + 9, rotation);
    std::copy(b, b + 3, translation);
    scale *= s;
}

// Moves the dynamic cloud by the difference of the centroids. The shift is folded into the
// accumulated translation (which it equals on a first run), so a run that continues an earlier
// one keeps the transform equal to the cloud's whole motion.
template <class T, class Policy> void CicpAlgBase<T, 3, Policy>::alignCentroids()
{
    double m[3];
    const int cheapTeam = cheapLoopTeam(dynamicCount, team());
    icpPoints::centroid(dynamicPoints, dynamicCount, cheapTeam, m);
    const double d[3]
        = { staticCentroid[0] - m[0], staticCentroid[1] - m[1], staticCentroid[2] - m[2] };
    const double identity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    icpPoints::transform(dynamicPoints, dynamicCount, cheapTeam, identity, d);
    foldIncrement(identity, d, 1.0);
}

template <class T, class Policy>
bool CicpAlgBase<T, 3, Policy>::calcICPalg(
    unsigned maxIterations, unsigned samples, double radius, double tolerance)
{
    const CtimeMeas timer("calcICPalg", true);
    stopRequested.store(false);
    if (samples == 0)
        samples = dynamicCount;
    if (radius < 0)
        radius = 0;
    const CprogressSteps steps(progress, maxIterations);

    double previousMean = std::numeric_limits<double>::max();
    int unchanged = 0;

    if (useCentroids)
        alignCentroids();
    if (radius == 0)
        radius = dynamicCount > 0 ? std::numeric_limits<double>::max() : 0.0;

    for (unsigned iteration = 1; iteration <= maxIterations && iteration != 0; ++iteration) {
        if (stopRequested.load())
            break;
        const Tstatistics stat = findCorrespondences(samples, radius);
        // A search cut short by a stop is no iteration: nothing of it is recorded or applied.
        if (stopRequested.load())
            break;
        const std::size_t pairs = staticPairs.size();
        if (pairs >= samples)
            radius = stat.max;
        if (stat.max > 0) {
            minDist.store(stat.min, std::memory_order_relaxed);
            maxDist.store(stat.max, std::memory_order_relaxed);
            meanDist.store(stat.mean, std::memory_order_relaxed);
            stdDev.store(stat.sd, std::memory_order_relaxed);
            pairCount.store(static_cast<std::uint32_t>(pairs), std::memory_order_relaxed);
            iterations.store(iteration, std::memory_order_relaxed);
        }
        if (pairs < 3) {
            Clog(ClogDefs::LT_WARNING, 300) << "ICP Fehler: keine Korrespondenzen!";
            break;
        }
        if (tolerance >= stat.mean) {
            Clog(ClogDefs::LT_INFO, 200) << "ICP: Toleranz erreicht!";
            return true;
        }
        if (std::fabs(previousMean - stat.mean) < 1e-6) {
            if (++unchanged == 2) {
                Clog(ClogDefs::LT_INFO, 200) << "ICP: keine weitere Veraenderung!\n";
                return true;
            }
        } else {
            unchanged = 0;
        }
        previousMean = stat.mean;
        double r[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
        double t[3] = { 0, 0, 0 };
        double s = 1.0;
        // An exception of the estimation leaves here with the cloud unmoved.
        estimateTransform(r, t, s);
        applyTransform(r, t, s);
        // Folded before the progress step, whose handler may throw.
        foldIncrement(r, t, s);
        steps.at(iteration);
    }
    return false;
}

// One pass over the indices 0 .. hi - 1: index i searches dynamic point ⌊i·step⌋ and appends its
// pair while the arrays have room. The pairs of a block are collected by the thread and appended
// at once, in an order that depends on thread timing.
template <class T, class Policy>
void CicpAlgBase<T, 3, Policy>::searchPass(
    std::uint32_t hi, double step, double radius, std::atomic<std::uint32_t>& pairs)
{
    const std::uint32_t capacity = dynamicCount;
    const std::int64_t blocks = (static_cast<std::int64_t>(hi) + searchBlock - 1) / searchBlock;
    const T* const cloud = dynamicPoints;
    const T** const staticOut = staticPairs.data();
    const T** const dynamicOut = dynamicPairs.data();
    const T** const partnerOf = lastPartners.data();
    Policy& kd = tree;
#pragma omp parallel num_threads(team())
    {
        const T* foundStatic[searchBlock];
        const T* foundDynamic[searchBlock];
        // The static point this thread found last: the dynamic points come in the cloud's
        // order, so it usually lies close to the next one too.
        const T* lastFound = nullptr;
#pragma omp for schedule(dynamic, 1)
        for (std::int64_t block = 0; block < blocks; ++block) {
            if (pairs.load(std::memory_order_relaxed) >= capacity)
                continue;
            const std::uint32_t first = static_cast<std::uint32_t>(block) * searchBlock;
            const std::uint32_t last = std::min(hi, first + searchBlock);
            std::uint32_t found = 0;
            for (std::uint32_t i = first; i < last; ++i) {
                // After a stop each thread ends with the search it is in; the pass's other
                // blocks cost one test each.
                if (stopRequested.load(std::memory_order_relaxed))
                    break;
                const double index = static_cast<double>(i) * step;
                if (!(index < static_cast<double>(capacity)))
                    continue;
                const std::uint32_t j = static_cast<std::uint32_t>(index);
                const T& q = cloud[j];
                if (!kd.built)
                    continue;
                double r = radius;
                // Any static point bounds the nearest distance: the partner this point had
                // before the last move, and the point this thread found last (the dynamic
                // points come in the cloud's order). Both usually lie close, so the search
                // passes over every subtree whose box lies beyond them from its first step on;
                // over a scanned surface, where the query's own cell may hold no point near it,
                // that halves the search. Each bound is widened by more than the rounding of a
                // squared distance: the search still reaches and takes the point it takes with a
                // wider radius, so the pair is the same. (No approximate cell is asked for: the
                // search finds the nearest point without one.)
                for (const T* known : { partnerOf[j], lastFound })
                    if (known) {
                        const double d
                            = std::sqrt(icpPoints::squaredDistance(*known, q)) * (1.0 + 1e-5);
                        if (r > d)
                            r = d;
                    }
                if (const T* p = kd.searchNearest(q, r)) {
                    lastFound = p;
                    partnerOf[j] = p;
                    foundStatic[found] = p;
                    foundDynamic[found] = &q;
                    ++found;
                }
            }
            if (found == 0)
                continue;
            // Reserve the slots; what lies beyond the capacity is dropped.
            std::uint32_t base = pairs.load(std::memory_order_relaxed);
            std::uint32_t take;
            do {
                if (base >= capacity) {
                    take = 0;
                    break;
                }
                take = std::min(found, capacity - base);
            } while (!pairs.compare_exchange_weak(base, base + take, std::memory_order_relaxed));
            std::copy(foundStatic, foundStatic + take, staticOut + base);
            std::copy(foundDynamic, foundDynamic + take, dynamicOut + base);
        }
    }
}

// A search cut short by a stop, which the caller drops: no pairs are left in the arrays (their
// entries beyond the pairs found would be null).
template <class T, class Policy>
typename CicpAlgBase<T, 3, Policy>::Tstatistics CicpAlgBase<T, 3, Policy>::droppedSearch()
{
    staticPairs.clear();
    dynamicPairs.clear();
    pairWeights.clear();
    return Tstatistics { -1, 0, 0, 0 };
}

template <class T, class Policy>
typename CicpAlgBase<T, 3, Policy>::Tstatistics CicpAlgBase<T, 3, Policy>::findCorrespondences(
    unsigned samples, double radius)
{
    const std::uint32_t n = dynamicCount;
    double step = 1.0;
    if (samples == 0 || samples > n)
        samples = n;
    else if (samples < n)
        step = static_cast<double>(n) / samples;

    // Only the first `pairs` entries are ever read, so growing keeps what is there. The first
    // growth touches the reserved memory of three arrays of the cloud's size, which takes a
    // second for millions of points on a busy machine: it goes in slices, and a stop ends it.
    for (std::size_t size = staticPairs.size(); size < n;) {
        if (stopRequested.load(std::memory_order_relaxed))
            return droppedSearch();
        size = std::min<std::size_t>(n, size + (std::size_t(1) << 18));
        staticPairs.resize(size);
        dynamicPairs.resize(size);
        pairWeights.resize(size);
    }
    std::atomic<std::uint32_t> pairs { 0 };

    std::uint32_t hi = samples;
    searchPass(hi, step, radius, pairs);
    while (pairs.load() < samples && step > 1.0 && !stopRequested.load()) {
        step = std::max(1.0, step / 2.0);
        hi = static_cast<std::uint32_t>(std::min<std::uint64_t>(2ull * hi, n));
        searchPass(hi, step, radius, pairs);
    }
    if (stopRequested.load())
        return droppedSearch();
    const std::uint32_t count = pairs.load();
    staticPairs.resize(count);
    dynamicPairs.resize(count);
    pairWeights.resize(count);

    // Statistics of the pair distances; the weights first hold the squared distances.
    const std::int64_t m = count;
    const T* const* a = staticPairs.data();
    const T* const* b = dynamicPairs.data();
    double* w = pairWeights.data();
    // Both loops over the pairs are cheap: a small run's pairs are left to this thread.
    const int cheapTeam = cheapLoopTeam(m, team());
    double mn = radius, mx = 0.0, sum = 0.0;
#pragma omp parallel for schedule(static) num_threads(cheapTeam) reduction(min : mn)              \
    reduction(max : mx) reduction(+ : sum)
    for (std::int64_t i = 0; i < m; ++i) {
        const double d2 = icpPoints::squaredDistance(*a[i], *b[i]);
        w[i] = d2;
        const double d = std::sqrt(d2);
        mx = std::max(mx, d);
        mn = std::min(mn, d);
        sum += d;
    }
    Tstatistics stat { count ? sum / count : 0.0, mn, mx, 0.0 };
    if (stat.max == 0)
        stat.min = 0;
    if (stat.max > 1e-12) {
        const double mean = stat.mean;
        double sd = 0.0;
#pragma omp parallel for schedule(static) num_threads(cheapTeam) reduction(+ : sd)
        for (std::int64_t i = 0; i < m; ++i) {
            const double d = std::sqrt(w[i]) - mean;
            sd += d * d;
            w[i] = 1.0;
        }
        stat.sd = sd;
    }
    if (count > 1 && stat.sd > 0) {
        stat.sd = std::sqrt(stat.sd / (count - 1));
        if (count > 3)
            stat.max = stat.mean + 3 * stat.sd;
    }
    if (count == 0)
        stat.mean = -1;
    return stat;
}

#define KORA3D_ICP_BASE(T) template class CicpAlgBase<T, 3, CkdDefaultPolicy<T, 3>>;
KORA3D_FOR_EACH_POINT_TYPE(KORA3D_ICP_BASE)
#undef KORA3D_ICP_BASE

} // namespace kora3D

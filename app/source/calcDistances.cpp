#include "calcDistances.h"

#include "CprogressObject.h"
#include "CtimeMeas.h"
#include "ompErrors.h"
#include "pointTypes.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <type_traits>

namespace kora3D {

namespace {

// The distance of p (measured) and q (reference) with the rounding of the result type S.
template <class S, class Td, class Ts> S distanceOf(const Td& p, const Ts& q)
{
    using Sd = TkdCoord<Td>;
    if constexpr (std::is_same_v<S, float> && std::is_same_v<Sd, float>) {
        const float dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
        const float xx = dx * dx, yy = dy * dy, zz = dz * dz;
        float sum = xx + yy;
        sum = sum + zz;
        return static_cast<float>(std::sqrt(static_cast<double>(sum)));
    } else if constexpr (std::is_same_v<S, float>) {
        const double dx = double(p.x) - double(q.x), dy = double(p.y) - double(q.y),
                     dz = double(p.z) - double(q.z);
        float sum = static_cast<float>(dx * dx);
        sum = static_cast<float>(double(sum) + dy * dy);
        sum = static_cast<float>(double(sum) + dz * dz);
        return static_cast<float>(std::sqrt(static_cast<double>(sum)));
    } else {
        const double dx = double(p.x) - double(q.x), dy = double(p.y) - double(q.y),
                     dz = double(p.z) - double(q.z);
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
}

} // namespace

template <class Ts, class Td>
void calcDistances(TkdContext<Ts>& context, const std::vector<Td>& measured,
    std::vector<TkdCoord<Ts>>& distances, double maxDist)
{
    using S = TkdCoord<Ts>;
    CtimeMeas timer("calcDistances", true);
    context.stop.store(false);
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(measured.size());
    if (distances.size() != measured.size())
        distances.assign(measured.size(), S(-1));
    const std::ptrdiff_t step = n >= 100 ? n / 100 : 1;
    CprogressObject* progress = context.progress;
    if (progress) {
        progress->reset();
        progress->initialize(100);
    }
    CkdDefaultPolicy<Ts, 3>& tree = context.tree;
    const std::atomic<bool>& stop = context.stop;
    CompErrors errors;
    // Without a maximal distance the search is unbounded: the nearest search finds the nearest
    // reference point by itself, so no approximate cell is needed to bound it first (that bound
    // could only shorten the search, never change the distance found).
    const double radius = maxDist == 0 ? std::numeric_limits<double>::infinity() : maxDist;
    // The reference point a thread found last. The measured points usually come in scan
    // order, so it lies close to the next one, and its distance bounds that point's nearest
    // distance: the search then passes over every subtree beyond it from its first step on. The
    // bound is widened by more than the rounding of a distance, so the search still finds a
    // point at the nearest distance.
    struct Tlast
    {
        const Ts* found;
    };
    parallelIndices<Tlast>(n, context.threads, stop, errors, [&](Tlast& last, std::ptrdiff_t i) {
        const Td& p = measured[i];
        double r = radius;
        if (last.found) {
            const double known = double(distanceOf<double>(p, *last.found)) * (1.0 + 1e-5);
            if (r > known)
                r = known;
        }
        const Ts* q = tree.searchNearest(p, r);
        if (!q)
            return;
        last.found = q;
        distances[i] = distanceOf<S>(p, *q);
        if (progress && i % step == 0)
            progress->increase();
    });
    errors.rethrow();
}

template void calcDistances<TpointF, TpointF>(
    TkdContext<TpointF>&, const std::vector<TpointF>&, std::vector<float>&, double);
template void calcDistances<TpointF, TpointD>(
    TkdContext<TpointF>&, const std::vector<TpointD>&, std::vector<float>&, double);
template void calcDistances<TpointD, TpointF>(
    TkdContext<TpointD>&, const std::vector<TpointF>&, std::vector<double>&, double);
template void calcDistances<TpointD, TpointD>(
    TkdContext<TpointD>&, const std::vector<TpointD>&, std::vector<double>&, double);
template void calcDistances<TpointCF, TpointCF>(
    TkdContext<TpointCF>&, const std::vector<TpointCF>&, std::vector<float>&, double);
template void calcDistances<TpointCD, TpointCD>(
    TkdContext<TpointCD>&, const std::vector<TpointCD>&, std::vector<double>&, double);

} // namespace kora3D

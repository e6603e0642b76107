/*
 * Smooths a cloud by neighbourhood mean. A k-d tree is built over the points, and each point is
 * then replaced in out, at its own index, by the mean coordinates of the points that searchRadius
 * finds within the radius; the point's other fields are kept. parallelIndices spreads the indices
 * over threads, each with its own reused neighbour list, and errors from the threads are collected
 * and rethrown after the loop. A stop during the tree build returns before out is touched.
 */
#include "calcSmoothingN.h"

#include "CkdDefaultPolicy.h"
#include "Clog.h"
#include "CprogressObject.h"
#include "CtimeMeas.h"
#include "ompErrors.h"
#include "pointTypes.h"

#include <cstddef>
#include <limits>
#include <type_traits>

namespace kora3D {

namespace {

// An invalid point: every coordinate NaN, colour 0.
template <class T> T invalidPoint()
{
    using S = TkdCoord<T>;
    constexpr S nan = std::numeric_limits<S>::quiet_NaN();
    // Plain points take three coordinates; other point types take three more values, here 0.
    if constexpr (std::is_same_v<T, math::Cpoint3<S>>)
        return T(nan, nan, nan);
    else
        return T(nan, nan, nan, 0, 0, 0);
}

} // namespace

template <class T>
void calcSmoothingN(TsmoothControl& control, std::vector<T>& out, const std::vector<T>& points,
    double radius, CprogressObject* progress)
{
    using S = TkdCoord<T>;
    CtimeMeas timer("calcSmoothingN", true);
    control.stop.store(false);
    CkdDefaultPolicy<T, 3> tree;
    // A cancel during the build stops it: the tree stays unbuilt and `out` untouched.
    tree.abort = &control.stop;
    tree.setPoints(points);
    if (!tree.built)
        return;
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(points.size());
    const std::ptrdiff_t step = n >= 100 ? n / 100 : 1;
    if (progress)
        progress->initialize(100);
    // Entries the loop never writes, such as a point with no neighbours or one left after a stop,
    // keep NaN when out starts empty.
    out.resize(points.size(), invalidPoint<T>());
    CompErrors errors;
    // Each thread's list of neighbours, reused from point to point.
    using Tfound = std::vector<TkdRecord<T>*>;
    parallelIndices<Tfound>(
        n, control.threads, control.stop, errors, [&](Tfound& found, std::ptrdiff_t i) {
            if (progress && i % step == 0)
                progress->increase();
            tree.searchRadius(points[i], radius, found);
            if (found.empty()) {
                Clog(ClogDefs::LT_ERROR, 400) << "tree error, no neighbors!!";
                return;
            }
            S sx = 0, sy = 0, sz = 0;
            for (const TkdRecord<T>* rec : found) {
                sx = sx + rec->point->x;
                sy = sy + rec->point->y;
                sz = sz + rec->point->z;
            }
            // The sums are divided by the neighbour count in type S, for example x values 1, 2 and
            // 6 give 3.
            const S k = static_cast<S>(found.size());
            T p = points[i];
            p.x = sx / k;
            p.y = sy / k;
            p.z = sz / k;
            out[i] = p;
        });
    errors.rethrow();
}

#define KORA3D_SMOOTH(T)                                                                           \
    template void calcSmoothingN<T>(                                                               \
        TsmoothControl&, std::vector<T>&, const std::vector<T>&, double, CprogressObject*);
// One explicit instantiation for each point type the macro lists.
KORA3D_FOR_EACH_POINT_TYPE(KORA3D_SMOOTH)
#undef KORA3D_SMOOTH

} // namespace kora3D

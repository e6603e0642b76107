#include "calcThinning.h"

#include "CprogressObject.h"
#include "CtimeMeas.h"
#include "pointTypes.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

namespace kora3D {

namespace {

std::uint32_t progressStep(std::uint32_t n)
{
    return n >= 100 ? n / 100 : 1;
}

} // namespace

template <class T>
void calcThinning(std::vector<T>& out, TkdContext<T>& context, unsigned int minNeighbours,
    double radius, double weight)
{
    using S = TkdCoord<T>;
    CtimeMeas timer("calcThinning mean", true);
    context.stop.store(false);
    CkdDefaultPolicy<T, 3>& tree = context.tree;
    if (!tree.built)
        return;
    out.clear();
    const std::uint32_t n = tree.recordCount;
    const std::uint32_t step = progressStep(n);
    CprogressObject* progress = context.progress;
    if (progress)
        progress->initialize(100);
    // The factors in the type's precision: for float, rounded once, then every product and sum.
    const S keep = static_cast<S>(1.0 - weight);
    std::vector<TkdRecord<T>*> found;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (progress && i % step == 0)
            progress->increase();
        if (context.stop.load()) {
            out.clear();
            break;
        }
        TkdRecord<T>& seed = tree.records[i];
        if (seed.isTaken())
            continue;
        tree.searchRadius(*seed.point, radius, found);
        for (TkdRecord<T>* rec : found)
            rec->take();
        const std::size_t k = found.size();
        if (k <= minNeighbours)
            continue;
        S sx = 0, sy = 0, sz = 0;
        for (const TkdRecord<T>* rec : found) {
            sx = sx + rec->point->x;
            sy = sy + rec->point->y;
            sz = sz + rec->point->z;
        }
        const S mean = static_cast<S>(weight / static_cast<double>(k));
        T p = *seed.point;
        const S kx = keep * p.x, ky = keep * p.y, kz = keep * p.z;
        const S mx = mean * sx, my = mean * sy, mz = mean * sz;
        p.x = kx + mx;
        p.y = ky + my;
        p.z = kz + mz;
        out.push_back(p);
    }
    tree.clearMarks();
}

void calcThinningTree(CkdDefaultPolicy<math::Cpoint3<double>, 3>& tree, std::atomic<bool>& stop,
    std::vector<bool>& remove, CprogressObject* progress, double radius)
{
    CtimeMeas timer("calcThinningTree inline", true);
    stop.store(false);
    if (!tree.built)
        return;
    const std::uint32_t n = tree.recordCount;
    const std::uint32_t step = progressStep(n);
    if (progress)
        progress->initialize(100);
    remove.assign(n, false);
    std::vector<TkdRecord<math::Cpoint3<double>>*> found;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (progress && i % step == 0)
            progress->increase();
        if (stop.load())
            break;
        auto& rec = tree.records[i];
        if (rec.isTaken()) {
            remove[i] = true;
            continue;
        }
        tree.searchRadius(*rec.point, radius, found);
        for (auto* other : found)
            other->take();
    }
}

void calcThinningNN(
    std::atomic<bool>& stop, CprogressObject* progress, TscanLines& lines, double radius)
{
    using P = math::Cpoint3<double>;
    CtimeMeas timer("calcThinningNN inline", true);
    stop.store(false);
    std::vector<bool> remove;
    std::vector<std::vector<bool>> removeInLine(lines.size());
    {
        CkdDefaultPolicy<P, 3> tree;
        // A cancel during the build stops it: the lines stay unchanged.
        tree.abort = &stop;
        tree.setPoints(lines);
        // calcThinningTree clears the flag when it starts: a cancel given since the build ended
        // would be lost there.
        if (!tree.built || stop.load())
            return;
        calcThinningTree(tree, stop, remove, progress, radius);
        if (stop.load())
            return;
        // Each record's point back to its line: the lines' storage ordered by address.
        struct Tspan
        {
            const P* begin;
            const P* end;
            std::size_t line;
        };
        std::vector<Tspan> spans;
        for (std::size_t l = 0; l < lines.size(); ++l) {
            removeInLine[l].assign(lines[l].size(), false);
            if (!lines[l].empty())
                spans.push_back({ lines[l].data(), lines[l].data() + lines[l].size(), l });
        }
        const std::less<const P*> before;
        std::sort(spans.begin(), spans.end(),
            [&](const Tspan& a, const Tspan& b) { return before(a.begin, b.begin); });
        for (std::uint32_t i = 0; i < tree.recordCount; ++i) {
            if (!remove[i])
                continue;
            const P* p = tree.records[i].point;
            auto it = std::upper_bound(spans.begin(), spans.end(), p,
                [&](const P* q, const Tspan& s) { return before(q, s.begin); });
            --it; // p lies in the last span that begins at or before it
            removeInLine[it->line][static_cast<std::size_t>(p - it->begin)] = true;
        }
    }
    // Compacts each line by its removal flags: a kept point from the line's end takes a removed
    // point's place (the positions are decided by the flags, not by comparing coordinates, so a
    // real point at any position stays when it is kept).
    for (std::size_t l = 0; l < lines.size(); ++l) {
        auto& line = lines[l];
        std::vector<bool>& rm = removeInLine[l];
        std::size_t i = 0, end = line.size();
        while (i < end) {
            if (!rm[i]) {
                ++i;
                continue;
            }
            while (end > i && rm[end - 1])
                --end;
            if (end == i)
                break;
            line[i] = line[end - 1];
            rm[i] = false;
            --end;
            ++i;
        }
        line.resize(end);
    }
}

#define KORA3D_THIN(T)                                                                             \
    template void calcThinning<T>(std::vector<T>&, TkdContext<T>&, unsigned int, double, double);
KORA3D_FOR_EACH_POINT_TYPE(KORA3D_THIN)
#undef KORA3D_THIN

} // namespace kora3D

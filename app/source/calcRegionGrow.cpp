#include "calcRegionGrow.h"

#include "CkdDefaultPolicy.h"
#include "Clog.h"
#include "CprogressObject.h"
#include "CtimeMeas.h"
#include "pointTypes.h"

namespace kora3D {

template <class T>
void calcRegionGrow(const std::vector<T>& points, std::vector<std::int32_t>& labels,
    std::atomic<bool>& stop, std::uint32_t* count, CprogressObject* progress, double radius)
{
    CtimeMeas timer("calcRegionGrow", true);
    stop.store(false);
    CkdDefaultPolicy<T, 3> tree;
    // A cancel during the build stops it: labels and count stay untouched.
    tree.abort = &stop;
    tree.setPoints(points);
    if (!tree.built)
        return;
    const std::uint32_t n = tree.recordCount;
    labels.assign(n, 0);
    const std::uint64_t step = n >= 100 ? n / 100 : 1;
    if (progress)
        progress->initialize(100);
    std::uint32_t regions = 0;
    std::uint64_t visits = 0;
    std::vector<TkdRecord<T>*> stack, found;
    const T* first = points.data();
    for (std::uint32_t i = 0; i < n; ++i) {
        if (stop.load())
            break;
        if (tree.records[i].isTaken())
            continue;
        // The seed goes on the stack unmarked: its own query finds it again, marks it and
        // pushes it once more.
        ++regions;
        stack.clear();
        stack.push_back(&tree.records[i]);
        // One region may span the whole cloud: the flag is also read before every visit, so a
        // stop ends the run within one query instead of at the region's end.
        while (!stack.empty() && !stop.load(std::memory_order_relaxed)) {
            ++visits;
            if (progress && visits % step == 0)
                progress->increase();
            TkdRecord<T>* rec = stack.back();
            stack.pop_back();
            tree.searchRadius(*rec->point, radius, found);
            for (TkdRecord<T>* other : found)
                if (!other->isTaken()) {
                    stack.push_back(other);
                    other->take();
                }
            labels[static_cast<std::size_t>(rec->point - first)]
                = static_cast<std::int32_t>(regions - 1);
        }
    }
    tree.clearMarks();
    *count = regions;
    Clog(ClogDefs::LT_INFO, 200) << "regions: " << regions;
}

#define KORA3D_REGION(T)                                                                           \
    template void calcRegionGrow<T>(const std::vector<T>&, std::vector<std::int32_t>&,             \
        std::atomic<bool>&, std::uint32_t*, CprogressObject*, double);
KORA3D_FOR_EACH_POINT_TYPE(KORA3D_REGION)
#undef KORA3D_REGION

} // namespace kora3D

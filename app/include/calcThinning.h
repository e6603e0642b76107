#pragma once

// Thinning: at most one point per neighbourhood of a radius, the neighbourhoods formed greedily
// in the order of the kd-tree's records. For point clouds (calcThinning) and for the point lines
// of scan data (calcThinningNN with its marking pass calcThinningTree).

#include "CkdDefaultPolicy.h"
#include "scanLines.h"

#include <atomic>
#include <vector>

class CprogressObject;

namespace kora3D {

/// Thins the points of `context.tree` (built by the caller over the input) into `out`. Each
/// record in record order that is not taken is a seed: the untaken records within `radius` (+ ε)
/// are taken, and when there are more than `minNeighbours` of them, `out` gets a copy of the
/// seed (colour included) at (1 − w)·seed + (w / k)·sum of the k points. Single-precision types
/// round the factors and every product and sum to float. A stop (`context.stop`, cleared at the
/// start) empties `out`. The marks are cleared at the end, also after a stop. An unbuilt tree
/// leaves `out` untouched. Progress: `initialize(100)`, one step per max(1, n / 100) records.
/// Logs its run time as "calcThinning mean".
template <class T>
void calcThinning(std::vector<T>& out, TkdContext<T>& context, unsigned int minNeighbours,
    double radius, double weight);

/// Removes from the scan lines, in place, every point that lies within `radius` (+ ε) of a point
/// that stays and comes earlier in record order. Each line is compacted by moving its last kept
/// point into a removed point's place, so the kept points of a line change their order. A stop
/// (`stop`, cleared at the start, also watched by the kernel's tree build) leaves the lines
/// unchanged. Throws `CthrowKora3D`
/// `ERR_MEMORY_ALLOC` when its tree cannot be built over a non-empty set. Logs its run time as
/// "calcThinningNN inline".
void calcThinningNN(
    std::atomic<bool>& stop, CprogressObject* progress, TscanLines& lines, double radius);

/// The marking pass of calcThinningNN over its built tree: `remove` gets one entry per record,
/// true for a point within `radius` (+ ε) of a kept point earlier in record order. The marks
/// stay set. Clears `stop` at the start and leaves the loop when it is set. Logs its run time as
/// "calcThinningTree inline".
void calcThinningTree(CkdDefaultPolicy<math::Cpoint3<double>, 3>& tree, std::atomic<bool>& stop,
    std::vector<bool>& remove, CprogressObject* progress, double radius);

} // namespace kora3D

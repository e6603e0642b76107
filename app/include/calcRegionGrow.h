#pragma once

// Region growing: the connected parts of a cloud at a radius.

#include <atomic>
#include <cstdint>
#include <vector>

class CprogressObject;

namespace kora3D {

/// Splits `points` into regions: two points share a region when a chain of steps no longer than
/// `radius` (+ ε) leads from one to the other. `labels` gets one region number per point (0 to
/// count − 1, numbered in the record order of the kernel's own kd-tree), `*count` the number of
/// regions, and an Info "regions: <count>" is logged. An empty cloud leaves labels and count
/// untouched. `stop` is cleared at the start and tested before each new region: the region being
/// grown is completed, points that no region reached keep label 0. Progress: `initialize(100)`,
/// one step per max(1, n / 100) visits. Logs its run time as "calcRegionGrow". Throws
/// `CthrowKora3D` `ERR_MEMORY_ALLOC` when its tree cannot be built over a non-empty cloud.
template <class T>
void calcRegionGrow(const std::vector<T>& points, std::vector<std::int32_t>& labels,
    std::atomic<bool>& stop, std::uint32_t* count, CprogressObject* progress, double radius);

} // namespace kora3D

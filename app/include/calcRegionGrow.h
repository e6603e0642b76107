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
/// untouched. `stop` is cleared at the start; set during the kernel's tree build, it ends the
/// build and the kernel with labels and count untouched. It is tested before each new region and
/// before each visit within a region: the run ends after the query it is in, `*count` gets the
/// regions begun so far (the last one possibly incomplete), and points that no region reached
/// keep label 0. Progress: `initialize(100)`,
/// one step per max(1, n / 100) visits. Logs its run time as "calcRegionGrow". Throws
/// `CthrowKora3D` `ERR_MEMORY_ALLOC` when its tree cannot be built over a non-empty cloud.
template <class T>
void calcRegionGrow(const std::vector<T>& points, std::vector<std::int32_t>& labels,
    std::atomic<bool>& stop, std::uint32_t* count, CprogressObject* progress, double radius);

} // namespace kora3D

#pragma once

// Smoothing: one pass of a radius mean filter.

#include <atomic>
#include <vector>

class CprogressObject;

namespace kora3D {

/// The run control a smoothing thread hands to the kernel: its stop flag and its thread count.
struct TsmoothControl
{
    std::atomic<bool> stop { false }; ///< cleared by the kernel at its start, set to cancel
    int threads = 1; ///< OpenMP threads of the kernel's loop (an upper bound)
};

/// Moves every point to the mean of the input points within `radius` (+ ε) of it, itself
/// included (sums and divisions in the point type's precision, in the order the tree returns the
/// neighbours); the other members (colour) are those of the input point. `out` is resized to n
/// entries; entries the resize adds are invalid points (x, y, z NaN, colour 0), entries of a
/// reused `out` stay as they were where the query finds nothing, which is logged as the Error
/// "tree error, no neighbors!!" once per point (a NaN point). An empty cloud leaves `out`
/// untouched. `control.stop` is cleared at the start; set during the kernel's tree build, it ends
/// the build and the kernel without touching `out`; set later, each thread ends with the point
/// it works on and the remaining points are not computed (their entries stay as the resize left
/// them). The loop runs on at most `control.threads` threads over dynamic blocks of at most 256
/// points. Progress: `initialize(100)`, one step per max(1, n / 100) points. Logs its run time as
/// "calcSmoothingN". Throws `CthrowKora3D` `ERR_MEMORY_ALLOC` when its tree cannot be built over a
/// non-empty cloud.
template <class T>
void calcSmoothingN(TsmoothControl& control, std::vector<T>& out, const std::vector<T>& points,
    double radius, CprogressObject* progress);

} // namespace kora3D

#pragma once

// How the OpenMP threads of a program that links the workbench's core wait between parallel
// regions.

#include <string>

namespace kora3D {

/// The wait policy of this process's OpenMP threads, for the log. A program that links the
/// workbench's core (the workbench, its tests, its benchmarks) lets its idle OpenMP threads
/// sleep at once (OMP_WAIT_POLICY "passive") unless the user has chosen a policy through
/// OMP_WAIT_POLICY or GOMP_SPINCOUNT; the choice is made before the OpenMP runtime starts.
/// Returns the setting in force as given ("OMP_WAIT_POLICY=passive", "GOMP_SPINCOUNT=1000"),
/// or "default" with the reason when there is none.
std::string ompWaitPolicy();

} // namespace kora3D

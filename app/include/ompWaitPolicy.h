#pragma once

// How the OpenMP threads of a program that links the workbench's core wait between parallel
// regions.

#include <string>

namespace kora3D {

/// The wait policy of this process's OpenMP threads, for the log. A program that links the
/// workbench's core (the workbench, its tests, its benchmarks) lets its idle OpenMP threads
/// sleep at once (OMP_WAIT_POLICY "passive") unless the user has chosen a policy through
/// OMP_WAIT_POLICY or GOMP_SPINCOUNT; the choice is made before the OpenMP runtime starts, and
/// the variable the program adds is not handed on to the programs it starts. Returns the user's
/// setting as given ("OMP_WAIT_POLICY=active", "GOMP_SPINCOUNT=1000"), the program's own
/// "OMP_WAIT_POLICY=passive (...)" with a remark, or "default" when neither is in force.
std::string ompWaitPolicy();

} // namespace kora3D

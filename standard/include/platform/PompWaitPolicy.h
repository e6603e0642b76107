#pragma once

// The platform layer's choice of how a program's OpenMP threads wait between parallel regions.
//
// A program that defines and exports the symbol `tarkel_ompWaitPassive` (a `const char`, with C
// linkage) lets its idle OpenMP threads sleep at once (OMP_WAIT_POLICY "passive"), unless the
// user chose a policy through OMP_WAIT_POLICY or GOMP_SPINCOUNT. The variable is put into the
// environment before the OpenMP runtime reads it and taken out again when libtarkel_0015 starts,
// before any code of the program runs, so the programs it starts do not inherit it.

#include "tarkel_0015_export.h"

namespace platform {

/// True when this process's OpenMP runtime started with OMP_WAIT_POLICY=passive that the
/// platform layer added (the program asked for it, the user had chosen no policy); the variable
/// is no longer in the environment then.
TARKEL_EXPORT bool ompPassiveWaitAdded();

} // namespace platform

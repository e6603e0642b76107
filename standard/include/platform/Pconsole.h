#pragma once

// The platform layer's console service. A Linux program has no console window of its own: it
// writes to the standard output it was given (a terminal, a pipe or a file).

#include "tarkel_0015_export.h"

namespace platform {

/// True when standard output is an open descriptor that can be written to.
TARKEL_EXPORT bool standardOutputUsable();

/// Writes out what the C and C++ standard streams still hold.
TARKEL_EXPORT void flushStandardStreams();

} // namespace platform

#pragma once

// The platform layer's process and error services, in the system's own terms. Everything that
// knows it runs on Linux lives behind standard/include/platform/.

#include "tarkel_0015_export.h"

#include <string>

namespace platform {

/// The system's text for error number `error` (thread-safe); "" for 0.
TARKEL_EXPORT std::string errorText(int error);

/// The calling thread's last C library error number.
TARKEL_EXPORT int lastError();

/// The absolute path of the running program's file, or "" when it cannot be determined.
TARKEL_EXPORT std::string executablePath();

/// The name the program was started by (the first word of its command line, as given), or "".
TARKEL_EXPORT std::string invocationName();

} // namespace platform

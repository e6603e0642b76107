#pragma once

// The platform layer's clock services, in the system's own terms.

#include "tarkel_0015_export.h"

#include <ctime>

namespace platform {

/// The calendar time `t` in the local time zone, as the C library gives it (year since 1900,
/// month 0 to 11). Thread-safe.
TARKEL_EXPORT std::tm localTime(std::time_t t);

} // namespace platform

#pragma once

// The platform layer's calendar service: seconds since 1970 broken down in local time.

#include "tarkel_0015_export.h"

#include <cstdint>

namespace platform {

/// A moment broken down into calendar fields.
struct TlocalTime
{
    int year; ///< for example 1970
    int month; ///< 1 to 12
    int day; ///< 1 to 31
    int hour; ///< 0 to 23
    int minute; ///< 0 to 59
    int second; ///< 0 to 60 (a leap second)
};

/// `seconds` since 1 January 1970 UTC in the local time zone (the TZ environment variable,
/// read again at every call, else the system's zone). False when the moment cannot be
/// represented.
TARKEL_EXPORT bool localTime(std::int64_t seconds, TlocalTime& out);

} // namespace platform

#include "platform/Ptime.h"

#include <time.h>

namespace platform {

std::tm localTime(std::time_t t)
{
    std::tm result {};
    // localtime_r is the reentrant form: std::localtime shares one static record per process.
    if (!localtime_r(&t, &result))
        result = std::tm {};
    return result;
}

} // namespace platform

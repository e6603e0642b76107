#include "platform/Ptime.h"

#include <ctime>
#include <limits>

namespace platform {

bool localTime(std::int64_t seconds, TlocalTime& out)
{
    if (seconds < std::numeric_limits<std::time_t>::min()
        || seconds > std::numeric_limits<std::time_t>::max())
        return false;
    const std::time_t t = static_cast<std::time_t>(seconds);
    // localtime_r need not look at TZ again; tzset makes a changed TZ count.
    tzset();
    std::tm parts {};
    if (!localtime_r(&t, &parts))
        return false;
    out.year = parts.tm_year + 1900;
    out.month = parts.tm_mon + 1;
    out.day = parts.tm_mday;
    out.hour = parts.tm_hour;
    out.minute = parts.tm_min;
    out.second = parts.tm_sec;
    return true;
}

} // namespace platform

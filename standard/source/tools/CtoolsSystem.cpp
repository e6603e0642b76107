#include "Ctools.h"

// Clocks, time texts, facts about the machine and the console members of Ctools.

#include "CatExitPool.h"
#include "Csingleton.h"
#include "platform/Pconsole.h"
#include "platform/PsystemInfo.h"
#include "platform/Ptime.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <omp.h>
#include <thread>

std::atomic<bool> Ctools::conAlloc { false };
std::atomic<Ctools::TwindowHandle> Ctools::cHwnd { nullptr };

namespace {

// Serialises con_init; never destroyed, so a late call during exit stays guarded.
core::CclassLock s_consoleLock;

// The value of an environment variable, "" when it is not set.
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// "dd.mm.yyyy" or "hh:mm:ss" of `t` in local time; "" when it cannot be represented.
std::string formatLocalTime(std::int64_t t, bool date)
{
    platform::TlocalTime local {};
    if (!platform::localTime(t, local))
        return std::string();
    char text[64];
    if (date)
        std::snprintf(text, sizeof text, "%02d.%02d.%4d", local.day, local.month, local.year);
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.hour, local.minute, local.second);
    return std::string(text);
}

} // namespace

unsigned long Ctools::sec()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    return static_cast<unsigned long>(static_cast<std::uint32_t>(seconds));
}

std::uint64_t Ctools::msec()
{
    return static_cast<std::uint64_t>(omp_get_wtime() * 1000.0);
}

double Ctools::msecHires()
{
    return omp_get_wtime() * 1000.0;
}

void Ctools::sleep(long ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string Ctools::tmTimeToString(const std::int64_t& t)
{
    return formatLocalTime(t, false);
}

std::string Ctools::tmDateToString(const std::int64_t& t)
{
    return formatLocalTime(t, true);
}

std::string Ctools::siHost()
{
    // The variable overrides the system's answer, as it did where it is always set.
    const std::string overridden = environment("COMPUTERNAME");
    return overridden.empty() ? platform::hostName() : overridden;
}

std::string Ctools::siUser()
{
    const std::string overridden = environment("USERNAME");
    return overridden.empty() ? platform::userName() : overridden;
}

unsigned Ctools::siNumProcessors()
{
    const std::string overridden = environment("NUMBER_OF_PROCESSORS");
    std::size_t start = 0;
    while (start < overridden.size() && (overridden[start] == ' ' || overridden[start] == '\t'))
        ++start;
    unsigned count = 0;
    const char* first = overridden.data() + start;
    const auto parsed = std::from_chars(first, overridden.data() + overridden.size(), count);
    if (parsed.ec == std::errc() && parsed.ptr != first && count > 0)
        return count;
    const unsigned online = platform::onlineProcessors();
    return online > 0 ? online : 1u;
}

bool Ctools::con_init()
{
    if (conAlloc.load())
        return true;
    core::CclassLockGuard guard(s_consoleLock);
    if (conAlloc.load())
        return true;
    // A Linux program writes to the standard output it was started with; there is no console
    // to allocate and no window to find. The streams are usable when that output is open.
    if (!platform::standardOutputUsable())
        return false;
    cHwnd.store(nullptr);
    conAlloc.store(true);
    core::CatExitPool::atExit(&Ctools::con_atexit, 1000);
    return true;
}

void Ctools::con_atexit()
{
    platform::flushStandardStreams();
    conAlloc.store(false);
}

bool Ctools::hasConsole()
{
    return conAlloc.load();
}

Ctools::TwindowHandle Ctools::con_getWndHandle()
{
    return cHwnd.load();
}

bool InitConsole()
{
    return Ctools::con_init();
}

bool con_installed()
{
    return Ctools::hasConsole();
}

void* GetConsoleWndHandle()
{
    return Ctools::con_getWndHandle();
}

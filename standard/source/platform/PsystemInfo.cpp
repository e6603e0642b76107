/*
 * Reads facts of the running system: the host name, the effective user's name, the count of online
 * processors and SSE2 support; each returns an empty string, zero or false instead of failing.
 */
#include "platform/PsystemInfo.h"

#include "platform/PsysCalls.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace platform {

std::string hostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    // The buffer starts zeroed and one byte is held back, so the text always ends in a null even
    // when the name fills the rest.
    if (sysCalls().gethostname(name, sizeof name - 1) != 0)
        return std::string();
    return std::string(name);
}

std::string userName()
{
    struct passwd entry;
    struct passwd* found = nullptr;
    const long hint = sysCalls().sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 1024);
    for (;;) {
        const int rc = sysCalls().getpwuid_r(
            sysCalls().geteuid(), &entry, buffer.data(), buffer.size(), &found);
        // ERANGE means the entry did not fit, so the buffer doubles (1024, 2048 and on) until it
        // reaches 1 MiB; a further ERANGE there gives the empty name.
        if (rc == ERANGE && buffer.size() < (std::size_t(1) << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != 0 || !found || !found->pw_name)
            return std::string();
        return std::string(found->pw_name);
    }
}

unsigned onlineProcessors()
{
    const long n = sysCalls().sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<unsigned>(n) : 0u;
}

bool hasSse2()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2");
#else
    return false;
#endif
}

} // namespace platform

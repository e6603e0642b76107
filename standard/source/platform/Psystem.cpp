#include "platform/Psystem.h"

#include "platform/PsysCalls.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <grp.h>
#include <string.h>
#include <sys/auxv.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {

namespace {

// strerror_r exists in two flavours; both are handled without caring which one glibc picked.
[[maybe_unused]] std::string fromStrerror(int result, const char* buffer)
{
    return result == 0 ? std::string(buffer) : std::string();
}
[[maybe_unused]] std::string fromStrerror(const char* result, const char*)
{
    return result ? std::string(result) : std::string();
}

// The file of a program started through the dynamic loader ("ld-linux-x86-64.so.2 program"), or
// "" for a program the kernel started itself. Then the kernel ran the loader as the program, so
// /proc/self/exe names the loader and no interpreter was loaded for it (AT_BASE 0); the program's
// file is the one mapped where its program headers lie (AT_PHDR, which the loader sets to them).
std::string programStartedByTheLoader()
{
    if (getauxval(AT_BASE) != 0)
        return std::string();
    const unsigned long headers = getauxval(AT_PHDR);
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        // "from-to perms offset device inode    path"
        char* end = nullptr;
        const unsigned long from = std::strtoul(line.c_str(), &end, 16);
        if (*end != '-')
            continue;
        const unsigned long to = std::strtoul(end + 1, nullptr, 16);
        const std::size_t path = line.find('/');
        if (headers >= from && headers < to && path != std::string::npos)
            return line.substr(path);
    }
    return std::string();
}

} // namespace

std::string errorText(int error)
{
    if (error == 0)
        return std::string();
    char buffer[256] = {};
    return fromStrerror(strerror_r(error, buffer, sizeof buffer), buffer);
}

int lastError()
{
    return errno;
}

std::string executablePath()
{
    const std::string loaded = programStartedByTheLoader();
    if (!loaded.empty())
        return loaded;
    std::string path(4096, '\0');
    for (;;) {
        const ssize_t n = sysCalls().readlink("/proc/self/exe", &path[0], path.size());
        if (n < 0)
            return std::string();
        if (static_cast<std::size_t>(n) < path.size()) {
            path.resize(static_cast<std::size_t>(n));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::string invocationName()
{
    // glibc keeps argv[0] here; it needs no /proc, so it serves when executablePath() fails.
    return program_invocation_name ? std::string(program_invocation_name) : std::string();
}

int limitAddressSpace(std::uint64_t bytes)
{
    struct rlimit limit;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    limit.rlim_max = static_cast<rlim_t>(bytes);
    return ::setrlimit(RLIMIT_AS, &limit) == 0 ? 0 : errno;
}

unsigned effectiveUserId()
{
    return static_cast<unsigned>(sysCalls().geteuid());
}

int actAsUser(unsigned user, unsigned group)
{
    // The super-user's rights first (the saved id allows it), as changing groups needs them;
    // the user id last, as giving it up ends the right to change the rest.
    ::setresuid(static_cast<uid_t>(-1), 0, static_cast<uid_t>(-1));
    if (::setgroups(0, nullptr) != 0)
        return errno;
    if (::setresgid(static_cast<gid_t>(-1), group, static_cast<gid_t>(-1)) != 0)
        return errno;
    if (::setresuid(static_cast<uid_t>(-1), user, static_cast<uid_t>(-1)) != 0)
        return errno;
    return 0;
}

} // namespace platform

#include "platform/Psystem.h"

#include "platform/PsysCalls.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <string.h>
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

int restartProgram(char** argv, char** envp, const char* entry)
{
    std::size_t count = 0;
    while (envp && envp[count])
        ++count;
    // malloc, not new: the global operators belong to the memory tracker, which is not set up
    // yet when this runs.
    auto** environment = static_cast<char**>(std::malloc((count + 2) * sizeof(char*)));
    if (!environment)
        return ENOMEM;
    for (std::size_t i = 0; i < count; ++i)
        environment[i] = envp[i];
    environment[count] = const_cast<char*>(entry);
    environment[count + 1] = nullptr;
    ::execve("/proc/self/exe", argv, environment);
    const int error = errno;
    std::free(environment);
    return error;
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

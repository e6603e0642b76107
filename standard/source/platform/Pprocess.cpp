#include "platform/Pprocess.h"

#include "CallocNoTrack.h"
#include "platform/PsysCalls.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

// ---- the record of children ------------------------------------------------------------------

struct Tchild
{
    bool reaped = false; // collected; `status` holds its wait status
    bool owned = false; // a running runProcess collects it itself; nobody else may
    int status = 0;
};

using TchildMap = std::map<pid_t, Tchild, std::less<pid_t>,
    core::CallocNoTrack<std::pair<const pid_t, Tchild>>>;

struct Tregistry
{
    std::mutex lock;
    TchildMap children;
};

// Process-wide and never destroyed, so a wait during exit stays guarded; its nodes live on the
// C heap and never show in a leak report.
Tregistry& registry()
{
    alignas(Tregistry) static unsigned char storage[sizeof(Tregistry)];
    static Tregistry* r = new (storage) Tregistry;
    return *r;
}

// Collects the recorded children that have ended. Called with the registry locked.
void reapEndedLocked(Tregistry& reg)
{
    for (auto& [pid, child] : reg.children) {
        if (child.reaped || child.owned)
            continue;
        int status = 0;
        const pid_t r = sysCalls().waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            child.reaped = true;
            child.status = status;
        } else if (r < 0 && errno == ECHILD) {
            // Collected elsewhere (SIGCHLD ignored by the program): ended, status unknown.
            child.reaped = true;
        }
    }
}

void recordChild(pid_t pid, bool owned)
{
    Tregistry& reg = registry();
    std::lock_guard<std::mutex> guard(reg.lock);
    Tchild& child = reg.children[pid]; // a reused id replaces the kept status of an old child
    child = Tchild();
    child.owned = owned;
}

// ---- spawning ----------------------------------------------------------------------------------

// Starts `path` without a shell. `stdio` names the descriptors that become the child's standard
// input, output and error (null: the caller's own); a non-empty `outputPath` names a file that
// becomes its standard output and error instead. The child gets no other descriptor and the
// default action of SIGPIPE, which this library ignores; its signal mask is empty.
int spawn(const std::string& path, const std::vector<std::string>& argv, bool newGroup,
    const int* stdio, const std::string& outputPath, pid_t& pid)
{
    if (path.empty())
        return ENOENT;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& word : argv)
        args.push_back(const_cast<char*>(word.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    int e = posix_spawn_file_actions_init(&actions);
    if (e != 0)
        return e;
    posix_spawnattr_t attributes;
    e = posix_spawnattr_init(&attributes);
    if (e != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return e;
    }
    if (stdio) {
        for (int target = 0; target < 3 && e == 0; ++target)
            e = posix_spawn_file_actions_adddup2(&actions, stdio[target], target);
    }
    if (e == 0 && !outputPath.empty()) {
        e = posix_spawn_file_actions_addopen(
            &actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (e == 0)
            e = posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    // Also the descriptors opened without close-on-exec by libraries we do not control.
    if (e == 0)
        e = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigset_t mask;
    sigemptyset(&mask);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (newGroup)
        flags |= POSIX_SPAWN_SETPGROUP;
    if (e == 0)
        e = posix_spawnattr_setsigdefault(&attributes, &defaults);
    if (e == 0)
        e = posix_spawnattr_setsigmask(&attributes, &mask);
    if (e == 0 && newGroup)
        e = posix_spawnattr_setpgroup(&attributes, 0);
    if (e == 0)
        e = posix_spawnattr_setflags(&attributes, flags);
    if (e == 0)
        e = sysCalls().posix_spawn(&pid, path.c_str(), &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return e;
}

bool validId(unsigned long id)
{
    return id > 0 && id <= static_cast<unsigned long>(INT_MAX);
}

// Process file descriptors refused altogether (a container's system-call filter).
bool pidfdRefused(int error)
{
    return error == ENOSYS || error == EPERM;
}

int exitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 0;
}

// Sleeps up to `ms` milliseconds (no descriptors to wait on).
void sleepMs(int ms)
{
    sysCalls().poll(nullptr, 0, ms);
}

// The remaining milliseconds of a wait until `until`, at most INT_MAX.
int remainingMs(std::chrono::steady_clock::time_point until)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now())
                          .count();
    return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

std::chrono::steady_clock::time_point deadline(unsigned long timeoutMs)
{
    // 2^32 - 1 ms, the largest time-out, is some 50 days: no overflow of the clock.
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
}

// Waits for an unreaped child of ours by its id, where process descriptors are refused: polls
// its state, in steps that grow to 10 ms.
int waitChildById(pid_t pid, unsigned long timeoutMs, bool& ended)
{
    const auto until = deadline(timeoutMs);
    int step = 1;
    Tregistry& reg = registry();
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(reg.lock);
            auto it = reg.children.find(pid);
            if (it == reg.children.end() || it->second.reaped) {
                ended = true;
                return 0;
            }
            int status = 0;
            const pid_t r = sysCalls().waitpid(pid, &status, WNOHANG);
            if (r == pid || (r < 0 && errno == ECHILD)) {
                it->second.reaped = true;
                it->second.status = r == pid ? status : 0;
                ended = true;
                return 0;
            }
        }
        const int left = remainingMs(until);
        if (left <= 0) {
            ended = false;
            return 0;
        }
        sleepMs(std::min(step, left));
        step = std::min(step * 2, 10);
    }
}

// Closes a descriptor when the scope ends.
struct TfdCloser
{
    int& fd;
    ~TfdCloser()
    {
        if (fd >= 0)
            sysCalls().close(fd);
        fd = -1;
    }
};

} // namespace

// ---- lookup ------------------------------------------------------------------------------------

std::vector<std::string> programSearchPath()
{
    const char* value = std::getenv("PATH");
    const std::string path = value ? value : "/bin:/usr/bin";
    std::vector<std::string> dirs;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string dir = path.substr(start, end - start);
        if (!dir.empty() && dir[0] == '/')
            dirs.push_back(dir);
        start = end + 1;
    }
    return dirs;
}

std::string findExecutable(const std::string& name, const std::vector<std::string>& dirs)
{
    if (name.empty())
        return std::string();
    for (const std::string& dir : dirs) {
        if (dir.empty() || dir[0] != '/')
            continue; // only absolute directories: never the working directory by accident
        std::string candidate = dir;
        if (candidate.back() != '/')
            candidate += '/';
        candidate += name;
        struct stat info = {};
        if (sysCalls().stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode)
            && sysCalls().access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::string();
}

std::string resolveProgram(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return name;
    return findExecutable(name, programSearchPath());
}

// ---- starting and running ------------------------------------------------------------------------

int startProcess(const std::string& path, const std::vector<std::string>& argv, unsigned long& id)
{
    return startProcess(path, argv, std::string(), id);
}

int startProcess(const std::string& path, const std::vector<std::string>& argv,
    const std::string& outputPath, unsigned long& id)
{
    {
        Tregistry& reg = registry();
        std::lock_guard<std::mutex> guard(reg.lock);
        reapEndedLocked(reg);
    }
    pid_t pid = 0;
    const int e = spawn(path, argv, true, nullptr, outputPath, pid);
    if (e != 0)
        return e;
    recordChild(pid, false);
    id = static_cast<unsigned long>(pid);
    return 0;
}

int runProcess(const std::string& path, const std::vector<std::string>& argv, std::string& out,
    std::string& err, unsigned long& exitCode)
{
    Tregistry& reg = registry();
    {
        std::lock_guard<std::mutex> guard(reg.lock);
        reapEndedLocked(reg);
    }
    int input[2] = { -1, -1 }, output[2] = { -1, -1 }, error[2] = { -1, -1 };
    TfdCloser closers[]
        = { { input[0] }, { input[1] }, { output[0] }, { output[1] }, { error[0] }, { error[1] } };
    if (sysCalls().pipe2(input, 0) != 0 || sysCalls().pipe2(output, 0) != 0
        || sysCalls().pipe2(error, 0) != 0)
        return errno;
    const int stdio[3] = { input[0], output[1], error[1] };
    pid_t pid = 0;
    int e = spawn(path, argv, false, stdio, std::string(), pid);
    if (e != 0)
        return e;
    recordChild(pid, true);
    // The child holds its own ends now. Closing the input's write end puts the child's standard
    // input at its end from the start; closing the other write ends lets the reads see the end.
    for (int* fd : { &input[0], &input[1], &output[1], &error[1] }) {
        sysCalls().close(*fd);
        *fd = -1;
    }

    bool reaped = false;
    int status = 0;
    // However this ends (an allocation may fail while output is appended), the child is never
    // left uncollected: handed back to the record, the next start or wait reaps it.
    struct TchildGuard
    {
        Tregistry& reg;
        pid_t pid;
        bool& reaped;
        ~TchildGuard()
        {
            std::lock_guard<std::mutex> guard(reg.lock);
            auto it = reg.children.find(pid);
            if (it == reg.children.end())
                return;
            if (reaped)
                reg.children.erase(it);
            else
                it->second.owned = false;
        }
    } childGuard { reg, pid, reaped };

    int pidFd = sysCalls().pidfdOpen(pid);
    TfdCloser pidFdCloser { pidFd };
    auto reap = [&]() {
        const pid_t r = sysCalls().waitpid(pid, &status, WNOHANG);
        if (r == pid)
            reaped = true;
        else if (r < 0 && errno == ECHILD) {
            reaped = true;
            status = 0;
        }
    };

    std::string chunk(65536, '\0');
    // Reads once from a pipe that poll reported; false at its end (the pipe is then closed).
    auto readInto = [&](int& fd, std::string& target) {
        const ssize_t n = sysCalls().read(fd, &chunk[0], chunk.size());
        if (n > 0) {
            target.append(chunk.data(), static_cast<std::size_t>(n));
            return true;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            return true;
        sysCalls().close(fd);
        fd = -1;
        return false;
    };

    for (;;) {
        pollfd fds[3];
        nfds_t count = 0;
        int outIndex = -1, errIndex = -1, pidIndex = -1;
        if (output[0] >= 0) {
            outIndex = static_cast<int>(count);
            fds[count++] = { output[0], POLLIN, 0 };
        }
        if (error[0] >= 0) {
            errIndex = static_cast<int>(count);
            fds[count++] = { error[0], POLLIN, 0 };
        }
        if (!reaped && pidFd >= 0) {
            pidIndex = static_cast<int>(count);
            fds[count++] = { pidFd, POLLIN, 0 };
        }
        // While the child runs, sleep until something happens (without a process descriptor,
        // look at the child every 50 ms); once it has ended, only take what is already there.
        const int timeout = reaped ? 0 : (pidFd >= 0 ? -1 : 50);
        const int ready = sysCalls().poll(count ? fds : nullptr, count, timeout);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bool readAny = false;
        if (outIndex >= 0 && (fds[outIndex].revents & (POLLIN | POLLHUP | POLLERR)))
            readAny = readInto(output[0], out) || readAny;
        if (errIndex >= 0 && (fds[errIndex].revents & (POLLIN | POLLHUP | POLLERR)))
            readAny = readInto(error[0], err) || readAny;
        if (!reaped) {
            if (pidIndex < 0 || (fds[pidIndex].revents & POLLIN))
                reap();
            continue; // one more pass after the end, as long as a pass reads something
        }
        if (!readAny)
            break;
    }
    exitCode = static_cast<unsigned long>(exitCodeOf(status));
    return 0;
}

// ---- waiting and ending ----------------------------------------------------------------------

int waitProcess(unsigned long id, unsigned long timeoutMs, bool& ended)
{
    ended = false;
    if (!validId(id))
        return ESRCH;
    const pid_t pid = static_cast<pid_t>(id);
    Tregistry& reg = registry();
    int pidFd = -1;
    bool child = false;
    {
        std::lock_guard<std::mutex> guard(reg.lock);
        auto it = reg.children.find(pid);
        if (it != reg.children.end() && it->second.reaped) {
            ended = true;
            return 0;
        }
        // Opened under the lock: an unreaped child cannot be reaped meanwhile, so its id cannot
        // have passed to another process.
        pidFd = sysCalls().pidfdOpen(pid);
        const int openError = errno;
        child = it != reg.children.end() && !it->second.owned;
        if (pidFd < 0 && !(child && pidfdRefused(openError)))
            return openError;
    }
    if (pidFd < 0)
        return waitChildById(pid, timeoutMs, ended);
    TfdCloser closer { pidFd };

    const auto until = deadline(timeoutMs);
    for (;;) {
        pollfd fd = { pidFd, POLLIN, 0 };
        const int r = sysCalls().poll(&fd, 1, remainingMs(until));
        if (r < 0 && errno != EINTR)
            return errno;
        if (r > 0) {
            ended = true;
            break;
        }
        if (r == 0 && remainingMs(until) <= 0)
            return 0;
    }
    if (child) {
        std::lock_guard<std::mutex> guard(reg.lock);
        auto it = reg.children.find(pid);
        if (it != reg.children.end() && !it->second.reaped && !it->second.owned) {
            int status = 0;
            const pid_t r = sysCalls().waitpid(pid, &status, WNOHANG);
            if (r == pid || (r < 0 && errno == ECHILD)) {
                it->second.reaped = true;
                it->second.status = r == pid ? status : 0;
            }
        }
    }
    return 0;
}

int killProcess(unsigned long id, bool& delivered)
{
    delivered = false;
    if (!validId(id))
        return ESRCH;
    const pid_t pid = static_cast<pid_t>(id);
    Tregistry& reg = registry();
    std::lock_guard<std::mutex> guard(reg.lock);
    auto it = reg.children.find(pid);
    if (it != reg.children.end() && it->second.reaped)
        return ESRCH; // ended and collected: its id may belong to another process by now
    int pidFd = sysCalls().pidfdOpen(pid);
    if (pidFd < 0) {
        const int openError = errno;
        if (it != reg.children.end() && pidfdRefused(openError)) {
            // An unreaped child keeps its id, so the id still names it.
            delivered = sysCalls().kill(pid, SIGKILL) == 0;
            return 0;
        }
        return openError;
    }
    TfdCloser closer { pidFd };
    delivered = sysCalls().pidfdSendSignal(pidFd, SIGKILL) == 0;
    return 0;
}

// ---- shutdown and signals --------------------------------------------------------------------

bool requestShutdown(bool restart)
{
    return sysCalls().shutdown(restart ? "reboot" : "poweroff");
}

// The default entry of the system-call table for `shutdown`.
bool runShutdownCommand(const char* action)
{
    // A fixed absolute path: nothing from the environment chooses what runs.
    const std::vector<std::string> argv = { "systemctl", "--no-ask-password", action };
    pid_t pid = 0;
    if (spawn("/usr/bin/systemctl", argv, false, nullptr, std::string(), pid) != 0)
        return false;
    int status = 0;
    pid_t r;
    do
        r = sysCalls().waitpid(pid, &status, 0);
    while (r < 0 && errno == EINTR);
    return r == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ignoreBrokenPipe()
{
    struct sigaction current = {};
    if (sigaction(SIGPIPE, nullptr, &current) != 0)
        return;
    if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL) {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, nullptr);
    }
}

} // namespace platform

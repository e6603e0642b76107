/*
 * Provides one end of a local stream socket that either listens on or connects to a named socket
 * file in a per-user directory, with the peer's effective uid checked on connect and reported on
 * accept. Cimpl holds the listening, connected and stop descriptors, the last error and the socket
 * path. Receive and send use non-blocking calls and, when they would block, poll the connection
 * together with an eventfd, so stop() can end a waiting accept, receive or send with stopped.
 */
#include "platform/PlocalSocket.h"

#include "platform/PsysCalls.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// A directory from the environment, without final "/"; "" when the variable is unset or empty.
std::string fromEnvironment(const char* variable)
{
    const char* value = std::getenv(variable);
    std::string dir = value ? value : "";
    // A lone "/" is kept; "/run/x//" becomes "/run/x".
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

bool isBrokenPeer(int error)
{
    // Errors meaning the other end has gone; callers report these as broken rather than failed.
    return error == EPIPE || error == ECONNRESET || error == ENOTCONN;
}

// The socket address of `path`; false when the path does not fit.
bool addressOf(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, so a path of exactly sizeof(sun_path) bytes is
    // refused.
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

void closeFd(int& fd)
{
    // Resetting to -1 lets a later call, such as the destructor after disconnect, close nothing
    // twice.
    if (fd >= 0)
        sysCalls().close(fd);
    fd = -1;
}

} // namespace

struct ClocalSocket::Cimpl
{
    int listenFd = -1;
    int connFd = -1;
    int stopFd = -1;
    int error = 0;
    std::string path; // the socket file of a listening end

    // Waits until `fd` is ready for `events` or the stop event is set.
    Tresult waitFor(int fd, short events)
    {
        for (;;) {
            // The entries are rebuilt each round so revents start cleared; without a stop event
            // only the first is polled.
            pollfd fds[2] = { { fd, events, 0 }, { stopFd, POLLIN, 0 } };
            const int rc = sysCalls().poll(fds, stopFd >= 0 ? 2 : 1, -1);
            if (rc < 0) {
                if (errno == EINTR)
                    continue;
                error = errno;
                return failed;
            }
            // The stop event is checked first, so it wins when both are ready. Any revents on fd,
            // POLLERR or POLLHUP included, counts as done so the following call reports the error
            // itself.
            if (stopFd >= 0 && (fds[1].revents & POLLIN) != 0)
                return stopped;
            if (fds[0].revents != 0)
                return done;
        }
    }

    // The start of a listen or connect: the socket file of `name` in the socket directory and
    // its address. False, with what the call returns in `result`, when there is no stop event,
    // the directory is not usable or the path does not fit.
    bool prepare(const std::string& name, std::string& path, sockaddr_un& address, int& result)
    {
        result = 0;
        // Without the eventfd from the constructor, each listen and connect fails with the error
        // the constructor kept.
        if (stopFd < 0) {
            result = error;
            return false;
        }
        int dirError = 0;
        path = directory(dirError) + name;
        if (dirError != 0)
            result = error = dirError;
        else if (!addressOf(path, address))
            result = error = ENAMETOOLONG;
        return result == 0;
    }

    // How a receive or send goes on after its call failed with `callError`: `done` to call
    // again (at once after an interruption, when `connFd` is ready for `events` where the call
    // would block), else the result it ends with.
    Tresult afterFailure(int callError, short events)
    {
        if (callError == EINTR)
            return done;
        // The done from waitFor makes the caller repeat its call once the descriptor is ready.
        if (callError == EAGAIN || callError == EWOULDBLOCK)
            return waitFor(connFd, events);
        if (isBrokenPeer(callError))
            return broken;
        error = callError;
        return failed;
    }
};

ClocalSocket::ClocalSocket()
    : m_impl(std::make_unique<Cimpl>())
{
    // A failure here is kept in error and makes every later listen and connect fail.
    m_impl->stopFd = sysCalls().eventfd(0, 0);
    if (m_impl->stopFd < 0)
        m_impl->error = errno;
}

ClocalSocket::~ClocalSocket()
{
    closeFd(m_impl->connFd);
    // Only a listening end removes its socket file; path is set only when listen succeeds.
    if (m_impl->listenFd >= 0) {
        closeFd(m_impl->listenFd);
        sysCalls().unlink(m_impl->path.c_str());
    }
    closeFd(m_impl->stopFd);
}

unsigned ClocalSocket::ownUid()
{
    return static_cast<unsigned>(sysCalls().geteuid());
}

std::string ClocalSocket::directory(int& error)
{
    error = 0;
    std::string dir = fromEnvironment("XDG_RUNTIME_DIR");
    if (!dir.empty()) {
        // With XDG_RUNTIME_DIR set to /run/x this yields /run/x/tarkel-ipc; otherwise, for uid
        // 1000, /tmp/tarkel-ipc-1000.
        dir += "/tarkel-ipc";
    } else {
        dir = fromEnvironment("TMPDIR");
        if (dir.empty())
            dir = "/tmp";
        dir += "/tarkel-ipc-" + std::to_string(ownUid());
    }
    // An existing entry is accepted here and checked below with lstat, so a link in its place
    // gives ENOTDIR.
    if (sysCalls().mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = errno;
        return dir + "/";
    }
    struct stat info;
    if (sysCalls().lstat(dir.c_str(), &info) != 0)
        error = errno;
    else if (!S_ISDIR(info.st_mode))
        error = ENOTDIR;
    else if (info.st_uid != sysCalls().geteuid() || (info.st_mode & 07777) != 0700)
        error = EACCES;
    return dir + "/";
}

int ClocalSocket::listen(const std::string& name)
{
    Cimpl& d = *m_impl;
    std::string path;
    sockaddr_un address;
    int error = 0;
    if (!d.prepare(name, path, address, error))
        return error;
    const sockaddr* sa = reinterpret_cast<const sockaddr*>(&address);
    // Non-blocking, so an accept after poll cannot hang when the pending connection has gone
    // meanwhile.
    int fd = sysCalls().socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return d.error = errno;
    if (sysCalls().bind(fd, sa, sizeof(address)) != 0) {
        error = errno;
        if (error == EADDRINUSE) {
            // A socket file nobody listens on is left from an end that did not close: replace it.
            int probe = sysCalls().socket(AF_UNIX, SOCK_STREAM, 0);
            // A blocking probe: only ECONNREFUSED, a file nobody listens on, leads to unlinking it
            // and binding again.
            const bool alive = probe >= 0 && sysCalls().connect(probe, sa, sizeof(address)) == 0;
            const int probeError = errno;
            closeFd(probe);
            if (!alive && probeError == ECONNREFUSED && sysCalls().unlink(path.c_str()) == 0
                && sysCalls().bind(fd, sa, sizeof(address)) == 0)
                error = 0;
        }
        if (error != 0) {
            closeFd(fd);
            return d.error = error;
        }
    }
    // Mode 0600 limits connecting to the owner. On failure the file just bound is removed.
    if (sysCalls().chmod(path.c_str(), 0600) != 0 || sysCalls().listen(fd, 16) != 0) {
        error = errno;
        closeFd(fd);
        sysCalls().unlink(path.c_str());
        return d.error = error;
    }
    d.listenFd = fd;
    d.path = path;
    return 0;
}

int ClocalSocket::connect(const std::string& name)
{
    Cimpl& d = *m_impl;
    std::string path;
    sockaddr_un address;
    int error = 0;
    if (!d.prepare(name, path, address, error))
        return error;
    // This socket stays blocking; receive and send pass MSG_DONTWAIT on each call instead.
    int fd = sysCalls().socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return d.error = errno;
    unsigned uid = 0;
    if (sysCalls().connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
        || sysCalls().peerUid(fd, &uid) != 0) {
        error = errno;
        closeFd(fd);
        return d.error = error;
    }
    // A listener running under another uid is refused with EACCES although the connection
    // succeeded.
    if (uid != ownUid()) {
        closeFd(fd);
        return d.error = EACCES;
    }
    d.connFd = fd;
    return 0;
}

ClocalSocket::Tresult ClocalSocket::accept(unsigned& peerUid)
{
    Cimpl& d = *m_impl;
    if (d.listenFd < 0) {
        d.error = EBADF;
        return failed;
    }
    // Accepting replaces any earlier connection; one end holds at most one connection.
    closeFd(d.connFd);
    for (;;) {
        const Tresult ready = d.waitFor(d.listenFd, POLLIN);
        if (ready != done)
            return ready;
        const int fd = sysCalls().accept(d.listenFd);
        if (fd < 0) {
            // Transient errors, including a client gone before accept, return to waiting.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED)
                continue;
            d.error = errno;
            return failed;
        }
        // The peer uid goes back to the caller unchecked, unlike in connect.
        if (sysCalls().peerUid(fd, &peerUid) != 0) {
            d.error = errno;
            sysCalls().close(fd);
            return failed;
        }
        d.connFd = fd;
        return done;
    }
}

bool ClocalSocket::connected() const
{
    return m_impl->connFd >= 0;
}

ClocalSocket::Tresult ClocalSocket::receive(void* data, std::size_t size)
{
    Cimpl& d = *m_impl;
    if (d.connFd < 0)
        return broken;
    auto* bytes = static_cast<unsigned char*>(data);
    std::size_t got = 0;
    // Loops until exactly size bytes arrive; size 0 returns done without a call. End of stream
    // mid-way returns broken, with the bytes read so far left in data.
    while (got < size) {
        const ssize_t n = sysCalls().recv(d.connFd, bytes + got, size - got, MSG_DONTWAIT);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0)
            return broken;
        const Tresult next = d.afterFailure(errno, POLLIN);
        if (next != done)
            return next;
    }
    return done;
}

ClocalSocket::Tresult ClocalSocket::send(
    const void* head, std::size_t headSize, const void* data, std::size_t size)
{
    Cimpl& d = *m_impl;
    if (d.connFd < 0)
        return broken;
    // Header and body go out through one sendmsg as two parts; either may be empty and is skipped.
    iovec parts[2] = { { const_cast<void*>(head), headSize }, { const_cast<void*>(data), size } };
    iovec* next = parts;
    std::size_t count = 2;
    while (count > 0) {
        if (next->iov_len == 0) {
            ++next;
            --count;
            continue;
        }
        msghdr message {};
        message.msg_iov = next;
        message.msg_iovlen = count;
        // MSG_NOSIGNAL turns a closed peer into EPIPE instead of SIGPIPE, which afterFailure maps
        // to broken.
        const ssize_t n = sysCalls().sendmsg(d.connFd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) {
            std::size_t sent = static_cast<std::size_t>(n);
            // Trace: head 8 bytes, data 100, n = 20: head is passed (sent becomes 12), then data's
            // base advances 12, leaving 88.
            while (count > 0 && sent >= next->iov_len) {
                sent -= next->iov_len;
                ++next;
                --count;
            }
            if (count > 0) {
                next->iov_base = static_cast<unsigned char*>(next->iov_base) + sent;
                next->iov_len -= sent;
            }
            continue;
        }
        const Tresult next = d.afterFailure(errno, POLLOUT);
        if (next != done)
            return next;
    }
    return done;
}

void ClocalSocket::disconnect()
{
    closeFd(m_impl->connFd);
}

void ClocalSocket::stop()
{
    if (m_impl->stopFd < 0)
        return;
    const std::uint64_t one = 1;
    // Adds 1 to the eventfd counter, which waitFor sees as POLLIN; nothing here reads it back, so
    // every later wait also returns stopped.
    sysCalls().write(m_impl->stopFd, &one, sizeof(one));
}

int ClocalSocket::error() const
{
    // The last error any failing call stored; a later success leaves it unchanged.
    return m_impl->error;
}

} // namespace platform

/*
 * Builds the default table of system-call entries and a mutable copy, and all platform code calls
 * through the copy. Most entries point straight at the C library. The small wrappers do three
 * jobs: they always add close-on-exec, or non-blocking mode for eventfd; they adapt a signature
 * (getfl, nice values, int ioctls, peer uid); or they make a raw syscall (the pidfd calls).
 * `defaultSysCalls` keeps the untouched table, from which replaced entries can be restored.
 */
#include "platform/PsysCalls.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <pty.h>
#include <semaphore.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

// The service manager's shutdown request, in Pprocess.cpp beside the other process services.
bool runShutdownCommand(const char* action);

namespace {

int openCall(const char* path, int flags, mode_t mode)
{
    return ::open(path, flags | O_CLOEXEC, mode);
}

int openatCall(int dirFd, const char* path, int flags, mode_t mode)
{
    return ::openat(dirFd, path, flags | O_CLOEXEC, mode);
}

uid_t geteuidCall()
{
    return ::geteuid();
}

int getflCall(int fd)
{
    return ::fcntl(fd, F_GETFL);
}

int getNiceCall(pid_t tid)
{
    // PRIO_PROCESS with a thread id addresses that single thread on Linux.
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
}

int setNiceCall(pid_t tid, int nice)
{
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice);
}

int pipe2Call(int fds[2], int flags)
{
    return ::pipe2(fds, flags | O_CLOEXEC);
}

int ioctlIntCall(int fd, unsigned long request, int* argument)
{
    return ::ioctl(fd, request, argument);
}

int openptyCall(
    int* master, int* slave, char* name, const struct termios* settings, const struct winsize* size)
{
    // openpty takes no close-on-exec flag, so it is set on both descriptors afterwards with
    // F_SETFD.
    if (::openpty(master, slave, name, settings, size) != 0)
        return -1;
    ::fcntl(*master, F_SETFD, FD_CLOEXEC);
    ::fcntl(*slave, F_SETFD, FD_CLOEXEC);
    return 0;
}

sem_t* semOpenCall(const char* name, int flags, mode_t mode, unsigned value)
{
    return ::sem_open(name, flags, mode, value);
}

int socketCall(int domain, int type, int protocol)
{
    return ::socket(domain, type | SOCK_CLOEXEC, protocol);
}

int acceptCall(int fd)
{
    // The peer's address is not collected.
    return ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
}

int peerUidCall(int fd, unsigned* uid)
{
    ucred credentials {};
    socklen_t length = sizeof(credentials);
    // SO_PEERCRED gives the credentials the peer had when it connected. Only the uid is copied
    // out.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return -1;
    *uid = credentials.uid;
    return 0;
}

int eventfdCall(unsigned initial, int flags)
{
    // With EFD_NONBLOCK, reading a zero counter fails with EAGAIN instead of waiting.
    return ::eventfd(initial, flags | EFD_CLOEXEC | EFD_NONBLOCK);
}

int pidfdOpenCall(pid_t pid)
{
    // A process file descriptor always has close-on-exec.
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0u));
}

int pidfdSendSignalCall(int pidFd, int signal)
{
    // Null signal information and flags 0 make this behave like kill for the process the
    // descriptor refers to.
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidFd, signal, nullptr, 0u));
}

// constexpr, so that both tables are set before any static initialiser of the library runs
// (the environment record is built while the library loads).
constexpr TsysCalls s_default = { &::readlink, &openCall, &openatCall, &::close, &::read, &::write,
    &::fsync, &::fchmod, &::fchown, &::stat, &::lstat, &::fstat, &::fstatat, &::access, &::getcwd,
    &::chdir, &::mkdir, &::rename, &::unlink, &::unlinkat, &::rmdir, &::opendir, &::fdopendir,
    &::readdir, &::closedir, &::realpath, &::gethostname, &geteuidCall, &::getpwuid_r, &::sysconf,
    &getflCall, &::flock, &::posix_fallocate, &::ftruncate, &::mmap, &::munmap, &::statvfs,
    &::dlopen, &::dlsym, &::dlclose, &::dlerror, &::dlinfo,
    &::pthread_create,
    &::pthread_cond_init, &::pthread_cond_destroy, &::pthread_cond_wait, &::pthread_cond_timedwait,
    &::pthread_cond_broadcast, &::pthread_mutex_lock, &getNiceCall, &setNiceCall,
    &::dladdr, &::process_vm_readv, &pipe2Call,
    &::tcgetattr, &::tcsetattr, &::tcflush, &::tcdrain, &::poll, &ioctlIntCall, &openptyCall,
    &semOpenCall, &::sem_close, &::sem_unlink, &::sem_init, &::sem_destroy, &::sem_post,
    &::sem_wait, &::sem_trywait, &::sem_clockwait, &::sem_getvalue, &socketCall, &::bind,
    &::listen, &acceptCall, &::connect, &::sendmsg, &::recv, &peerUidCall, &eventfdCall,
    &::chmod, &::posix_spawn, &pidfdOpenCall, &pidfdSendSignalCall, &::waitpid, &::kill,
    &runShutdownCommand };
// A copy of a constexpr value, so it is also set before any dynamic initialisation. Tests
// overwrite entries in it.
TsysCalls s_current = s_default;

} // namespace

// A reference to the live copy, so an entry replaced through it takes effect for every later call
// in the platform layer.
TsysCalls& sysCalls()
{
    return s_current;
}

const TsysCalls& defaultSysCalls()
{
    return s_default;
}

} // namespace platform

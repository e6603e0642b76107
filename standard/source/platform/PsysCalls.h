#pragma once

// The one indirection through which the platform layer makes its system calls. Tests replace
// single entries to make the system fail (a refused open, a full disk, a lost serial line) and
// check that the caller reports it and loses nothing. Internal to the platform layer.

#include "tarkel_0015_export.h"

#include <dirent.h>
#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <pwd.h>
#include <semaphore.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <time.h>

struct termios;
struct winsize;

namespace platform {

struct TsysCalls
{
    ssize_t (*readlink)(const char* path, char* buffer, size_t size);
    /// Opens with close-on-exec always added.
    int (*open)(const char* path, int flags, mode_t mode);
    /// Opens relative to a directory descriptor, close-on-exec always added.
    int (*openat)(int dirFd, const char* path, int flags, mode_t mode);
    int (*close)(int fd);
    ssize_t (*read)(int fd, void* buffer, size_t size);
    ssize_t (*write)(int fd, const void* buffer, size_t size);
    int (*fsync)(int fd);
    int (*fchmod)(int fd, mode_t mode);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*stat)(const char* path, struct stat* info);
    int (*lstat)(const char* path, struct stat* info);
    int (*fstat)(int fd, struct stat* info);
    int (*fstatat)(int dirFd, const char* path, struct stat* info, int flags);
    int (*access)(const char* path, int mode);
    char* (*getcwd)(char* buffer, size_t size);
    int (*chdir)(const char* path);
    int (*mkdir)(const char* path, mode_t mode);
    int (*rename)(const char* from, const char* to);
    int (*unlink)(const char* path);
    int (*unlinkat)(int dirFd, const char* path, int flags);
    int (*rmdir)(const char* path);
    DIR* (*opendir)(const char* path);
    DIR* (*fdopendir)(int fd);
    struct dirent* (*readdir)(DIR* dir);
    int (*closedir)(DIR* dir);
    char* (*realpath)(const char* path, char* resolved);
    int (*gethostname)(char* name, size_t size);
    uid_t (*geteuid)();
    int (*getpwuid_r)(
        uid_t uid, struct passwd* entry, char* buffer, size_t size, struct passwd** result);
    long (*sysconf)(int name);
    /// The status flags of a descriptor (`fcntl(fd, F_GETFL)`).
    int (*getfl)(int fd);
    int (*flock)(int fd, int operation);
    /// Returns the error number itself (0 on success), as `posix_fallocate` does.
    int (*posix_fallocate)(int fd, off_t offset, off_t length);
    int (*ftruncate)(int fd, off_t length);
    void* (*mmap)(void* address, size_t length, int protection, int flags, int fd, off_t offset);
    int (*munmap)(void* address, size_t length);
    int (*statvfs)(const char* path, struct statvfs* info);
    void* (*dlopen)(const char* file, int mode);
    void* (*dlsym)(void* handle, const char* name);
    int (*dlclose)(void* handle);
    char* (*dlerror)();
    int (*dlinfo)(void* handle, int request, void* argument);

    // Threads and events (Pthread.cpp).
    int (*threadCreate)(
        pthread_t* thread, const pthread_attr_t* attr, void* (*entry)(void*), void* arg);
    int (*condInit)(pthread_cond_t* cond, const pthread_condattr_t* attr);
    int (*condDestroy)(pthread_cond_t* cond);
    int (*condWait)(pthread_cond_t* cond, pthread_mutex_t* mutex);
    int (*condTimedWait)(pthread_cond_t* cond, pthread_mutex_t* mutex, const timespec* until);
    int (*condBroadcast)(pthread_cond_t* cond);
    int (*mutexLock)(pthread_mutex_t* mutex);
    /// The nice value of thread `tid` (errno semantics of getpriority).
    int (*getNice)(pid_t tid);
    /// Sets the nice value of thread `tid`; 0 or -1 with errno.
    int (*setNice)(pid_t tid, int nice);

    // Call stacks and guarded memory reads (PcallStack.cpp).
    int (*dladdr)(const void* address, Dl_info* info);
    ssize_t (*process_vm_readv)(pid_t pid, const struct iovec* local, unsigned long localCount,
        const struct iovec* remote, unsigned long remoteCount, unsigned long flags);
    /// Creates a pipe with close-on-exec always added.
    int (*pipe2)(int fds[2], int flags);

    // Serial ports and pseudo-terminals (PserialPort.cpp).
    int (*tcgetattr)(int fd, struct termios* settings);
    int (*tcsetattr)(int fd, int when, const struct termios* settings);
    int (*tcflush)(int fd, int queue);
    int (*tcdrain)(int fd);
    /// Waits on descriptors: serial ports and local sockets alike.
    int (*poll)(struct pollfd* fds, nfds_t count, int timeoutMs);
    /// The ioctls with an int argument: modem lines (TIOCMBIS, TIOCMBIC), exclusive use
    /// (TIOCEXCL, TIOCNXCL), break (TIOCCBRK) and queue sizes (FIONREAD, TIOCOUTQ).
    int (*ioctlInt)(int fd, unsigned long request, int* argument);
    /// Creates a pseudo-terminal pair, both descriptors with close-on-exec added.
    int (*openpty)(int* master, int* slave, char* name, const struct termios* settings,
        const struct winsize* size);

    // Named semaphores (PnamedSemaphore.cpp).
    sem_t* (*semOpen)(const char* name, int flags, mode_t mode, unsigned value);
    int (*semClose)(sem_t* sem);
    int (*semUnlink)(const char* name);
    int (*semInit)(sem_t* sem, int shared, unsigned value);
    int (*semDestroy)(sem_t* sem);
    int (*semPost)(sem_t* sem);
    int (*semWait)(sem_t* sem);
    int (*semTryWait)(sem_t* sem);
    int (*semClockWait)(sem_t* sem, clockid_t clock, const timespec* until);
    int (*semGetValue)(sem_t* sem, int* value);

    // Local sockets (PlocalSocket.cpp).
    /// Creates a socket with close-on-exec always added.
    int (*socket)(int domain, int type, int protocol);
    int (*bind)(int fd, const sockaddr* address, socklen_t length);
    int (*listen)(int fd, int backlog);
    /// Accepts a connection with close-on-exec.
    int (*accept)(int fd);
    int (*connect)(int fd, const sockaddr* address, socklen_t length);
    ssize_t (*sendmsg)(int fd, const msghdr* message, int flags);
    ssize_t (*recv)(int fd, void* buffer, size_t size, int flags);
    /// The user id of a connected socket's peer (SO_PEERCRED); 0 or -1 with errno.
    int (*peerUid)(int fd, unsigned* uid);
    /// Creates a non-blocking event counter with close-on-exec always added.
    int (*eventfd)(unsigned initial, int flags);
    int (*chmod)(const char* path, mode_t mode);

    // Processes (Pprocess.cpp).
    int (*posix_spawn)(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
        const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]);
    /// A process file descriptor of `pid`, close-on-exec; -1 with errno.
    int (*pidfdOpen)(pid_t pid);
    /// Sends `signal` through a process file descriptor; 0 or -1 with errno.
    int (*pidfdSendSignal)(int pidFd, int signal);
    pid_t (*waitpid)(pid_t pid, int* status, int options);
    int (*kill)(pid_t pid, int signal);
    /// Asks the service manager to power the machine off ("poweroff") or restart it ("reboot");
    /// true when the request was accepted. Tests always replace it.
    bool (*shutdown)(const char* action);
};

/// The table in use; entries may be replaced by tests and restored from `defaultSysCalls()`.
TARKEL_EXPORT TsysCalls& sysCalls();
TARKEL_EXPORT const TsysCalls& defaultSysCalls();

} // namespace platform

#pragma once

// The one indirection through which the platform layer makes its system calls. Tests replace
// single entries to make the system fail (a refused open, a lost serial line) and check that
// the caller reports it and loses nothing. Internal to the platform layer.

#include "tarkel_0015_export.h"

#include <pthread.h>
#include <sys/types.h>
#include <time.h>

namespace platform {

struct TsysCalls
{
    ssize_t (*readlink)(const char* path, char* buffer, size_t size);
    int (*open)(const char* path, int flags, mode_t mode);
    int (*close)(int fd);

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
};

/// The table in use; entries may be replaced by tests and restored from `defaultSysCalls()`.
TARKEL_EXPORT TsysCalls& sysCalls();
TARKEL_EXPORT const TsysCalls& defaultSysCalls();

} // namespace platform

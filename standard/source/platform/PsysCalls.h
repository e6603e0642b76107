#pragma once

// The one indirection through which the platform layer makes its system calls. Tests replace
// single entries to make the system fail (a refused open, a lost serial line) and check that
// the caller reports it and loses nothing. Internal to the platform layer.

#include "tarkel_0015_export.h"

#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

struct TsysCalls
{
    ssize_t (*readlink)(const char* path, char* buffer, size_t size);
    int (*open)(const char* path, int flags, mode_t mode);
    int (*close)(int fd);
    ssize_t (*read)(int fd, void* buffer, size_t size);
    int (*fstat)(int fd, struct stat* status);
    int (*stat)(const char* path, struct stat* status);
    void* (*dlopen)(const char* file, int mode);
    void* (*dlsym)(void* handle, const char* name);
    int (*dlclose)(void* handle);
    char* (*dlerror)();
    int (*dlinfo)(void* handle, int request, void* argument);
};

/// The table in use; entries may be replaced by tests and restored from `defaultSysCalls()`.
TARKEL_EXPORT TsysCalls& sysCalls();
TARKEL_EXPORT const TsysCalls& defaultSysCalls();

} // namespace platform

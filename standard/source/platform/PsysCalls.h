#pragma once

// The one indirection through which the platform layer makes its system calls. Tests replace
// single entries to make the system fail (a refused open, a lost serial line) and check that
// the caller reports it and loses nothing. Internal to the platform layer.

#include "tarkel_0015_export.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

namespace platform {

struct TsysCalls
{
    ssize_t (*readlink)(const char* path, char* buffer, size_t size);
    int (*open)(const char* path, int flags, mode_t mode);
    int (*close)(int fd);
    int (*fstat)(int fd, struct stat* info);
    int (*flock)(int fd, int operation);
    /// Returns the error number itself (0 on success), as `posix_fallocate` does.
    int (*posix_fallocate)(int fd, off_t offset, off_t length);
    int (*ftruncate)(int fd, off_t length);
    void* (*mmap)(void* address, size_t length, int protection, int flags, int fd, off_t offset);
    int (*munmap)(void* address, size_t length);
    int (*statvfs)(const char* path, struct statvfs* info);
    int (*unlink)(const char* path);
};

/// The table in use; entries may be replaced by tests and restored from `defaultSysCalls()`.
TARKEL_EXPORT TsysCalls& sysCalls();
TARKEL_EXPORT const TsysCalls& defaultSysCalls();

} // namespace platform

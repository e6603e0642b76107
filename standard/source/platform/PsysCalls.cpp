#include "platform/PsysCalls.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {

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
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
}

int setNiceCall(pid_t tid, int nice)
{
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice);
}

// constexpr, so that both tables are set before any static initialiser of the library runs
// (the environment record is built while the library loads).
constexpr TsysCalls s_default = { &::readlink, &openCall, &openatCall, &::close, &::read, &::write,
    &::fsync, &::fchmod, &::stat, &::lstat, &::fstat, &::fstatat, &::access, &::getcwd, &::chdir,
    &::mkdir, &::rename, &::unlink, &::unlinkat, &::rmdir, &::opendir, &::fdopendir, &::readdir,
    &::closedir, &::realpath, &::gethostname, &geteuidCall, &::getpwuid_r, &::sysconf, &getflCall,
    &::flock, &::posix_fallocate, &::ftruncate, &::mmap, &::munmap, &::statvfs, &::dlopen, &::dlsym,
    &::dlclose, &::dlerror, &::dlinfo,
    &::pthread_create,
    &::pthread_cond_init, &::pthread_cond_destroy, &::pthread_cond_wait, &::pthread_cond_timedwait,
    &::pthread_cond_broadcast, &::pthread_mutex_lock, &getNiceCall, &setNiceCall };
TsysCalls s_current = s_default;

} // namespace

TsysCalls& sysCalls()
{
    return s_current;
}

const TsysCalls& defaultSysCalls()
{
    return s_default;
}

} // namespace platform

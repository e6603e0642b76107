#include "platform/PsysCalls.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {

namespace {

int openCall(const char* path, int flags, mode_t mode)
{
    return ::open(path, flags | O_CLOEXEC, mode);
}

int getNiceCall(pid_t tid)
{
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
}

int setNiceCall(pid_t tid, int nice)
{
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice);
}

const TsysCalls s_default = { &::readlink, &openCall, &::close, &::pthread_create,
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

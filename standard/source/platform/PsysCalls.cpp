#include "platform/PsysCalls.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

int openCall(const char* path, int flags, mode_t mode)
{
    return ::open(path, flags | O_CLOEXEC, mode);
}

const TsysCalls s_default = { &::readlink, &openCall, &::close, &::read, &::fstat, &::stat,
    &::dlopen, &::dlsym, &::dlclose, &::dlerror, &::dlinfo };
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

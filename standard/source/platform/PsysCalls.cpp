#include "platform/PsysCalls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

int openCall(const char* path, int flags, mode_t mode)
{
    return ::open(path, flags | O_CLOEXEC, mode);
}

const TsysCalls s_default = { &::readlink, &openCall, &::close, &::fstat, &::flock,
    &::posix_fallocate, &::ftruncate, &::mmap, &::munmap, &::statvfs, &::unlink };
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

/*
 * Small helpers for the standard streams: a check that descriptor 1 can be written, and a flush of
 * both the C++ and the C stream layers.
 */
#include "platform/Pconsole.h"

#include "platform/PsysCalls.h"

#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace platform {

bool standardOutputUsable()
{
    const int flags = sysCalls().getfl(STDOUT_FILENO);
    if (flags < 0)
        return false;
    // O_ACCMODE drops status flags such as O_APPEND; a read-only descriptor yields false.
    const int access = flags & O_ACCMODE;
    return access == O_WRONLY || access == O_RDWR;
}

void flushStandardStreams()
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
}

} // namespace platform

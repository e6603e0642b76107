#pragma once

#include "CthrowPattern.h"

/// Failures of locks, inter-process objects, threads and serial ports.
class TARKEL_EXPORT CthrowIPC : public CthrowBase
{
    CORE_THROW_MEMBERS(CthrowIPC, CthrowBase)

public:
    enum {
        ERR_ACCESS = 24,
        ERR_NOTEXIST,
        ERR_NOTCREAT,
        ERR_REMOVED,
        ERR_PIPEBROKEN,
        ERR_PIPENOTVALID,
        ERR_PIPENOTCONN,
        ERR_SHMCREATE,
        ERR_SHMEXIST,
        ERR_SHMNOTEXIST
    };
};

#pragma once

#include "CthrowPattern.h"

/// Operating-system failures, carrying the system's error text as extra information.
class TARKEL_EXPORT CthrowSystem : public CthrowBase
{
    CORE_THROW_MEMBERS(CthrowSystem, CthrowBase)

public:
    enum {
        ERR_sysSystem = 24,
        ERR_sysSIGBUS,
        ERR_sysSIGSEGV,
        ERR_sysSIGSYS,
        ERR_sysProcFork
    };

    /// ERR_sysSystem with `sysErrorStr()` as extra information. Never inlined, like the other
    /// constructors, so a captured call stack can leave out their frames.
    __attribute__((noinline)) CthrowSystem();
    __attribute__((noinline)) CthrowSystem(const CthrowBase& previous);

    /// The text of the calling thread's last C library error (`errno`); "" when it is 0.
    static std::string sysErrorStr();
};

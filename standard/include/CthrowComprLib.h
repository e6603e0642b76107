#pragma once

#include "CthrowPattern.h"
#include "pluginApi.h"

/// Errors of compression plug-ins (`CcomprLib`, `CcomprAdmin`): a plug-in of the wrong kind, a
/// missing plug-in, and the statuses 2 to 6 a plug-in returns. The plug-in's name is the
/// exception's name.
class TARKEL_EXPORT CthrowComprLib : public CthrowBase
{
    CORE_THROW_MEMBERS(CthrowComprLib, CthrowBase)

public:
    enum {
        ERR_PLUGINTYPE = 24,
        ERR_IMGNOTIMPL,
        ERR_NOTFOUND,
        ERR_STREAM,
        ERR_DATA,
        ERR_MEMORY,
        ERR_BUFFER,
        ERR_VERSION
    };

    /// Raises the error of a plug-in's status: 1 `CthrowSystem` (with the calling thread's
    /// system error), 2 to 6 the ids 27 to 31 named `name`; 0 and any other value raise nothing.
    static void throwExc(const std::string& name, enComprError status);
};

#pragma once

#include "CthrowPattern.h"
#include "detrel_0015_export.h"

/// Failures of communication devices. ERR_OPENDEVPORT: %0 port name, %1 type name;
/// ERR_INVPORT: %0 the refused port, %1 and %2 the first and last valid one ("COM<n>");
/// ERR_INVALIDCRC: %0 received, %1 computed.
class DETREL_EXPORT CthrowCommDevice : public CthrowBase
{
    CORE_THROW_MEMBERS(CthrowCommDevice, CthrowBase)

public:
    enum {
        ERR_ISCONNECT = 24,
        ERR_NOCONNECT = 25,
        ERR_OPENDEVPORT = 26,
        ERR_BUFFOFL = 27,
        ERR_BUFFUFL = 28,
        ERR_INVPORT = 29,
        ERR_INVALIDCRC = 30,
        ERR_RECV_TIMEOUT = 34,
        ERR_PROTOCOL = 35
    };
};

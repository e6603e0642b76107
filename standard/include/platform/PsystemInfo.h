#pragma once

// The platform layer's facts about the machine and the user.

#include "tarkel_0015_export.h"

#include <string>

namespace platform {

/// The machine's host name, or "" when it cannot be read.
TARKEL_EXPORT std::string hostName();

/// The login name of the effective user from the user database, or "" when the user has no
/// entry there.
TARKEL_EXPORT std::string userName();

/// The number of processors online, or 0 when the system cannot tell.
TARKEL_EXPORT unsigned onlineProcessors();

/// True when the processor executes SSE2 instructions (always on x86-64; false on processors
/// of other families).
TARKEL_EXPORT bool hasSse2();

} // namespace platform

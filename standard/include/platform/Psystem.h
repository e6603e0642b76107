#pragma once

// The platform layer's process and error services, in the system's own terms. Everything that
// knows it runs on Linux lives behind standard/include/platform/.

#include "tarkel_0015_export.h"

#include <cstdint>
#include <string>

namespace platform {

/// The system's text for error number `error` (thread-safe); "" for 0.
TARKEL_EXPORT std::string errorText(int error);

/// The calling thread's last C library error number.
TARKEL_EXPORT int lastError();

/// The absolute path of the running program's file, or "" when it cannot be determined. A
/// program started through the dynamic loader ("ld-linux-x86-64.so.2 program") gets its own
/// file, not the loader's.
TARKEL_EXPORT std::string executablePath();

/// The name the program was started by (the first word of its command line, as given), or "".
TARKEL_EXPORT std::string invocationName();

/// Limits the address space of this process (and of the programs it starts afterwards) to
/// `bytes`, soft and hard limit alike; an allocation beyond it fails. A process cannot raise the
/// limit again. 0 or the system's error number.
TARKEL_EXPORT int limitAddressSpace(std::uint64_t bytes);

/// The effective user id of this process.
TARKEL_EXPORT unsigned effectiveUserId();

/// Makes this process act as user `user` with group `group` (the effective ids; no
/// supplementary groups): files are then opened with that user's rights. The real and saved
/// ids stay, so a process started by the super-user may act as the super-user again with
/// `actAsUser(0, 0)`. Needs that privilege. 0 or the system's error number; on failure the
/// ids may be partly changed.
TARKEL_EXPORT int actAsUser(unsigned user, unsigned group);

} // namespace platform

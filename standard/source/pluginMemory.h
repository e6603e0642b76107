#pragma once

// The allocation context handed to image-format (and compression) plug-ins.

#include "pluginApi.h"
#include "tarkel_0015_export.h"

#include <cstdint>

namespace core {

/// The context: `allocate` takes blocks from the memory tracker and never throws; a failure
/// returns null and is remembered for the calling thread.
TARKEL_EXPORT const TcomprMemMgr& pluginMemMgr();

/// The size of the calling thread's last failed context allocation, 0 when none; clears it.
/// Callers raise CthrowBase ERR_MALLOC with it after the plug-in call has returned.
TARKEL_EXPORT std::uint64_t takeFailedPluginAllocation();

} // namespace core

#pragma once

// Internal services of the image-format registry of `Cimage_io`.

#include "tarkel_0015_export.h"

namespace core {

/// Forgets the registry and the cached format library (unloading a cached plug-in); the next
/// `Cimage_io` call creates the registry again with the built-in formats alone. The program's
/// own code never calls it (scans only add); tests that scan plug-ins call it when they end,
/// so that each test finds the registry as the first one did. Must not run while another
/// thread reads, writes or scans images.
TARKEL_EXPORT void resetImageRegistry();

} // namespace core

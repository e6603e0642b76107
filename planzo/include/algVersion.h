#pragma once

#include "planzo_0015_export.h"

#include <string>

namespace alg {

/// The library's version tag, "$VER: planzo 0.15.0.1 (<build date>) Berechnung von
/// 2D-Algorithmen.", the text the library file carries; algorithm plug-ins are compared with it.
PLANZO_EXPORT std::string getVersionString();

} // namespace alg

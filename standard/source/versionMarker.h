#pragma once

// The markers of version tags and build-type markers, for the code that searches module files
// for them. Internal to the library.

#include <string>

namespace core {

/// `lowered` with its lower-case ASCII letters raised to upper case. The code that looks for a
/// marker in module files keeps the marker's letters in lower case and raises them at run time,
/// so neither the module's data nor its code holds the marker itself and a scan of the module
/// finds the module's own tag only. The result is computed in a way the compiler cannot fold.
std::string raisedMarker(const char* lowered);

} // namespace core

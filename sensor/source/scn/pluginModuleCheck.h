#pragma once

#include <string>

namespace scan {

/// The checks every device and sensor plug-in passes before it is loaded, read from the file
/// (`CmoduleInfo`): a debug build is refused with `CthrowdynamicLibrary::ERR_modVERSIONREL` (30),
/// then a version whose major and minor numbers differ from this library's with
/// `ERR_modVERSION` (28), both with the file name as parameter. Errors reading the file pass on.
void checkPluginModule(const std::string& file);

} // namespace scan

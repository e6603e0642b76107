#pragma once

// The platform layer's module loader: loading and freeing shared libraries, looking up their
// functions, and the system's search for a library file by name.

#include "tarkel_0015_export.h"

#include <string>
#include <vector>

namespace platform {

/// A loaded library (opaque).
struct TmoduleHandle;

/// Why a load or a look-up failed.
enum class EloadFailure {
    none,
    /// the file or one of the libraries it needs cannot be found
    missing,
    /// a function, variable or symbol version is missing in the module or one it needs
    symbol,
    /// anything else: not a library, wrong architecture, refused access, ...
    other
};

/// The failure of a load or look-up, with the system's text.
struct TloadError
{
    EloadFailure kind = EloadFailure::none;
    std::string text;
};

/// Loads a library with immediate binding of all its references.
///
/// An absolute `name` is loaded from that path. Any other name is looked for in `searchDir`,
/// then in each of `moreDirs` (only absolute directories count); when none holds it, a bare name
/// (without "/") is left to the system's library search, which never looks in the working
/// directory, and a relative path fails as missing. Libraries the module needs, directly or
/// through others, that lie in `searchDir` are loaded from there before the system looks
/// elsewhere. Returns null and fills `error` on failure.
TARKEL_EXPORT TmoduleHandle* moduleOpen(const std::string& name, const std::string& searchDir,
    const std::vector<std::string>& moreDirs, TloadError& error);

/// Frees a library loaded by `moduleOpen`; null is ignored. False when the system refused.
TARKEL_EXPORT bool moduleClose(TmoduleHandle* module);

/// Keeps the library `name`, which the process has loaded, in memory until the process ends:
/// the frees that follow, by `moduleClose` or by the library that loaded it, leave it and the
/// libraries it needs mapped, so addresses inside it stay valid and keep their module's name.
/// `name` is matched as the system's loader matches a library already loaded: an absolute
/// path, or the bare name it was loaded by or its soname. Nothing is loaded: false when no such
/// library is loaded.
TARKEL_EXPORT bool moduleKeepLoaded(const std::string& name);

/// The address of the symbol `name` of `module` (which must not be null). When the module does
/// not export it, returns null and sets `error` (kind `symbol`); a symbol whose address is null
/// returns null with `error` untouched.
TARKEL_EXPORT void* moduleSymbol(TmoduleHandle* module, const std::string& name, TloadError& error);

/// The file the system's library search finds for `name`: a library of that name already loaded
/// into the process, else the first in the loader's search directories (LD_LIBRARY_PATH, the
/// program's own library directories, the system's library directories). A name with "/" is a
/// path, relative ones to the working directory. Returns "" when nothing is found.
TARKEL_EXPORT std::string findLibraryFile(const std::string& name);

} // namespace platform

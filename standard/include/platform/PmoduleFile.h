#pragma once

// The platform layer's module information: reading a module file and the records of the
// platform's executable format (ELF) that the module inspection needs. Every offset and size
// taken from a file is checked against the file before it is used; a truncated or hostile file
// makes these functions report failure, never read outside the bytes they were given.

#include "tarkel_0015_export.h"

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

/// A range of bytes of a file.
struct TfileRange
{
    std::size_t offset = 0;
    std::size_t size = 0;

    bool operator==(const TfileRange& other) const
    {
        return offset == other.offset && size == other.size;
    }
    bool operator<(const TfileRange& other) const
    {
        return offset < other.offset || (offset == other.offset && size < other.size);
    }
};

/// The link records of a module.
struct TmoduleLinks
{
    /// Names of the libraries the module imports (`DT_NEEDED`), in file order.
    std::vector<std::string> imports;
    /// The module's own library directories (`DT_RUNPATH`, else `DT_RPATH`), split at ":", with
    /// "$ORIGIN" replaced by the module's directory; entries with other variables are left out.
    std::vector<std::string> libraryDirs;
};

/// Reads the whole regular file `path` into `bytes` (replacing its content). Returns 0, or the
/// system's error number (EISDIR for a directory, EINVAL for another non-regular file) with
/// `bytes` left empty. A file that shrinks while it is read gives what was there.
TARKEL_EXPORT int readWholeFile(const std::string& path, std::vector<unsigned char>& bytes);

/// True when `image` holds an executable module: an ELF shared object or executable, 32 or 64
/// bits, either byte order.
TARKEL_EXPORT bool isExecModule(const std::vector<unsigned char>& image);

/// Reads the link records of the module in `image`, read from the file `modulePath` (whose
/// directory "$ORIGIN" stands for). A module without a dynamic segment has none. False when
/// `image` is no executable module or its records cannot be walked within the image; `links`
/// is then left empty.
TARKEL_EXPORT bool moduleLinks(
    const std::vector<unsigned char>& image, const std::string& modulePath, TmoduleLinks& links);

/// True when the module in `image` carries debug information (a non-empty ".debug_info"
/// section); false also when the image cannot be walked.
TARKEL_EXPORT bool moduleHasDebugInfo(const std::vector<unsigned char>& image);

/// The bytes that differ between two links of the same code: the descriptors of the module's
/// build-id notes, sorted, each wholly inside the image. A record that cannot be walked ends the
/// list silently.
TARKEL_EXPORT std::vector<TfileRange> moduleLinkStamps(const std::vector<unsigned char>& image);

} // namespace platform

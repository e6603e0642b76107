#pragma once

// The platform layer's file-system service: working directory, directories, entry kinds,
// directory listings, file sizes and whole-file copies. Paths are POSIX paths as given (relative
// ones against the working directory); nothing here normalises them.

#include "tarkel_0015_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/// What a path names.
enum class TentryKind {
    none, ///< nothing, or nothing reachable (a dangling link, a refused search permission)
    file, ///< a regular file
    directory, ///< a directory
    other ///< a device, socket or pipe
};

/// One entry of a directory listing.
struct TdirEntry
{
    std::string name; ///< the entry's name, without directory
    TentryKind kind; ///< what it names, a symbolic link followed
    bool link; ///< the entry itself is a symbolic link
};

/// The working directory, of any length; "" when it cannot be read (for example when it was
/// removed).
TARKEL_EXPORT std::string currentDirectory();

/// Makes `path` the working directory; false (working directory unchanged) when that fails.
TARKEL_EXPORT bool changeDirectory(const std::string& path);

/// Creates the one directory `path` (parents are not created), with the permissions the umask
/// allows; false when it cannot be created, also when it exists already.
TARKEL_EXPORT bool makeDirectory(const std::string& path);

/// Creates a new directory in `parent` named `prefix` followed by six random characters,
/// readable, writable and searchable by the owner only, that did not exist before (no other
/// process can have prepared it). Returns its path, "" when it cannot be created.
TARKEL_EXPORT std::string makePrivateDirectory(
    const std::string& parent, const std::string& prefix);

/// True when `path` is a directory this process may make its working directory. The working
/// directory is not changed by the test.
TARKEL_EXPORT bool canEnterDirectory(const std::string& path);

/// What `path` names, a symbolic link followed.
TARKEL_EXPORT TentryKind entryKind(const std::string& path);

/// Removes `path` with everything in it. Symbolic links are never followed: a link, also one to
/// a directory, is removed as the link itself, and `path` being a link removes only that link.
/// Stops at the first entry that cannot be removed and returns false; true when `path` is gone.
/// With `keepHidden`, entries whose names begin with "." stay, at any depth; the directories
/// that hold them stay too and the result is false. Sub-directories go before the other entries
/// of a directory.
TARKEL_EXPORT bool removeTree(const std::string& path, bool keepHidden = false);

/// The entries of directory `dir` ("" for the working directory), without "." and "..", sorted
/// by name (byte order). False, with `entries` empty, when the directory cannot be read.
TARKEL_EXPORT bool listDirectory(const std::string& dir, std::vector<TdirEntry>& entries);

/// True when `path` is a regular file (a link to one included) that this process can open for
/// reading.
TARKEL_EXPORT bool isReadableFile(const std::string& path);

/// Outcome of `fileSize`.
enum class TsizeResult {
    ok,
    openFailed, ///< the file cannot be opened for reading (a directory counts as not openable)
    sizeFailed ///< opened, but its size cannot be read
};

/// The size in bytes of file `path`. On failure `error` holds the system's error number.
TARKEL_EXPORT TsizeResult fileSize(const std::string& path, std::uint64_t& size, int& error);

/// Copies the regular file `source` to `target`, replacing an existing target. The copy is
/// written to a temporary file beside the target and renamed into place, so a failure (the
/// source unreadable, the disk full) leaves an existing target as it was; a target that is a
/// symbolic link has the file it points to replaced. The copy gets the source's permissions.
/// Returns false with the system's error number in `error`.
TARKEL_EXPORT bool copyFile(const std::string& source, const std::string& target, int& error);

} // namespace platform

#pragma once

// The platform layer's appending output file: a text file written in place, line by line, for
// logs that other programs may read (and write) while it grows. Unlike `CatomicFile` nothing is
// staged: every write goes to the file at once.

#include "tarkel_0015_export.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

/// One output file opened for appending. Typical use:
///
///     CappendFile file;
///     if (!file.open(path, CappendFile::append))
///         report(platform::errorText(file.error()));
///     file.write(line.data(), line.size());
///
/// The file is opened with close-on-exec, created when missing with the permissions the umask
/// allows, and shared: other processes may read and write it meanwhile. Not shared between
/// threads (its owner locks).
class TARKEL_EXPORT CappendFile
{
public:
    enum Tmode {
        append, ///< keep what the file holds and write after it
        truncate ///< empty the file first
    };

    /// No file open.
    CappendFile();
    /// Closes the file.
    ~CappendFile();
    CappendFile(const CappendFile&) = delete;
    CappendFile& operator=(const CappendFile&) = delete;

    /// Closes any open file, then opens `path` (relative to the working directory) for writing
    /// at its end. False when it cannot be opened (see `error`); no file is open then.
    bool open(const std::string& path, Tmode mode);
    /// Closes the file (nothing when none is open). Keeps `error`.
    void close();
    /// True while a file is open.
    bool isOpen() const;

    /// Writes all `size` bytes at the end of the file, going on after interrupted or partial
    /// writes. False when the system refuses (a full disk, a lost device; see `error`): the
    /// file stays open, and how much of the text reached it is unknown.
    bool write(const void* data, std::size_t size);
    /// The file's size when it was opened plus the bytes written through this object since:
    /// the position of the next write as far as this process knows. 0 when no file is open.
    std::uint64_t position() const;

    /// The system's error number of the last failed `open` or `write`; 0 after a successful
    /// `open`.
    int error() const;

private:
    struct Cimpl;
    std::unique_ptr<Cimpl> m_impl;
};

/// Renames `from` to `to`, replacing an existing file `to` in one step. False with the system's
/// error number in `error` when that fails (`from` and `to` are then unchanged).
TARKEL_EXPORT bool renameFile(const std::string& from, const std::string& to, int& error);

} // namespace platform

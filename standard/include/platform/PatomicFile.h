#pragma once

// The platform layer's safe file replacement: a file is written to a temporary file in the
// target's directory and renamed into place only when everything was written and flushed to
// the disk. Until then, and after any failure, an existing target stays as it was.
//
// The replacement keeps what a plain write into the file would keep: a target the process may
// not write is refused; the new file gets the target's owner, group and permissions. A
// temporary file that replaces a file, or gets permissions of its own, is readable by its owner
// only until `commit` gives it its mode, so no one the target shuts out reads it meanwhile. Where a
// replacement cannot keep them (no temporary file can be made in the folder, the file has
// further names through hard links, its owner and group cannot be given to a new file), the
// target is written in place instead: cut short by the first `write` (so a failure before the
// first byte leaves it as it was), written, flushed at `commit`. Then a failure while writing
// leaves the target cut short, as it leaves a plain write. Writers that open the file by its
// name say so with `handOverByName`, which tells what cuts the target short for them.

#include "tarkel_0015_export.h"

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

/// Writes one file through a temporary file beside it. Typical use:
///
///     CatomicFile file(target);
///     if (!file.open() || !file.write(data, size) || !file.commit())
///         report(platform::errorText(file.error()));
///
/// Destroying an object that was not committed removes the temporary file. Not shared between
/// threads.
class TARKEL_EXPORT CatomicFile
{
public:
    /// Prepares to write `target`. A target that is a symbolic link has the file it points to
    /// replaced, not the link.
    explicit CatomicFile(const std::string& target);
    ~CatomicFile();
    CatomicFile(const CatomicFile&) = delete;
    CatomicFile& operator=(const CatomicFile&) = delete;

    /// Sets the permission bits of the new file (for example a copied file's source bits). By
    /// default an existing target keeps its permissions and a new file gets those the umask
    /// allows. Call before `commit`.
    void setPermissions(unsigned mode);

    /// Creates the temporary file, or, where a replacement could not keep the target's owner,
    /// group or other names, opens the target itself, to be cut short by the first `write` or,
    /// when nothing is written, at `commit` (see above). False on
    /// failure (see `error`), also with the error of opening it when an existing target may not
    /// be written (EACCES, EROFS, ...).
    bool open();
    /// Appends `size` bytes. False on failure; the target is then never replaced.
    bool write(const void* data, std::size_t size);
    /// Flushes the temporary file to the disk and renames it onto the target. False on failure
    /// (the temporary file is removed and the target left as it was). In place: flushes the
    /// target; permissions set by `setPermissions` are applied where the process may.
    bool commit();
    /// Removes the temporary file; the target stays as it was (in place: as far as written).
    void discard();

    /// The system's error number of the first failure, 0 when none.
    int error() const;
    /// The path that is replaced on commit (the target, a symbolic link resolved).
    const std::string& finalPath() const;
    /// True from an `open` that chose to write the target itself (see above) until `commit` or
    /// `discard`: from the first byte written on, the old content is gone.
    bool inPlace() const;
    /// The temporary file's path from `open` until `commit` or `discard`, "" otherwise (in
    /// place: the target's own path). A writer that opens the file by this name announces it
    /// with `handOverByName` first.
    const std::string& tempPath() const;

    /// What a writer that opens the file by its name (`tempPath`) does with what it finds there.
    enum class TbyName {
        sizes, ///< gives the file its size itself: opens it emptied, or maps it at a set size
        appends ///< adds to the end of what the file holds
    };
    /// Announces, between `open` and `commit`, that a writer will write the file by the name
    /// `tempPath` gives (a mapping, a seekable stream, a writer that appends by name); `commit`
    /// then flushes what it wrote as well. A replacement's temporary file is new and empty, so
    /// nothing changes here. In place the target's old content is there, and the writer's
    /// first byte does not pass through `write`, so the target is not cut short by it: a writer
    /// that `sizes` the file cuts it itself (and `commit` leaves the size as it left it); for
    /// one that `appends`, the target is emptied here, so call this just before it starts (a
    /// failure after the call leaves the target as far as written, as a plain write does).
    /// Mix no `write` with a writer by name. False, with `error` set, when the emptying fails;
    /// the target must then not be written.
    bool handOverByName(TbyName how);

private:
    struct Cimpl;
    std::unique_ptr<Cimpl> m_impl;
};

} // namespace platform

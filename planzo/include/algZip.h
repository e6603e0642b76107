#pragma once

#include "planzo_0015_export.h"

#include <string>
#include <vector>

/// Puts the files `files` into the ZIP archive `archive`, which is replaced when it exists
/// (through `platform::CatomicFile`: a failure leaves the old one, and the archive keeps its
/// owner, group, mode, other names and symbolic links; one the user may not write is refused,
/// one in a folder he may not write, or with other names, is written in place, copied over it
/// from a temporary file under the temporary directory once complete, so a failure before the
/// copy leaves the old one there too). Each entry is named by the path as given (normalised; an
/// absolute path by its file name); a folder is added with everything below it. `level` is
/// clamped to 0..9: 0 stores the entries, 1 to 9 deflate at that level. An empty list does
/// nothing. A failure logs one Error (level 400) "Fehler beim Schreiben von <archive>:
/// <reason>" and leaves no new archive.
/// Relative names are taken against the working directory.
PLANZO_EXPORT void zip(
    const std::vector<std::string>& files, const std::string& archive, int level);

/// Extracts the ZIP archive `archive` into the working directory, creating the entries' folders
/// and overwriting existing files. An entry with an absolute name, with a ".." component, or
/// that is a symbolic link is not extracted: each logs one Error (level 400) "Fehler beim
/// Entpacken von <archive>: Eintrag <entry> wird nicht entpackt."; the other entries are
/// extracted. An archive that cannot be read, or an entry that cannot be written, logs "Fehler
/// beim Entpacken von <archive>: <reason>".
PLANZO_EXPORT void unzip(const std::string& archive);

namespace alg {
namespace _private {

/// One file of an archive: where it is and the name it gets inside the archive.
struct TzipEntry
{
    std::string path;
    std::string name;
};

/// `zip` with explicit entry names; true when the archive was written or there was nothing to
/// write (an empty list leaves an existing archive as it is; failures are logged as `zip` logs
/// them).
PLANZO_EXPORT bool zipEntries(
    const std::vector<TzipEntry>& entries, const std::string& archive, int level);

} // namespace _private
} // namespace alg

// ZIP archives over libzip. Its header stays in this file: the exported functions `zip` and
// `unzip` share their names with libzip's `struct zip`.

#include "algZip.h"

#include "Clog.h"
#include "Ctools.h"
#include "platform/PatomicFile.h"
#include "platform/Psystem.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <zip.h>

namespace {

void logZipError(const std::string& archive, const std::string& reason)
{
    Clog(ClogDefs::LT_ERROR, 400) << "Fehler beim Schreiben von " << archive << ": " << reason;
}

void logUnzipError(const std::string& archive, const std::string& reason)
{
    Clog(ClogDefs::LT_ERROR, 400) << "Fehler beim Entpacken von " << archive << ": " << reason;
}

std::string openErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

/// True for an entry name that would leave the target folder: absolute, or with a ".."
/// component.
bool escapes(const std::string& name)
{
    if (name.empty() || name[0] == '/')
        return true;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return true;
        start = end + 1;
    }
    return false;
}

/// True when the entry's Unix mode (kept in the upper half of its external attributes by
/// archivers on Unix) marks a symbolic link.
bool isSymbolicLink(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    const zip_uint32_t fileType = (attributes >> 16) & 0170000u; // the Unix file-type bits
    return system == ZIP_OPSYS_UNIX && fileType == 0120000u; // a symbolic link
}

/// Creates every folder of the relative path `dir` (a name ending with "/") below the working
/// directory; false when one cannot be made.
bool makeFolders(const std::string& dir)
{
    std::size_t end = 0;
    while ((end = dir.find('/', end)) != std::string::npos) {
        const std::string part = dir.substr(0, end);
        ++end;
        if (part.empty() || Ctools::fsDirExists(part))
            continue;
        if (!Ctools::fsMakeDir(part))
            return false;
    }
    return true;
}

} // namespace

namespace alg {
namespace _private {

bool zipEntries(const std::vector<TzipEntry>& entries, const std::string& archive, int level)
{
    const int clamped = std::max(0, std::min(9, level));
    int code = 0;
    // Truncate: an old archive is replaced, never updated, so no stale entry survives. libzip
    // writes the new archive to a temporary file beside it and renames it on close.
    zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) {
        logZipError(archive, openErrorText(code));
        return false;
    }
    for (const TzipEntry& entry : entries) {
        zip_source_t* source = zip_source_file(za, entry.path.c_str(), 0, -1);
        if (!source) {
            logZipError(archive, entry.path + ": " + zip_strerror(za));
            zip_discard(za);
            return false;
        }
        const zip_int64_t index
            = zip_file_add(za, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            logZipError(archive, entry.name + ": " + zip_strerror(za));
            zip_discard(za);
            return false;
        }
        const zip_int32_t method = clamped == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        if (zip_set_file_compression(za, zip_uint64_t(index), method, zip_uint32_t(clamped)) != 0) {
            logZipError(archive, zip_strerror(za));
            zip_discard(za);
            return false;
        }
    }
    if (zip_close(za) != 0) {
        logZipError(archive, zip_strerror(za));
        zip_discard(za);
        return false;
    }
    return true;
}

} // namespace _private
} // namespace alg

void zip(const std::vector<std::string>& files, const std::string& archive, int level)
{
    if (files.empty())
        return;
    std::vector<alg::_private::TzipEntry> entries;
    for (const std::string& file : files) {
        const std::string name = Ctools::fsConvFilePath(file);
        const std::string entryName
            = Ctools::fsPathIsAbsolute(name) ? Ctools::fsFileFromName(name) : name;
        if (Ctools::fsDirExists(file)) {
            // A folder goes in with everything below it, under names relative to it.
            const std::string folder = Ctools::fsRelPath2Abs(name);
            for (const std::string& inner : Ctools::fsGetFileList(folder, "*.*", true)) {
                const std::string relative
                    = inner.substr(folder.size() + (folder.back() == '/' ? 0 : 1));
                entries.push_back({ inner, Ctools::fsFilePath(entryName, relative) });
            }
        } else {
            entries.push_back({ file, entryName });
        }
    }
    alg::_private::zipEntries(entries, archive, level);
}

void unzip(const std::string& archive)
{
    int code = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &code);
    if (!za) {
        logUnzipError(archive, openErrorText(code));
        return;
    }
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_uint64_t index = zip_uint64_t(i);
        const char* rawName = zip_get_name(za, index, ZIP_FL_ENC_GUESS);
        if (!rawName) {
            logUnzipError(archive, zip_strerror(za));
            continue;
        }
        const std::string name = rawName;
        if (escapes(name) || isSymbolicLink(za, index)) {
            logUnzipError(archive, "Eintrag " + name + " wird nicht entpackt.");
            continue;
        }
        if (name.back() == '/') {
            if (!makeFolders(name))
                logUnzipError(archive, name + ": Ordner kann nicht angelegt werden.");
            continue;
        }
        if (!makeFolders(name)) {
            logUnzipError(archive, name + ": Ordner kann nicht angelegt werden.");
            continue;
        }
        zip_file_t* in = zip_fopen_index(za, index, 0);
        if (!in) {
            logUnzipError(archive, name + ": " + zip_strerror(za));
            continue;
        }
        platform::CatomicFile out(name);
        bool ok = out.open();
        char buffer[65536];
        zip_int64_t n = 0;
        while (ok && (n = zip_fread(in, buffer, sizeof buffer)) > 0)
            ok = out.write(buffer, std::size_t(n));
        const bool readFailed = n < 0;
        zip_fclose(in);
        if (ok && !readFailed)
            ok = out.commit();
        else
            out.discard();
        if (readFailed)
            logUnzipError(archive, name + ": " + zip_strerror(za));
        else if (!ok)
            logUnzipError(archive, name + ": " + platform::errorText(out.error()));
    }
    zip_discard(za);
}

// ZIP archives over libzip. Its header stays in this file: the exported functions `zip` and
// `unzip` share their names with libzip's `struct zip`.

#include "algZip.h"

#include "Clog.h"
#include "Ctools.h"
#include "platform/PatomicFile.h"
#include "platform/PfileSystem.h"
#include "platform/Psystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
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

/// The file libzip writes an archive into, as a libzip source: the archive is written through
/// `platform::CatomicFile`, so it replaces the old one only when complete and keeps what a
/// replacing write keeps (permission to write, owner, group, mode, other names, a symbolic
/// link). libzip seeks back to finish each entry's header, so its bytes go to a stream opened
/// by the name of the atomic file's temporary file, which `commit` flushes with its own. Where
/// the target is written in place, it is the only copy of the old archive, and libzip reads
/// the inputs while it writes: the archive is then made in an owner-only folder under the
/// temporary directory and copied over the target only once complete, so that an input that
/// cannot be read, a lack of memory or a kill before the copy leaves the old archive.
class CarchiveSink
{
public:
    explicit CarchiveSink(const std::string& archive)
        : m_target(archive)
    {
        zip_error_init(&m_error);
    }
    ~CarchiveSink()
    {
        closeStream();
        zip_error_fini(&m_error);
    }
    CarchiveSink(const CarchiveSink&) = delete;
    CarchiveSink& operator=(const CarchiveSink&) = delete;

    /// The system's error number of a failed open, write or commit of the archive file, or 0.
    int fileError() const { return m_fileError; }

    static zip_int64_t callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t cmd)
    {
        return static_cast<CarchiveSink*>(self)->command(data, length, cmd);
    }

private:
    zip_int64_t command(void* data, zip_uint64_t length, zip_source_cmd_t cmd)
    {
        switch (cmd) {
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_WRITABLE;
        case ZIP_SOURCE_STAT: {
            // The archive is always made anew (ZIP_TRUNCATE): an old one is never read.
            zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &m_error);
            if (!st)
                return -1;
            zip_stat_init(st);
            st->size = 0;
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&m_error, data, length);
        case ZIP_SOURCE_OPEN:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_READ:
        case ZIP_SOURCE_TELL:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_SEEK:
            return zip_source_seek_compute_offset(0, 0, data, length, &m_error) < 0 ? -1 : 0;
        case ZIP_SOURCE_BEGIN_WRITE:
            return beginWrite();
        case ZIP_SOURCE_WRITE:
            if (std::fwrite(data, 1, std::size_t(length), m_stream) != length)
                return fail(ZIP_ER_WRITE, errno);
            return zip_int64_t(length);
        case ZIP_SOURCE_SEEK_WRITE: {
            const auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &m_error);
            if (!args)
                return -1;
            if (std::fseek(m_stream, long(args->offset), args->whence) != 0)
                return fail(ZIP_ER_SEEK, errno);
            return 0;
        }
        case ZIP_SOURCE_TELL_WRITE: {
            const long position = std::ftell(m_stream);
            return position < 0 ? fail(ZIP_ER_TELL, errno) : zip_int64_t(position);
        }
        case ZIP_SOURCE_COMMIT_WRITE:
            return commitWrite();
        case ZIP_SOURCE_ROLLBACK_WRITE:
        case ZIP_SOURCE_REMOVE: // an archive without entries is not written
            closeStream();
            m_target.discard();
            return 0;
        default:
            zip_error_set(&m_error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    zip_int64_t beginWrite()
    {
        if (!m_target.open())
            return fail(ZIP_ER_TMPOPEN, m_target.error());
        std::string path = m_target.tempPath();
        if (m_target.inPlace()) {
            m_stageDir = platform::makePrivateDirectory(Ctools::fsTempPath(), "alg_zip_");
            if (m_stageDir.empty()) {
                const int err = errno;
                m_target.discard();
                return fail(ZIP_ER_TMPOPEN, err);
            }
            path = m_stageDir + "/archive.zip";
        } else if (!m_target.handOverByName(platform::CatomicFile::TbyName::sizes)) {
            m_target.discard();
            return fail(ZIP_ER_TMPOPEN, m_target.error());
        }
        // "e": close-on-exec, as every file of the libraries; "+": a staged archive is read
        // back for the copy.
        m_stream = std::fopen(path.c_str(), "w+be");
        if (!m_stream) {
            const int err = errno;
            closeStream();
            m_target.discard();
            return fail(ZIP_ER_TMPOPEN, err);
        }
        return 0;
    }

    zip_int64_t commitWrite()
    {
        int err = std::ferror(m_stream) == 0 ? 0 : EIO;
        if (err == 0 && !m_stageDir.empty())
            err = copyStaged();
        const int closeError = closeStream();
        if (err == 0)
            err = closeError;
        if (err != 0) {
            m_target.discard();
            return fail(ZIP_ER_WRITE, err);
        }
        if (!m_target.commit())
            return fail(ZIP_ER_RENAME, m_target.error());
        return 0;
    }

    /// Copies the complete staged archive over the target (the first `write` cuts it short):
    /// 0 or the error number.
    int copyStaged()
    {
        if (std::fflush(m_stream) != 0 || std::fseek(m_stream, 0, SEEK_SET) != 0)
            return errno != 0 ? errno : EIO;
        char buffer[65536];
        for (;;) {
            const std::size_t n = std::fread(buffer, 1, sizeof buffer, m_stream);
            if (n > 0 && !m_target.write(buffer, n))
                return m_target.error();
            if (n < sizeof buffer)
                return std::ferror(m_stream) != 0 ? EIO : 0;
        }
    }

    /// Closes the stream and removes a staged archive: 0 or the error number of flushing it.
    int closeStream()
    {
        int result = 0;
        if (m_stream) {
            result = std::fclose(m_stream) == 0 ? 0 : (errno != 0 ? errno : EIO);
            m_stream = nullptr;
        }
        if (!m_stageDir.empty()) {
            platform::removeTree(m_stageDir);
            m_stageDir.clear();
        }
        return result;
    }

    zip_int64_t fail(int zipError, int systemError)
    {
        if (systemError == 0)
            systemError = EIO;
        if (m_fileError == 0)
            m_fileError = systemError;
        zip_error_set(&m_error, zipError, systemError);
        return -1;
    }

    platform::CatomicFile m_target;
    std::string m_stageDir; ///< in place: the owner-only folder of the staged archive
    std::FILE* m_stream = nullptr;
    zip_error_t m_error;
    int m_fileError = 0;
};

} // namespace

namespace alg {
namespace _private {

bool zipEntries(const std::vector<TzipEntry>& entries, const std::string& archive, int level)
{
    const int clamped = std::max(0, std::min(9, level));
    if (entries.empty())
        return true;
    // Truncate: an old archive is replaced, never updated, so no stale entry survives. The
    // archive's bytes go through a replacing write, opened only when libzip starts writing.
    CarchiveSink sink(archive);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_function_create(&CarchiveSink::callback, &sink, &error);
    zip_t* za = target ? zip_open_from_source(target, ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr;
    if (!za) {
        logZipError(archive, zip_error_strerror(&error));
        zip_error_fini(&error);
        if (target)
            zip_source_free(target);
        return false;
    }
    zip_error_fini(&error);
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
        // The archive file's own failures are told in the system's words.
        logZipError(archive,
            sink.fileError() != 0 ? platform::errorText(sink.fileError()) : zip_strerror(za));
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

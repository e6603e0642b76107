#pragma once

#include "CthrowPattern.h"
#include "CversionInfo.h"
#include "tarkel_0015_export.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

/// Inspects an executable module file (an ELF shared object or executable) on disk without
/// loading it: its version tag, the libraries it imports and whether they load, its build flags,
/// and whether two files are the same build apart from what changes at every link.
///
/// The file is read on the first operation that needs its bytes and kept until `release`,
/// `setFile` or destruction. Every offset and size taken from the file is checked against it: a
/// truncated or hostile file gives `CthrowBase::ERR_FILEFRMT`, never a read outside the file.
/// One object is used by one thread at a time.
class TARKEL_EXPORT CmoduleInfo
{
public:
    /// Errors of module inspection. Also thrown with `CthrowBase::ERR_FILEOPEN` (file not found
    /// or not readable) and `CthrowBase::ERR_FILEFRMT` (bad file format).
    class TARKEL_EXPORT Cthrow : public CthrowBase
    {
        CORE_THROW_MEMBERS(Cthrow, CthrowBase)

    public:
        enum { ERR_NO_FILE_SET = 24, ERR_NO_EXEC, ERR_RESOURCE_QUERY, ERR_RESOURCE_NOT_FOUND };
    };

    /// Build flags of `buildFlags()`.
    enum : std::uint32_t {
        FLAG_DEBUG = 1,
        FLAG_PRERELEASE = 2,
        FLAG_PATCHED = 4,
        FLAG_PRIVATE = 8,
        FLAG_SPECIAL = 16
    };

    /// No file; nothing read yet.
    CmoduleInfo();
    /// As `setFile(file, directory)`.
    CmoduleInfo(const std::string& file, const std::string& directory);

    /// Drops what was read of the previous file, stores `file` and `directory` and finds the file
    /// at once: a relative `file` is looked for first in `directory` (or, when that is empty, in
    /// the current module search directory of `CdynamicLibrary::CsearchPath`), then by the
    /// system's library search (a bare name) or from the working directory (a relative path).
    /// Throws `Cthrow::ERR_NO_FILE_SET` for an empty name, `CthrowBase::ERR_FILEOPEN` (parameter:
    /// the name) when the file cannot be found.
    void setFile(const std::string& file, const std::string& directory);
    /// Drops the bytes read from the file; the next operation reads it again.
    void release();

    /// The file name and directory passed in, and the absolute path found for the file.
    const std::string& file() const { return m_file; }
    const std::string& directory() const { return m_directory; }
    const std::string& resolvedPath() const { return m_resolved; }

    /// True when the file is an ELF shared object or executable. Throws when it cannot be read
    /// (`CthrowBase::ERR_FILEOPEN`, the system's text as extra information).
    bool isExecModule() const;
    /// The version tag: the text from the first "$VER:" in the file up to the next zero byte.
    /// Invalid when there is no marker or no zero byte follows it. Throws as `isExecModule`.
    CversionInfo getVersion() const;
    /// False when `version` or the file's own version is invalid, else whether major and minor
    /// numbers agree.
    bool hasCompatVersion(const CversionInfo& version) const;

    /// Appends the names of the libraries the file imports (`DT_NEEDED`, in file order).
    /// Throws `Cthrow::ERR_NO_EXEC` (parameter: the resolved path) for a file that is no
    /// executable module, `CthrowBase::ERR_FILEFRMT` when its records cannot be walked.
    void getDeps(std::vector<std::string>& deps) const;
    /// Loads and frees each imported library in turn, with the module search directory set to
    /// the given directory or else the file's own, and appends each one that fails to `missing`.
    /// The file's own library directories (run path, "$ORIGIN") are searched after that
    /// directory, as the loader does. True when `missing` is empty afterwards. Throws as
    /// `getDeps`, and `CthrowdynamicLibrary::ERR_SEARCHPATH` for a relative directory.
    bool checkDeps(std::vector<std::string>& missing) const;
    /// As `checkDeps`, but false at the first library that fails. With `checkVersion`, the file
    /// must also be untagged, or every tagged module it reaches through its imports must have
    /// the major and minor version of the file's own tag.
    bool verifyDeps(bool checkVersion) const;

    /// True when both files are executable modules of the same size whose bytes agree except in
    /// their build-ids (at the same places in both), or are no modules and agree byte for byte.
    bool isEqual(const CmoduleInfo& other) const;
    /// As above, with `CmoduleInfo(file, "")`.
    bool isEqual(const std::string& file) const;

    /// The FLAG_* values of the build-type marker ("$BUILD: debug|release [prerelease] [patched]
    /// [private] [special]"), read once per file and cached. Throws `Cthrow::ERR_RESOURCE_NOT_FOUND`
    /// (parameter: the resolved path) when the file has no marker, now and on every later call;
    /// `Cthrow::ERR_RESOURCE_QUERY` when the file cannot be read (the system's text as extra
    /// information) or the marker cannot be read (no end, an unknown word).
    std::uint32_t buildFlags() const;
    /// The debug flag of `buildFlags()`; for a file without marker, `hasDebugInfo()`.
    bool isDebug() const;
    /// True when the file carries debug information (a ".debug_info" section); false on any
    /// failure.
    bool hasDebugInfo() const;

    /// Loads the library `name` (as `CdynamicLibrary` would, from the current module search
    /// directory first) and frees it again at once. True when it loaded.
    static bool loadModule(const std::string& name);

private:
    using TdiffList = std::vector<std::pair<std::size_t, std::size_t>>;
    using TversionMap = std::map<std::string, CversionInfo>;

    static constexpr std::uint32_t FLAGS_NOT_READ = 0x08000000;
    static constexpr std::uint32_t FLAGS_NO_RESOURCE = 0x40000000;

    void check4File();
    void mapFile() const;
    /// The (offset, length) pairs of the bytes that change at every link.
    TdiffList getDiffSections() const;
    bool chkCompatVersion(const CversionInfo& version, TversionMap& visited) const;
    /// The imports and the file's own library directories; throws as `getDeps`.
    void readLinks(std::vector<std::string>& imports, std::vector<std::string>& libraryDirs) const;
    /// Loads each import from the current module search directory, then from the file's own
    /// library directories; stops at the first failure unless `missing` is given.
    bool tryDeps(std::vector<std::string>* missing) const;
    /// The directory the imports are loaded from: the given one, else the file's own.
    std::string depsDirectory() const;
    /// Reads the file unless it has been read; returns 0 or the system's error number.
    int readImage() const;

    std::string m_file;
    std::string m_resolved;
    std::string m_directory;
    mutable std::vector<unsigned char> m_image;
    mutable bool m_mapped = false;
    mutable std::uint32_t m_buildFlags = FLAGS_NOT_READ;
};

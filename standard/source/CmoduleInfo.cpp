/*
 * Resolves a module file to an absolute path when it is set, then reads the whole file lazily into
 * a byte image that const queries share. Queries scan the image for a version tag and a build-type
 * marker, use platform helpers to read imports and link stamps, and compare two images while
 * skipping the stamped ranges. Dependency checks open each import under a scoped search path. The
 * version check recurses through tagged imports and keeps a visited map. setFile resets the cached
 * image, the mapped state and the build flags, so every query after it reads the new file.
 */
#include "CmoduleInfo.h"

#include "CdynamicLibrary.h"
#include "Ctools.h"
#include "platform/PmoduleFile.h"
#include "platform/PmoduleLoader.h"
#include "platform/Psystem.h"
#include "versionMarker.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <sstream>

CORE_THROW_DEFINE(CmoduleInfo::Cthrow, Cthrow, CthrowBase)

// One table line per text, so every text can be found whole.
// clang-format off
const CbaseTransl::TtabTransl CmoduleInfo::Cthrow::errStr[] = {
    {24, "CmoduleInfo::Cthrow::ERR_NO_FILE_SET", "Kein Dateiname gesetzt."},
    {25, "CmoduleInfo::Cthrow::ERR_NO_EXEC", "Kein 'Executable Module' (EXE/DLL) -> '%0'."},
    {26, "CmoduleInfo::Cthrow::ERR_RESOURCE_QUERY", "Abfrage der Versions-Resourcen fehlgeschlagen, Modul '%0'."},
    {27, "CmoduleInfo::Cthrow::ERR_RESOURCE_NOT_FOUND", "Keine Versions-Resourcen in Modul '%0'."},
    {0, nullptr, nullptr}};
// clang-format on

namespace {

using Tbytes = std::vector<unsigned char>;

// The first occurrence of `marker` in `image` and the text from there to the next zero byte.
// Returns false when there is no marker; `terminated` tells whether a zero byte followed.
bool findMarkedText(
    const Tbytes& image, const std::string& marker, std::string& text, bool& terminated)
{
    const auto begin = image.begin();
    // An empty marker matches at the image start, so the text then runs from byte 0 to the first
    // zero.
    const auto found = std::search(
        begin, image.end(), std::boyer_moore_horspool_searcher(marker.begin(), marker.end()));
    if (found == image.end())
        return false;
    // The zero is searched from the match itself, so the text keeps the marker at its front;
    // buildFlags strips it by length.
    const auto zero = std::find(found, image.end(), 0);
    terminated = zero != image.end();
    // Unterminated text is left untouched; getVersion and buildFlags both reject that case.
    if (terminated)
        text.assign(found, zero);
    return true;
}

// The build-type marker, built at run time like the tag marker.
const std::string& buildMarker()
{
    // Allocated once and never deleted, so it stays valid while other statics are being destroyed.
    static const std::string* marker = new std::string(core::raisedMarker("$build:"));
    return *marker;
}

// The flags of the words after the build-type marker: "debug" or "release", then any of
// "prerelease", "patched", "private" and "special". False for anything else.
bool parseBuildFlags(const std::string& words, std::uint32_t& flags)
{
    std::istringstream in(words);
    std::string type;
    // An empty or all-blank text has no type word and fails.
    if (!(in >> type))
        return false;
    if (type == "debug")
        flags = CmoduleInfo::FLAG_DEBUG;
    else if (type == "release")
        flags = 0;
    else
        return false;
    static const std::pair<const char*, std::uint32_t> known[]
        = { { "prerelease", CmoduleInfo::FLAG_PRERELEASE },
              { "patched", CmoduleInfo::FLAG_PATCHED }, { "private", CmoduleInfo::FLAG_PRIVATE },
              { "special", CmoduleInfo::FLAG_SPECIAL } };
    // Example: "release patched private" gives 0 | FLAG_PATCHED | FLAG_PRIVATE; "debug fast" fails
    // on "fast"; a repeated word only sets its bit again.
    for (std::string word; in >> word;) {
        const auto flag = std::find_if(
            std::begin(known), std::end(known), [&](const auto& k) { return word == k.first; });
        if (flag == std::end(known))
            return false;
        flags |= flag->second;
    }
    return true;
}

// The directory to give a dependency's inspection: none when the current module search
// directory holds it (the inspection looks there by itself), else the first of the importing
// file's own library directories that holds it.
std::string directoryHolding(const std::string& name, const std::vector<std::string>& libraryDirs)
{
    const std::string searchDir = CdynamicLibrary::CsearchPath::path();
    // An empty search directory is skipped. An empty result also comes back when no library
    // directory holds the file; the new CmoduleInfo then falls back to its own lookup.
    if (!searchDir.empty() && Ctools::fsFileExists(Ctools::fsFilePath(searchDir, name)))
        return std::string();
    for (const std::string& dir : libraryDirs) {
        if (Ctools::fsFileExists(Ctools::fsFilePath(dir, name)))
            return dir;
    }
    return std::string();
}

} // namespace

CmoduleInfo::CmoduleInfo() = default;

CmoduleInfo::CmoduleInfo(const std::string& file, const std::string& directory)
{
    // Throws when the file cannot be found, so a constructed object always has a resolved path.
    setFile(file, directory);
}

void CmoduleInfo::setFile(const std::string& file, const std::string& directory)
{
    // The old image must go first; otherwise readImage would see m_mapped still set and keep the
    // previous file's bytes.
    release();
    m_file = file;
    m_directory = directory;
    m_resolved.clear();
    m_buildFlags = FLAGS_NOT_READ;
    // On a throw m_resolved stays empty, so later reads fail with ERR_NO_FILE_SET instead of using
    // a stale path.
    check4File();
}

void CmoduleInfo::release()
{
    m_image = Tbytes();
    m_mapped = false;
}

void CmoduleInfo::check4File()
{
    if (m_file.empty())
        CORE_THROW(Cthrow(Cthrow::ERR_NO_FILE_SET, std::c_empty));
    m_resolved.clear();
    std::string chosen;
    // Only names without a root are tried in the given directory or, when none is given, the
    // module search directory; the platform lookup comes next.
    if (Ctools::fsRootPath(m_file).empty()) {
        const std::string dir
            = m_directory.empty() ? CdynamicLibrary::CsearchPath::path() : m_directory;
        if (!dir.empty() && Ctools::fsFileExists(Ctools::fsFilePath(dir, m_file)))
            chosen = Ctools::fsFilePath(dir, m_file);
    }
    if (chosen.empty()) {
        chosen = platform::findLibraryFile(m_file);
        if (chosen.empty())
            CORE_THROW(Cthrow(CthrowBase::ERR_FILEOPEN, std::c_empty) << m_file);
    }
    // Example: "libx.so" with directory "lib" found as "lib/libx.so" is stored in absolute form.
    m_resolved = Ctools::fsRelPath2Abs(chosen);
    if (m_resolved.empty())
        CORE_THROW(Cthrow(CthrowBase::ERR_FILEOPEN, std::c_empty) << chosen);
}

int CmoduleInfo::readImage() const
{
    // Const, but it fills the mutable image once. A failed read leaves m_mapped false, so the next
    // call tries again.
    if (m_mapped)
        return 0;
    const int error = platform::readWholeFile(m_resolved, m_image);
    m_mapped = error == 0;
    return error;
}

void CmoduleInfo::mapFile() const
{
    if (m_resolved.empty())
        CORE_THROW(Cthrow(Cthrow::ERR_NO_FILE_SET, std::c_empty));
    if (const int error = readImage())
        CORE_THROW(Cthrow(CthrowBase::ERR_FILEOPEN, platform::errorText(error)) << m_resolved);
}

bool CmoduleInfo::isExecModule() const
{
    mapFile();
    return platform::isExecModule(m_image);
}

CversionInfo CmoduleInfo::getVersion() const
{
    mapFile();
    CversionInfo version;
    std::string text;
    bool terminated = false;
    // A missing or unterminated tag leaves a default-constructed version.
    if (findMarkedText(m_image, CversionInfo::getVerId(), text, terminated) && terminated)
        version = text;
    return version;
}

bool CmoduleInfo::hasCompatVersion(const CversionInfo& version) const
{
    // An invalid request is never compatible, even with an untagged module.
    if (!version.isValid())
        return false;
    const CversionInfo own = getVersion();
    return own.isValid() && own.isCompatible(version);
}

void CmoduleInfo::readLinks(
    std::vector<std::string>& imports, std::vector<std::string>& libraryDirs) const
{
    // isExecModule maps the file first, so m_image holds the bytes that moduleLinks parses.
    if (!isExecModule())
        CORE_THROW(Cthrow(Cthrow::ERR_NO_EXEC, std::c_empty) << m_resolved);
    platform::TmoduleLinks links;
    if (!platform::moduleLinks(m_image, m_resolved, links))
        CORE_THROW(Cthrow(CthrowBase::ERR_FILEFRMT, std::c_empty) << m_resolved);
    imports = std::move(links.imports);
    libraryDirs = std::move(links.libraryDirs);
}

void CmoduleInfo::getDeps(std::vector<std::string>& deps) const
{
    std::vector<std::string> imports, libraryDirs;
    readLinks(imports, libraryDirs);
    // Appends to deps and keeps what the caller already put there.
    deps.insert(deps.end(), imports.begin(), imports.end());
}

std::string CmoduleInfo::depsDirectory() const
{
    // With no explicit directory, imports are looked up beside the resolved file.
    return m_directory.empty() ? Ctools::fsPathFromName(m_resolved) : m_directory;
}

bool CmoduleInfo::tryDeps(std::vector<std::string>* missing) const
{
    std::vector<std::string> imports, libraryDirs;
    readLinks(imports, libraryDirs);
    // searchDir is read while scope is alive, so every load below uses the same directory.
    const CdynamicLibrary::CsearchPath scope(depsDirectory(), true);
    const std::string searchDir = CdynamicLibrary::CsearchPath::path();
    bool allLoaded = true;
    for (const std::string& name : imports) {
        platform::TloadError error;
        if (platform::TmoduleHandle* module
            = platform::moduleOpen(name, searchDir, libraryDirs, error)) {
            // The module is opened only to prove that it loads, and it is closed at once.
            platform::moduleClose(module);
            continue;
        }
        allLoaded = false;
        // Without a list, the first failure decides the result, so the loop stops there.
        if (!missing)
            break;
        missing->push_back(name);
    }
    return allLoaded;
}

bool CmoduleInfo::checkDeps(std::vector<std::string>& missing) const
{
    // The result comes from the list, so entries already in it make it false.
    tryDeps(&missing);
    return missing.empty();
}

bool CmoduleInfo::verifyDeps(bool checkVersion) const
{
    // The version check finds the imports in the same directory as the loads.
    const CdynamicLibrary::CsearchPath scope(depsDirectory(), true);
    // The scope stays in place for the version check as well.
    if (!tryDeps(nullptr))
        return false;
    if (!checkVersion)
        return true;
    const CversionInfo own = getVersion();
    TversionMap visited;
    // An untagged module has nothing to match and passes. Otherwise the module checks itself
    // first, then its imports.
    return !own.isValid() || chkCompatVersion(own, visited);
}

bool CmoduleInfo::chkCompatVersion(const CversionInfo& version, TversionMap& visited) const
{
    // A module already checked counts as compatible, which ends import cycles and repeated visits.
    if (visited.count(m_resolved))
        return true;
    const CversionInfo tag = getVersion();
    // An incompatible tag returns before it is recorded; the whole check fails anyway.
    if (tag.isValid() && !tag.isCompatible(version))
        return false;
    visited[m_resolved] = tag;
    // Untagged modules, such as system libraries, are not descended into.
    if (!tag.isValid())
        return true;
    std::vector<std::string> imports, libraryDirs;
    readLinks(imports, libraryDirs);
    for (const std::string& name : imports) {
        // Each import gets its own CmoduleInfo, which throws when the file cannot be found.
        const CmoduleInfo module(name, directoryHolding(name, libraryDirs));
        if (!module.chkCompatVersion(version, visited))
            return false;
    }
    return true;
}

CmoduleInfo::TdiffList CmoduleInfo::getDiffSections() const
{
    TdiffList list;
    // Reads m_image without mapping it, so the caller must call mapFile first, as isEqual does.
    for (const platform::TfileRange& range : platform::moduleLinkStamps(m_image))
        list.emplace_back(range.offset, range.size);
    return list;
}

bool CmoduleInfo::isEqual(const CmoduleInfo& other) const
{
    mapFile();
    other.mapFile();
    const bool module = platform::isExecModule(m_image);
    // Files of different kinds or sizes differ at once; the range walk below also relies on equal
    // sizes.
    if (module != platform::isExecModule(other.m_image) || m_image.size() != other.m_image.size())
        return false;
    if (!module)
        return m_image == other.m_image;
    const TdiffList diffs = getDiffSections();
    // Both modules must carry the same stamp ranges; only then can those bytes be skipped.
    if (diffs != other.getDiffSections())
        return false;
    // Compare everything outside the listed ranges (which are sorted and inside the file).
    std::size_t from = 0;
    auto sameUpTo = [&](std::size_t to) {
        return to <= from
            || std::equal(
                m_image.begin() + from, m_image.begin() + to, other.m_image.begin() + from);
    };
    // Example: ranges (10,4) and (12,8) in 30 bytes compare 0..10; from becomes 14; offset 12 is
    // at or below 14, so nothing is compared; from becomes 20; the last step compares 20..30.
    for (const auto& [offset, length] : diffs) {
        if (!sameUpTo(offset))
            return false;
        from = std::max(from, offset + length);
    }
    return sameUpTo(m_image.size());
}

bool CmoduleInfo::isEqual(const std::string& file) const
{
    // An empty directory makes the other file resolve through the search path; it throws when it
    // is not found.
    return isEqual(CmoduleInfo(file, std::string()));
}

std::uint32_t CmoduleInfo::buildFlags() const
{
    // FLAGS_NOT_READ marks an unread value. Parsing happens once, unless it throws.
    if (m_buildFlags == FLAGS_NOT_READ) {
        if (m_resolved.empty())
            CORE_THROW(Cthrow(Cthrow::ERR_NO_FILE_SET, std::c_empty));
        // Here a read error is reported as a resource query failure rather than a file-open
        // failure.
        if (const int error = readImage())
            CORE_THROW(
                Cthrow(Cthrow::ERR_RESOURCE_QUERY, platform::errorText(error)) << m_resolved);
        std::string text;
        bool terminated = false;
        if (!findMarkedText(m_image, buildMarker(), text, terminated)) {
            // A missing marker is cached, so later calls throw ERR_RESOURCE_NOT_FOUND without
            // scanning again.
            m_buildFlags = FLAGS_NO_RESOURCE;
        } else {
            std::uint32_t flags = 0;
            // A malformed marker throws without caching anything, so each call parses it again.
            if (!terminated || !parseBuildFlags(text.substr(buildMarker().size()), flags))
                CORE_THROW(Cthrow(Cthrow::ERR_RESOURCE_QUERY, std::c_empty) << m_resolved);
            m_buildFlags = flags;
        }
    }
    if (m_buildFlags == FLAGS_NO_RESOURCE)
        CORE_THROW(Cthrow(Cthrow::ERR_RESOURCE_NOT_FOUND, std::c_empty) << m_resolved);
    return m_buildFlags;
}

bool CmoduleInfo::isDebug() const
{
    try {
        return (buildFlags() & FLAG_DEBUG) != 0;
    } catch (const Cthrow& ex) {
        // Only a missing marker falls back to the debug-info check; any other error reaches the
        // caller.
        if (ex.getError() != Cthrow::ERR_RESOURCE_NOT_FOUND)
            throw;
    }
    return hasDebugInfo();
}

bool CmoduleInfo::hasDebugInfo() const
{
    try {
        // A file that cannot be read counts as having no debug information.
        mapFile();
    } catch (const CthrowBase&) {
        return false;
    }
    return platform::moduleHasDebugInfo(m_image);
}

bool CmoduleInfo::loadModule(const std::string& name)
{
    // The search-path mutex keeps the directory unchanged while the module is opened.
    std::lock_guard<CsemThread> guard(CdynamicLibrary::CsearchPath::mMutex);
    platform::TloadError error;
    platform::TmoduleHandle* module
        = platform::moduleOpen(name, CdynamicLibrary::CsearchPath::path(), {}, error);
    platform::moduleClose(module);
    // Success means the open returned a handle; the handle is already closed.
    return module != nullptr;
}

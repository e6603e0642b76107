#include "Ctools.h"

// The file-system members of Ctools: directories, listings, searching, sizes and copies. The
// system itself is reached through the platform layer only.

#include "CbaseVecN.h"
#include "CthrowPattern.h"
#include "platform/PatomicFile.h"
#include "platform/PfileSystem.h"
#include "platform/Psystem.h"

#include <cerrno>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <utility>

namespace {

bool isHidden(const std::string& name)
{
    return !name.empty() && name[0] == '.';
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The length of the UTF-8 character starting at `text[pos]` (1 for a stray byte).
std::size_t charLength(const std::string& text, std::size_t pos)
{
    std::size_t end = pos + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end - pos;
}

// Wildcard match of a name: "*" any run of characters, "?" one (UTF-8) character, ASCII case
// ignored as in extension comparisons; "*.*" matches every name.
bool matchesPattern(const std::string& name, const std::string& pattern)
{
    if (pattern == "*.*")
        return true;
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starP = std::string::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += charLength(name, n);
        } else if (p < pattern.size() && lowerAscii(pattern[p]) == lowerAscii(name[n])) {
            ++p;
            ++n;
        } else if (starP != std::string::npos) {
            // Let the last "*" take one more character and try again from there.
            p = starP + 1;
            starN += charLength(name, starN);
            n = starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// A pattern with a directory part ("sub/*.txt") searches that directory below `dir`.
std::pair<std::string, std::string> splitPattern(const std::string& dir, const std::string& pattern)
{
    const std::size_t slash = pattern.rfind('/');
    if (slash == std::string::npos)
        return { dir, pattern };
    const std::string patternDir = pattern.substr(0, slash + 1);
    const std::string searchDir
        = dir.empty() || Ctools::fsPathIsAbsolute(patternDir) ? patternDir : dir + "/" + patternDir;
    return { searchDir, pattern.substr(slash + 1) };
}

// Lists the matching regular files of `dir` into `out`; with `subdirs`, also collects the
// subdirectories to search next (not hidden, not reached through a link).
void listFiles(const std::string& dir, const std::string& pattern, std::vector<std::string>& out,
    std::vector<std::string>* subdirs)
{
    std::vector<platform::TdirEntry> entries;
    if (!platform::listDirectory(dir, entries))
        return;
    for (const platform::TdirEntry& entry : entries) {
        if (isHidden(entry.name))
            continue;
        if (subdirs && entry.kind == platform::TentryKind::directory && !entry.link)
            subdirs->push_back(Ctools::fsFilePath(dir, entry.name));
    }
    for (const platform::TdirEntry& entry : entries) {
        if (!isHidden(entry.name) && entry.kind == platform::TentryKind::file
            && matchesPattern(entry.name, pattern))
            out.push_back(Ctools::fsFilePath(dir, entry.name));
    }
}

void listDirs(const std::string& dir, const std::string& pattern, bool recursive,
    std::vector<std::string>& out)
{
    std::string prefix = dir;
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    std::vector<platform::TdirEntry> entries;
    if (!platform::listDirectory(prefix, entries))
        return;
    bool matched = false;
    for (const platform::TdirEntry& entry : entries) {
        if (entry.kind == platform::TentryKind::directory && !isHidden(entry.name)
            && matchesPattern(entry.name, pattern)) {
            out.push_back(Ctools::fsConvFilePath(recursive ? prefix + entry.name : entry.name));
            matched = true;
        }
    }
    if (!recursive || (!matched && (pattern == "*.*" || pattern == "*")))
        return;
    // Hidden directories are searched too; links are not entered (a link to a parent would
    // never end).
    for (const platform::TdirEntry& entry : entries) {
        if (entry.kind == platform::TentryKind::directory && !entry.link)
            listDirs(prefix + entry.name, pattern, true, out);
    }
}

// Reads `in` in blocks of 50000 bytes until a read delivers nothing and hands each block to
// `sink`; false as soon as `sink` refuses one.
template <class Tsink> bool copyBlocks(std::istream& in, Tsink sink)
{
    std::vector<char> buffer(50000);
    for (;;) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::streamsize n = in.gcount();
        if (n <= 0)
            return true;
        if (!sink(buffer.data(), static_cast<std::size_t>(n)))
            return false;
    }
}

// The path as the existence tests look at it: absolute and normalised.
std::string absoluteNormalised(const std::string& path)
{
    return Ctools::fsConvFilePath(Ctools::fsRelPath2Abs(path));
}

} // namespace

std::string Ctools::fsGetCWD()
{
    return platform::currentDirectory();
}

bool Ctools::fsChngCWD(const std::string& path)
{
    return !path.empty() && platform::changeDirectory(path);
}

bool Ctools::fsMakeDir(const std::string& path, bool enter)
{
    if (path.empty() || path == "/" || path == "\\")
        return false;
    if (!platform::makeDirectory(path) && !platform::canEnterDirectory(path))
        return false;
    // A requested change into the directory that fails is a failure, not a success.
    return !enter || platform::changeDirectory(path);
}

bool Ctools::fsRemoveDir(const std::string& path)
{
    std::string dir = fsConvFilePath(path);
    // A final "/" would make the system follow a link named by the path.
    if (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    // Never the root of the file system.
    if (dir.empty() || dir == "/")
        return false;
    if (platform::entryKind(dir) != platform::TentryKind::directory)
        return false;
    return platform::removeTree(dir, true);
}

bool Ctools::fsDirExists(const std::string& path)
{
    if (path.empty())
        return false;
    std::string dir = absoluteNormalised(path);
    if (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return platform::entryKind(dir) == platform::TentryKind::directory;
}

bool Ctools::fsFileExists(const std::string& path)
{
    if (path.empty())
        return false;
    const std::string file = absoluteNormalised(path);
    if (file.empty() || file.back() == '/')
        return false;
    const platform::TentryKind kind = platform::entryKind(file);
    return kind != platform::TentryKind::none && kind != platform::TentryKind::directory;
}

std::uint64_t Ctools::fsGetFileSize(const std::string& file, bool report)
{
    if (file.empty())
        return 0;
    std::uint64_t size = 0;
    int error = 0;
    switch (platform::fileSize(file, size, error)) {
    case platform::TsizeResult::ok:
        return size;
    case platform::TsizeResult::openFailed:
        if (report)
            CORE_THROW(CthrowBase(CthrowBase::ERR_FILEOPEN, std::c_empty) << file);
        return 0;
    case platform::TsizeResult::sizeFailed:
        if (report)
            CORE_THROW(CthrowBase(CthrowBase::ERR_FILELOAD, platform::errorText(error)) << file);
        return 0;
    }
    return 0;
}

std::string Ctools::fsSearchFile(const std::string& name)
{
    if (name.empty())
        return std::string();
    if (platform::isReadableFile(name))
        return fsFilePath(std::string(), name);
    const std::string inApplDir = fsFilePath(fsApplPath(), name);
    if (platform::isReadableFile(inApplDir))
        return inApplDir;
    const char* pathVar = std::getenv("PATH");
    if (!pathVar)
        return std::string();
    // PATH holds directories separated by ":"; an empty one (the working directory) was tried
    // first already.
    const std::string dirs(pathVar);
    std::size_t start = 0;
    while (start < dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        if (end > start) {
            const std::string candidate = fsFilePath(dirs.substr(start, end - start), name);
            if (platform::isReadableFile(candidate))
                return candidate;
        }
        start = end + 1;
    }
    return std::string();
}

std::vector<std::string> Ctools::fsGetFileList(
    const std::string& dir, const std::string& pattern, bool recursive)
{
    const auto [searchDir, namePattern] = splitPattern(dir, pattern);
    std::vector<std::string> result;
    if (!recursive) {
        listFiles(searchDir, namePattern, result, nullptr);
        return result;
    }
    // Depth first through a stack: the files of a directory, then its subdirectories, the
    // last found first.
    std::vector<std::string> pending { searchDir };
    while (!pending.empty()) {
        const std::string current = std::move(pending.back());
        pending.pop_back();
        listFiles(current, namePattern, result, &pending);
    }
    return result;
}

std::vector<std::string> Ctools::fsGetDirList(
    const std::string& dir, const std::string& pattern, bool recursive)
{
    const auto [searchDir, namePattern] = splitPattern(dir, pattern);
    std::vector<std::string> result;
    listDirs(searchDir, namePattern, recursive, result);
    return result;
}

void Ctools::ftCopyFile(const std::string& source, const std::string& target)
{
    int error = 0;
    if (!platform::copyFile(source, target, error))
        CORE_THROW(CthrowBase(CthrowBase::ERR_FILECOPY, std::c_empty)
            << source << target << platform::errorText(error));
}

void Ctools::ftCopyFileToPath(const std::string& source, const std::string& dir)
{
    ftCopyFile(source, fsFilePath(dir, fsFileFromName(source)));
}

void Ctools::ftCopyFile(std::istream& in, const std::string& target)
{
    platform::CatomicFile out(target);
    if (!out.open())
        CORE_THROW(
            CthrowBase(CthrowBase::ERR_FILECREAT, platform::errorText(out.error())) << target);
    const bool written = copyBlocks(
        in, [&out](const char* block, std::size_t size) { return out.write(block, size); });
    if (!written)
        CORE_THROW(
            CthrowBase(CthrowBase::ERR_FILESAVE, platform::errorText(out.error())) << target);
    // A stream that broke down (rather than ended) must not replace the file with a part.
    if (in.bad())
        CORE_THROW(CthrowBase(CthrowBase::ERR_FILESAVE, platform::errorText(EIO)) << target);
    if (!out.commit())
        CORE_THROW(
            CthrowBase(CthrowBase::ERR_FILESAVE, platform::errorText(out.error())) << target);
}

void Ctools::ftCopyFile(std::istream& in, std::ostream& out)
{
    copyBlocks(in, [&out](const char* block, std::size_t size) {
        out.write(block, static_cast<std::streamsize>(size));
        return true;
    });
}

void Ctools::ftReadFile(std::istream& in, CbaseVecN<unsigned char>& data)
{
    if (data.empty())
        data.resize(1048575);
    std::size_t used = 0;
    for (;;) {
        if (used == data.size())
            data.resize(data.size() * 2);
        in.read(reinterpret_cast<char*>(data.data() + used),
            static_cast<std::streamsize>(data.size() - used));
        const std::streamsize n = in.gcount();
        used += static_cast<std::size_t>(n > 0 ? n : 0);
        if (n <= 0 || !in)
            break;
    }
    data.resize(used);
}

void Ctools::ftWriteFile(std::ostream& out, const CbaseVecN<unsigned char>& data)
{
    if (!data.empty())
        out.write(
            reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

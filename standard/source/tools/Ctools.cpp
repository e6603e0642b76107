#include "Ctools.h"

#include "Csingleton.h"
#include "platform/PfileSystem.h"
#include "platform/Psystem.h"

#include <cstdlib>
#include <vector>

// Path arithmetic and the environment record. The rules are the system's path rules in POSIX
// form: the only root is a leading "/", which is never dropped, and "/" is the only separator.

namespace {

bool equalsIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The segments of a path after its root, without empty ones (a final "/" is not reported).
std::vector<std::string> segmentsOf(const std::string& path)
{
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            segments.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return segments;
}

// A relative `path` completed with the directory `base`; "" gives `base` itself.
std::string completed(const std::string& path, const std::string& base)
{
    return path.empty() ? base : Ctools::fsFilePath(base, path);
}

} // namespace

// ---- environment record ----------------------------------------------------------------------

Ctools::Csingle::Csingle()
{
    // Without /proc (a chroot, a minimal container) the name the program was started by is the
    // next best source, as given on the command line.
    std::string program = platform::executablePath();
    if (program.empty())
        program = platform::invocationName();
    exePath = fsPathFromName(program);
    applPath = fsGetCWD();
    const char* temp = std::getenv("TMPDIR");
    // POSIX: an empty TMPDIR counts as not set.
    tempPath = temp && *temp ? std::string(temp) : std::string("/tmp/");
}

const Ctools::Csingle& Ctools::staticData()
{
    return core::Csingleton<Csingle, 1000>::instance();
}

const std::string& Ctools::fsExecPath()
{
    return staticData().exePath;
}

const std::string& Ctools::fsApplPath()
{
    return staticData().applPath;
}

const std::string& Ctools::fsTempPath()
{
    return staticData().tempPath;
}

// ---- names and paths -------------------------------------------------------------------------

std::string Ctools::fsRootPath(const std::string& path)
{
    return !path.empty() && path[0] == '/' ? std::string("/") : std::string();
}

bool Ctools::fsPathIsAbsolute(const std::string& path)
{
    return !fsRootPath(path).empty();
}

std::string Ctools::fsConvFilePath(const std::string& path)
{
    if (path.empty())
        return std::string();
    const std::string root = fsRootPath(path);
    std::vector<std::string> listed;
    std::size_t start = root.size();
    for (;;) {
        std::size_t end = path.find('/', start);
        const bool last = end == std::string::npos;
        if (last)
            end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (segment == ".") {
            // dropped
        } else if (segment == "..") {
            // With a root, ".." never climbs above it; without one, a leading ".." stays.
            if (!root.empty()) {
                if (!listed.empty())
                    listed.pop_back();
            } else if (!listed.empty() && listed.back() != "..") {
                listed.pop_back();
            } else {
                listed.push_back(segment);
            }
        } else if (!segment.empty() || last) {
            // An empty segment inside is a doubled "/"; the last one keeps a final "/".
            listed.push_back(segment);
        }
        if (last)
            break;
        start = end + 1;
    }
    std::string result = root;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (i > 0)
            result += '/';
        result += listed[i];
    }
    return result;
}

std::string Ctools::fsPathFromName(const std::string& name, bool)
{
    const std::string normalised = fsConvFilePath(name);
    const std::size_t slash = normalised.rfind('/');
    return slash == std::string::npos ? std::string() : normalised.substr(0, slash + 1);
}

std::string Ctools::fsFileFromName(const std::string& name)
{
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string Ctools::fsGetFileExt(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos)
        return std::string();
    return name.substr(dot);
}

std::string Ctools::fsSetFileExt(const std::string& name, const std::string& ext)
{
    if (name.empty() || name.back() == '/')
        return name;
    const std::size_t extDot = ext.rfind('.');
    const std::string newExt = extDot == std::string::npos ? ext : ext.substr(extDot + 1);
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (newExt.empty())
        return hasExt ? name.substr(0, dot) : name;
    return hasExt ? name.substr(0, dot + 1) + newExt : name + "." + newExt;
}

bool Ctools::fsCheckFileExt(const std::string& name, const std::string& ext)
{
    return !name.empty() && !ext.empty() && equalsIgnoringAsciiCase(fsGetFileExt(name), ext);
}

std::string Ctools::fsFilePath(const std::string& dir, const std::string& file)
{
    if (file.empty())
        return fsConvFilePath(dir);
    if (fsPathIsAbsolute(file))
        return file;
    const std::string base = dir.empty() ? fsGetCWD() : fsConvFilePath(dir);
    // An empty base ("." or an unreadable working directory) leaves the name relative: joining
    // it with "/" would make it absolute at the root.
    if (base.empty())
        return fsConvFilePath(file);
    return fsConvFilePath(base + "/" + fsConvFilePath(file));
}

std::string Ctools::fsRelPath2Abs(const std::string& path)
{
    return fsPathIsAbsolute(path) ? path : completed(path, fsGetCWD());
}

std::string Ctools::fsRelPath2Exe(const std::string& path)
{
    return fsPathIsAbsolute(path) ? path : completed(path, fsExecPath());
}

std::string Ctools::fsAbsPath2Rel(const std::string& path, const std::string& base)
{
    if (!fsPathIsAbsolute(path) || !fsPathIsAbsolute(base))
        return std::string();
    const std::string to = fsConvFilePath(path);
    const std::string from = fsConvFilePath(base);
    const bool toIsDir = to.back() == '/';
    const std::vector<std::string> toSegments = segmentsOf(to);
    // A file as base stands for its directory.
    const std::vector<std::string> fromSegments
        = segmentsOf(from.back() == '/' ? from : fsPathFromName(from));

    // A file's own name never matches a directory of the base.
    std::size_t limit = toSegments.size();
    if (!toIsDir && limit > 0)
        --limit;
    if (limit > fromSegments.size())
        limit = fromSegments.size();
    std::size_t common = 0;
    while (common < limit && toSegments[common] == fromSegments[common])
        ++common;

    std::string result;
    for (std::size_t i = common; i < fromSegments.size(); ++i)
        result += "../";
    for (std::size_t i = common; i < toSegments.size(); ++i) {
        result += toSegments[i];
        if (i + 1 < toSegments.size() || toIsDir)
            result += '/';
    }
    return fsConvFilePath(result);
}

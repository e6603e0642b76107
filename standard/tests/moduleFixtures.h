#pragma once

// Helpers of the tests of module inspection and plug-in loading: the test plug-ins built with
// the tests, and the markers, built at run time because this test program is a module whose
// only copies of them must be its own.

#include "CversionInfo.h"
#include "testFiles.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fixtures {

using Tbytes = std::vector<unsigned char>;

/// True when the process has `file` mapped, as the system lists it.
inline bool isMapped(const std::string& file)
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.size() >= file.size()
            && line.compare(line.size() - file.size(), file.size(), file) == 0)
            return true;
    }
    return false;
}

/// The absolute path of the test plug-in file `name`.
inline std::string plugin(const std::string& name)
{
    return std::string(TEST_PLUGIN_DIR) + "/" + name;
}

/// The tag marker and the build-type marker.
inline std::string tagMarker()
{
    return CversionInfo::getVerId();
}
inline std::string buildMarker()
{
    return std::string(1, CversionInfo::getVerId()[0]) + "BUILD:";
}

inline void writeText(const std::string& path, const std::string& text)
{
    testFiles::writeBytes(path, Tbytes(text.begin(), text.end()));
}

/// Where `text` first occurs in `bytes`, or `bytes.size()`.
inline std::size_t find(const Tbytes& bytes, const std::string& text)
{
    return static_cast<std::size_t>(
        std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) - bytes.begin());
}

/// How often `text` occurs in `bytes`.
inline std::size_t count(const Tbytes& bytes, const std::string& text)
{
    std::size_t n = 0;
    for (auto it = bytes.begin();
         (it = std::search(it, bytes.end(), text.begin(), text.end())) != bytes.end(); ++it)
        ++n;
    return n;
}

/// Copies the plug-in file `source` (a path) into `dir` as `name`, changed by `edit`; returns the
/// new path.
template <class Edit>
std::string copyPluginFile(
    const testFiles::CtempDir& dir, const std::string& source, const std::string& name, Edit edit)
{
    Tbytes bytes = testFiles::readBytes(source);
    edit(bytes);
    testFiles::writeBytes(dir.file(name), bytes);
    return dir.file(name);
}

/// Copies the plug-in `name` into `dir`, changed by `edit`; returns the new path.
template <class Edit>
std::string copyPlugin(const testFiles::CtempDir& dir, const std::string& name, Edit edit)
{
    return copyPluginFile(dir, plugin(name), name, edit);
}

/// Replaces the version numbers `from` of the module's tag by `to`, a text of the same length.
/// Throws std::runtime_error when the tag or the numbers are not found.
inline void retag(Tbytes& bytes, const std::string& from, const std::string& to)
{
    const std::size_t tag = find(bytes, tagMarker());
    if (tag == bytes.size() || from.size() != to.size())
        throw std::runtime_error("no tag to change");
    const auto at = std::search(
        bytes.begin() + static_cast<std::ptrdiff_t>(tag), bytes.end(), from.begin(), from.end());
    if (at == bytes.end())
        throw std::runtime_error("no version " + from + " in the tag");
    std::copy(to.begin(), to.end(), at);
}

} // namespace fixtures

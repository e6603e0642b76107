#pragma once

// Files for the tests of module inspection and plug-in loading: the test plug-ins built with the
// tests, scratch directories, and the markers, built at run time because this test program is a
// module whose only copies of them must be its own.

#include "CversionInfo.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fixtures {

using Tbytes = std::vector<unsigned char>;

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

inline Tbytes readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Tbytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const Tbytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(
        reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline void writeText(const std::string& path, const std::string& text)
{
    writeBytes(path, Tbytes(text.begin(), text.end()));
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

/// A scratch directory, removed with everything in it when the object goes.
class CtempDir
{
public:
    CtempDir()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarkel_module_XXXXXX";
        if (mkdtemp(&pattern[0]))
            m_path = pattern;
    }
    ~CtempDir()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    CtempDir(const CtempDir&) = delete;
    CtempDir& operator=(const CtempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

    /// Copies the plug-in `name` into this directory, changed by `edit`; returns the new path.
    template <class Edit> std::string copyOf(const std::string& name, Edit edit) const
    {
        Tbytes bytes = readBytes(plugin(name));
        edit(bytes);
        writeBytes(file(name), bytes);
        return file(name);
    }

private:
    std::string m_path;
};

} // namespace fixtures

#pragma once

// Helpers of the file tests: a fresh temporary directory per test, whole-file reads and writes
// that do not use the code under test, and a check of the exception a call throws.

#include "CthrowBase.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

namespace testFiles {

/// A directory of its own under the system's temporary directory, removed with everything in it
/// when the object goes.
class CtempDir
{
public:
    CtempDir()
    {
        // mkdtemp chooses a random name and creates the directory in one step (owner-only), so
        // test programs running at the same time never share a name or race for one.
        std::string pattern
            = (std::filesystem::temp_directory_path() / "talvor_test_XXXXXX").string();
        if (!mkdtemp(&pattern[0]))
            throw std::system_error(
                errno, std::generic_category(), "cannot create a directory like " + pattern);
        m_path = pattern;
    }
    ~CtempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    CtempDir(const CtempDir&) = delete;
    CtempDir& operator=(const CtempDir&) = delete;

    /// The path of `name` inside the directory.
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(
        reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<unsigned char> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(
        std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The lines of a text file (none when it cannot be read).
inline std::vector<std::string> readLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

/// `n` bytes of a fixed pattern that differs from page to page.
inline std::vector<unsigned char> pattern(std::size_t n, unsigned seed = 1)
{
    std::vector<unsigned char> bytes(n);
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<unsigned char>(x >> 16);
    }
    return bytes;
}

/// Runs `action` and checks that it throws an exception of exactly class E with error `id` and,
/// when `param` is not empty, `param` as first parameter.
template <class E, class F>
void expectThrow(F&& action, int id, const std::string& param = std::string())
{
    try {
        action();
    } catch (const CthrowBase& ex) {
        EXPECT_EQ(typeid(E), typeid(ex)) << typeid(ex).name() << ": " << ex.getExtErrStr(false);
        EXPECT_EQ(id, ex.getError()) << ex.getExtErrStr(false);
        if (!param.empty()) {
            ASSERT_FALSE(ex.getParameter().empty());
            EXPECT_EQ(param, ex.getParameter().front());
        }
        return;
    }
    ADD_FAILURE() << "nothing was thrown";
}

} // namespace testFiles

/*
 * Resolves a file name to the normalised path of a readable file, trying the name as given
 * (relative names against the working directory), then the program's directory, then each PATH
 * entry in order. `readable` is the one test for every candidate, and the first hit wins.
 */
#include "tools/pathSearch.h"

#include "platform/Psystem.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace core {

namespace {

// True only for a regular file an input stream can open; a failed status query counts as false
// instead of throwing.
bool readable(const fs::path& p)
{
    std::error_code ec;
    if (!fs::is_regular_file(p, ec))
        return false;
    std::ifstream in(p);
    return static_cast<bool>(in);
}

} // namespace

std::string absolutePath(const std::string& path)
{
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    // When no absolute form can be made, the caller gets its string back unchanged.
    if (ec)
        return path;
    return p.lexically_normal().string();
}

std::string searchFile(const std::string& name)
{
    if (name.empty())
        return std::string();
    if (readable(name))
        return absolutePath(name);
    const fs::path given(name);
    // Joining an absolute name to a directory yields the name itself, so searching further would
    // only test it again.
    if (given.is_absolute())
        return std::string();
    const std::string exe = platform::executablePath();
    if (!exe.empty()) {
        const fs::path candidate = fs::path(exe).parent_path() / given;
        if (readable(candidate))
            return candidate.lexically_normal().string();
    }
    if (const char* pathVar = std::getenv("PATH")) {
        std::string dirs(pathVar);
        std::size_t start = 0;
        // `<=` lets a trailing ":" yield one last empty entry: for "/bin:", the entry "/bin" is
        // tried, then start 5 equals the size, the empty entry is skipped, and start 6 ends the
        // loop.
        while (start <= dirs.size()) {
            std::size_t end = dirs.find(':', start);
            if (end == std::string::npos)
                end = dirs.size();
            const std::string dir = dirs.substr(start, end - start);
            if (!dir.empty()) {
                const fs::path candidate = fs::path(dir) / given;
                if (readable(candidate))
                    return candidate.lexically_normal().string();
            }
            start = end + 1;
        }
    }
    return std::string();
}

} // namespace core

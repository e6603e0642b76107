#pragma once

// Helpers of the process tests: the child program built for them, copies of it under names a
// test owns, this process's id, and what the process table says about a process.

#include "testFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testProcess {

/// The child program of the process tests (tests/helpers/prcHelper.cpp), beside the test program.
inline std::string helperPath()
{
    return std::string(TEST_BINARY_DIR) + "/tarkel_prc_helper";
}

/// Copies the child program to `target` (parent directories created) as an executable.
inline void copyHelper(const std::filesystem::path& target)
{
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(
        helperPath(), target, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(target, std::filesystem::perms::owner_all);
}

/// This process's id.
inline int ownPid()
{
    return std::stoi(std::filesystem::read_symlink("/proc/self").string());
}

/// The fields of "/proc/<pid>/stat" that follow the task name; false when the process is gone.
struct Tstat
{
    char state = 0;
    int parent = 0;
    int group = 0;
};

inline bool readStat(unsigned long pid, Tstat& stat)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return false;
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream fields(line.substr(close + 1));
    return static_cast<bool>(fields >> stat.state >> stat.parent >> stat.group);
}

/// The task name of process `pid` ("" when it is gone).
inline std::string taskName(unsigned long pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

/// Changes the working directory for the object's lifetime.
class CscopedCwd
{
public:
    explicit CscopedCwd(const std::filesystem::path& dir)
        : m_old(std::filesystem::current_path())
    {
        std::filesystem::current_path(dir);
    }
    ~CscopedCwd()
    {
        std::error_code ec;
        std::filesystem::current_path(m_old, ec);
    }
    CscopedCwd(const CscopedCwd&) = delete;
    CscopedCwd& operator=(const CscopedCwd&) = delete;

private:
    std::filesystem::path m_old;
};

} // namespace testProcess

#pragma once

// Helpers the tests of the base library share: scoped environment variables and a scoped
// replacement of the platform layer's system calls.

#include "platform/PsysCalls.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace testSupport {

/// Sets (or, with a null value, removes) an environment variable for the object's lifetime.
class CscopedEnv
{
public:
    CscopedEnv(const char* name, const char* value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_had = true;
            m_old = old;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    CscopedEnv(const char* name, const std::string& value)
        : CscopedEnv(name, value.c_str())
    {
    }
    ~CscopedEnv()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }
    CscopedEnv(const CscopedEnv&) = delete;
    CscopedEnv& operator=(const CscopedEnv&) = delete;

private:
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

/// Restores the platform layer's system-call table when a test that replaced entries ends.
class CsysCallsRestore
{
public:
    CsysCallsRestore() = default;
    ~CsysCallsRestore() { platform::sysCalls() = platform::defaultSysCalls(); }
    CsysCallsRestore(const CsysCallsRestore&) = delete;
    CsysCallsRestore& operator=(const CsysCallsRestore&) = delete;
};

/// The directory in which `openRefused` refuses every open.
inline std::string& refusedDir()
{
    static std::string dir;
    return dir;
}

/// A replacement of `open`: EACCES for every path inside `refusedDir()`, as a directory that the
/// user may not write; other paths open normally.
inline int openRefused(const char* path, int flags, mode_t mode)
{
    if (std::string(path).rfind(refusedDir() + "/", 0) == 0) {
        errno = EACCES;
        return -1;
    }
    return platform::defaultSysCalls().open(path, flags, mode);
}

/// A replacement of `write`: every write fails as on a full disk.
inline ssize_t writeFullDisk(int, const void*, size_t)
{
    errno = ENOSPC;
    return -1;
}

} // namespace testSupport

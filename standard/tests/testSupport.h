#pragma once

// Helpers the tests of the base library share: scoped environment variables and a scoped
// replacement of the platform layer's system calls.

#include "platform/PsysCalls.h"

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

} // namespace testSupport

#pragma once

// Replaces entries of the platform layer's system-call table for one scope, so a test can make
// a system call fail; the whole table is restored when the scope ends.

#include "../source/platform/PsysCalls.h"

class TsysCallsScope
{
public:
    TsysCallsScope()
        : m_saved(platform::sysCalls())
    {
    }
    ~TsysCallsScope() { platform::sysCalls() = m_saved; }
    TsysCallsScope(const TsysCallsScope&) = delete;
    TsysCallsScope& operator=(const TsysCallsScope&) = delete;

    platform::TsysCalls& calls() { return platform::sysCalls(); }

private:
    platform::TsysCalls m_saved;
};

#pragma once

// The address space a test process uses, for tests that limit it (platform::limitAddressSpace)
// to a margin above what is in use.

#include <cstdint>
#include <fstream>
#include <string>

namespace testAddressSpace {

/// The address space this process uses now, in bytes (0 when it cannot be read).
inline std::uint64_t inUse()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmSize:", 0) == 0)
            return std::stoull(line.substr(7)) * 1024;
    }
    return 0;
}

} // namespace testAddressSpace

#pragma once

// The bytes the process test helper writes, shared by the helper and the tests that check them:
// a fixed pattern per stream in which every 251st byte is zero.

#include <cstddef>
#include <string>

namespace prcHelper {

inline std::string pattern(std::size_t n, unsigned seed)
{
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>((i * (seed * 2 + 5) + seed) % 251);
    return bytes;
}

/// The environment variable that names a file in which the helper records how it was started:
/// the path of its executable on the first line, then one line per argument.
constexpr const char* recordVariable = "TALVOR_PRC_HELPER_RECORD";

} // namespace prcHelper

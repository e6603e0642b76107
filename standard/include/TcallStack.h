#pragma once

#include <cstdint>
#include <vector>

namespace core {

/// The return addresses of one captured call stack, innermost first.
struct TcallStack
{
    std::vector<std::uintptr_t> frames;
    /// Set when the walk could not be completed (or no walk was possible at all).
    bool incomplete = false;
};

} // namespace core

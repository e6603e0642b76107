#pragma once

#include "memTrackerEntry.h"

#include <cstddef>
#include <cstdlib>
#include <limits>

namespace core {

/// An allocator on the C heap that bypasses the memory tracker, for bookkeeping that must not
/// re-enter it (the tracker itself, its debug help, the exit pool). Throws CthrowBase ERR_MALLOC
/// (through throwBadAlloc) when memory runs out or the byte count overflows.
template <class T>
struct CallocNoTrack
{
    using value_type = T;

    CallocNoTrack() noexcept = default;
    template <class U>
    CallocNoTrack(const CallocNoTrack<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throwBadAlloc(std::numeric_limits<std::size_t>::max());
        void* p = std::malloc(n * sizeof(T));
        if (!p && n)
            throwBadAlloc(n * sizeof(T));
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }

    template <class U>
    bool operator==(const CallocNoTrack<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const CallocNoTrack<U>&) const noexcept
    {
        return false;
    }
};

} // namespace core

#pragma once

#include "memTrackerEntry.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

namespace core {

/// An owning block of plain elements, allocated through the memory tracker. Copies are deep
/// (`assign`); element values are copied bytewise.
template <class T>
class Carray
{
    static_assert(std::is_trivially_copyable<T>::value, "Carray holds plain values only");

public:
    Carray() = default;
    Carray(const Carray& other) { assign(other); }
    Carray& operator=(const Carray& other)
    {
        assign(other);
        return *this;
    }
    virtual ~Carray() { core_memTracker_free(m_data); }

    /// Deep copy of `other`; nothing happens for self-assignment. Throws CthrowBase ERR_MALLOC
    /// when the block cannot be allocated (also for a count whose byte size overflows); the
    /// array is then empty.
    virtual void assign(const Carray& other)
    {
        if (&other == this)
            return;
        allocate(other.m_count);
        if (m_count)
            std::memcpy(static_cast<void*>(m_data), other.m_data, m_count * sizeof(T));
    }

    /// Replaces the block by `count` uninitialised elements (a zero-byte block for 0). Throws
    /// CthrowBase ERR_MALLOC on failure or size overflow, leaving the array empty.
    void allocate(std::size_t count)
    {
        clear();
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throwBadAlloc(std::numeric_limits<std::size_t>::max());
        m_data = static_cast<T*>(core_memTracker_malloc(count * sizeof(T), true));
        m_count = count;
    }

    /// Frees the block; the array is then empty (null data, count 0).
    void clear()
    {
        core_memTracker_free(m_data);
        m_data = nullptr;
        m_count = 0;
    }

    /// Exchanges block and count with `other`; nothing is allocated or copied.
    void swap(Carray& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_count, other.m_count);
    }

    T* data() { return m_data; }
    const T* data() const { return m_data; }
    std::size_t count() const { return m_count; }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }

private:
    T* m_data = nullptr;
    std::size_t m_count = 0;
};

} // namespace core

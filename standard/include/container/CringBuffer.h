#pragma once

#include "CbaseVecN.h"
#include "tarkel_0015_export.h"

#include <cstddef>

namespace core {

/// A byte ring buffer of fixed capacity: bytes are written at the write position (behind the
/// bytes held, wrapping at the end of the storage) and committed, then read or skipped from the
/// read position in arrival order. Storage comes from the memory tracker. Not shared between
/// threads.
///
/// A producer writes straight into the storage: it asks `contiguousFree()` for the room at
/// `writePtr()`, stores up to that many bytes there and calls `commit` with their number.
///
/// Errors: `CthrowRingBuffer` ERR_BUFFUFL (24) for reading more than is held; `CthrowRingBuffer`
/// with CthrowBase::ERR_RANGE (5) for a refused size, skip or commit.
class TARKEL_EXPORT CringBuffer
{
public:
    /// An empty ring of `capacity` bytes (1 to 2147483647, else ERR_RANGE).
    explicit CringBuffer(int capacity = 10240);

    /// Reallocates the storage for `capacity` bytes (1 to 2147483647, else ERR_RANGE and the
    /// ring is unchanged). Held bytes are dropped; the read position returns to the start.
    void resize(int capacity);
    /// Copies the first `n` held bytes to `dest` across the wrap-around and removes them.
    /// ERR_BUFFUFL when fewer than `n` bytes are held (nothing is read).
    void read(unsigned char* dest, std::size_t n);
    /// Removes the first `n` held bytes. ERR_RANGE when `n` is negative or above the count.
    void skip(int n);
    /// Drops every held byte and returns the read position to the start.
    void clear();

    /// The free bytes from the write position up to the end of the storage or the read
    /// position, whichever comes first; 0 when full.
    std::size_t contiguousFree() const;
    /// Where the next byte is written: the read position plus the count, wrapped.
    unsigned char* writePtr();
    /// Marks `n` bytes written at the write position as held. ERR_RANGE when `n` is negative or
    /// above the free space.
    void commit(int n);

    /// The held byte at `offset` from the read position (offset below the count).
    unsigned char at(std::size_t offset) const
    {
        std::size_t i = m_read + offset;
        if (i >= m_storage.size())
            i -= m_storage.size();
        return m_storage[i];
    }
    /// Number of bytes held.
    std::size_t count() const { return m_count; }
    std::size_t capacity() const { return m_storage.size(); }
    bool full() const { return m_count == m_storage.size(); }

private:
    std::size_t writeIndex() const;

    CbaseVecN<unsigned char> m_storage;
    std::size_t m_read = 0;
    std::size_t m_count = 0;
};

} // namespace core

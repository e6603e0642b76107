/*
 * A fixed-capacity byte queue over m_storage, tracked by the read index m_read and the held count
 * m_count; the write position is derived as their sum wrapped by the capacity. A producer fills up
 * to contiguousFree bytes at writePtr, then calls commit; a consumer calls read or skip, which may
 * wrap around the end. resize discards everything held, and bad counts throw through CORE_THROW.
 */
#include "container/CringBuffer.h"

#include "CthrowRingBuffer.h"
#include "stdEmpty.h"

#include <algorithm>
#include <cstring>

namespace core {

namespace {

void checkCapacity(int capacity)
{
    if (capacity < 1)
        CORE_THROW(CthrowRingBuffer(CthrowBase::ERR_RANGE, std::c_empty));
}

} // namespace

CringBuffer::CringBuffer(int capacity)
{
    checkCapacity(capacity);
    m_storage.resize(static_cast<std::size_t>(capacity));
}

void CringBuffer::resize(int capacity)
{
    checkCapacity(capacity);
    CbaseVecN<unsigned char> storage(static_cast<std::size_t>(capacity));
    m_storage.swap(storage);
    m_read = 0;
    m_count = 0;
}

void CringBuffer::read(unsigned char* dest, std::size_t n)
{
    if (n > m_count)
        CORE_THROW(CthrowRingBuffer(CthrowRingBuffer::ERR_BUFFUFL, std::c_empty));
    // Capacity 8, m_read 6, n 4: first is 2, so bytes 6 and 7 are copied, then 2 more from index
    // 0.
    const std::size_t first = std::min(n, m_storage.size() - m_read);
    if (first)
        std::memcpy(dest, m_storage.data() + m_read, first);
    if (n > first)
        std::memcpy(dest + first, m_storage.data(), n - first);
    skip(static_cast<int>(n));
}

void CringBuffer::skip(int n)
{
    if (n < 0 || static_cast<std::size_t>(n) > m_count)
        CORE_THROW(CthrowRingBuffer(CthrowBase::ERR_RANGE, std::c_empty));
    m_read += static_cast<std::size_t>(n);
    // One subtraction is enough because n never exceeds m_count, which never exceeds the capacity.
    if (m_read >= m_storage.size())
        m_read -= m_storage.size();
    m_count -= static_cast<std::size_t>(n);
}

void CringBuffer::clear()
{
    m_read = 0;
    m_count = 0;
}

std::size_t CringBuffer::writeIndex() const
{
    std::size_t w = m_read + m_count;
    if (w >= m_storage.size())
        w -= m_storage.size();
    return w;
}

std::size_t CringBuffer::contiguousFree() const
{
    if (full())
        return 0;
    const std::size_t w = writeIndex();
    // Free space stops at m_read when the data has wrapped, otherwise at the end of storage:
    // capacity 8, m_read 2, m_count 3 gives w 5 and 3 free bytes.
    return w < m_read ? m_read - w : m_storage.size() - w;
}

unsigned char* CringBuffer::writePtr()
{
    return m_storage.data() + writeIndex();
}

void CringBuffer::commit(int n)
{
    // A negative count would silently drop held bytes: it is refused like one that is too big.
    if (n < 0 || static_cast<std::size_t>(n) > m_storage.size() - m_count)
        CORE_THROW(CthrowRingBuffer(CthrowBase::ERR_RANGE, std::c_empty));
    m_count += static_cast<std::size_t>(n);
}

} // namespace core

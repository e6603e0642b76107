#pragma once

#include "Carray.h"
#include "memTrackerEntry.h"

#include <cassert>
#include <cstddef>
#include <iterator>
#include <limits>
#include <type_traits>
#include <utility>

namespace core {

/// The check policy of the dense matrices: index preconditions are assertions, active only in a
/// build without NDEBUG. A release build checks nothing; callers keep indices in range.
struct CmatrixCheckAssert
{
    static void index(unsigned i, unsigned j, unsigned m, unsigned n)
    {
        assert(i < m && j < n);
        (void)i, (void)j, (void)m, (void)n;
    }
};

/// Walks the elements in storage order (a row, or the whole block): a plain element pointer.
template <class T> using CmatrixRowIterator = T*;
template <class T> using CmatrixConstRowIterator = const T*;

/// Walks down a column: every step advances by the row length. `T` is const-qualified for the
/// const form. It keeps the block and an element offset, so the end position one stride past
/// the last row is never formed as a pointer.
template <class T> class CmatrixColIterator
{
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::remove_cv_t<T>;
    using difference_type = std::ptrdiff_t;
    using pointer = T*;
    using reference = T&;

    CmatrixColIterator() = default;
    CmatrixColIterator(T* block, std::size_t offset, std::size_t stride)
        : m_block(block)
        , m_offset(offset)
        , m_stride(stride)
    {
    }
    /// The const form from the mutable one.
    template <class U, class = std::enable_if_t<std::is_same<const U, T>::value>>
    CmatrixColIterator(const CmatrixColIterator<U>& other)
        : m_block(other.block())
        , m_offset(other.offset())
        , m_stride(other.stride())
    {
    }

    reference operator*() const { return m_block[m_offset]; }
    pointer operator->() const { return m_block + m_offset; }
    CmatrixColIterator& operator++()
    {
        m_offset += m_stride;
        return *this;
    }
    CmatrixColIterator operator++(int)
    {
        CmatrixColIterator old(*this);
        m_offset += m_stride;
        return old;
    }
    friend bool operator==(const CmatrixColIterator& a, const CmatrixColIterator& b)
    {
        return a.m_block == b.m_block && a.m_offset == b.m_offset;
    }
    friend bool operator!=(const CmatrixColIterator& a, const CmatrixColIterator& b)
    {
        return !(a == b);
    }

    T* block() const { return m_block; }
    std::size_t offset() const { return m_offset; }
    std::size_t stride() const { return m_stride; }

private:
    T* m_block = nullptr;
    std::size_t m_offset = 0;
    std::size_t m_stride = 0;
};

template <class T> using CmatrixConstColIterator = CmatrixColIterator<const T>;

/// The storage and addressing of the dense row-major matrices: the element block (`Storage`, a
/// `core::Carray<T>`), the column count n and the row count m, in this order. Element (i, j) is
/// block[i·n + j]. `Check` is the index check policy of element access.
///
/// Every matrix owns its block; copies are deep. A matrix made with one count 0 keeps the other
/// count (0 x 5) and holds no elements. Allocation failures throw CthrowBase ERR_MALLOC.
template <class T, class Check, class Storage> class CmatrixBase
{
public:
    using value_type = T;
    using row_iterator = CmatrixRowIterator<T>;
    using const_row_iterator = CmatrixConstRowIterator<T>;
    using col_iterator = CmatrixColIterator<T>;
    using const_col_iterator = CmatrixConstColIterator<T>;

    /// The empty 0 x 0 matrix over a zero-byte block.
    CmatrixBase() { m_data.allocate(0); }
    /// m rows and n columns of uninitialised elements.
    CmatrixBase(unsigned m, unsigned n)
        : m_n(n)
        , m_m(m)
    {
        if (n != 0 && m > std::numeric_limits<std::size_t>::max() / n)
            throwBadAlloc(std::numeric_limits<std::size_t>::max());
        m_data.allocate(std::size_t(m) * n);
    }
    CmatrixBase(const CmatrixBase& other) = default;
    /// Takes the block of `other`, which is left 0 x 0 without a block.
    CmatrixBase(CmatrixBase&& other) noexcept
        : m_n(other.m_n)
        , m_m(other.m_m)
    {
        m_data.swap(other.m_data);
        other.m_n = other.m_m = 0;
    }
    /// Deep copy; self-assignment changes nothing. The old block is freed before the new one is
    /// allocated: when that allocation throws, the matrix is left 0 x 0.
    CmatrixBase& operator=(const CmatrixBase& other)
    {
        if (&other != this)
            assign(other.m_data, other.m_m, other.m_n);
        return *this;
    }
    /// Exchanges the contents with `other`.
    CmatrixBase& operator=(CmatrixBase&& other) noexcept
    {
        swap(other);
        return *this;
    }
    ~CmatrixBase() = default;

    /// The element count m·n.
    std::size_t size() const { return m_data.count(); }
    /// The column count (row length).
    unsigned n() const { return m_n; }
    /// The row count.
    unsigned m() const { return m_m; }
    /// m·n·sizeof(T).
    std::size_t byteSize() const { return m_data.count() * sizeof(T); }

    /// Exchanges block, element count and both counts; nothing is allocated or copied.
    void swap(CmatrixBase& other) noexcept
    {
        m_data.swap(other.m_data);
        std::swap(m_n, other.m_n);
        std::swap(m_m, other.m_m);
    }

    /// Element (i, j); i < m and j < n.
    const T& operator()(unsigned i, unsigned j) const
    {
        Check::index(i, j, m_m, m_n);
        return m_data[std::size_t(i) * m_n + j];
    }
    T& operator()(unsigned i, unsigned j)
    {
        Check::index(i, j, m_m, m_n);
        return m_data[std::size_t(i) * m_n + j];
    }

    /// The element block.
    T* getBase() { return m_data.data(); }
    const T* getBase() const { return m_data.data(); }
    /// The first element of row i (block + i·n); i <= m.
    T* getRow(unsigned i) { return m_data.data() + std::size_t(i) * m_n; }
    const T* getRow(unsigned i) const { return m_data.data() + std::size_t(i) * m_n; }

    /// The whole block in storage order.
    row_iterator begin() { return m_data.data(); }
    row_iterator end() { return m_data.data() + m_data.count(); }
    const_row_iterator begin() const { return m_data.data(); }
    const_row_iterator end() const { return m_data.data() + m_data.count(); }
    /// Row i from column 0 to n - 1; i < m.
    row_iterator row_begin(unsigned i) { return getRow(i); }
    row_iterator row_end(unsigned i) { return getRow(i) + m_n; }
    const_row_iterator row_begin(unsigned i) const { return getRow(i); }
    const_row_iterator row_end(unsigned i) const { return getRow(i) + m_n; }
    /// Column j from row 0 to m - 1; j < n.
    col_iterator col_begin(unsigned j) { return col_iterator(m_data.data(), j, m_n); }
    col_iterator col_end(unsigned j) { return col_iterator(m_data.data(), j + size(), m_n); }
    const_col_iterator col_begin(unsigned j) const
    {
        return const_col_iterator(m_data.data(), j, m_n);
    }
    const_col_iterator col_end(unsigned j) const
    {
        return const_col_iterator(m_data.data(), j + size(), m_n);
    }

protected:
    Storage& storage() { return m_data; }
    const Storage& storage() const { return m_data; }
    /// Deep copy of `data` with the shape m x n (the caller makes the count fit). When the
    /// allocation throws, the matrix is left 0 x 0.
    void assign(const Storage& data, unsigned m, unsigned n)
    {
        try {
            m_data.assign(data);
        } catch (...) {
            m_n = m_m = 0;
            throw;
        }
        m_n = n;
        m_m = m;
    }

private:
    Storage m_data;
    unsigned m_n = 0; ///< columns (row length)
    unsigned m_m = 0; ///< rows
};

} // namespace core

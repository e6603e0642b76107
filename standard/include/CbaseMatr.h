#pragma once

#include "Carray.h"
#include "CmatrixThrow.h"

#include <cstdlib>
#include <limits>

/// A dense row-major matrix over a core::Carray: element (i, j) is data[i * cols + j]. Used for
/// the image transform and the matrix data items of the algorithm framework.
template <class T>
class CbaseMatr
{
public:
    /// An empty matrix (0 x 0) over a zero-byte block.
    CbaseMatr() { m_data.allocate(0); }
    /// `rows` x `cols` uninitialised elements. Throws CthrowBase ERR_MALLOC when the block cannot
    /// be allocated or its size overflows.
    CbaseMatr(unsigned rows, unsigned cols)
        : m_n(cols)
        , m_m(rows)
    {
        const std::size_t r = rows, c = cols;
        if (c != 0 && r > std::numeric_limits<std::size_t>::max() / c)
            core::throwBadAlloc(std::numeric_limits<std::size_t>::max());
        m_data.allocate(r * c);
    }
    CbaseMatr(const CbaseMatr& other)
        : m_n(other.m_n)
        , m_m(other.m_m)
    {
        m_data.assign(other.m_data);
    }
    CbaseMatr& operator=(const CbaseMatr& other)
    {
        if (&other != this) {
            m_data.assign(other.m_data);
            m_n = other.m_n;
            m_m = other.m_m;
        }
        return *this;
    }

    /// Fills the matrix: 0 all zero, 1 all one, 2 identity (ones at (i, i) for i below
    /// min(rows, cols)), 3 every element a `rand()` value (0 to RAND_MAX). Other modes do nothing.
    void init(int mode)
    {
        const std::size_t count = m_data.count();
        switch (mode) {
        case 0:
        case 2:
            for (std::size_t k = 0; k < count; ++k)
                m_data[k] = T(0);
            if (mode == 2) {
                const unsigned diag = m_m < m_n ? m_m : m_n;
                for (unsigned i = 0; i < diag; ++i)
                    (*this)(i, i) = T(1);
            }
            break;
        case 1:
            for (std::size_t k = 0; k < count; ++k)
                m_data[k] = T(1);
            break;
        case 3:
            for (std::size_t k = 0; k < count; ++k)
                m_data[k] = static_cast<T>(std::rand());
            break;
        default:
            break;
        }
    }

    /// Unchecked element access: the caller keeps i below rows() and j below cols().
    T& operator()(unsigned i, unsigned j) { return m_data[std::size_t(i) * m_n + j]; }
    const T& operator()(unsigned i, unsigned j) const { return m_data[std::size_t(i) * m_n + j]; }
    /// Checked element access. Throws core::CmatrixThrow ERR_MATRIX_ROW_INDEX or
    /// ERR_MATRIX_COL_INDEX with the index and the number of rows or columns.
    T& at(unsigned i, unsigned j)
    {
        check(i, j);
        return (*this)(i, j);
    }
    const T& at(unsigned i, unsigned j) const
    {
        check(i, j);
        return (*this)(i, j);
    }

    unsigned rows() const { return m_m; }
    unsigned cols() const { return m_n; }
    std::size_t size() const { return m_data.count(); }
    T* data() { return m_data.data(); }
    const T* data() const { return m_data.data(); }
    core::Carray<T>& array() { return m_data; }
    const core::Carray<T>& array() const { return m_data; }

    /// Takes the elements of `data` (deep copy) with the given shape, as the data items do.
    void setData(const core::Carray<T>& data, unsigned rows, unsigned cols)
    {
        m_data.assign(data);
        m_n = cols;
        m_m = rows;
    }

private:
    void check(unsigned i, unsigned j) const
    {
        if (i >= m_m)
            CORE_THROW(core::CmatrixThrow(core::CmatrixThrow::ERR_MATRIX_ROW_INDEX, std::c_empty)
                       << i << m_m);
        if (j >= m_n)
            CORE_THROW(core::CmatrixThrow(core::CmatrixThrow::ERR_MATRIX_COL_INDEX, std::c_empty)
                       << j << m_n);
    }

    core::Carray<T> m_data;
    unsigned m_n = 0; ///< columns (row length)
    unsigned m_m = 0; ///< rows
};

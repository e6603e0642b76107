#pragma once

#include "CmatrixBase.h"
#include "CmatrixThrow.h"

#include <cstdlib>

/// A dense row-major matrix over a core::Carray: element (i, j) is data[i * cols + j]. Used for
/// the image transform and the matrix data items of the algorithm framework. Storage, copies
/// and element addressing are those of core::CmatrixBase.
template <class T>
class CbaseMatr : public core::CmatrixBase<T, core::CmatrixCheckAssert, core::Carray<T>>
{
    using Base = core::CmatrixBase<T, core::CmatrixCheckAssert, core::Carray<T>>;

public:
    /// An empty matrix (0 x 0) over a zero-byte block.
    CbaseMatr() = default;
    /// `rows` x `cols` uninitialised elements. Throws CthrowBase ERR_MALLOC when the block cannot
    /// be allocated or its size overflows.
    CbaseMatr(unsigned rows, unsigned cols)
        : Base(rows, cols)
    {
    }

    /// Fills the matrix: 0 all zero, 1 all one, 2 identity (ones at (i, i) for i below
    /// min(rows, cols)), 3 every element a `rand()` value (0 to RAND_MAX). Other modes do nothing.
    void init(int mode)
    {
        switch (mode) {
        case 0:
        case 2:
            for (T& e : *this)
                e = T(0);
            if (mode == 2) {
                const unsigned diag = rows() < cols() ? rows() : cols();
                for (unsigned i = 0; i < diag; ++i)
                    (*this)(i, i) = T(1);
            }
            break;
        case 1:
            for (T& e : *this)
                e = T(1);
            break;
        case 3:
            for (T& e : *this)
                e = static_cast<T>(std::rand());
            break;
        default:
            break;
        }
    }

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

    unsigned rows() const { return this->m(); }
    unsigned cols() const { return this->n(); }
    T* data() { return this->getBase(); }
    const T* data() const { return this->getBase(); }
    core::Carray<T>& array() { return this->storage(); }
    const core::Carray<T>& array() const { return this->storage(); }

    /// Takes the elements of `data` (deep copy) with the given shape, as the data items do.
    void setData(const core::Carray<T>& data, unsigned rows, unsigned cols)
    {
        this->assign(data, rows, cols);
    }

private:
    void check(unsigned i, unsigned j) const
    {
        if (i >= rows())
            CORE_THROW(core::CmatrixThrow(core::CmatrixThrow::ERR_MATRIX_ROW_INDEX, std::c_empty)
                << i << rows());
        if (j >= cols())
            CORE_THROW(core::CmatrixThrow(core::CmatrixThrow::ERR_MATRIX_COL_INDEX, std::c_empty)
                << j << cols());
    }
};

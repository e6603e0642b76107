#pragma once

#include "tarkel_0015_export.h"

#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

/// A vector whose length is set at run time: a standard dynamic array (so it can be passed where
/// a `std::vector<T>` is expected, and handed to file and pipe code as one contiguous block)
/// plus a transfer mark.
///
/// The transfer mark lets a function return a large vector by value and have it assigned
/// without a copy: assigning from a marked vector exchanges the two buffers instead of copying;
/// the source then holds the destination's former elements and stays marked. A new or
/// copy-constructed vector is unmarked; assigning to a vector clears its mark. Elements are
/// allocated through the global allocation entry points (the memory tracker). Default
/// visibility, so that an instantiation is one type in every module.
template <class T>
class TARKEL_EXPORT CbaseVecN : public std::vector<T>
{
public:
    using base = std::vector<T>;

    CbaseVecN() = default;
    /// `n` elements, each equal to `value`.
    explicit CbaseVecN(typename base::size_type n, const T& value = T())
        : base(n, value)
    {
    }
    CbaseVecN(std::initializer_list<T> init)
        : base(init)
    {
    }
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    CbaseVecN(It first, It last)
        : base(first, last)
    {
    }
    /// A deep copy, unmarked whatever the source's mark.
    CbaseVecN(const CbaseVecN& other)
        : base(other)
    {
    }
    CbaseVecN(CbaseVecN&& other) noexcept
        : base(std::move(other))
    {
    }
    explicit CbaseVecN(const base& other)
        : base(other)
    {
    }

    /// Copies, or takes over the buffer of a marked source (which receives this vector's former
    /// elements and stays marked). Self-assignment changes nothing.
    CbaseVecN& operator=(const CbaseVecN& other)
    {
        if (&other == this)
            return *this;
        m_transfer = false;
        if (other.m_transfer)
            base::swap(const_cast<CbaseVecN&>(other)); // the mark allows taking the buffer
        else
            base::operator=(other);
        return *this;
    }
    CbaseVecN& operator=(CbaseVecN&& other) noexcept
    {
        if (&other != this) {
            m_transfer = false;
            base::operator=(std::move(other));
        }
        return *this;
    }
    CbaseVecN& operator=(const base& other)
    {
        m_transfer = false;
        base::operator=(other);
        return *this;
    }

    /// Exchanges the buffers; both marks stay as they are.
    void swap(CbaseVecN& other) noexcept { base::swap(other); }

    /// Allows the next assignment from this vector to take its buffer.
    void markTransfer() { m_transfer = true; }
    bool isMarked() const { return m_transfer; }

private:
    bool m_transfer = false;
};

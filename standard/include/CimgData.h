#pragma once

#include "CbaseVecN.h"
#include "tarkel_0015_export.h"

class Cimage;
class CimgBaseRep;

/// The pixel buffer of an image. The pixels lie in exactly one place: the standard byte vector,
/// the alternative byte vector, or an outside buffer (both vectors then hold nothing). Both
/// vectors allocate through the memory tracker; an outside buffer that the buffer owns is freed
/// through it when the pixels are released.
///
/// Not thread-safe: a buffer shared by several images must not be written while another thread
/// reads or writes it.
class TARKEL_EXPORT CimgData
{
public:
    /// An independent buffer with the same bytes, in the standard vector.
    CimgData(const CimgData& other);
    ~CimgData();
    /// Copies the other buffer's bytes. When this buffer holds fewer bytes it is released and
    /// rebuilt in the standard vector first; otherwise the bytes are copied into it and its
    /// size becomes the other's.
    CimgData& operator=(const CimgData& other);

    /// Releases the present pixels, exchanges the standard vector with `vec` and points at its
    /// bytes (nothing when it is empty). `vec` receives the former standard vector, emptied.
    void swap(CbaseVecN<unsigned char>& vec);
    /// Sets the number of bytes. 0 releases everything. When the vector that holds the pixels
    /// has the capacity, it is resized in place (existing bytes kept, new bytes zero);
    /// otherwise the pixels are released and `count` zero bytes are built in the vector that
    /// `useStd` chooses (true: the standard vector).
    void resize(unsigned int count, bool useStd);
    /// Releases the present pixels and points at `count` bytes at `data`, an outside buffer;
    /// when `own` is true it is freed through the memory tracker (`core_memTracker_free`) when
    /// the pixels are released. The buffer must hold `count` bytes.
    void setPtr(unsigned int count, unsigned char* data, bool own);

    /// False only when the pixels lie in the alternative vector.
    bool isStd() const;
    bool empty() const { return m_begin == nullptr; }
    unsigned int size() const { return static_cast<unsigned int>(m_end - m_begin); }
    unsigned char* begin() { return m_begin; }
    unsigned char* end() { return m_end; }
    const unsigned char* begin() const { return m_begin; }
    const unsigned char* end() const { return m_end; }
    /// The first and the last byte; the buffer must not be empty.
    unsigned char& front() { return *m_begin; }
    unsigned char& back() { return *(m_end - 1); }
    const unsigned char& front() const { return *m_begin; }
    const unsigned char& back() const { return *(m_end - 1); }

private:
    friend class Cimage;
    friend class CimgBaseRep;

    /// Empty.
    CimgData();
    /// Releases the present pixels: an owned outside buffer is freed, both vectors are emptied
    /// (they keep their capacity).
    void destroy();
    /// Points begin and end at the bytes of `vec`.
    void pointAt(CbaseVecN<unsigned char>& vec);

    unsigned char* m_begin = nullptr;
    unsigned char* m_end = nullptr;
    CbaseVecN<unsigned char> m_std;
    CbaseVecN<unsigned char> m_alt;
    bool m_own = false;
};

/*
 * Manages the byte range from m_begin to m_end. The bytes live in one of two vectors, m_std or
 * m_alt, or in an outside buffer that is freed with core_memTracker_free when m_own is set.
 * pointAt re-aims the range each time a vector changes, and destroy releases everything. resize
 * reuses a vector's capacity when that vector already holds the bytes. isStd reports which vector
 * is in use, so callers can reallocate in the same one.
 */
#include "CimgData.h"

#include "memTrackerEntry.h"

#include <cstring>

CimgData::CimgData() = default;

// A copy always lands in m_std, whatever held the source.
CimgData::CimgData(const CimgData& other)
    : m_std(other.m_begin, other.m_end)
{
    pointAt(m_std);
}

CimgData::~CimgData()
{
    destroy();
}

CimgData& CimgData::operator=(const CimgData& other)
{
    if (&other == this)
        return *this;
    const unsigned int count = other.size();
    // When the source is larger, the copy goes into a fresh m_std and any outside buffer is
    // released.
    if (size() < count) {
        destroy();
        m_alt = CbaseVecN<unsigned char>();
        m_std.assign(other.m_begin, other.m_end);
        pointAt(m_std);
        return *this;
    }
    if (count == 0) {
        destroy();
        return *this;
    }
    std::memmove(m_begin, other.m_begin, count); // two views may share an outside buffer
    // A vector that holds the pixels shrinks with them (within its capacity), so bytes that a
    // later resize brings back start zero.
    if (!m_own && m_std.data() == m_begin) {
        m_std.resize(count);
        pointAt(m_std);
    } else if (!m_own && m_alt.data() == m_begin) {
        m_alt.resize(count);
        pointAt(m_alt);
    } else {
        m_end = m_begin + count;
    }
    return *this;
}

// destroy runs first, so vec receives an empty vector.
void CimgData::swap(CbaseVecN<unsigned char>& vec)
{
    destroy();
    m_alt = CbaseVecN<unsigned char>();
    m_std.swap(vec);
    pointAt(m_std);
}

void CimgData::resize(unsigned int count, bool useStd)
{
    if (count == 0) {
        destroy();
        m_std = CbaseVecN<unsigned char>();
        m_alt = CbaseVecN<unsigned char>();
        return;
    }
    // Only a vector that already holds the bytes, with enough capacity, is resized in place. A
    // buffer from setPtr always gets a new vector.
    if (m_begin != nullptr && !m_own) {
        for (CbaseVecN<unsigned char>* vec : { &m_std, &m_alt }) {
            if (!vec->empty() && vec->data() == m_begin && vec->capacity() >= count) {
                vec->resize(count); // within the capacity: no reallocation, new bytes zero
                pointAt(*vec);
                return;
            }
        }
    }
    destroy();
    CbaseVecN<unsigned char>& chosen = useStd ? m_std : m_alt;
    CbaseVecN<unsigned char>& other = useStd ? m_alt : m_std;
    other = CbaseVecN<unsigned char>();
    chosen.resize(count);
    pointAt(chosen);
}

void CimgData::setPtr(unsigned int count, unsigned char* data, bool own)
{
    destroy();
    // Invalid input leaves the data empty. An owned non-null buffer is still freed, so ownership
    // is never leaked.
    if (count == 0 || data == nullptr) {
        if (own && data != nullptr)
            core_memTracker_free(data);
        return;
    }
    m_begin = data;
    m_end = data + count;
    m_own = own;
}

bool CimgData::isStd() const
{
    // Returns true unless m_alt holds the current bytes. Empty data counts as std.
    return m_begin == nullptr || m_alt.empty() || m_alt.data() != m_begin;
}

void CimgData::destroy()
{
    if (m_own && m_begin != nullptr)
        core_memTracker_free(m_begin);
    m_own = false;
    m_begin = m_end = nullptr;
    m_std.clear();
    m_alt.clear();
}

void CimgData::pointAt(CbaseVecN<unsigned char>& vec)
{
    if (vec.empty()) {
        m_begin = m_end = nullptr;
    } else {
        m_begin = vec.data();
        m_end = m_begin + vec.size();
    }
}

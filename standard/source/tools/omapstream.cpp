/*
 * Implements an output stream that writes straight into a writable file mapping, or into a growing
 * memory buffer when no mapping is available. omapstream's constructor tries to map a temporary
 * file from CatomicFile, and the buffer falls back to memory when that view is not mapped. close
 * trims the file to the bytes written and commits it, or writes the memory buffer out in one call.
 * A full mapping or a failed growth marks the buffer failed, and close then reports an error
 * instead of saving.
 */
#include "omapstream.h"

#include "CmapFile.h"
#include "platform/PatomicFile.h"
#include "platform/Psystem.h"

#include <algorithm>
#include <climits>

namespace {

// The first size of the memory buffer: 2^20 - 1 bytes, as the stream always had.
constexpr std::size_t kFirstBufferSize = 0xFFFFF;

} // namespace

namespace std {

omapstreambuf::omapstreambuf(CmapFile* map)
    : m_map(map)
{
    // The put area spans the whole view, so bytes go directly into the mapped file until its end.
    if (m_map && m_map->isMapped()) {
        m_mapped = true;
        char* view = reinterpret_cast<char*>(m_map->wptr());
        setp(view, view + m_map->size());
    } else {
        // An unmapped map is dropped here; omapstream sees mapped() false and releases it.
        m_map = nullptr;
        m_buffer.resize(kFirstBufferSize);
        char* begin = reinterpret_cast<char*>(m_buffer.data());
        setp(begin, begin + m_buffer.size());
    }
}

omapstreambuf::~omapstreambuf() = default;

std::size_t omapstreambuf::written() const
{
    return static_cast<std::size_t>(pptr() - pbase());
}

std::size_t omapstreambuf::capacity() const
{
    return static_cast<std::size_t>(epptr() - pbase());
}

const unsigned char* omapstreambuf::data() const
{
    return reinterpret_cast<const unsigned char*>(pbase());
}

omapstreambuf::int_type omapstreambuf::overflow(int_type c)
{
    // overflow(eof) only asks for a flush, so with nothing to store, not_eof reports success.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    if (m_mapped) {
        // The mapping does not grow.
        m_failed = true;
        return traits_type::eof();
    }
    try {
        const std::size_t used = written();
        // The size doubles, from 0xFFFFF to 0x1FFFFE and then 0x3FFFFC. Resizing may move the
        // data, so the put area is rebuilt and advanced past the bytes already used.
        m_buffer.resize(m_buffer.size() * 2);
        char* begin = reinterpret_cast<char*>(m_buffer.data());
        setp(begin, begin + m_buffer.size());
        // pbump takes an int: advance in steps for buffers beyond 2 GiB.
        for (std::size_t rest = used; rest > 0;) {
            const int step = static_cast<int>(std::min<std::size_t>(rest, INT_MAX));
            pbump(step);
            rest -= static_cast<std::size_t>(step);
        }
    } catch (...) {
        // After a failed growth, the bytes written so far stay in place, and the failure flag
        // tells close not to save them.
        m_failed = true;
        return traits_type::eof();
    }
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

omapstreambuf::int_type omapstreambuf::underflow()
{
    // The stream is write-only; nothing can be read back.
    return traits_type::eof();
}

int omapstreambuf::sync()
{
    return 0;
}

omapstream::omapstream(const std::string& file, enTypeAlloc alloc)
    : std::ostream(nullptr)
    , m_name(file)
{
    // ALLOC_MEMORY or an empty name skips the file and uses memory only.
    if (alloc != ALLOC_MEMORY && !file.empty()) {
        auto target = std::make_unique<platform::CatomicFile>(file);
        try {
            // The mapping's size becomes the written size at `close`.
            if (!target->open() || !target->handOverByName(platform::CatomicFile::TbyName::sizes))
                CORE_THROW(
                    CthrowBase(CthrowBase::ERR_FILECREAT, platform::errorText(target->error()))
                    << file);
            // Size 0 and file size 0: the mapping's size is guessed from the free disk space.
            m_map = std::make_unique<CmapFile>(
                target->tempPath(), CmapFile::MODE_WRITE, 0, 0, 0, file);
            m_target = std::move(target);
        } catch (const CthrowBase& ex) {
            // Failure to create or map the file is logged, and the stream falls back to memory.
            CmapFile::logWarning(ex);
        }
    }
    m_buf.reset(new omapstreambuf(m_map.get()));
    if (!m_buf->mapped())
        m_map.reset();
    std::ostream::rdbuf(m_buf.get());
}

omapstream::~omapstream()
{
    // Errors from close are logged or dropped, never passed out of the destructor.
    try {
        close();
    } catch (const CthrowBase& ex) {
        CmapFile::logWarning(ex);
    } catch (...) {
    }
}

void omapstream::close()
{
    if (!m_buf)
        return;
    const std::string name = std::move(m_name);
    m_name.clear();
    // Whatever happens below, the stream ends closed: no buffer, no mapping, no temporary file.
    std::unique_ptr<omapstreambuf> buf = std::move(m_buf);
    std::unique_ptr<CmapFile> map = std::move(m_map);
    std::unique_ptr<platform::CatomicFile> target = std::move(m_target);
    // The ostream is detached before anything can throw, so it never points at a released buffer.
    std::ostream::rdbuf(nullptr);
    // A stream without a name has nowhere to save and simply ends.
    if (name.empty())
        return;

    // After an overflow failure the data is incomplete, so neither path saves it.
    if (buf->failed())
        CORE_THROW(CthrowBase(CthrowBase::ERR_FILESAVE, std::c_empty) << name);
    if (map) {
        // The file is cut to the bytes actually written, since the mapping's size was guessed
        // larger.
        map->setFileSize(buf->written());
        map->unmap();
        // The named file is replaced only after the data is complete and unmapped.
        if (!target->commit())
            CORE_THROW(
                CthrowBase(CthrowBase::ERR_FILESAVE, platform::errorText(target->error())) << name);
    } else {
        CmapFile::writeWhole(name, buf->data(), buf->written());
    }
}

} // namespace std

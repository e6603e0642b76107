/*
 * Writes an IFF-style chunk tree either to a named file or to a stream the caller owns. Opening a
 * file writes into a temporary path from CatomicFile, which replaces the named file only when
 * close commits it; opening a stream records its current write position as the start. pushChunk
 * writes a chunk header and records its offset on a stack, writeChunkBytes adds data to the
 * innermost leaf chunk, and popChunk checks or patches the length and pads to an even offset.
 * close pops any chunks still open, flushes, commits or discards the temporary file, and then
 * rethrows the first failure unless told to ignore errors.
 */
#include "io/CwriterIFF.h"

#include "platform/PatomicFile.h"
#include "platform/Psystem.h"

#include <exception>

namespace {

// Name used in error messages when a stream is opened without one.
const char* const kStreamName = "<Stream>";

// Runs `thrower`, which throws through CORE_THROW, and keeps what it throws for later.
template <class F> std::exception_ptr captured(F&& thrower)
{
    // Turning the exception into a pointer lets close finish every cleanup step and rethrow only
    // the first failure at the end.
    try {
        thrower();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

} // namespace

CwriterIFF::CwriterIFF(const std::string& file)
{
    // An empty name leaves the writer closed, so every call that needs the stream throws
    // ERR_IFF_NO_HANDLE through requireOpen.
    if (!file.empty())
        open(file);
}

CwriterIFF::CwriterIFF(std::ostream& stream)
{
    // The caller keeps ownership of the stream; close, which the destructor also calls, still
    // flushes it, so the stream must outlive the writer.
    open(stream, std::string());
}

CwriterIFF::~CwriterIFF()
{
    try {
        close(true);
    } catch (...) {
        // close(true) passes nothing on; an allocation failure inside it must not either.
    }
}

void CwriterIFF::open(const std::string& file)
{
    // A previous target is finished with its errors passed on, so an earlier failed file is
    // reported before the new one starts.
    close(false);
    m_name = file;
    // The stream writes only to the temporary path; the named file is touched only by commit in
    // close.
    auto target = std::make_unique<platform::CatomicFile>(file);
    // The stream opens the file emptied.
    if (!target->open() || !target->handOverByName(platform::CatomicFile::TbyName::sizes))
        CORE_THROW(
            CthrowBase(CthrowBase::ERR_FILECREAT, platform::errorText(target->error())) << m_name);
    m_file.open(target->tempPath(), std::ios::out | std::ios::binary | std::ios::trunc);
    if (!m_file.is_open()) {
        m_file.clear();
        CORE_THROW(
            CthrowBase(CthrowBase::ERR_FILECREAT, platform::errorText(m_file.error())) << m_name);
    }
    // Members are set only after both opens succeed, so a throw above leaves the writer closed.
    m_target = std::move(target);
    m_stream = &m_file;
    // For a borrowed stream m_start is its current position; the root check and the padding count
    // from there.
    m_start = 0;
}

void CwriterIFF::open(std::ostream& stream, const std::string& name)
{
    close(false);
    m_name = name.empty() ? std::string(kStreamName) : name;
    if (!stream.good())
        CORE_THROW(CthrowBase(CthrowBase::ERR_FILECREAT, std::c_empty) << m_name);
    m_stream = &stream;
    try {
        // tell throws when the position is unknown or the stream has failed; resetting m_stream
        // keeps the writer closed in that case.
        m_start = tell();
    } catch (...) {
        m_stream = nullptr;
        throw;
    }
}

void CwriterIFF::close(bool ignoreErrors)
{
    // Closing a closed writer does nothing, so the destructor may run after an explicit close.
    if (!m_stream)
        return;
    // Chunks left open are popped so that unknown sizes get patched; the first syntax or write
    // error is kept, and cleanup continues.
    std::exception_ptr failure = captured([this] {
        while (!m_stack.empty())
            popChunk();
    });
    // A throwing pop ends the loop with entries left over; clearing them lets the next open start
    // with an empty stack.
    m_stack.clear();
    const bool written = finishStream();
    // A stream failure is reported only if popping succeeded, so the first error wins.
    if (!failure && !written)
        failure = captured(
            [this] { CORE_THROW(CthrowBase(CthrowBase::ERR_FILESAVE, std::c_empty) << m_name); });
    if (m_target) {
        // Only a complete file replaces the old one.
        if (!failure && !m_target->commit())
            failure = captured([this] {
                CORE_THROW(
                    CthrowBase(CthrowBase::ERR_FILESAVE, platform::errorText(m_target->error()))
                    << m_name);
            });
        m_target->discard();
        m_target.reset();
    }
    m_stream = nullptr;
    // With ignoreErrors, as from the destructor, the failure is dropped after all cleanup has run.
    if (failure && !ignoreErrors)
        std::rethrow_exception(failure);
}

// Flushes the stream and closes the own file; true when everything reached it.
bool CwriterIFF::finishStream()
{
    m_stream->flush();
    bool good = m_stream->good();
    // Only the writer's own file is closed; a borrowed stream stays open for its owner.
    if (m_stream == &m_file) {
        m_file.close();
        good = good && !m_file.fail();
        // Clearing the flags lets the next open of m_file start without error state.
        m_file.clear();
    }
    return good;
}

std::ostream& CwriterIFF::getStream() const
{
    requireOpen();
    return *m_stream;
}

void CwriterIFF::pushChunk(std::uint32_t id, std::uint32_t type, std::uint32_t size)
{
    requireOpen();
    // At m_start the chunk is the root and must be a container; anywhere else it must lie inside
    // an open chunk, so a second top-level chunk after the root was popped throws.
    const std::uint64_t pos = tell();
    // The root must be a container, and nothing may follow it.
    if (pos == m_start ? !CparseIFF::isContainer(id) : m_stack.empty())
        CORE_THROW(CparseIFF::Cthrow(CparseIFF::Cthrow::ERR_IFF_SYNTAX, std::c_empty) << m_name);
    // The stored header offset lets popChunk find the size field at offset + 4 and the data at
    // offset + 8.
    m_stack.push_back({ id, type, size, pos });
    writeValue(id);
    writeValue(size);
    // A composite's type follows the size field, so it counts toward the chunk's length.
    if (CparseIFF::isComposite(id))
        writeValue(type);
}

void CwriterIFF::writeChunkBytes(const void* buf, std::uint32_t len)
{
    requireOpen();
    // Raw bytes go only into a leaf chunk; composites hold only child chunks.
    if (m_stack.empty() || CparseIFF::isComposite(m_stack.back().id))
        CORE_THROW(CparseIFF::Cthrow(CparseIFF::Cthrow::ERR_IFF_SYNTAX, std::c_empty) << m_name);
    writeExact(buf, len);
}

void CwriterIFF::popChunk()
{
    requireOpen();
    if (m_stack.empty())
        CORE_THROW(CparseIFF::Cthrow(CparseIFF::Cthrow::ERR_IFF_SYNTAX, std::c_empty) << m_name);
    const std::uint64_t pos = tell();
    const Trecord& chunk = m_stack.back();
    const std::uint64_t dataStart = chunk.offset + 8;
    if (pos < dataStart)
        CORE_THROW(CparseIFF::Cthrow(CparseIFF::Cthrow::ERR_IFF_SYNTAX, std::c_empty) << m_name);
    // Example: a chunk pushed at offset 12 with 5 data bytes written gives dataStart 20, pos 25
    // and length 5.
    const std::uint64_t length = pos - dataStart;
    if (chunk.size == CparseIFF::SIZE_UNKNOWN) {
        // The length field holds 32 bits, and its largest value means "unknown".
        if (length >= CparseIFF::SIZE_UNKNOWN)
            CORE_THROW(
                CparseIFF::Cthrow(CparseIFF::Cthrow::ERR_IFF_SYNTAX, std::c_empty) << m_name);
        // The real length is written into the size field, and the position is restored so writing
        // continues after the data.
        seek(chunk.offset + 4);
        writeValue(static_cast<std::uint32_t>(length));
        seek(pos);
    } else if (length != chunk.size) {
        CORE_THROW(CparseIFF::Cthrow(CparseIFF::Cthrow::ERR_IFF_SYNTAX, std::c_empty) << m_name);
    }
    // Continuing the example: pos 25 with m_start 0 is odd, so one zero byte is written. The pad
    // falls outside this chunk's length but inside its parent's.
    if ((pos - m_start) % 2 != 0) {
        const unsigned char pad = 0;
        writeExact(&pad, 1);
    }
    // The record is removed only after every check; on a throw it stays on the stack, and close
    // stops popping there.
    m_stack.pop_back();
}

void CwriterIFF::requireOpen() const
{
    if (!m_stream)
        CORE_THROW(CparseIFF::Cthrow(CparseIFF::Cthrow::ERR_IFF_NO_HANDLE, std::c_empty) << m_name);
}

std::uint64_t CwriterIFF::tell() const
{
    // tellp reports -1 when the position is unknown.
    const std::streamoff pos = m_stream->tellp();
    if (pos < 0 || !m_stream->good())
        CORE_THROW(CthrowBase(CthrowBase::ERR_FILESAVE, std::c_empty) << m_name);
    return static_cast<std::uint64_t>(pos);
}

void CwriterIFF::seek(std::uint64_t pos) const
{
    if (!m_stream->seekp(static_cast<std::streamoff>(pos), std::ios::beg) || !m_stream->good())
        CORE_THROW(CthrowBase(CthrowBase::ERR_FILESAVE, std::c_empty) << m_name);
}

void CwriterIFF::writeExact(const void* buf, std::size_t len) const
{
    if (!m_stream->write(static_cast<const char*>(buf), static_cast<std::streamsize>(len)))
        CORE_THROW(CthrowBase(CthrowBase::ERR_FILESAVE, std::c_empty) << m_name);
}

void CwriterIFF::writeValue(std::uint32_t value) const
{
    unsigned char bytes[4];
    // Every header value goes through CparseIFF's byte order.
    CparseIFF::toByteArray(bytes, value);
    writeExact(bytes, sizeof bytes);
}

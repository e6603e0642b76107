/*
 * Reads an IFF stream, either a file it opens itself or a stream the caller keeps owning, and
 * walks its chunk tree on demand. A chunk is named by a 32-bit reference, the stream position of
 * its header; 0 stands for the root and REF_CURRENT for the current chunk. checkHeader validates
 * the root and seeds m_table, which caches each header read so far by offset with its parent
 * distance. parse uses nextPosition to find the next header, visit to read and cache it and
 * matches to test it against the stopChunk filter; makeCurrent then places the stream at the
 * chunk's data for readChunkBytes.
 */
#include "io/CreaderIFF.h"

#include <algorithm>

namespace {

const char* const kStreamName = "<Stream>";

// The bytes a chunk of length `size` takes: header, data and pad byte. Computed in 64 bits so
// that a length near 0xFFFFFFFF cannot wrap round to a small extent.
std::uint64_t extent(std::uint32_t size)
{
    // Example: size 5 gives 14, that is 8 header bytes, 5 data bytes and 1 pad byte; size 6 also
    // gives 14.
    return (std::uint64_t(size) + 9) & ~std::uint64_t(1);
}

// The first position after a chunk's data, without the pad byte.
std::uint64_t dataEnd(const CreaderIFF::chkDat& chunk)
{
    return std::uint64_t(chunk.offset) + 8 + chunk.size;
}

} // namespace

// An empty name leaves the reader closed; every query then throws ERR_IFF_NO_HANDLE.
CreaderIFF::CreaderIFF(const std::string& file)
{
    if (!file.empty())
        open(file);
}

CreaderIFF::CreaderIFF(std::istream& stream)
{
    open(stream, std::string());
}

CreaderIFF::~CreaderIFF()
{
    close();
}

void CreaderIFF::open(const std::string& file)
{
    close();
    m_name = file;
    // The platform's stream refuses a directory and opens with close-on-exec.
    if (!m_file.open(file, std::ios::in | std::ios::binary)) {
        m_file.clear();
        CORE_THROW(CthrowBase(CthrowBase::ERR_FILEOPEN, std::c_empty) << m_name);
    }
    m_stream = &m_file;
    checkHeader();
}

// The stream stays the caller's: close only forgets it. A stream already at its end or failed is
// refused.
void CreaderIFF::open(std::istream& stream, const std::string& name)
{
    close();
    m_name = name.empty() ? std::string(kStreamName) : name;
    if (!stream.good())
        CORE_THROW(CthrowBase(CthrowBase::ERR_FILEOPEN, std::c_empty) << m_name);
    m_stream = &stream;
    checkHeader();
}

void CreaderIFF::close()
{
    if (!m_stream)
        return;
    m_table.clear();
    m_current = chkDat();
    if (m_stream == &m_file) {
        m_file.close();
        m_file.clear();
    }
    m_stream = nullptr;
}

// The root starts at the stream's current position, so an IFF inside a larger stream can be read.
// It needs 12 bytes for id, length and type, must be a FORM, LIST or CAT and must fit in the bytes
// available; any failure closes the reader before the exception leaves.
void CreaderIFF::checkHeader()
{
    try {
        m_origin = tell();
        if (!m_stream->seekg(0, std::ios::end))
            CORE_THROW(CthrowBase(CthrowBase::ERR_FILELOAD, std::c_empty) << m_name);
        const std::uint64_t end = tell();
        const std::uint64_t available = end > m_origin ? end - m_origin : 0;
        if (available < 12)
            CORE_THROW(CthrowBase(CthrowBase::ERR_FILEFRMT, std::c_empty) << m_name);
        chkDat root = readHeader(m_origin);
        root.type = readValue();
        // References are 32-bit stream positions: the whole root must lie below 4 GiB.
        if (!CparseIFF::isContainer(root.id) || std::uint64_t(root.size) + 8 > available
            || m_origin + 8 + root.size > 0xFFFFFFFFu)
            CORE_THROW(CthrowBase(CthrowBase::ERR_FILEFRMT, std::c_empty) << m_name);

        m_table.emplace(root.offset, root);
        m_current = root;
        // The stream is left at the root's data, which begins with its type.
        seek(m_origin + 8);
    } catch (...) {
        close();
        throw;
    }
}

std::istream& CreaderIFF::getStream() const
{
    requireOpen();
    return *m_stream;
}

CparseIFF::CchunkInfo CreaderIFF::chunkInfo(std::uint32_t ref) const
{
    CparseIFF::CchunkInfo info;
    chunkInfo(info, ref);
    return info;
}

void CreaderIFF::chunkInfo(CparseIFF::CchunkInfo& info, std::uint32_t ref) const
{
    requireOpen();
    const chkDat& chunk = lookup(ref);
    info.id = chunk.id;
    info.type = chunk.type;
    info.size = chunk.size;
    info.ref = chunk.parentDist == 0 ? 0 : chunk.offset;
}

std::uint32_t CreaderIFF::chunkSize(std::uint32_t ref) const
{
    requireOpen();
    return lookup(ref).size;
}

std::uint32_t CreaderIFF::current() const
{
    requireOpen();
    return m_current.parentDist == 0 ? 0 : m_current.offset;
}

// Only the root and chunks already reached by a parse are in m_table; any other reference throws
// ERR_IFF_SYNTAX.
void CreaderIFF::seekChunk(std::uint32_t ref)
{
    requireOpen();
    makeCurrent(lookup(ref));
}

// True from the first data byte up to and including the position just after the last one.
bool CreaderIFF::validSeekPos() const
{
    requireOpen();
    const std::uint64_t pos = tell();
    return pos >= std::uint64_t(m_current.offset) + 8 && pos <= dataEnd(m_current);
}

void CreaderIFF::stopChunk(std::uint32_t id, std::uint32_t type)
{
    m_stopId = id;
    m_stopType = type;
}

// Reads from the current position up to the end of the current chunk's data, which for a composite
// starts with its 4-byte type. Example: size 10, position 4 bytes into the data, len 100: 6 bytes
// are read. Outside the data or at its end, returns 0.
std::uint32_t CreaderIFF::readChunkBytes(void* buf, std::uint32_t len)
{
    requireOpen();
    if (m_current.id == CparseIFF::ID_ANY)
        return 0;
    const std::uint64_t pos = tell();
    const std::uint64_t data = std::uint64_t(m_current.offset) + 8;
    if (pos < data || pos - data >= m_current.size)
        return 0;
    const std::uint32_t count
        = static_cast<std::uint32_t>(std::min<std::uint64_t>(len, m_current.size - (pos - data)));
    readExact(buf, count);
    return count;
}

// PARSE_SIBLINGS looks only at later chunks of the same container; PARSE_CHILDREN checks the first
// child, then its siblings; PARSE_NESTED searches depth-first within start's extent; PARSE_ONWARD
// searches depth-first to the root's end, climbing out of finished containers. On false, m_current
// is kept.
bool CreaderIFF::parse(parseMode mode, std::uint32_t ref)
{
    requireOpen();
    // Copied, because a match overwrites m_current, which lookup may have returned.
    const chkDat start = lookup(ref);
    const std::uint64_t unlimited = ~std::uint64_t(0);
    switch (mode) {
    case PARSE_SIBLINGS:
        return walk(start, true, false, unlimited);
    case PARSE_CHILDREN: {
        // A child needs its 8 header bytes after the 4-byte type, hence at least 12.
        if (!CparseIFF::isComposite(start.id) || start.size < 12)
            return false;
        const chkDat first = visit(std::uint64_t(start.offset) + 12, start);
        if (matches(first)) {
            makeCurrent(first);
            return true;
        }
        return walk(first, true, false, unlimited);
    }
    case PARSE_NESTED:
        if (!CparseIFF::isComposite(start.id))
            return false;
        return walk(start, false, true, std::uint64_t(start.offset) + extent(start.size));
    case PARSE_ONWARD:
        return walk(start, false, true, unlimited);
    }
    return false;
}

const CreaderIFF::chkDat& CreaderIFF::lookup(std::uint32_t ref) const
{
    if (ref == CparseIFF::REF_CURRENT)
        return m_current;
    const auto it = m_table.find(ref == 0 ? static_cast<std::uint32_t>(m_origin) : ref);
    if (it == m_table.end())
        CORE_THROW(CparseIFF::Cthrow(CparseIFF::Cthrow::ERR_IFF_SYNTAX, std::c_empty) << m_name);
    return it->second;
}

// One step of a walk: the position of the chunk after `from` and its container. `flat` forbids
// entering `from`; `ascend` allows climbing out of containers that have ended. Every step lands
// behind `from`'s header, so a walk always ends.
bool CreaderIFF::nextPosition(
    const chkDat& from, bool flat, bool ascend, std::uint64_t& pos, chkDat& container) const
{
    if (!flat && CparseIFF::isComposite(from.id) && from.size >= 12) {
        pos = std::uint64_t(from.offset) + 12;
        container = from;
        return true;
    }
    chkDat chunk = from;
    while (chunk.parentDist != 0) {
        const auto parent = m_table.find(chunk.offset - chunk.parentDist);
        if (parent == m_table.end())
            CORE_THROW(
                CparseIFF::Cthrow(CparseIFF::Cthrow::ERR_IFF_SYNTAX, std::c_empty) << m_name);
        const std::uint64_t candidate = std::uint64_t(chunk.offset) + extent(chunk.size);
        // Room for an 8-byte header inside the parent.
        if (candidate + 8 <= std::uint64_t(parent->second.offset) + extent(parent->second.size)) {
            pos = candidate;
            container = parent->second;
            return true;
        }
        if (!ascend)
            return false;
        chunk = parent->second;
    }
    return false;
}

// A cached record is returned as it is. A new one stores its distance to the container's header,
// by which nextPosition finds the parent, and throws ERR_IFF_SYNTAX if its data would run past the
// container's data.
CreaderIFF::chkDat CreaderIFF::visit(std::uint64_t pos, const chkDat& container)
{
    const auto known = m_table.find(static_cast<std::uint32_t>(pos));
    if (known != m_table.end())
        return known->second;

    chkDat chunk = readHeader(pos);
    chunk.parentDist = static_cast<std::uint32_t>(pos - container.offset);
    if (dataEnd(chunk) > dataEnd(container))
        CORE_THROW(CparseIFF::Cthrow(CparseIFF::Cthrow::ERR_IFF_SYNTAX, std::c_empty) << m_name);
    if (CparseIFF::isComposite(chunk.id))
        chunk.type = readValue();
    m_table.emplace(chunk.offset, chunk);
    return chunk;
}

// Reads the id and length of the chunk whose header is at `pos`.
CreaderIFF::chkDat CreaderIFF::readHeader(std::uint64_t pos)
{
    seek(pos);
    chkDat chunk;
    chunk.id = readValue();
    chunk.size = readValue();
    chunk.offset = static_cast<std::uint32_t>(pos);
    return chunk;
}

// Reads one big-endian 32-bit value at the stream position.
std::uint32_t CreaderIFF::readValue()
{
    unsigned char bytes[4];
    readExact(bytes, sizeof bytes);
    return CparseIFF::fromByteArray(bytes);
}

bool CreaderIFF::walk(chkDat from, bool flat, bool ascend, std::uint64_t end)
{
    for (;;) {
        std::uint64_t pos = 0;
        chkDat container;
        if (!nextPosition(from, flat, ascend, pos, container) || pos >= end)
            return false;
        from = visit(pos, container);
        if (matches(from)) {
            makeCurrent(from);
            return true;
        }
    }
}

// A stop id of ID_ANY matches every chunk; the stop type is compared only for composite chunks, so
// FORM with type ID_ANY matches any FORM.
bool CreaderIFF::matches(const chkDat& chunk) const
{
    if (m_stopId == CparseIFF::ID_ANY)
        return true;
    if (chunk.id != m_stopId)
        return false;
    return m_stopType == CparseIFF::ID_ANY || !CparseIFF::isComposite(chunk.id)
        || chunk.type == m_stopType;
}

// The stream is left at the chunk's data, just behind its 8-byte header.
void CreaderIFF::makeCurrent(const chkDat& chunk)
{
    m_current = chunk;
    seek(std::uint64_t(chunk.offset) + 8);
}

void CreaderIFF::requireOpen() const
{
    if (!m_stream)
        CORE_THROW(CparseIFF::Cthrow(CparseIFF::Cthrow::ERR_IFF_NO_HANDLE, std::c_empty) << m_name);
}

std::uint64_t CreaderIFF::tell() const
{
    const std::streamoff pos = m_stream->tellg();
    if (pos < 0 || !m_stream->good())
        CORE_THROW(CthrowBase(CthrowBase::ERR_FILELOAD, std::c_empty) << m_name);
    return static_cast<std::uint64_t>(pos);
}

void CreaderIFF::seek(std::uint64_t pos) const
{
    if (!m_stream->seekg(static_cast<std::streamoff>(pos), std::ios::beg) || !m_stream->good())
        CORE_THROW(CthrowBase(CthrowBase::ERR_FILELOAD, std::c_empty) << m_name);
}

// A short read throws ERR_FILELOAD, so a truncated chunk is never taken as complete.
void CreaderIFF::readExact(void* buf, std::size_t len) const
{
    m_stream->read(static_cast<char*>(buf), static_cast<std::streamsize>(len));
    if (!m_stream->good() || m_stream->gcount() != static_cast<std::streamsize>(len))
        CORE_THROW(CthrowBase(CthrowBase::ERR_FILELOAD, std::c_empty) << m_name);
}

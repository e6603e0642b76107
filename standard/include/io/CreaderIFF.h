#pragma once

#include "io/CparseIFF.h"
#include "platform/PfileStream.h"
#include "tarkel_0015_export.h"

#include <cstdint>
#include <istream>
#include <map>
#include <string>

/// Walks the chunk tree of an IFF-85 file or input stream and positions the stream on the data
/// of the chunks it finds; the caller reads the data through `getStream()` or `readChunkBytes`.
///
/// Chunks are named by references: the stream position of a chunk's header, 0 for the root,
/// `CparseIFF::REF_CURRENT` for the current chunk. Only chunks already visited (the root and the
/// chunks reached by `parse`) can be named. Every visited chunk is kept, so repeated searches
/// read each header once.
///
/// Lengths read from the stream are checked before they are used: the root must fit in the
/// stream and every chunk in its container, so a corrupt or hostile file ends in an error, never
/// in a read outside the data or an endless walk.
///
/// Every operation but `open`, `close` and `stopChunk` throws CparseIFF::Cthrow::ERR_IFF_NO_HANDLE
/// on a closed reader. A failed read, seek or tell (also reading past the end) throws
/// CthrowBase::ERR_FILELOAD with the stream name. A reader belongs to one thread at a time.
class TARKEL_EXPORT CreaderIFF
{
public:
    enum parseMode {
        PARSE_SIBLINGS = 0, ///< the chunks after the start chunk on its own level
        PARSE_CHILDREN = 1, ///< the chunks directly inside a composite start chunk
        PARSE_NESTED = 2, ///< every chunk inside a composite start chunk, depth first
        PARSE_ONWARD = 3 ///< depth first from the start chunk to the end of the root
    };

    /// The record of one visited chunk.
    struct chkDat
    {
        std::uint32_t id = 0;
        std::uint32_t type = 0; ///< the type id of a composite; 0 for other chunks
        std::uint32_t size = 0; ///< the length n
        std::uint32_t offset = 0; ///< stream position of the header
        std::uint32_t parentDist = 0; ///< offset minus the container's offset; 0 for the root
    };

    /// A reader that opens `file`; closed when the name is empty.
    explicit CreaderIFF(const std::string& file = std::string());
    /// A reader on the caller's stream, named "<Stream>"; the caller keeps the stream.
    explicit CreaderIFF(std::istream& stream);
    ~CreaderIFF();
    CreaderIFF(const CreaderIFF&) = delete;
    CreaderIFF& operator=(const CreaderIFF&) = delete;

    /// Closes, then opens `file` for binary reading and checks its header (see below).
    /// CthrowBase::ERR_FILEOPEN when the file cannot be opened.
    void open(const std::string& file);
    /// Closes, then reads the IFF data that starts at the stream's current position (the
    /// origin) and checks its header. `name` ("<Stream>" when empty) names the stream in
    /// messages. CthrowBase::ERR_FILEOPEN when the stream is not good.
    ///
    /// Header check (both forms): at least 12 bytes, a root chunk FORM, LIST or "CAT ", and a
    /// root length that fits in the stream (the pad byte may be missing); otherwise
    /// CthrowBase::ERR_FILEFRMT. After a failure the reader is closed. On success the root is
    /// the current chunk and the stream stands on its type id.
    void open(std::istream& stream, const std::string& name = std::string());
    /// Forgets the visited chunks and closes the reader's own file. Nothing when closed. The
    /// stop chunk is kept.
    void close();
    bool isOpen() const { return m_stream != nullptr; }

    /// The stream in use; its position is not restored between calls.
    std::istream& getStream() const;
    /// The description of chunk `ref`. CparseIFF::Cthrow::ERR_IFF_SYNTAX for an unknown one.
    CparseIFF::CchunkInfo chunkInfo(std::uint32_t ref = CparseIFF::REF_CURRENT) const;
    void chunkInfo(CparseIFF::CchunkInfo& info, std::uint32_t ref) const;
    /// The length n of chunk `ref`.
    std::uint32_t chunkSize(std::uint32_t ref = CparseIFF::REF_CURRENT) const;
    /// The reference of the current chunk (0 for the root).
    std::uint32_t current() const;

    /// Makes chunk `ref` current and positions the stream on its data (for a composite, on its
    /// type id).
    void seekChunk(std::uint32_t ref = CparseIFF::REF_CURRENT);
    /// True when the stream position lies within the current chunk's data, its end included.
    bool validSeekPos() const;
    /// Sets the chunk at which `parse` stops: id `ID_ANY` matches any chunk; a `type` other than
    /// `ID_ANY` must also match for composites and is ignored for other chunks.
    void stopChunk(std::uint32_t id, std::uint32_t type = CparseIFF::ID_ANY);
    /// Reads at most `len` bytes of the current chunk's data from the stream position, never past
    /// the data's end (the pad byte is never read). Returns the count; 0 when the position is
    /// outside the data or the current chunk's id is `ID_ANY`.
    std::uint32_t readChunkBytes(void* buf, std::uint32_t len);
    /// Searches, from chunk `ref` (never tested itself), for the stop chunk in the way `mode`
    /// gives. True when found: it becomes current and the stream stands on its data. False when
    /// the search ends without a match. CparseIFF::Cthrow::ERR_IFF_SYNTAX for an unknown `ref`
    /// and for a chunk whose length runs past its container.
    bool parse(parseMode mode = PARSE_CHILDREN, std::uint32_t ref = CparseIFF::REF_CURRENT);

private:
    void checkHeader();
    const chkDat& lookup(std::uint32_t ref) const;
    bool nextPosition(
        const chkDat& from, bool flat, bool ascend, std::uint64_t& pos, chkDat& container) const;
    chkDat visit(std::uint64_t pos, const chkDat& container);
    chkDat readHeader(std::uint64_t pos);
    std::uint32_t readValue();
    bool walk(chkDat from, bool flat, bool ascend, std::uint64_t end);
    bool matches(const chkDat& chunk) const;
    void makeCurrent(const chkDat& chunk);
    void requireOpen() const;
    std::uint64_t tell() const;
    void seek(std::uint64_t pos) const;
    void readExact(void* buf, std::size_t len) const;

    platform::CfileStream m_file;
    std::istream* m_stream = nullptr;
    std::string m_name;
    std::uint64_t m_origin = 0;
    std::uint32_t m_stopId = CparseIFF::ID_ANY;
    std::uint32_t m_stopType = CparseIFF::ID_ANY;
    chkDat m_current;
    std::map<std::uint32_t, chkDat> m_table;
};

#pragma once

#include "io/CparseIFF.h"
#include "platform/PfileStream.h"
#include "tarkel_0015_export.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <string>

namespace platform {
class CatomicFile;
}

/// Writes IFF-85 chunk files: opens and closes nested chunks on a file or an output stream and
/// fills in their lengths. Typical use:
///
///     CwriterIFF writer(file);
///     writer.pushChunk(CparseIFF::ID_FORM, CparseIFF::makeID('S', 'C', 'N', ' '));
///     writer.pushChunk(CparseIFF::makeID('S', 'C', 'D', 'I'), 0, 5);
///     writer.writeChunkBytes(data, 5);
///     writer.popChunk(); // a zero pad byte follows the odd length
///     writer.close();    // pops the FORM and patches its length
///
/// Lengths are written big-endian; every chunk starts at an even offset from the start
/// position. A file opened by name is written under a temporary name beside it and renamed onto
/// it by a `close` that succeeded, so an existing file keeps its contents until the new one is
/// complete, and for good when writing fails.
///
/// Errors: CparseIFF::Cthrow::ERR_IFF_NO_HANDLE on a closed writer; ERR_IFF_SYNTAX for chunks out
/// of order and for lengths that do not match; CthrowBase::ERR_FILESAVE (stream name) when
/// writing, seeking or telling on the stream fails. A writer belongs to one thread at a time.
class TARKEL_EXPORT CwriterIFF
{
public:
    /// A writer that creates `file`; closed when the name is empty.
    explicit CwriterIFF(const std::string& file = std::string());
    /// A writer on the caller's stream, named "<Stream>"; the caller keeps the stream.
    explicit CwriterIFF(std::ostream& stream);
    /// `close(true)`: open chunks are finished, errors are not passed on.
    ~CwriterIFF();
    CwriterIFF(const CwriterIFF&) = delete;
    CwriterIFF& operator=(const CwriterIFF&) = delete;

    /// `close(false)`, then starts `file` (replacing an existing file at `close`); the start
    /// position is 0. CthrowBase::ERR_FILECREAT (file name, system's error text) when the file
    /// cannot be created.
    void open(const std::string& file);
    /// `close(false)`, then writes to the caller's stream from its current position (the start
    /// position). `name` ("<Stream>" when empty) names the stream in messages.
    /// CthrowBase::ERR_FILECREAT when the stream is not good.
    void open(std::ostream& stream, const std::string& name = std::string());
    /// Finishes every open chunk (as `popChunk`), flushes the stream and, for a file opened by
    /// name, puts the file in place. Nothing when closed. When finishing a chunk fails, the rest
    /// are dropped; for a file opened by name nothing is put in place. The writer is closed
    /// afterwards in every case; the error is passed on unless `ignoreErrors` is true.
    void close(bool ignoreErrors = false);
    bool isOpen() const { return m_stream != nullptr; }

    /// The stream in use; the caller may write chunk data into it directly.
    std::ostream& getStream() const;

    /// Opens a chunk and writes its header: id, `size` and, for a composite (FORM, LIST, "CAT ",
    /// PROP), the type id. `size` is the final length n, or `SIZE_UNKNOWN` to have it filled in
    /// by `popChunk`. The first chunk must be FORM, LIST or "CAT ", and no chunk may follow the
    /// root (ERR_IFF_SYNTAX).
    void pushChunk(std::uint32_t id, std::uint32_t type = CparseIFF::ID_ANY,
        std::uint32_t size = CparseIFF::SIZE_UNKNOWN);
    /// Writes data into the innermost open chunk, which must not be a composite (ERR_IFF_SYNTAX).
    void writeChunkBytes(const void* buf, std::uint32_t len);
    /// Closes the innermost open chunk: fills in an unknown length, or checks that the data
    /// written matches the length given (ERR_IFF_SYNTAX), then adds a zero pad byte when the
    /// chunk ends at an odd offset.
    void popChunk();

private:
    struct Trecord
    {
        std::uint32_t id;
        std::uint32_t type;
        std::uint32_t size; ///< as given to pushChunk
        std::uint64_t offset; ///< stream position of the header
    };

    void requireOpen() const;
    std::uint64_t tell() const;
    void seek(std::uint64_t pos) const;
    void writeExact(const void* buf, std::size_t len) const;
    void writeValue(std::uint32_t value) const;
    bool finishStream();

    platform::CfileStream m_file;
    std::ostream* m_stream = nullptr;
    std::string m_name;
    std::uint64_t m_start = 0;
    std::deque<Trecord> m_stack;
    std::unique_ptr<platform::CatomicFile> m_target; ///< a file opened by name: its replacement
};

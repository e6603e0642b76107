#pragma once

#include "CbaseVecN.h"
#include "tarkel_0015_export.h"

#include <cstddef>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

class CmapFile;
namespace platform {
class CatomicFile;
}

namespace std {

/// The buffer of an `omapstream`: a write view of the target file (mapped mode) or a memory
/// buffer that doubles when full (memory mode). Made only by `omapstream`. Accepts no input.
class TARKEL_EXPORT omapstreambuf : public std::streambuf
{
public:
    ~omapstreambuf() override;
    omapstreambuf(const omapstreambuf&) = delete;
    omapstreambuf& operator=(const omapstreambuf&) = delete;

    /// The bytes written so far.
    std::size_t written() const;
    /// The size of the put area in bytes: the view in mapped mode, the memory buffer otherwise.
    std::size_t capacity() const;
    /// True in mapped mode.
    bool mapped() const { return m_mapped; }
    /// True when a byte could not be stored (the view was full, or memory ran out).
    bool failed() const { return m_failed; }

protected:
    int_type overflow(int_type c) override;
    int_type underflow() override;
    int sync() override;

private:
    friend class omapstream;

    /// Mapped mode on the view of `map` when it has one; memory mode otherwise.
    explicit omapstreambuf(CmapFile* map);
    const unsigned char* data() const;

    CmapFile* m_map = nullptr;
    CbaseVecN<unsigned char> m_buffer;
    bool m_mapped = false;
    bool m_failed = false;
};

/// An output stream that writes a whole file: through a write mapping of the file, or through a
/// growing memory buffer that is written to the file at `close`. Typical use:
///
///     std::omapstream out(file, std::omapstream::ALLOC_MAPPED);
///     out << header;
///     out.write(block, size);
///     out.close(); // the file holds exactly what was written
///
/// The file is written under a temporary name beside it and put in place by `close`, so an
/// existing file keeps its contents until then, and for good when writing fails.
///
/// Mapped mode reserves a mapping whose size is guessed from the free disk space (half of it,
/// at most 256 MiB, see `CmapFile::map`); the mapping does not grow, so writing past it fails
/// (the stream goes bad). When no mapping can be had, a Warning is logged and the stream uses
/// memory mode. A stream belongs to one thread.
class TARKEL_EXPORT omapstream : public std::ostream
{
public:
    enum enTypeAlloc {
        ALLOC_MAPPED = 0, ///< a write mapping of the file
        ALLOC_MEMORY = 1 ///< a memory buffer (1,048,575 bytes at first, doubled when full)
    };

    /// Opens the stream on `file`; any `alloc` other than ALLOC_MEMORY means ALLOC_MAPPED.
    /// Never throws for the file: problems show at `close`.
    explicit omapstream(const std::string& file, enTypeAlloc alloc = ALLOC_MEMORY);
    /// Closes the stream when it is still open; a failure is logged, not thrown.
    ~omapstream() override;

    /// Puts the file in place with exactly the bytes written, and releases the buffer. Nothing
    /// when closed. Throws CthrowBase::ERR_FILESAVE (file name) when the file cannot be written
    /// or a byte could not be stored; the file then keeps its former contents. The stream is
    /// closed afterwards in every case.
    void close();
    bool is_open() const { return !m_name.empty(); }
    /// The stream buffer; null after `close`.
    omapstreambuf* rdbuf() const { return m_buf.get(); }

private:
    std::string m_name;
    std::unique_ptr<platform::CatomicFile> m_target; ///< mapped mode: the temporary file
    std::unique_ptr<CmapFile> m_map; ///< mapped mode: its mapping
    std::unique_ptr<omapstreambuf> m_buf;
};

} // namespace std

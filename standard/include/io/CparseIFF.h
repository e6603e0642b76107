#pragma once

#include "CthrowPattern.h"
#include "tarkel_0015_export.h"

#include <cstdint>
#include <string>

/// The shared definitions of IFF-85 chunk files: ids, byte order and the error class.
///
/// An IFF file is a tree of chunks. Each chunk is a four-character id, a 32-bit big-endian
/// length n and n data bytes, followed by one zero pad byte when n is odd. The container chunks
/// FORM, LIST, "CAT " and PROP begin their data with a four-character type id; nested chunks
/// follow it. All ids, lengths and positions are unsigned 32-bit values, so IFF data is limited
/// to 4 GiB; 0xFFFFFFFF is a sentinel (an unknown length, the current chunk).
class TARKEL_EXPORT CparseIFF
{
public:
    /// The errors of chunk readers and writers. File errors are `CthrowBase` errors with the
    /// stream name as parameter: ERR_FILECREAT, ERR_FILEOPEN, ERR_FILEFRMT, ERR_FILELOAD,
    /// ERR_FILESAVE.
    class TARKEL_EXPORT Cthrow : public CthrowBase
    {
        CORE_THROW_MEMBERS(Cthrow, CthrowBase)

    public:
        enum {
            ERR_IFF_NO_HANDLE = 24, ///< the reader or writer is closed
            ERR_IFF_SYNTAX ///< the chunk structure is broken or the call is out of order
        };
    };

    /// The public description of one chunk.
    struct CchunkInfo
    {
        std::uint32_t id = 0;
        std::uint32_t type = 0; ///< a container's type id; 0 for other chunks
        std::uint32_t size = 0; ///< the length n: data bytes, without header and pad byte
        std::uint32_t ref
            = 0; ///< the chunk's reference: stream position of its header, 0 for the root
    };

    static constexpr std::uint32_t ID_FORM = 0x464F524D; ///< "FORM"
    static constexpr std::uint32_t ID_LIST = 0x4C495354; ///< "LIST"
    static constexpr std::uint32_t ID_CAT = 0x43415420; ///< "CAT "
    static constexpr std::uint32_t ID_PROP = 0x50524F50; ///< "PROP"
    static constexpr std::uint32_t ID_NULL = 0x20202020; ///< four blanks
    static constexpr std::uint32_t ID_ANY = 0; ///< the wildcard of a stop chunk
    /// The length a writer is given for a chunk whose length is not known yet.
    static constexpr std::uint32_t SIZE_UNKNOWN = 0xFFFFFFFF;
    /// The reference that names a reader's current chunk.
    static constexpr std::uint32_t REF_CURRENT = 0xFFFFFFFF;

    /// The id of four characters, the first in the most significant byte.
    static constexpr std::uint32_t makeID(char a, char b, char c, char d)
    {
        return std::uint32_t(static_cast<unsigned char>(a)) << 24
            | std::uint32_t(static_cast<unsigned char>(b)) << 16
            | std::uint32_t(static_cast<unsigned char>(c)) << 8
            | std::uint32_t(static_cast<unsigned char>(d));
    }
    /// The four characters of `id`, most significant byte first; "" for 0.
    static std::string IDtoStr(std::uint32_t id);
    /// Stores `v` big-endian into buf[0..3].
    static void toByteArray(unsigned char* buf, std::uint32_t v);
    /// Reads a big-endian value from buf[0..3].
    static std::uint32_t fromByteArray(const unsigned char* buf);
    /// True for FORM, LIST, "CAT " and PROP: chunks that carry a type id and nested chunks.
    static bool isComposite(std::uint32_t id);
    /// True for FORM, LIST and "CAT ": the chunks that may be the root.
    static bool isContainer(std::uint32_t id);
};

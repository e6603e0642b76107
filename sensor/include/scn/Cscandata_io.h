#pragma once

#include "detrel_0015_export.h"
#include "scn/CscanData.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

class CreaderIFF;
class CwriterIFF;

namespace scan {

/// Reads and writes scan data (`CscanData`) as scan-data files (".scn"): one IFF-85 FORM of
/// type "SCN " holding the chunks "SCDI" (magic, version, info strings, scan id, state flags),
/// "SCDO" (operations, objects and scan-line records), "SCDP" (point lines) and "SCNS" (scene
/// text). Chunk data is little-endian (the position lists of an SCDO of version 1 big-endian);
/// the IFF framing is big-endian. Texts are their bytes and one zero byte.
///
/// The file keeps operations, objects, records (view and source points, line ranges,
/// measurement numbers, position lists), info strings, scan id, scene text and point lines. It
/// does not keep the precision, normals or point info; the state flags are written but not read.
///
/// Reading checks every count and text against the bytes left in its chunk before anything is
/// allocated or read (CthrowBase::ERR_FILEFRMT with the file name otherwise). The chunk order is
/// free; "SCDQ" and unknown chunks are skipped. Writing goes to a temporary file beside the
/// target, renamed into place when the FORM is complete, so a failed write leaves an old file
/// as it was. All members are static.
class DETREL_EXPORT Cscandata_io
{
public:
    static const std::uint32_t mIDType; ///< "SCN ", the FORM type
    static const std::uint32_t mIDInfo; ///< "SCDI"
    static const std::uint32_t mIDObject; ///< "SCDO"
    static const std::uint32_t mIDPoints; ///< "SCDP"
    static const std::uint32_t mIDQuality; ///< "SCDQ", never written or read
    static const std::uint32_t mIDScene; ///< "SCNS"
    /// The size up to which files are written and read through memory mappings (256 MiB).
    static const unsigned int defaultMapLimit;

    Cscandata_io() = default;
    Cscandata_io(const Cscandata_io&) = default;
    Cscandata_io& operator=(const Cscandata_io&) = default;

    /// Writes `data` as `file`: through a mapping of the exact size when the file's size is at
    /// most `limit`, else through a buffered stream; both write the same bytes.
    /// boost::numeric::positive_overflow for a text of 2^31 - 1 or more bytes or a sensor or
    /// camera index above 65535, and CthrowBase::ERR_FILECREAT (file name) for a total beyond the
    /// 4 GiB of IFF, all before the file is touched; CthrowBase::ERR_FILECREAT or ERR_FILESAVE
    /// when the file cannot be written, leaving an existing file intact.
    static void write_bin(std::string file, const CscanData& data, unsigned int limit);
    /// Reads `file` into `data`, replacing its contents. A file that begins with "SCNB" is read
    /// by `CscandataOld_io::read_bin` (its errors pass through). A file of at most `limit` bytes is
    /// mapped, a larger one read as a stream. The first chunk must be a FORM or carry the type
    /// "SCN " (else CthrowBase::ERR_DATAFORMAT with the file name, `data` untouched). A FORM
    /// without "SCDI" gives empty data; one with "SCDI" but without "SCDO" or "SCDP" fails with
    /// ERR_DATAFORMAT (file name). Corrupt counts and texts: ERR_FILEFRMT (file name). An empty
    /// file, and a file shortened by another program while it is read through the mapping, fail
    /// with CthrowBase::ERR_FILELOAD (file name), `data` untouched. The mapped-file and chunk
    /// readers' errors (ERR_FILEOPEN, ERR_FILELOAD, ERR_FILEFRMT, CmapFile::Cthrow,
    /// CparseIFF::Cthrow) pass through.
    static void read_bin(std::string file, CscanData& data, unsigned int limit);

    /// Writes the four data chunks into the open FORM of `writer`.
    static void write_iff(CwriterIFF& writer, const CscanData& data);
    /// Reads the data chunks found inside chunk `chunk` of `reader` (0: the root) into `data`
    /// (see `read_bin`); `name` names the source in messages.
    static void read_iff(CreaderIFF& reader, CscanData& data, std::uint32_t chunk = 0,
        const std::string& name = std::string());

    /// The data lengths of the four chunks (results that exceed 32 bits are cut as the format's
    /// length fields would cut them; `write_bin` refuses such data).
    static unsigned int size_info_chunk(const CscanData& data);
    static unsigned int size_operation_chunk(const std::vector<CscanDataDefs::TopInfo>& ops);
    static unsigned int size_data_chunk(const CscanData::Tlines& lines);
    static unsigned int size_scene_chunk(const std::string& scene);

    /// Write one chunk's data (without the chunk header) to `out`.
    static void write_info_chunk(std::ostream& out, const CscanData& data);
    static void write_operation_chunk(
        std::ostream& out, const std::vector<CscanDataDefs::TopInfo>& ops);
    static void write_data_chunk(std::ostream& out, const CscanData::Tlines& lines);
    static void write_scene_chunk(std::ostream& out, const std::string& scene);

    /// Read one chunk's data of `size` bytes from `in`; nothing is read past those bytes.
    /// CthrowBase::ERR_FILEFRMT (`name`) for data that does not fit in them.
    static void read_info_chunk(std::istream& in, std::uint32_t size, CscanData& data,
        const std::string& name = std::string());
    static void read_operation_chunk(std::istream& in, std::uint32_t size,
        std::vector<CscanDataDefs::TopInfo>& ops, const std::string& name = std::string());
    static void read_data_chunk(std::istream& in, std::uint32_t size, CscanData::Tlines& lines,
        const std::string& name = std::string());
    static void read_scene_chunk(std::istream& in, std::uint32_t size, std::string& scene,
        const std::string& name = std::string());

    /// 0x10203040, the first field of "SCDI".
    static unsigned long getMagicNumber();

private:
    static void writeStream(const std::string& path, const CscanData& data);
    static void writeMapped(const std::string& path, const CscanData& data, std::uint64_t total);
};

} // namespace scan

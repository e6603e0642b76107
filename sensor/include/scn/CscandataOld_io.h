#pragma once

#include "CbaseVecN.h"
#include "Cpoint3.h"
#include "detrel_0015_export.h"
#include "scn/CscanData.h"

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace scan {

/// Reads the scan-data files that came before the chunk form of `Cscandata_io` into a
/// `CscanData`. These forms are read only; nothing writes them.
///
/// - Header form: "SCNBIN", a version byte (at most 2), the magic 0x10203040 and a 32-bit scan
///   id, then info strings, operations, scan-line records (16 bytes), point lines (f64), object
///   positions and view/source point pairs. All values little-endian; texts are a u32 length
///   and that many bytes.
/// - Headerless form: a sensor description (skipped), operations, records (12 bytes) and point
///   lines stored as f32, widened to double.
/// - Text form: the headerless form's parts as white-space separated text (single-precision
///   points).
///
/// The readers never trust a count: each reserves at most what the bytes left can hold, and
/// lists grow as elements are actually read. A stream that ends early stops the reading quietly,
/// keeping the complete elements read so far, so a truncated file gives what it holds.
/// `fillStructure` then turns the old lists into operations, camera objects and scan-line
/// records.
///
/// Every public reader reads into a record of its own and replaces the contents of the caller's
/// data (keeping its precision and lock) only when the whole read succeeded.
class DETREL_EXPORT CscandataOld_io
{
public:
    /// One operation of the old forms.
    struct TopInfoOld
    {
        std::string name;
        /// Number of measurements; 0 or less means the operation uses no record.
        std::int32_t numMeasures = 0;
        /// A value the header form stores and nothing uses.
        std::uint16_t value = 0;
    };

    /// One scan-line record of the old forms.
    struct Tinfo
    {
        std::uint16_t sensor = 0;
        std::uint16_t camera = 0;
        std::uint32_t measureNumber = 0;
        /// Index of the record's first point line; the record ends where the next one begins.
        std::uint32_t firstLine = 0;
        /// A value the header form stores and nothing uses.
        std::uint16_t value = 0;
    };

    /// Reads `file`, a header-form or headerless file, into `data`, replacing its contents.
    /// The mapped-file errors (CthrowBase ERR_FILEOPEN, ERR_FILELOAD, CmapFile::Cthrow) pass
    /// through with `data` untouched; a file of 2^31 bytes or more fails with
    /// boost::numeric::positive_overflow. CthrowBase::ERR_DATAFORMAT (file name), `data`
    /// untouched, when the records' first lines decrease or lie beyond the number of point
    /// lines, or when a file without a valid header yields no point line (that is how a file in
    /// none of the forms is refused).
    static void read_bin(std::string file, CscanData& data);
    /// Reads `file` in the text form into `data`, replacing its contents. Errors as `read_bin`,
    /// except that a text without point lines reads as an empty record.
    static void read_txt(std::string file, CscanData& data);

    /// "SCNBIN", the start of the header form.
    static const char* getHeader();
    /// 2, the newest version of the header form.
    static unsigned char getVersion();

protected:
    /// A reader whose failures name `file`.
    explicit CscandataOld_io(std::string file = std::string());

    /// Reads the 15 header bytes. True when they start with "SCNBIN", the version is at most 2
    /// and the magic is 0x10203040; then the scan id of `data` becomes the header's u32 value.
    /// `version` receives the version byte read.
    bool read_header(std::istream& in, CscanData& data, unsigned char& version);

    /// Header form: the info strings (u32 count, counted strings).
    void read_bin(std::istream& in, std::vector<std::string>& info);
    /// Header form: the operations (u32 count; counted name, u16 value, i32 measurements).
    void read_bin(std::istream& in, std::vector<TopInfoOld>& ops);
    /// Header form: the records (u32 count; 16 bytes each).
    void read_bin(std::istream& in, CbaseVecN<Tinfo>& records);
    /// Header form: the point lines (u32 count; per line a u32 point count and f64 triples).
    void read_bin(std::istream& in, CscanData::Tlines& lines);
    /// Header form: the object positions (u32 count; per measurement a u32 count and f64s).
    void read_bin(std::istream& in, CbaseVecN<CbaseVecN<double>>& positions);
    /// Header form: the view and source points (u32 count; f64 triples).
    void read_bin(std::istream& in, CbaseVecN<math::Cpoint3<double>>& points);

    /// Headerless form: skips the sensor description.
    void eatSensorInfo_bin(std::istream& in);
    /// Headerless form: the operations (i32 count; counted name, i32, i32 m, m i32 triples whose
    /// first value is the number of measurements; m = 0 gives -1).
    void read_bin_2(std::istream& in, std::vector<TopInfoOld>& ops);
    /// Headerless form: the records (u32 count; i16 sensor, i16 camera, i32 measurement, i32
    /// first line).
    void read_bin_2(std::istream& in, CbaseVecN<Tinfo>& records);
    /// Headerless form: the point lines (u32 count; per line a u32 point count and f32 triples).
    void read_bin_2(std::istream& in, CscanData::Tlines& lines);

    /// Text form: skips the sensor description.
    void read_txt(std::istream& in);
    /// Text form: the operations.
    void read_txt(std::istream& in, std::vector<TopInfoOld>& ops);
    /// Text form: the records.
    void read_txt(std::istream& in, CbaseVecN<Tinfo>& records);
    /// Text form: the point lines.
    void read_txt(std::istream& in, CscanData::Tlines& lines);

    /// Turns the old operations and records (with the object positions and view/source pairs)
    /// into operations, objects and scan-line records of `data`, whose point lines must already
    /// be filled; sets the number of records, leaves the number of points alone.
    /// CthrowBase::ERR_DATAFORMAT (file name) before anything changes when the records' first
    /// lines decrease or lie beyond the number of point lines.
    void fillStructure(CscanData& data);

    std::vector<TopInfoOld> m_ops;
    CbaseVecN<Tinfo> m_records;
    /// One list per measurement.
    CbaseVecN<CbaseVecN<double>> m_objectPos;
    /// Two per scan-line record: view point, source point.
    CbaseVecN<math::Cpoint3<double>> m_points;
    /// The file named in failures.
    std::string m_file;
};

} // namespace scan

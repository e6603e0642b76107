/*
 * Reads and writes scan data as an IFF form of type "SCN " that holds four chunks: info strings
 * with the scan ID, the operation records, the point lines and an optional scene text. Writing
 * first refuses every value the format cannot hold. It then computes each chunk's size in advance,
 * so the IFF writer gets exact sizes and the mapped path can size its file before a byte is
 * written. Reading checks every count against the bytes left in its chunk and fills a separate
 * record, which reaches the caller's data only after the whole file was read. Files that begin
 * with "SCNB" go to the older reader instead.
 */
#include "scn/Cscandata_io.h"

#include "CmapFile.h"
#include "Ctools.h"
#include "io/CparseIFF.h"
#include "io/CreaderIFF.h"
#include "io/CwriterIFF.h"
#include "platform/PatomicFile.h"
#include "platform/PfileStream.h"
#include "platform/Psystem.h"
#include "scanDataReplace.h"
#include "scn/CscandataOld_io.h"
#include "stdEmpty.h"

#include <boost/iostreams/device/array.hpp>
#include <boost/iostreams/stream.hpp>
#include <boost/numeric/conversion/cast.hpp>
#include <cstring>
#include <functional>

namespace scan {

// The form type and the chunk IDs that write_iff writes and read_iff searches for.
const std::uint32_t Cscandata_io::mIDType = CparseIFF::makeID('S', 'C', 'N', ' ');
const std::uint32_t Cscandata_io::mIDInfo = CparseIFF::makeID('S', 'C', 'D', 'I');
const std::uint32_t Cscandata_io::mIDObject = CparseIFF::makeID('S', 'C', 'D', 'O');
const std::uint32_t Cscandata_io::mIDPoints = CparseIFF::makeID('S', 'C', 'D', 'P');
const std::uint32_t Cscandata_io::mIDQuality = CparseIFF::makeID('S', 'C', 'D', 'Q');
const std::uint32_t Cscandata_io::mIDScene = CparseIFF::makeID('S', 'C', 'N', 'S');
const unsigned int Cscandata_io::defaultMapLimit = 0x10000000;

namespace {

// Written first in the info chunk; read_info_chunk skips it without comparing it.
constexpr std::uint32_t kMagic = 0x10203040;
// Version byte of the info chunk written here; the reader also takes versions 1 and 2, which kept
// a 32-bit scan ID in the word after it.
constexpr std::uint8_t kInfoVersion = 3;
// Version byte of the operation chunk written here; read_operation_chunk also takes version 1.
constexpr std::uint8_t kObjectVersion = 2;
const char kStreamName[] = "<Stream>";

// Smallest encodings, used to check counts against the bytes left in a chunk.
constexpr std::uint64_t kMinOperation = 1 + 2 + 4; // empty name, sensor, object count
constexpr std::uint64_t kMinObject = 2 + 2 + 4; // sensor, camera, record count
// 68 bytes: view point and source point, three doubles each, then first line, end line, measure
// number and the two position counts.
constexpr std::uint64_t kRecordFixed = 24 + 24 + 4 + 4 + 4 + 4 + 4; // without the positions
// One point: x, y and z as doubles.
constexpr std::uint64_t kPoint = 24;

// ---- sizes, in 64 bits ------------------------------------------------------------------

std::uint64_t infoSize(const CscanData& data)
{
    // 25 bytes of fixed fields: magic 4, version 1, reserved word 4, string count 4, 64-bit scan
    // ID 8 and state 4; each string adds its terminating zero.
    std::uint64_t n = 25;
    for (const auto& s : data.scnStrInfo())
        n += s.size() + 1;
    return n;
}

std::uint64_t operationSize(const std::vector<CscanDataDefs::TopInfo>& ops)
{
    // Version byte and operation count; each operation adds name, zero, sensor and object count
    // (name + 7), each object 8, each record 68 plus 8 per position. Example: one operation "ab"
    // with one record of two sensor positions and one object position takes 5 + 9 + 8 + 68 + 24 =
    // 114 bytes.
    std::uint64_t n = 5;
    for (const auto& op : ops) {
        n += op.name.size() + 7;
        for (const auto& obj : op.objects) {
            n += 8;
            for (const auto& rec : obj.scanLines)
                n += kRecordFixed
                    + 8 * (std::uint64_t(rec.sensorPos.size()) + rec.objectPos.size());
        }
    }
    return n;
}

std::uint64_t dataSize(const CscanData::Tlines& lines)
{
    // Tag and line count, then a 4-byte point count per line and 24 bytes per point: two lines of
    // 3 and 0 points take 8 + 8 + 72 = 88 bytes.
    std::uint64_t n = 8 + 4 * std::uint64_t(lines.size());
    for (const auto& line : lines)
        n += kPoint * line.size();
    return n;
}

std::uint64_t sceneSize(const std::string& scene)
{
    // The scene text with its terminating zero.
    return scene.size() + 1;
}

std::uint64_t padded(std::uint64_t n)
{
    // A chunk as it lies in the form: 8 bytes of ID and size, the data, and one pad byte when the
    // data length is odd, so 25 bytes of info take 34.
    return 8 + n + (n & 1);
}

// ---- little-endian encoding -------------------------------------------------------------

/// Collects the bytes of a part of a chunk, little-endian.
class TleOut
{
public:
    void u8(std::uint8_t v) { m_buf.push_back(static_cast<char>(v)); }
    void u16(std::uint16_t v) { put(v, 2); }
    void u32(std::uint32_t v) { put(v, 4); }
    void i64(std::int64_t v) { put(static_cast<std::uint64_t>(v), 8); }
    void f64(double v, bool bigEndian = false)
    {
        std::uint64_t bits;
        // memcpy takes the bit pattern of the double, so NaN and infinities go out unchanged.
        std::memcpy(&bits, &v, 8);
        if (bigEndian)
            putBig(bits, 8);
        else
            put(bits, 8);
    }
    void u32Big(std::uint32_t v) { putBig(v, 4); }
    void text(const std::string& s)
    {
        m_buf.append(s);
        m_buf.push_back('\0');
    }
    /// Writes the collected bytes and starts anew; ERR_FILESAVE when the stream fails.
    void flush(std::ostream& out)
    {
        out.write(m_buf.data(), static_cast<std::streamsize>(m_buf.size()));
        if (!out)
            CORE_THROW(CthrowBase(CthrowBase::ERR_FILESAVE, std::c_empty) << kStreamName);
        m_buf.clear();
    }

private:
    // Low byte first: 0x0A0B with n = 2 appends 0B, then 0A.
    void put(std::uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            m_buf.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    void putBig(std::uint64_t v, int n)
    {
        // High byte first: 0x0A0B with n = 2 appends 0A, then 0B.
        for (int i = n - 1; i >= 0; --i)
            m_buf.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }

    // Bytes not yet written; flush empties it, and the chunk writers flush per object and per
    // line, so it never holds a whole large chunk.
    std::string m_buf;
};

/// Reads the data of one chunk, never past its `size` bytes: every value, text and count is
/// checked against the bytes left before anything is allocated or read.
class TchunkIn
{
public:
    // m_left starts at the chunk size and falls with every byte read; with an empty name, errors
    // report "<Stream>".
    TchunkIn(std::istream& in, std::uint32_t size, const std::string& name)
        : m_in(in)
        , m_left(size)
        , m_name(name.empty() ? std::string(kStreamName) : name)
    {
    }

    std::uint8_t u8() { return static_cast<std::uint8_t>(get(1)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(get(2)); }
    std::uint32_t u32(bool bigEndian = false)
    {
        return static_cast<std::uint32_t>(bigEndian ? getBig(4) : get(4));
    }
    std::int64_t i64() { return static_cast<std::int64_t>(get(8)); }
    double f64(bool bigEndian = false)
    {
        const std::uint64_t bits = bigEndian ? getBig(8) : get(8);
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    /// The bytes up to the next zero byte, which must lie within the chunk.
    std::string text()
    {
        std::string s;
        for (;;) {
            // A terminator missing within the chunk ends in ERR_FILEFRMT here; a stream that ends
            // early ends in ERR_FILELOAD below.
            need(1);
            const int c = m_in.get();
            if (c == std::char_traits<char>::eof())
                loadFailed();
            --m_left;
            if (c == 0)
                return s;
            s.push_back(static_cast<char>(c));
        }
    }
    /// A count whose elements take at least `minBytes` each; refused when they cannot fit.
    std::uint32_t count(std::uint64_t minBytes, bool bigEndian = false)
    {
        const std::uint32_t n = u32(bigEndian);
        // With minBytes at most 68 and n below 2^32 the product fits in 64 bits; a count of 1000
        // points of 24 bytes needs 24000 bytes left, else nothing is allocated.
        need(minBytes * n);
        return n;
    }
    /// `n` raw bytes.
    void bytes(unsigned char* buf, std::uint64_t n)
    {
        need(n);
        m_in.read(reinterpret_cast<char*>(buf), static_cast<std::streamsize>(n));
        // A short read means the stream ended inside the chunk.
        if (static_cast<std::uint64_t>(m_in.gcount()) != n)
            loadFailed();
        m_left -= n;
    }

private:
    void need(std::uint64_t n) const
    {
        // The chunk holds fewer bytes than the value needs: a format error, raised before any
        // read.
        if (n > m_left)
            CORE_THROW(CthrowBase(CthrowBase::ERR_FILEFRMT, std::c_empty) << m_name);
    }
    [[noreturn]] void loadFailed() const
    {
        CORE_THROW(CthrowBase(CthrowBase::ERR_FILELOAD, std::c_empty) << m_name);
    }
    std::uint64_t get(int n)
    {
        unsigned char b[8];
        bytes(b, n);
        std::uint64_t v = 0;
        // Little-endian: the bytes 01 02 give 0x0201.
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | b[i];
        return v;
    }
    std::uint64_t getBig(int n)
    {
        unsigned char b[8];
        bytes(b, n);
        std::uint64_t v = 0;
        // Big-endian: the bytes 01 02 give 0x0102.
        for (int i = 0; i < n; ++i)
            v = (v << 8) | b[i];
        return v;
    }

    std::istream& m_in;
    // Bytes of the chunk not yet read.
    std::uint64_t m_left;
    std::string m_name;
};

/// The conversions the format cannot hold, checked before anything is written: a text's
/// length + 1 must fit in a signed 32-bit number, indices in 16 bits. Throws
/// boost::numeric::positive_overflow.
void checkNumeric(const CscanData& data)
{
    // Fails on any text of 2147483647 bytes or more, since its length plus the zero would pass the
    // largest signed 32-bit value.
    auto text = [](const std::string& s) {
        (void)boost::numeric_cast<std::int32_t>(std::uint64_t(s.size()) + 1);
    };
    for (const auto& s : data.scnStrInfo())
        text(s);
    text(data.getSceneConfig());
    for (const auto& op : data.scnScriptInfo()) {
        text(op.name);
        (void)boost::numeric_cast<std::uint16_t>(op.sensor);
        for (const auto& obj : op.objects) {
            (void)boost::numeric_cast<std::uint16_t>(obj.sensor);
            (void)boost::numeric_cast<std::uint16_t>(obj.camera);
        }
    }
}

void writeChunk(CwriterIFF& writer, std::uint32_t id, std::uint64_t size,
    const std::function<void(std::ostream&)>& body)
{
    // The size goes to the IFF writer before the body runs; a size beyond 32 bits cannot be
    // recorded and throws ERR_BUFFSZ before any chunk is pushed.
    if (size > 0xFFFFFFFFu)
        CORE_THROW(CthrowBase(CthrowBase::ERR_BUFFSZ, std::c_empty));
    writer.pushChunk(id, CparseIFF::ID_NULL, static_cast<std::uint32_t>(size));
    body(writer.getStream());
    writer.popChunk();
}

} // namespace

// ---- sizes ----------------------------------------------------------------------------------

unsigned int Cscandata_io::size_info_chunk(const CscanData& data)
{
    // Cut to unsigned int; write_iff and write_bin use the 64-bit sizes directly.
    return static_cast<unsigned int>(infoSize(data));
}

unsigned int Cscandata_io::size_operation_chunk(const std::vector<CscanDataDefs::TopInfo>& ops)
{
    return static_cast<unsigned int>(operationSize(ops));
}

unsigned int Cscandata_io::size_data_chunk(const CscanData::Tlines& lines)
{
    return static_cast<unsigned int>(dataSize(lines));
}

unsigned int Cscandata_io::size_scene_chunk(const std::string& scene)
{
    return static_cast<unsigned int>(sceneSize(scene));
}

unsigned long Cscandata_io::getMagicNumber()
{
    return kMagic;
}

// ---- chunk writers --------------------------------------------------------------------------

void Cscandata_io::write_info_chunk(std::ostream& out, const CscanData& data)
{
    // Field order matches infoSize: magic, version, a zero reserved word, string count, the
    // strings, the 64-bit scan ID and the state.
    TleOut o;
    o.u32(kMagic);
    o.u8(kInfoVersion);
    o.u32(0);
    o.u32(static_cast<std::uint32_t>(data.scnStrInfo().size()));
    for (const auto& s : data.scnStrInfo())
        o.text(s);
    o.i64(data.scnCloudInfo().scanID);
    o.u32(data.scnCloudInfo().state);
    o.flush(out);
}

void Cscandata_io::write_operation_chunk(
    std::ostream& out, const std::vector<CscanDataDefs::TopInfo>& ops)
{
    TleOut o;
    // The order must follow operationSize and read_operation_chunk field by field; a change in one
    // needs the same change in the other two.
    o.u8(kObjectVersion);
    o.u32(static_cast<std::uint32_t>(ops.size()));
    for (const auto& op : ops) {
        o.text(op.name);
        o.u16(boost::numeric_cast<std::uint16_t>(op.sensor));
        o.u32(static_cast<std::uint32_t>(op.objects.size()));
        for (const auto& obj : op.objects) {
            o.u16(boost::numeric_cast<std::uint16_t>(obj.sensor));
            o.u16(boost::numeric_cast<std::uint16_t>(obj.camera));
            o.u32(static_cast<std::uint32_t>(obj.scanLines.size()));
            for (const auto& rec : obj.scanLines) {
                for (int c = 0; c < 3; ++c)
                    o.f64(rec.viewPoint[c]);
                for (int c = 0; c < 3; ++c)
                    o.f64(rec.sourcePoint[c]);
                o.u32(rec.firstLine);
                o.u32(rec.endLine);
                o.u32(rec.measureNumber);
                o.u32(static_cast<std::uint32_t>(rec.sensorPos.size()));
                for (double v : rec.sensorPos)
                    o.f64(v);
                o.u32(static_cast<std::uint32_t>(rec.objectPos.size()));
                for (double v : rec.objectPos)
                    o.f64(v);
            }
            o.flush(out);
        }
    }
    // Writes whatever followed the last object: with no operations the version and count, or the
    // headers of operations without objects.
    o.flush(out);
}

void Cscandata_io::write_data_chunk(std::ostream& out, const CscanData::Tlines& lines)
{
    TleOut o;
    // A fixed tag before the line count; read_data_chunk reads it and discards it.
    o.u32(CparseIFF::makeID('N', 'O', 'N', 'E'));
    o.u32(static_cast<std::uint32_t>(lines.size()));
    for (const auto& line : lines) {
        o.u32(static_cast<std::uint32_t>(line.size()));
        for (const auto& p : line) {
            o.f64(p.x);
            o.f64(p.y);
            o.f64(p.z);
        }
        // One flush per line keeps the buffer at one line's points.
        o.flush(out);
    }
    o.flush(out);
}

void Cscandata_io::write_scene_chunk(std::ostream& out, const std::string& scene)
{
    TleOut o;
    o.text(scene);
    o.flush(out);
}

void Cscandata_io::write_iff(CwriterIFF& writer, const CscanData& data)
{
    // Runs first, so no chunk is started with a value that would fail partway; the chunks go out
    // as info, operations, points, scene, and read_iff finds them in any order.
    checkNumeric(data);
    writeChunk(
        writer, mIDInfo, infoSize(data), [&](std::ostream& out) { write_info_chunk(out, data); });
    writeChunk(writer, mIDObject, operationSize(data.scnScriptInfo()),
        [&](std::ostream& out) { write_operation_chunk(out, data.scnScriptInfo()); });
    writeChunk(writer, mIDPoints, dataSize(data.scnVecData()),
        [&](std::ostream& out) { write_data_chunk(out, data.scnVecData()); });
    // Fetched once, so the size given to writeChunk and the text written come from the same
    // string.
    const std::string scene = data.getSceneConfig();
    writeChunk(writer, mIDScene, sceneSize(scene),
        [&](std::ostream& out) { write_scene_chunk(out, scene); });
}

void Cscandata_io::write_bin(std::string file, const CscanData& data, unsigned int limit)
{
    // Everything the format cannot hold is refused before the file is touched.
    checkNumeric(data);
    // 12 bytes for the FORM ID, size and type, then each chunk with header and pad byte; this must
    // equal what writeForm produces, and writeMapped checks that through tellp.
    const std::uint64_t total = 12 + padded(infoSize(data))
        + padded(operationSize(data.scnScriptInfo())) + padded(dataSize(data.scnVecData()))
        + padded(sceneSize(data.getSceneConfig()));
    // The whole form must fit the 32-bit size field of the FORM header.
    if (total > 0xFFFFFFFFu)
        CORE_THROW(CthrowBase(CthrowBase::ERR_FILECREAT, std::c_empty) << file);
    // Up to `limit` bytes the file is written through a mapping of exactly `total` bytes, larger
    // files as a stream.
    if (total <= limit)
        writeMapped(file, data, total);
    else
        writeStream(file, data);
}

namespace {

/// Writes `path` through a temporary file beside it: `body` writes the temporary file (by
/// the name it is given), which then replaces `path`. On any failure `path` stays as it
/// was and the temporary file is removed.
void replaceFile(const std::string& path, const std::function<void(const std::string&)>& body)
{
    platform::CatomicFile target(path);
    // The bodies size the file themselves (a mapping of the file's size, a truncating stream).
    if (!target.open() || !target.handOverByName(platform::CatomicFile::TbyName::sizes))
        CORE_THROW(
            CthrowBase(CthrowBase::ERR_FILECREAT, platform::errorText(target.error())) << path);
    body(target.tempPath());
    if (!target.commit())
        CORE_THROW(
            CthrowBase(CthrowBase::ERR_FILESAVE, platform::errorText(target.error())) << path);
}

/// Writes the FORM "SCN " with the data chunks to `out`.
void writeForm(std::ostream& out, const std::string& path, const CscanData& data)
{
    CwriterIFF writer;
    writer.open(out, path);
    writer.pushChunk(CparseIFF::ID_FORM, Cscandata_io::mIDType);
    Cscandata_io::write_iff(writer, data);
    writer.popChunk();
    writer.close();
}

} // namespace

void Cscandata_io::writeMapped(const std::string& path, const CscanData& data, std::uint64_t total)
{
    // The stream over the mapping takes its size as a signed 32-bit number.
    const auto streamSize = boost::numeric_cast<std::int32_t>(total);
    replaceFile(path, [&](const std::string& temp) {
        // The temporary file is created with exactly `total` bytes for the mapping.
        CmapFile map(temp, CmapFile::MODE_WRITE, static_cast<std::uint32_t>(total), 0, 0, path);
        namespace io = boost::iostreams;
        io::stream<io::array_sink> out(reinterpret_cast<char*>(map.wptr()), streamSize);
        writeForm(out, path, data);
        // An array_sink cannot grow: writing past `total` fails the stream, writing less leaves
        // tellp short, and either way ERR_FILESAVE is thrown, before commit.
        if (!out || static_cast<std::uint64_t>(out.tellp()) != total)
            CORE_THROW(CthrowBase(CthrowBase::ERR_FILESAVE, std::c_empty) << path);
        // Unmapped inside the body, so the mapping is gone before replaceFile commits the
        // temporary file.
        map.unmap();
    });
}

void Cscandata_io::writeStream(const std::string& path, const CscanData& data)
{
    replaceFile(path, [&](const std::string& temp) {
        platform::CfileStream out(temp, std::ios::out | std::ios::binary | std::ios::trunc);
        if (!out.is_open())
            CORE_THROW(CthrowBase(CthrowBase::ERR_FILECREAT, std::c_empty) << path);
        writeForm(out, path, data);
        // Closing flushes the stream's buffer, so only the state after close tells whether every
        // byte reached the file.
        out.close();
        if (!out)
            CORE_THROW(CthrowBase(CthrowBase::ERR_FILESAVE, std::c_empty) << path);
    });
}

// ---- chunk readers --------------------------------------------------------------------------

void Cscandata_io::read_info_chunk(
    std::istream& in, std::uint32_t size, CscanData& data, const std::string& name)
{
    TchunkIn c(in, size, name);
    (void)c.u32(); // the magic number
    const std::uint8_t version = c.u8();
    // Versions 1 and 2 kept the scan ID in this word as a signed 32-bit value; version 3 writes 0
    // here and the 64-bit ID after the strings.
    const std::uint32_t reserved = c.u32();
    if (version == 1 || version == 2)
        data.scnCloudInfo().scanID = static_cast<std::int32_t>(reserved);
    // Each string takes at least its zero byte, so the count is checked at 1 byte apiece before
    // reserve.
    const std::uint32_t n = c.count(1);
    std::vector<std::string> strings;
    strings.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i)
        strings.push_back(c.text());
    if (version > 2)
        data.scnCloudInfo().scanID = c.i64();
    // Swapped in only after every read succeeded; a throw leaves the strings as they were, though
    // a version 1 or 2 scan ID may already be set.
    data.scnStrInfo().swap(strings);
}

void Cscandata_io::read_operation_chunk(std::istream& in, std::uint32_t size,
    std::vector<CscanDataDefs::TopInfo>& ops, const std::string& name)
{
    TchunkIn c(in, size, name);
    const std::uint8_t version = c.u8();
    // Version 1 stored the position lists (counts and values) big-endian.
    const bool bigPositions = version == 1;
    // Sizing from count() is bounded by the chunk: an operation takes at least 7 bytes, so with 95
    // bytes left after the count at most 13 can be claimed.
    std::vector<CscanDataDefs::TopInfo> read(c.count(kMinOperation));
    for (auto& op : read) {
        op.name = c.text();
        op.sensor = c.u16();
        op.objects.resize(c.count(kMinObject));
        for (auto& obj : op.objects) {
            obj.sensor = c.u16();
            obj.camera = c.u16();
            obj.scanLines.resize(c.count(kRecordFixed));
            for (auto& rec : obj.scanLines) {
                // One field after the other: the order in which arguments are evaluated is open.
                for (unsigned k = 0; k < 3; ++k)
                    rec.viewPoint[k] = c.f64();
                for (unsigned k = 0; k < 3; ++k)
                    rec.sourcePoint[k] = c.f64();
                rec.firstLine = c.u32();
                rec.endLine = c.u32();
                rec.measureNumber = c.u32();
                rec.sensorPos.resize(c.count(8, bigPositions));
                for (double& v : rec.sensorPos)
                    v = c.f64(bigPositions);
                rec.objectPos.resize(c.count(8, bigPositions));
                for (double& v : rec.objectPos)
                    v = c.f64(bigPositions);
            }
        }
    }
    // The caller's list changes only once the whole chunk was read.
    ops.swap(read);
}

void Cscandata_io::read_data_chunk(
    std::istream& in, std::uint32_t size, CscanData::Tlines& lines, const std::string& name)
{
    TchunkIn c(in, size, name);
    (void)c.u32(); // the tag
    // Each line takes at least its 4-byte point count.
    CscanData::Tlines read(c.count(4));
    std::vector<unsigned char> buf;
    for (auto& line : read) {
        const std::uint32_t n = c.count(kPoint);
        buf.resize(kPoint * n);
        // The points of a line are read in one block, after count() checked that 24 bytes for each
        // of them are left.
        c.bytes(buf.data(), buf.size());
        line.reserve(n);
        const unsigned char* p = buf.data();
        for (std::uint32_t i = 0; i < n; ++i) {
            double v[3];
            for (double& x : v) {
                std::uint64_t bits = 0;
                // Little-endian decoding of each double, the inverse of TleOut::f64.
                for (int b = 7; b >= 0; --b)
                    bits = (bits << 8) | p[b];
                std::memcpy(&x, &bits, 8);
                p += 8;
            }
            line.emplace_back(v[0], v[1], v[2]);
        }
    }
    lines.swap(read);
}

void Cscandata_io::read_scene_chunk(
    std::istream& in, std::uint32_t size, std::string& scene, const std::string& name)
{
    TchunkIn c(in, size, name);
    // The text must end with a zero byte inside the chunk; bytes after it stay unread.
    scene = c.text();
}

void Cscandata_io::read_iff(
    CreaderIFF& reader, CscanData& data, std::uint32_t chunk, const std::string& name)
{
    const std::string& source = name.empty() ? std::string(kStreamName) : name;
    auto find = [&](std::uint32_t id) {
        // Every search starts again at the first child, so the chunk order is free.
        reader.stopChunk(id, CparseIFF::ID_ANY);
        return reader.parse(CreaderIFF::PARSE_CHILDREN, chunk);
    };
    // Without an info chunk nothing is read and no error is raised; once it exists, operations and
    // points are required and the scene is optional.
    if (!find(mIDInfo))
        return;
    read_info_chunk(reader.getStream(), reader.chunkSize(), data, source);
    if (!find(mIDObject))
        CORE_THROW(CthrowBase(CthrowBase::ERR_DATAFORMAT, std::c_empty) << source);
    read_operation_chunk(reader.getStream(), reader.chunkSize(), data.scnScriptInfo(), source);
    if (!find(mIDPoints))
        CORE_THROW(CthrowBase(CthrowBase::ERR_DATAFORMAT, std::c_empty) << source);
    read_data_chunk(reader.getStream(), reader.chunkSize(), data.scnVecData(), source);
    if (find(mIDScene)) {
        std::string scene;
        read_scene_chunk(reader.getStream(), reader.chunkSize(), scene, source);
        data.setSceneConfig(scene);
    }
    // Runs on the data as read, after all chunks; an ERR_DATAFORMAT from it is thrown again with
    // the source name, other errors pass through unchanged.
    try {
        data.initStructure();
    } catch (const CthrowBase& ex) {
        if (ex.getError() != CthrowBase::ERR_DATAFORMAT)
            throw;
        // A record whose range lies outside the point lines: name the file.
        CORE_THROW(CthrowBase(CthrowBase::ERR_DATAFORMAT, std::c_empty) << source);
    }
}

void Cscandata_io::read_bin(std::string file, CscanData& data, unsigned int limit)
{
    // The size chooses between the mapped and the streamed read below.
    const std::uint64_t size = Ctools::fsGetFileSize(file, false);
    {
        platform::CfileStream head(file, std::ios::in | std::ios::binary);
        char magic[4] = {};
        // A file shorter than 4 bytes fails this read and goes on to the IFF reader.
        if (head.read(magic, 4) && std::memcmp(magic, "SCNB", 4) == 0) {
            // The older forms have a reader of their own.
            head.close();
            CscandataOld_io::read_bin(file, data);
            return;
        }
    }

    // Read into a record of its own: `data` changes only when the whole file was read.
    CscanData read;
    auto readFrom = [&](CreaderIFF& reader) {
        const CparseIFF::CchunkInfo root = reader.chunkInfo(0);
        if (root.id != CparseIFF::ID_FORM && root.type != mIDType)
            CORE_THROW(CthrowBase(CthrowBase::ERR_DATAFORMAT, std::c_empty) << file);
        read_iff(reader, read, 0, file);
    };
    if (size <= limit) {
        // Mapped read: the whole file becomes one in-memory stream for the IFF reader.
        CmapFile map(file, CmapFile::MODE_READ);
        // An empty file is a file without scan data, not a mapping problem.
        if (map.fileSize() == 0)
            CORE_THROW(CthrowBase(CthrowBase::ERR_FILELOAD, std::c_empty) << file);
        // The in-memory stream takes a signed 32-bit size, so a mapping beyond 2147483647 bytes
        // throws here.
        const auto streamSize = boost::numeric_cast<std::int32_t>(map.size());
        namespace io = boost::iostreams;
        io::stream<io::array_source> in(reinterpret_cast<const char*>(map.rptr()), streamSize);
        try {
            CreaderIFF reader;
            reader.open(in, file);
            readFrom(reader);
        } catch (...) {
            // A file shortened under the mapping reads as zeros; whatever that made of it, the
            // file was not loaded.
            map.checkIntact();
            throw;
        }
        // Checked after success too, so data read from a file shortened meanwhile is not taken.
        map.checkIntact();
    } else {
        CreaderIFF reader;
        reader.open(file);
        readFrom(reader);
    }
    // Hands over the fully read record; any earlier throw leaves `data` as it was.
    replaceScanData(data, read);
}

} // namespace scan

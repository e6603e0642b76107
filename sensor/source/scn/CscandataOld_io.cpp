#include "scn/CscandataOld_io.h"

#include "CmapFile.h"
#include "scanDataReplace.h"
#include "stdEmpty.h"

#include <algorithm>
#include <boost/iostreams/device/array.hpp>
#include <boost/iostreams/stream.hpp>
#include <boost/numeric/conversion/cast.hpp>
#include <cstring>
#include <limits>
#include <locale>

namespace scan {

namespace {

constexpr char kHeader[] = "SCNBIN";
constexpr unsigned char kVersion = 2;
constexpr std::uint32_t kMagic = 0x10203040;
constexpr std::uint64_t kUnknown = std::numeric_limits<std::uint64_t>::max();

/// Bytes from the read position to the end of `in`; 0 for a failed stream, the largest value
/// when the stream cannot tell.
std::uint64_t bytesLeft(std::istream& in)
{
    if (!in)
        return 0;
    const std::istream::pos_type pos = in.tellg();
    if (pos == std::istream::pos_type(-1))
        return kUnknown;
    in.seekg(0, std::ios::end);
    const std::istream::pos_type end = in.tellg();
    in.clear();
    in.seekg(pos);
    if (end == std::istream::pos_type(-1) || end < pos)
        return kUnknown;
    return static_cast<std::uint64_t>(end - pos);
}

/// Reserves room for at most `count` elements of `list`, but never more bytes than the `left`
/// bytes of the file can hold when each element takes at least `minBytes` of them.
template <class V>
void reserveBounded(V& list, std::uint64_t count, std::uint64_t left, std::uint64_t minBytes)
{
    const std::uint64_t per = std::max<std::uint64_t>(minBytes, sizeof(typename V::value_type));
    list.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, left / per)));
}

/// A little-endian integer of the width of T; false when the stream ends first.
template <class T> bool get(std::istream& in, T& value)
{
    unsigned char b[sizeof(T)];
    if (!in.read(reinterpret_cast<char*>(b), sizeof(T)))
        return false;
    std::uint64_t v = 0;
    for (int i = int(sizeof(T)) - 1; i >= 0; --i)
        v = (v << 8) | b[i];
    value = static_cast<T>(v);
    return true;
}

double f64At(const unsigned char* p)
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

double f32At(const unsigned char* p)
{
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | p[i];
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

bool getF64(std::istream& in, double& value)
{
    unsigned char b[8];
    if (!in.read(reinterpret_cast<char*>(b), 8))
        return false;
    value = f64At(b);
    return true;
}

/// A u32 length and that many bytes; a length beyond the bytes left fails the stream.
bool getCounted(std::istream& in, std::string& text)
{
    std::uint32_t n = 0;
    if (!get(in, n))
        return false;
    if (n > bytesLeft(in)) {
        in.setstate(std::ios::failbit);
        return false;
    }
    text.resize(n);
    return n == 0 || static_cast<bool>(in.read(&text[0], n));
}

/// Skips `n` bytes; fails the stream when fewer are left.
bool skip(std::istream& in, std::uint64_t n)
{
    if (n > bytesLeft(in)) {
        in.setstate(std::ios::failbit);
        return false;
    }
    for (std::uint64_t done = 0; done < n;) {
        const auto step = std::min<std::uint64_t>(n - done, 1u << 30);
        if (!in.ignore(static_cast<std::streamsize>(step)))
            return false;
        done += step;
    }
    return true;
}

/// Appends the points of one line of `count` points stored as `width`-byte values (8: f64, 4:
/// f32 widened to double). Reads them in blocks; when the stream ends inside the line, the
/// complete points read so far stay and false is returned.
bool readPoints(std::istream& in, std::uint64_t count, int width, CscanData::Tline& line)
{
    const std::uint64_t pointBytes = 3u * width;
    reserveBounded(line, count, bytesLeft(in), pointBytes);
    constexpr std::uint64_t kBlock = 4096;
    std::vector<unsigned char> buf;
    std::uint64_t left = bytesLeft(in);
    std::uint64_t done = 0;
    while (done < count) {
        std::uint64_t n = std::min(kBlock, count - done);
        if (n * pointBytes > left)
            n = left / pointBytes + 1; // the stream ends within these
        left -= std::min(left, n * pointBytes);
        buf.resize(static_cast<std::size_t>(n * pointBytes));
        in.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(buf.size()));
        const std::uint64_t got = static_cast<std::uint64_t>(in.gcount()) / pointBytes;
        for (std::uint64_t i = 0; i < got; ++i) {
            const unsigned char* p = buf.data() + i * pointBytes;
            if (width == 8)
                line.emplace_back(f64At(p), f64At(p + 8), f64At(p + 16));
            else
                line.emplace_back(f32At(p), f32At(p + 4), f32At(p + 8));
        }
        if (got < n || !in)
            return false;
        done += n;
    }
    return true;
}

/// A u32 count and then elements read by `readOne`, which returns false when the stream ended
/// inside one; the list keeps the complete elements read before.
template <class V, class F>
void readCounted(std::istream& in, V& list, std::uint64_t minBytes, F&& readOne)
{
    std::uint32_t n = 0;
    if (!get(in, n))
        return;
    reserveBounded(list, n, bytesLeft(in), minBytes);
    for (std::uint32_t i = 0; i < n; ++i) {
        typename V::value_type item {};
        if (!readOne(item))
            return;
        list.push_back(std::move(item));
    }
}

/// A u32 line count, then per line a u32 point count and the points (see `readPoints`); stops
/// at the first line the stream ends in, keeping its complete points.
void readLines(std::istream& in, int width, CscanData::Tlines& lines)
{
    std::uint32_t n = 0;
    if (!get(in, n))
        return;
    reserveBounded(lines, n, bytesLeft(in), 4);
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t count = 0;
        if (!get(in, count))
            return;
        lines.emplace_back();
        if (!readPoints(in, count, width, lines.back()))
            return;
    }
}

// ---- text form ------------------------------------------------------------------------------

/// The rest of the line after leading white space (a CR before the line end is dropped).
bool textItem(std::istream& in, std::string& text)
{
    in >> std::ws;
    if (!std::getline(in, text))
        return false;
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    return true;
}

/// Skips at most three characters, up to and including a ':'.
void skipToColon(std::istream& in)
{
    for (int i = 0; i < 3; ++i) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof() || c == ':')
            return;
    }
}

/// The first value of the first of `m` triples, the rest skipped; m of 0 or less gives -1.
template <class Fget> bool measuresOfTriples(std::int64_t m, std::int32_t& measures, Fget&& getInt)
{
    measures = -1;
    for (std::int64_t t = 0; t < m; ++t) {
        for (int k = 0; k < 3; ++k) {
            std::int32_t v = 0;
            if (!getInt(v))
                return false;
            if (t == 0 && k == 0)
                measures = v;
        }
    }
    return true;
}

} // namespace

CscandataOld_io::CscandataOld_io(std::string file)
    : m_file(std::move(file))
{
}

const char* CscandataOld_io::getHeader()
{
    return kHeader;
}

unsigned char CscandataOld_io::getVersion()
{
    return kVersion;
}

// ---- header form ----------------------------------------------------------------------------

bool CscandataOld_io::read_header(std::istream& in, CscanData& data, unsigned char& version)
{
    char head[6] = {};
    std::uint32_t magic = 0;
    std::uint32_t scanID = 0;
    in.read(head, 6);
    get(in, version);
    get(in, magic);
    get(in, scanID);
    if (!in || std::memcmp(head, kHeader, 6) != 0 || version > kVersion || magic != kMagic)
        return false;
    data.scnCloudInfo().scanID = scanID;
    return true;
}

void CscandataOld_io::read_bin(std::istream& in, std::vector<std::string>& info)
{
    readCounted(in, info, 4, [&](std::string& text) { return getCounted(in, text); });
}

void CscandataOld_io::read_bin(std::istream& in, std::vector<TopInfoOld>& ops)
{
    readCounted(in, ops, 4 + 2 + 4, [&](TopInfoOld& op) {
        return getCounted(in, op.name) && get(in, op.value) && get(in, op.numMeasures);
    });
}

void CscandataOld_io::read_bin(std::istream& in, CbaseVecN<Tinfo>& records)
{
    readCounted(in, records, 16, [&](Tinfo& r) {
        std::uint16_t ignored = 0;
        return get(in, r.sensor) && get(in, r.camera) && get(in, r.measureNumber)
            && get(in, r.firstLine) && get(in, r.value) && get(in, ignored);
    });
}

void CscandataOld_io::read_bin(std::istream& in, CscanData::Tlines& lines)
{
    readLines(in, 8, lines);
}

void CscandataOld_io::read_bin(std::istream& in, CbaseVecN<CbaseVecN<double>>& positions)
{
    readCounted(in, positions, 4, [&](CbaseVecN<double>& values) {
        readCounted(in, values, 8, [&](double& v) { return getF64(in, v); });
        return static_cast<bool>(in);
    });
}

void CscandataOld_io::read_bin(std::istream& in, CbaseVecN<math::Cpoint3<double>>& points)
{
    std::uint32_t n = 0;
    if (!get(in, n))
        return;
    CscanData::Tline read;
    readPoints(in, n, 8, read);
    points.insert(points.end(), read.begin(), read.end());
}

// ---- headerless form ------------------------------------------------------------------------

void CscandataOld_io::eatSensorInfo_bin(std::istream& in)
{
    std::string text;
    std::int16_t value = 0;
    std::int16_t count = 0;
    if (!getCounted(in, text) || !get(in, value) || !get(in, count))
        return;
    for (std::int16_t i = 0; i < count; ++i) {
        if (!getCounted(in, text) || !get(in, value))
            return;
    }
}

void CscandataOld_io::read_bin_2(std::istream& in, std::vector<TopInfoOld>& ops)
{
    std::int32_t n = 0;
    if (!get(in, n))
        return;
    reserveBounded(ops, std::max(n, 0), bytesLeft(in), 4 + 4 + 4);
    for (std::int32_t i = 0; i < n; ++i) {
        TopInfoOld op;
        std::int32_t ignored = 0;
        std::int32_t m = 0;
        if (!getCounted(in, op.name) || !get(in, ignored) || !get(in, m))
            return;
        op.numMeasures = -1;
        if (m > 0) {
            if (!get(in, op.numMeasures) || !skip(in, 8 + 12 * (std::uint64_t(m) - 1)))
                return;
        }
        ops.push_back(std::move(op));
    }
}

void CscandataOld_io::read_bin_2(std::istream& in, CbaseVecN<Tinfo>& records)
{
    readCounted(in, records, 12, [&](Tinfo& r) {
        std::int16_t sensor = 0;
        std::int16_t camera = 0;
        std::int32_t measure = 0;
        std::int32_t first = 0;
        if (!get(in, sensor) || !get(in, camera) || !get(in, measure) || !get(in, first))
            return false;
        r.sensor = static_cast<std::uint16_t>(sensor);
        r.camera = static_cast<std::uint16_t>(camera);
        r.measureNumber = static_cast<std::uint32_t>(measure);
        r.firstLine = static_cast<std::uint32_t>(first);
        return true;
    });
}

void CscandataOld_io::read_bin_2(std::istream& in, CscanData::Tlines& lines)
{
    readLines(in, 4, lines);
}

// ---- text form ------------------------------------------------------------------------------

void CscandataOld_io::read_txt(std::istream& in)
{
    std::string text;
    long long value = 0;
    long long count = 0;
    if (!textItem(in, text) || !(in >> value >> count))
        return;
    for (long long i = 0; i < count; ++i) {
        if (!textItem(in, text) || !(in >> value))
            return;
    }
}

void CscandataOld_io::read_txt(std::istream& in, std::vector<TopInfoOld>& ops)
{
    long long n = 0;
    if (!(in >> n))
        return;
    skipToColon(in);
    // A name, two numbers and their separators take at least four characters.
    reserveBounded(ops, std::max(n, 0LL), bytesLeft(in), 4);
    for (long long i = 0; i < n; ++i) {
        TopInfoOld op;
        long long ignored = 0;
        long long m = 0;
        if (!textItem(in, op.name) || !(in >> ignored >> m))
            return;
        const bool ok = measuresOfTriples(m, op.numMeasures, [&](std::int32_t& v) {
            long long x = 0;
            if (!(in >> x))
                return false;
            v = static_cast<std::int32_t>(x);
            return true;
        });
        if (!ok)
            return;
        ops.push_back(std::move(op));
    }
}

void CscandataOld_io::read_txt(std::istream& in, CbaseVecN<Tinfo>& records)
{
    unsigned long long n = 0;
    if (!(in >> n))
        return;
    skipToColon(in);
    reserveBounded(records, n, bytesLeft(in), 8);
    for (unsigned long long i = 0; i < n; ++i) {
        long long sensor = 0;
        long long camera = 0;
        long long measure = 0;
        long long first = 0;
        if (!(in >> sensor >> camera >> measure >> first))
            return;
        Tinfo r;
        r.sensor = static_cast<std::uint16_t>(sensor);
        r.camera = static_cast<std::uint16_t>(camera);
        r.measureNumber = static_cast<std::uint32_t>(measure);
        r.firstLine = static_cast<std::uint32_t>(first);
        records.push_back(r);
    }
}

void CscandataOld_io::read_txt(std::istream& in, CscanData::Tlines& lines)
{
    unsigned long long n = 0;
    if (!(in >> n))
        return;
    in.get(); // the separator
    reserveBounded(lines, n, bytesLeft(in), 2);
    for (unsigned long long i = 0; i < n; ++i) {
        unsigned long long count = 0;
        if (!(in >> count))
            return;
        in.get();
        lines.emplace_back();
        CscanData::Tline& line = lines.back();
        // Three numbers and their separators take at least six characters.
        reserveBounded(line, count, bytesLeft(in), 6);
        for (unsigned long long k = 0; k < count; ++k) {
            float x = 0;
            float y = 0;
            float z = 0;
            if (!(in >> x >> y >> z))
                return;
            line.emplace_back(x, y, z);
        }
    }
}

// ---- conversion -----------------------------------------------------------------------------

void CscandataOld_io::fillStructure(CscanData& data)
{
    const CscanData::Tlines& lines = data.scnVecData();
    const std::uint64_t lineCount = lines.size();
    // Each record ends where the next begins, the last one at the number of lines: first lines
    // that decrease or lie beyond the lines would make ranges outside them.
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        const std::uint64_t first = m_records[i].firstLine;
        const std::uint64_t next
            = i + 1 < m_records.size() ? m_records[i + 1].firstLine : lineCount;
        if (first > next || next > lineCount)
            CORE_THROW(CthrowBase(CthrowBase::ERR_DATAFORMAT, std::c_empty) << m_file);
    }

    std::vector<CscanDataDefs::TopInfo>& ops = data.scnScriptInfo();
    std::uint32_t recordCount = 0;
    std::size_t rec = 0;
    std::size_t posIndex = 0;
    std::size_t pairIndex = 0;
    const CbaseVecN<double> noPosition;
    const CbaseVecN<double>* position = m_objectPos.empty() ? &noPosition : &m_objectPos[0];
    math::Cpoint3<double> viewPoint(0.0, 0.0, 0.0);
    math::Cpoint3<double> sourcePoint(0.0, 0.0, 0.0);
    std::int64_t measure = 0; // the measurement counter
    for (const TopInfoOld& old : m_ops) {
        ops.push_back(CscanDataDefs::TopInfo { old.name, 0, {} });
        if (old.numMeasures <= 0)
            continue;
        CscanDataDefs::TopInfo& op = ops.back();
        const std::int64_t start = measure;
        std::int64_t sensor = 0;
        std::int64_t camera = -1;
        std::ptrdiff_t current = -1; // index of the current object, -1 for none
        while (rec < m_records.size()) {
            const Tinfo& r = m_records[rec];
            if (r.measureNumber != static_cast<std::uint32_t>(measure)) {
                ++measure;
                if (posIndex < m_objectPos.size()) {
                    ++posIndex;
                    if (posIndex < m_objectPos.size())
                        position = &m_objectPos[posIndex];
                }
                if (measure == start + old.numMeasures)
                    break; // this record belongs to the next operation
                current = op.objects.empty() ? -1 : 0;
                sensor = 0;
                camera = 0;
            }
            if (r.sensor != sensor) {
                ++sensor;
                camera = -1;
            }
            bool newObject = false;
            if (r.camera != camera) {
                ++camera;
                if (measure == start)
                    newObject = true;
                else
                    ++current;
            }
            // A later measurement with more cameras than the first, or a first record that
            // names no camera, has no object yet: it gets one, so no record is lost.
            if (newObject || current < 0 || current >= std::ptrdiff_t(op.objects.size())) {
                CscanDataDefs::TobjInfo obj;
                obj.sensor = static_cast<std::uint32_t>(sensor);
                obj.camera = static_cast<std::uint32_t>(camera);
                op.objects.push_back(std::move(obj));
                current = std::ptrdiff_t(op.objects.size()) - 1;
            }

            CscanDataDefs::TscanLine line;
            line.firstLine = r.firstLine;
            line.endLine = rec + 1 < m_records.size() ? m_records[rec + 1].firstLine
                                                      : static_cast<std::uint32_t>(lineCount);
            line.first = lines.data() + line.firstLine;
            line.end = lines.data() + line.endLine;
            if (pairIndex + 1 < m_points.size()) {
                viewPoint = m_points[pairIndex];
                sourcePoint = m_points[pairIndex + 1];
                pairIndex += 2;
            }
            line.viewPoint = viewPoint;
            line.sourcePoint = sourcePoint;
            line.objectPos = *position;
            line.measureNumber = r.measureNumber;
            op.objects[static_cast<std::size_t>(current)].scanLines.push_back(std::move(line));
            ++recordCount;
            ++rec;
        }
    }
    data.scnCloudInfo().numRecords = recordCount;
}

// ---- files ----------------------------------------------------------------------------------

namespace {

namespace io = boost::iostreams;
using TmemStream = io::stream<io::array_source>;

/// The mapped file and its size as the memory streams take it.
struct Tmapped
{
    explicit Tmapped(const std::string& file)
        : map(file, CmapFile::MODE_READ)
        , size(boost::numeric_cast<std::int32_t>(map.fileSize()))
    {
    }
    const char* begin() const
    {
        static const char empty = 0;
        return size > 0 ? reinterpret_cast<const char*>(map.rptr()) : &empty;
    }

    /// Throws CthrowBase::ERR_FILELOAD when the file was changed by another program while its
    /// mapping was read (a shortened file reads as zeros, whatever that made of it).
    void checkIntact() const { map.checkIntact(); }

    CmapFile map;
    std::int32_t size;
};

} // namespace

void CscandataOld_io::read_bin(std::string file, CscanData& data)
{
    Tmapped mapped(file);
    CscanData read;
    try {
        CscandataOld_io reader(file);
        unsigned char version = 0;
        bool header = false;
        {
            TmemStream in(mapped.begin(), mapped.size);
            header = reader.read_header(in, read, version);
            if (header) {
                reader.read_bin(in, read.scnStrInfo());
                reader.read_bin(in, reader.m_ops);
                reader.read_bin(in, reader.m_records);
                reader.read_bin(in, read.scnVecData());
                reader.read_bin(in, reader.m_objectPos);
                reader.read_bin(in, reader.m_points);
            }
        }
        if (!header) {
            read.scnCloudInfo().scanID = 0;
            TmemStream in(mapped.begin(), mapped.size);
            reader.eatSensorInfo_bin(in);
            reader.read_bin_2(in, reader.m_ops);
            reader.read_bin_2(in, reader.m_records);
            reader.read_bin_2(in, read.scnVecData());
            // Any file reads as this form; one that yields no point line is none of the forms.
            if (read.scnVecData().empty())
                CORE_THROW(CthrowBase(CthrowBase::ERR_DATAFORMAT, std::c_empty) << file);
        }
        reader.fillStructure(read);
    } catch (...) {
        mapped.checkIntact();
        throw;
    }
    mapped.checkIntact();
    replaceScanData(data, read);
}

void CscandataOld_io::read_txt(std::string file, CscanData& data)
{
    Tmapped mapped(file);
    CscanData read;
    try {
        CscandataOld_io reader(file);
        TmemStream in(mapped.begin(), mapped.size);
        in.imbue(std::locale::classic());
        reader.read_txt(in);
        reader.read_txt(in, reader.m_ops);
        reader.read_txt(in, reader.m_records);
        reader.read_txt(in, read.scnVecData());
        reader.fillStructure(read);
    } catch (...) {
        mapped.checkIntact();
        throw;
    }
    mapped.checkIntact();
    replaceScanData(data, read);
}

} // namespace scan

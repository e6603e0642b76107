#include "CpcLoader.h"

#include "CallocLimit.h"
#include "Clog.h"
#include "CprogressObject.h"
#include "CthrowKora3D.h"
#include "CtimeMeas.h"
#include "pointTypes.h"
#include "progressSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace kora3D {

namespace {

constexpr std::size_t kBlock = 8192; // block of the line count and of the first-line search
constexpr std::size_t kFirstLineWindow = 256; // the first line must end within these bytes

struct CfileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using TfilePtr = std::unique_ptr<std::FILE, CfileCloser>;

// "e": close-on-exec, so a program started meanwhile inherits no descriptor.
TfilePtr openForReading(const std::string& name)
{
    return TfilePtr(std::fopen(name.c_str(), "rbe"));
}

// The C library's isspace in the "C" locale, whatever locale the process runs in.
inline bool isSpaceC(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool isSeparator(char c)
{
    return c == ' ' || c == '\t';
}

inline bool isDigit(char c)
{
    return static_cast<unsigned char>(c - '0') < 10;
}

[[noreturn]] void throwInvalidChar()
{
    CORE_THROW(CthrowKora3D(CthrowKora3D::ERR_INVALID_CHAR, std::c_empty));
}

[[noreturn]] void throwInvalidFile()
{
    CORE_THROW(CthrowKora3D(CthrowKora3D::ERR_INVALID_FILE, std::c_empty));
}

// The number syntax of the point files (see CpcLoader::parseNumber). The digits are
// accumulated in a double and scaled by binary powers of ten, exactly as the files have always
// been read. Exponent and fraction counts saturate, so no input overflows an integer.
double parseNumberText(const char* s)
{
    while (isSpaceC(*s))
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') {
        negative = *s == '-';
        ++s;
    }
    double m = 0.0;
    bool anyDigit = false;
    while (isDigit(*s)) {
        m = 10.0 * m + (*s - '0');
        anyDigit = true;
        ++s;
    }
    long long fractionDigits = 0;
    if (*s == '.') {
        ++s;
        while (isDigit(*s)) {
            m = 10.0 * m + (*s - '0');
            anyDigit = true;
            ++fractionDigits;
            ++s;
        }
    }
    if (!anyDigit)
        throwInvalidChar();
    long long exponent = 0;
    if (*s == 'e' || *s == 'E') {
        ++s;
        bool negativeExp = false;
        if (*s == '+' || *s == '-') {
            negativeExp = *s == '-';
            ++s;
        }
        constexpr long long kSaturated = 1000000000LL; // far beyond the accepted range
        while (isDigit(*s)) {
            if (exponent < kSaturated)
                exponent = 10 * exponent + (*s - '0');
            ++s;
        }
        if (negativeExp)
            exponent = -exponent;
    }
    const long long n = exponent - fractionDigits;
    if (n < -1021 || n > 1021)
        throwInvalidChar();
    double value = negative ? -m : m;
    // Zero stays a (signed) zero: the power 10^512 is infinite in double, and zero times
    // infinity would make "0e600" NaN.
    if (m != 0.0) {
        double p = 10.0;
        for (unsigned long long k = static_cast<unsigned long long>(n < 0 ? -n : n); k != 0;
             k >>= 1) {
            if (k & 1)
                value = n >= 0 ? value * p : value * (1.0 / p);
            p = p * p;
        }
    }
    if (value == std::numeric_limits<double>::infinity())
        throwInvalidChar();
    return value;
}

// Truncates towards zero and keeps the low 8 bits, computed in double so that no value
// overflows an integer conversion; a value that is not finite gives 0.
inline unsigned char colourByte(double v)
{
    if (!std::isfinite(v))
        return 0;
    double r = std::fmod(std::trunc(v), 256.0);
    if (r < 0)
        r += 256.0;
    return static_cast<unsigned char>(r);
}

// What the inspection of a point file found.
struct TfileInfo
{
    unsigned columns = 0;
    std::uint64_t size = 0;
    std::uint64_t lineFeeds = 0;
    bool endsWithLineFeed = true;

    // Lines the readers go through: every line feed ends one, and text after the last line
    // feed is one more.
    std::uint64_t lines() const { return lineFeeds + (endsWithLineFeed ? 0 : 1); }
};

unsigned countColumns(const char* begin, const char* end)
{
    while (end > begin && (isSeparator(end[-1]) || end[-1] == '\r'))
        --end;
    unsigned columns = 0;
    const char* p = begin;
    while (p < end) {
        while (p < end && isSeparator(*p))
            ++p;
        if (p == end)
            break;
        ++columns;
        while (p < end && !isSeparator(*p))
            ++p;
    }
    return columns;
}

bool inspect(const std::string& fileName, CprogressObject* progress, TfileInfo& info)
{
    CtimeMeas timer("CpcLoader<T>::getFileInfo", true);
    if (progress)
        progress->getString() = "parsing file...";
    info = TfileInfo();
    TfilePtr file = openForReading(fileName);
    if (!file) {
        std::printf("CpcLoader: error load file: %s\n", fileName.c_str());
        return false;
    }
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    const long end = std::ftell(file.get());
    if (end <= 0)
        return false;
    std::rewind(file.get());
    info.size = static_cast<std::uint64_t>(end);

    const std::uint64_t blocks = info.size / kBlock;
    std::vector<char> buffer(kBlock);
    CprogressSteps steps(progress, blocks);
    char last = '\n';
    for (std::uint64_t b = 0; b < blocks; ++b) {
        if (std::fread(buffer.data(), 1, kBlock, file.get()) != kBlock) {
            std::printf("block read error\n");
            return false;
        }
        info.lineFeeds += std::count(buffer.begin(), buffer.end(), '\n');
        last = buffer[kBlock - 1];
        steps.at(b);
    }
    const std::size_t rest = static_cast<std::size_t>(info.size - blocks * kBlock);
    if (rest) {
        if (std::fread(buffer.data(), 1, rest, file.get()) != rest)
            return false;
        info.lineFeeds += std::count(buffer.begin(), buffer.begin() + rest, '\n');
        last = buffer[rest - 1];
    }
    info.endsWithLineFeed = last == '\n';

    std::rewind(file.get());
    const std::size_t head = std::fread(buffer.data(), 1, kBlock, file.get());
    const std::size_t window = std::min(head, kFirstLineWindow);
    const char* lf = static_cast<const char*>(std::memchr(buffer.data(), '\n', window));
    if (!lf) {
        // A file of one line without a line feed, when all of it lies in the window.
        if (info.size > kFirstLineWindow || head != info.size)
            return false;
        lf = buffer.data() + head;
    }
    info.columns = countColumns(buffer.data(), lf);
    if (progress)
        progress->reset();
    return true;
}

// Hands out the lines of a file one at a time, each without its line feed and ended by a zero
// byte written in place (so a value at the line end cannot run into the next line). A line
// longer than the buffer grows it: every line is read to its end.
class ClineReader
{
public:
    explicit ClineReader(std::FILE* file)
        : m_file(file)
        , m_buffer(1 << 20)
    {
    }

    /// The next line in [begin, end), *end == 0; false at the end of the file or after a read
    /// error (see `failed`).
    bool next(char*& begin, char*& end)
    {
        for (;;) {
            char* from = m_buffer.data() + m_pos;
            char* lf = static_cast<char*>(std::memchr(from, '\n', m_len - m_pos));
            if (lf) {
                *lf = '\0';
                begin = from;
                end = lf;
                m_pos = static_cast<std::size_t>(lf - m_buffer.data()) + 1;
                return true;
            }
            if (m_eof) {
                if (m_pos == m_len)
                    return false;
                m_buffer[m_len] = '\0'; // the buffer always keeps one byte free for this
                begin = from;
                end = m_buffer.data() + m_len;
                m_pos = m_len;
                return true;
            }
            fill();
        }
    }

    bool failed() const { return m_failed; }

    /// True when the rest of the file, after the last line handed out, holds only white space.
    bool restIsBlank()
    {
        for (;;) {
            for (std::size_t i = m_pos; i < m_len; ++i)
                if (!isSpaceC(m_buffer[i]))
                    return false;
            m_pos = m_len;
            if (m_eof)
                return !m_failed;
            fill();
        }
    }

private:
    void fill()
    {
        // Keep the unfinished line at the front and read behind it.
        std::memmove(m_buffer.data(), m_buffer.data() + m_pos, m_len - m_pos);
        m_len -= m_pos;
        m_pos = 0;
        if (m_buffer.size() - m_len < 2)
            m_buffer.resize(m_buffer.size() * 2);
        const std::size_t room = m_buffer.size() - 1 - m_len;
        const std::size_t got = std::fread(m_buffer.data() + m_len, 1, room, m_file);
        m_len += got;
        if (got < room) {
            m_eof = true;
            m_failed = std::ferror(m_file) != 0;
        }
    }

    std::FILE* m_file;
    std::vector<char> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_len = 0;
    bool m_eof = false;
    bool m_failed = false;
};

// Cuts up to `max` values out of a line; returns how many it found.
inline unsigned splitValues(const char* p, const char* end, const char** values, unsigned max)
{
    unsigned n = 0;
    while (n < max) {
        while (p < end && isSeparator(*p))
            ++p;
        if (p == end)
            break;
        values[n++] = p;
        while (p < end && !isSeparator(*p))
            ++p;
    }
    return n;
}

bool hasContent(const char* begin, const char* end)
{
    return std::find_if_not(begin, end, isSpaceC) != end;
}

// The shared loop of the three readers that stop at the first line that does not parse.
// `parseLine(values, count)` throws CthrowKora3D for a malformed or missing value.
template <class T, class ParseLine>
void readPointLines(const char* timerName, const std::string& fileName, unsigned minColumns,
    std::vector<T>& points, CprogressObject* progress, TreadStop& stop, ParseLine parseLine,
    std::vector<Trgb>* colors)
{
    CtimeMeas timer(timerName, true);
    stop = TreadStop();
    stop.file = fileName;
    points.clear();
    if (colors)
        colors->clear();
    TfileInfo info;
    if (!inspect(fileName, progress, info) || info.columns < minColumns)
        throwInvalidFile();
    TfilePtr file = openForReading(fileName);
    if (!file)
        throwInvalidFile();

    const std::uint64_t lines = info.lines();
    CprogressSteps steps(progress, info.lineFeeds);
    points.reserve(lines);
    if (colors)
        colors->reserve(lines);
    ClineReader reader(file.get());
    char* begin = nullptr;
    char* end = nullptr;
    const char* values[6];
    for (std::uint64_t i = 0; i < lines; ++i) {
        if (!reader.next(begin, end)) {
            if (reader.failed()) {
                Clog(ClogDefs::LT_ERROR, 400)
                    << "read error in " << fileName << " at line " << i + 1;
                stop.stopped = true;
                stop.line = i + 1;
            }
            break;
        }
        try {
            parseLine(values, splitValues(begin, end, values, minColumns));
        } catch (const CthrowKora3D& ex) {
            ex.getExtErrStr(true);
            // Blank lines at the end of a file are no loss; a blank line before content is.
            if (hasContent(begin, end) || !reader.restIsBlank()) {
                stop.stopped = true;
                stop.line = i + 1;
            }
            break;
        }
        steps.at(i);
    }
    Clog(ClogDefs::LT_INFO, 200) << "points loaded: " << points.size();
    if (colors)
        Clog(ClogDefs::LT_INFO, 200) << "colors loaded: " << colors->size();
}

// A point of the coordinates, coloured black when it has a colour.
template <class T> T makePoint(double x, double y, double z)
{
    T p;
    p.x = static_cast<decltype(p.x)>(x);
    p.y = static_cast<decltype(p.y)>(y);
    p.z = static_cast<decltype(p.z)>(z);
    if constexpr (!std::is_same_v<T, math::Cpoint3<decltype(p.x)>>)
        p.r = p.g = p.b = 0;
    return p;
}

template <class T> void setColour(T& p, unsigned char r, unsigned char g, unsigned char b)
{
    p.r = r;
    p.g = g;
    p.b = b;
}

inline double valueAt(const char* const* values, unsigned count, unsigned i)
{
    if (i >= count)
        throwInvalidChar();
    return parseNumberText(values[i]);
}

// The point of values 0, 1 and 2 (its colour unset).
template <class T> T pointAt(const char* const* values, unsigned count)
{
    const double x = valueAt(values, count, 0);
    const double y = valueAt(values, count, 1);
    const double z = valueAt(values, count, 2);
    return makePoint<T>(x, y, z);
}

// The colour of values first, first + 1 and first + 2.
inline Trgb colourAt(const char* const* values, unsigned count, unsigned first)
{
    const unsigned char r = colourByte(valueAt(values, count, first));
    const unsigned char g = colourByte(valueAt(values, count, first + 1));
    const unsigned char b = colourByte(valueAt(values, count, first + 2));
    return Trgb { r, g, b };
}

} // namespace

template <class T> std::atomic<bool> CpcLoader<T>::s_append { false };

template <class T>
bool CpcLoader<T>::getFileInfo(unsigned& columns, CprogressObject* progress, std::string fileName,
    unsigned& fileSize, unsigned& lineCount)
{
    columns = fileSize = lineCount = 0;
    TfileInfo info;
    const bool ok = inspect(fileName, progress, info);
    constexpr std::uint64_t kMax = std::numeric_limits<unsigned>::max();
    if (info.size > kMax || info.lineFeeds > kMax)
        return false;
    columns = info.columns;
    fileSize = static_cast<unsigned>(info.size);
    lineCount = static_cast<unsigned>(info.lineFeeds);
    return ok;
}

template <class T>
bool CpcLoader<T>::getFileInfo(unsigned& columns, CprogressObject* progress,
    const std::string& fileName, std::uint64_t& fileSize, std::uint64_t& lineCount)
{
    TfileInfo info;
    const bool ok = inspect(fileName, progress, info);
    columns = info.columns;
    fileSize = info.size;
    lineCount = info.lineFeeds;
    return ok;
}

template <class T>
bool CpcLoader<T>::getFileInfo(const std::string& fileName, std::uint64_t& fileSize)
{
    TfilePtr file = openForReading(fileName);
    if (!file) {
        std::printf("CpcLoader: error load file: %s\n", fileName.c_str());
        return false;
    }
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    const long end = std::ftell(file.get());
    if (end < 0)
        return false;
    fileSize = static_cast<std::uint64_t>(end);
    return true;
}

template <class T> bool CpcLoader<T>::getFileInfo(std::string fileName, unsigned& fileSize)
{
    std::uint64_t size = 0;
    if (!getFileInfo(static_cast<const std::string&>(fileName), size))
        return false;
    fileSize = static_cast<unsigned>(
        std::min<std::uint64_t>(size, std::numeric_limits<unsigned>::max()));
    return true;
}

template <class T> double CpcLoader<T>::parseNumber(const char* text)
{
    return parseNumberText(text);
}

template <class T>
void CpcLoader<T>::loadXYZ(
    const std::string& fileName, std::vector<T>& points, CprogressObject* progress, TreadStop& stop)
{
    readPointLines(
        "CpcLoader<T>::loadXYZ", fileName, 3, points, progress, stop,
        [&points](
            const char* const* values, unsigned n) { points.push_back(pointAt<T>(values, n)); },
        nullptr);
}

template <class T>
void CpcLoader<T>::loadXYZ(
    const std::string& fileName, std::vector<T>& points, CprogressObject* progress)
{
    TreadStop stop;
    loadXYZ(fileName, points, progress, stop);
}

template <class T>
void CpcLoader<T>::loadXYZC(
    const std::string& fileName, std::vector<T>& points, CprogressObject* progress, TreadStop& stop)
{
    readPointLines(
        "CpcLoader<T>::loadXYZC", fileName, 6, points, progress, stop,
        [&points](const char* const* values, unsigned n) {
            T p = pointAt<T>(values, n);
            const Trgb c = colourAt(values, n, 3);
            setColour(p, c.r, c.g, c.b);
            points.push_back(p);
        },
        nullptr);
}

template <class T>
void CpcLoader<T>::loadXYZC(
    const std::string& fileName, std::vector<T>& points, CprogressObject* progress)
{
    TreadStop stop;
    loadXYZC(fileName, points, progress, stop);
}

template <class T>
void CpcLoader<T>::loadXYZC2(const std::string& fileName, std::vector<T>& points,
    std::vector<Trgb>& colors, CprogressObject* progress, TreadStop& stop)
{
    readPointLines(
        "CpcLoader<T>::loadXYZC2", fileName, 6, points, progress, stop,
        [&points, &colors](const char* const* values, unsigned n) {
            T p = pointAt<T>(values, n);
            const Trgb c = colourAt(values, n, 3);
            points.push_back(p);
            colors.push_back(c);
        },
        &colors);
}

template <class T>
void CpcLoader<T>::loadXYZC2(const std::string& fileName, std::vector<T>& points,
    std::vector<Trgb>& colors, CprogressObject* progress)
{
    TreadStop stop;
    loadXYZC2(fileName, points, colors, progress, stop);
}

template <class T>
void CpcLoader<T>::loadPTSC(
    const std::string& fileName, std::vector<T>& points, CprogressObject* progress)
{
    CtimeMeas timer("CpcLoader<T>::loadPTSC", true);
    points.clear();
    TfileInfo info;
    if (!inspect(fileName, progress, info))
        throwInvalidFile();
    TfilePtr file = openForReading(fileName);
    if (!file)
        throwInvalidFile();
    CprogressSteps steps(progress, info.lineFeeds);
    const std::uint64_t lines = info.lines();
    try {
        if (lines > points.max_size() || !CallocLimit::allows(lines * sizeof(T)))
            throw std::length_error("point list");
        points.reserve(lines);
    } catch (const CthrowBase&) {
        CORE_THROW(CthrowKora3D(CthrowKora3D::ERR_MEMORY_ALLOC, std::c_empty));
    } catch (const std::exception&) {
        CORE_THROW(CthrowKora3D(CthrowKora3D::ERR_MEMORY_ALLOC, std::c_empty));
    }

    ClineReader reader(file.get());
    char* begin = nullptr;
    char* end = nullptr;
    const char* values[7];
    // The count line must parse; its value is not used, the point lines are read as they come.
    if (!reader.next(begin, end) || splitValues(begin, end, values, 1) == 0)
        throwInvalidChar();
    parseNumberText(values[0]);
    for (std::uint64_t i = 0; i + 1 < lines; ++i) {
        if (!reader.next(begin, end))
            break;
        const unsigned n = splitValues(begin, end, values, 7);
        T p = pointAt<T>(values, n);
        // values[3], the intensity, is skipped unparsed.
        const Trgb c = colourAt(values, n, 4);
        setColour(p, c.r, c.g, c.b);
        points.push_back(p);
        steps.at(i);
    }
    Clog(ClogDefs::LT_INFO, 200) << "points loaded: " << points.size();
}

// What does not depend on the point type exists for all four; the readers for the point types
// the files are loaded into. The writers are instantiated in CpcLoaderWrite.cpp.
#define KORA3D_PC_LOADER_COMMON(T)                                                                 \
    template std::atomic<bool> CpcLoader<T>::s_append;                                             \
    template bool CpcLoader<T>::getFileInfo(                                                       \
        unsigned&, CprogressObject*, std::string, unsigned&, unsigned&);                           \
    template bool CpcLoader<T>::getFileInfo(                                                       \
        unsigned&, CprogressObject*, const std::string&, std::uint64_t&, std::uint64_t&);          \
    template bool CpcLoader<T>::getFileInfo(std::string, unsigned&);                               \
    template bool CpcLoader<T>::getFileInfo(const std::string&, std::uint64_t&);                   \
    template double CpcLoader<T>::parseNumber(const char*);

KORA3D_FOR_EACH_POINT_TYPE(KORA3D_PC_LOADER_COMMON)
#undef KORA3D_PC_LOADER_COMMON

template void CpcLoader<TpointF>::loadXYZ(
    const std::string&, std::vector<TpointF>&, CprogressObject*);
template void CpcLoader<TpointF>::loadXYZ(
    const std::string&, std::vector<TpointF>&, CprogressObject*, TreadStop&);
template void CpcLoader<TpointCF>::loadXYZC(
    const std::string&, std::vector<TpointCF>&, CprogressObject*);
template void CpcLoader<TpointCF>::loadXYZC(
    const std::string&, std::vector<TpointCF>&, CprogressObject*, TreadStop&);
template void CpcLoader<TpointCF>::loadXYZC2(
    const std::string&, std::vector<TpointCF>&, std::vector<Trgb>&, CprogressObject*);
template void CpcLoader<TpointCF>::loadXYZC2(
    const std::string&, std::vector<TpointCF>&, std::vector<Trgb>&, CprogressObject*, TreadStop&);
template void CpcLoader<TpointCF>::loadPTSC(
    const std::string&, std::vector<TpointCF>&, CprogressObject*);

} // namespace kora3D

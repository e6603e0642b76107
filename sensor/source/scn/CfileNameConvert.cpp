/*
 * Builds and parses measurement file names. A name is made of a base, then optional "_s" sensor,
 * "_c" camera, "_" measure and "_" sequence parts, then the extension. set splits a name into
 * path, base and extension, the setters choose which indices are appended, and createFileName
 * joins them. create_mask strips the index parts to give a bare base name. The read functions pull
 * single indices back out of a name.
 */
#include "scn/CfileNameConvert.h"

#include "Ctools.h"

#include <cstdio>

namespace scan {

namespace {

// Returned by every reader when a part is missing or malformed.
constexpr long kInvalid = -1;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool allDigits(const std::string& text)
{
    for (char c : text) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

/// Reads the digits of `text` from `pos` into `value` and moves `pos` behind them. False for
/// fewer than `minDigits` digits or a number beyond the signed 32-bit range.
bool readDigits(const std::string& text, std::size_t& pos, std::size_t minDigits, long& value)
{
    const std::size_t start = pos;
    long long number = 0;
    bool overflow = false;
    while (pos < text.size() && isDigit(text[pos])) {
        number = number * 10 + (text[pos] - '0');
        // Capping at 2^31 keeps the long long far from overflow however long the digit run is,
        // since the cap times 10 plus 9 stays small.
        if (number > 2147483647LL) {
            overflow = true;
            number = 2147483648LL; // stays above the range however many digits follow
        }
        ++pos;
    }
    // Example: "12x" with minDigits 1 reads 12 and stops at x, while "42" with minDigits 5 fails.
    if (pos - start < minDigits || overflow)
        return false;
    value = static_cast<long>(number);
    return true;
}

/// True when `pos` is at "_", "." or the end of `text`.
bool atPartEnd(const std::string& text, std::size_t pos)
{
    return pos == text.size() || text[pos] == '_' || text[pos] == '.';
}

/// Reads the digits after the last `anchor` of `file`, ended by "_", "." or the end.
long readAfter(const std::string& file, const char* anchor)
{
    const std::size_t at = file.rfind(anchor);
    if (at == std::string::npos)
        return kInvalid;
    // This skips the two-character anchor. Because of rfind, "a_s1_s2.ext" reads 2.
    std::size_t pos = at + 2;
    long value = 0;
    // Example: "scan_s3.pts" gives 3, but "scan_s3x.pts" gives -1 because x is not a separator.
    if (!readDigits(file, pos, 1, value) || !atPartEnd(file, pos))
        return kInvalid;
    return value;
}

/// Walks behind the last "_c" of `file`: the camera digits, then `parts` further parts of
/// "_" and digits (at least `minDigits` in the last one, at least 1 in those before); the last
/// part's value, ended by "_", "." or the end.
long readBehindCamera(const std::string& file, int parts, std::size_t minDigits)
{
    const std::size_t at = file.rfind("_c");
    if (at == std::string::npos)
        return kInvalid;
    std::size_t pos = at + 2;
    long value = 0;
    // The camera digits are read only to move pos past them.
    if (!readDigits(file, pos, 1, value))
        return kInvalid;
    for (int part = 1; part <= parts; ++part) {
        if (pos >= file.size() || file[pos] != '_')
            return kInvalid;
        ++pos;
        // Example: readMeasureIndex on "scan_c1_00042.2d" reads 1, then 00042 with at least five
        // digits, giving 42. readSequenceIndex on "scan_c1_00042_07.2d" gives 7.
        if (!readDigits(file, pos, part == parts ? minDigits : 1, value))
            return kInvalid;
    }
    return atPartEnd(file, pos) ? value : kInvalid;
}

std::string printed(std::uint32_t index, int width)
{
    char text[16];
    // The number is zero-padded to width but never cut: 42 at width 5 prints 00042. Sixteen chars
    // hold any 32-bit value.
    std::snprintf(text, sizeof text, "%0*d", width, static_cast<std::int32_t>(index));
    return text;
}

} // namespace

CfileNameConvert::CfileNameConvert()
{
    // Starts with every index at 0 and none of them appended.
    clear();
}

CfileNameConvert::CfileNameConvert(const CfileNameConvert& other) = default;
CfileNameConvert& CfileNameConvert::operator=(const CfileNameConvert& other) = default;
CfileNameConvert::~CfileNameConvert() = default;

void CfileNameConvert::setSensorIndex(unsigned index)
{
    m_sensor = index;
    m_useSensor = true;
}

void CfileNameConvert::setCameraIndex(unsigned index)
{
    m_camera = index;
    m_useCamera = true;
}

void CfileNameConvert::setMeasureIndex(unsigned index)
{
    m_measure = index;
    m_useMeasure = true;
}

void CfileNameConvert::setSequenceIndex(unsigned index)
{
    m_sequence = index;
    m_useSequence = true;
}

void CfileNameConvert::clear()
{
    m_sensor = m_camera = m_measure = m_sequence = 0;
    m_useSensor = m_useCamera = m_useMeasure = m_useSequence = false;
    m_path.clear();
    m_name.clear();
    m_ext.clear();
}

void CfileNameConvert::set(const std::string& fileName)
{
    // set also resets the indices, so any setters must be called after it.
    clear();
    if (fileName.empty())
        return;
    m_path = Ctools::fsPathFromName(fileName);
    m_ext = Ctools::fsGetFileExt(fileName);
    const std::string file = Ctools::fsFileFromName(fileName);
    // The base is the file part with the extension's length cut from its end.
    m_name = file.substr(0, file.size() - m_ext.size());
}

std::string CfileNameConvert::createFileName(const CfileNameConvert& converter)
{
    // Without a base name nothing is built, even when indices are set.
    if (converter.m_name.empty())
        return std::string();
    std::string result = Ctools::fsFilePath(converter.m_path, converter.m_name);
    // Example: base "scan", sensor 0, camera 1, measure 42 gives "scan_s0_c1_00042" followed by
    // the extension.
    if (converter.m_useSensor)
        result += "_s" + printed(converter.m_sensor, 1);
    if (converter.m_useCamera)
        result += "_c" + printed(converter.m_camera, 1);
    if (converter.m_useMeasure)
        result += "_" + printed(converter.m_measure, 5);
    if (converter.m_useSequence)
        result += "_" + printed(converter.m_sequence, 2);
    return result + converter.m_ext;
}

std::string CfileNameConvert::create_mask(const std::string& fileName)
{
    const std::string path = Ctools::fsPathFromName(fileName);
    std::string base = Ctools::fsFileFromName(fileName);
    const std::size_t dot = base.rfind('.');
    if (dot == std::string::npos)
        return std::string();
    const std::string ext = base.substr(dot);
    base.erase(dot);

    // For ".2d" the last "_" part must be all digits and is dropped, then everything from "_c" and
    // then from "_s". Example: "scan_s0_c1_00042_07" becomes "scan".
    if (ext == ".2d") {
        const std::size_t underscore = base.rfind('_');
        if (underscore != std::string::npos) {
            if (!allDigits(base.substr(underscore + 1)))
                return std::string();
            base.erase(underscore);
        }
        const std::size_t camera = base.rfind("_c");
        if (camera != std::string::npos)
            base.erase(camera);
        const std::size_t sensor = base.rfind("_s");
        if (sensor != std::string::npos)
            base.erase(sensor);
    } else {
        // Other extensions need "_c", digits, "_" and at least five digits before cutting from
        // "_c". Example: "scan_s0_c1_00042" becomes "scan_s0".
        const std::size_t camera = base.rfind("_c");
        if (camera != std::string::npos) {
            std::size_t pos = camera + 2;
            while (pos < base.size() && isDigit(base[pos]))
                ++pos;
            if (pos >= base.size() || base[pos] != '_')
                return std::string();
            ++pos;
            std::size_t digits = 0;
            while (pos + digits < base.size() && isDigit(base[pos + digits]))
                ++digits;
            if (digits < 5)
                return std::string();
            base.erase(camera);
        }
        const std::size_t sensor = base.rfind("_s");
        if (sensor != std::string::npos) {
            // The sensor part must be only digits up to the end of what is left.
            if (!allDigits(base.substr(sensor + 2)))
                return std::string();
            base.erase(sensor);
        }
    }
    // One separator between directory and base; a bare name stays bare (a leading "/" would
    // name the root of the file system).
    if (path.empty())
        return base + ext;
    // Example: path "data", base "scan", extension ".pts" gives "data/scan.pts".
    return (path.back() == '/' ? path : path + "/") + base + ext;
}

long CfileNameConvert::readSensorIndex(const std::string& fileName)
{
    // Only the file part is searched, so an "_s" in a directory name is never read.
    return readAfter(Ctools::fsFileFromName(fileName), "_s");
}

long CfileNameConvert::readCameraIndex(const std::string& fileName)
{
    return readAfter(Ctools::fsFileFromName(fileName), "_c");
}

long CfileNameConvert::readMeasureIndex(const std::string& fileName)
{
    // The measure is the first part behind the camera and needs at least five digits.
    return readBehindCamera(Ctools::fsFileFromName(fileName), 1, 5);
}

long CfileNameConvert::readSequenceIndex(const std::string& fileName)
{
    // The sequence is the second part behind the camera and needs at least two digits.
    return readBehindCamera(Ctools::fsFileFromName(fileName), 2, 2);
}

} // namespace scan

/*
 * Processes the point cloud of a CscanData held by reference: point lines, normals and per-point
 * info bytes are index-aligned lists, and the operation records address the point lines through
 * [firstLine, endLine) ranges. Methods that walk records call checkRecords first, which throws
 * before any line is touched when a range lies outside the lines. adjustPointCloud, thinPointCloud
 * and calcDerivatives rebuild lines and therefore drop normals and info through dropPointFeatures,
 * and most passes set bits in the cloud state word. calcCurvature needs calcDerivatives, calcEdges
 * reads the curvature lists, and an attached progress object is reset and stepped by each pass.
 */
#include "scn/Cscandata_pc.h"

#include "Cline3.h"
#include "Cplane3.h"
#include "CprogressObject.h"
#include "Cspline.h"
#include "CthrowBase.h"
#include "approximate.h"
#include "geometric.h"
#include "stdEmpty.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <string>

namespace scan {

namespace {

using P3 = math::Cpoint3<double>;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Bits of the cloud state word: processed is set by the scaling, reordering, cleaning, thinning
// and smoothing passes, normals and quality by calcNormals and calcQuality, and both are cleared
// by dropPointFeatures.
constexpr std::uint32_t BIT_PROCESSED = 1u << 31;
constexpr std::uint32_t BIT_NORMALS = 1u << 30;
constexpr std::uint32_t BIT_QUALITY = 1u << 28;

// NaN marks centroid and box as not yet computed; the centroid also stays NaN when there are no
// points.
P3 nanPoint()
{
    return P3(NaN, NaN, NaN);
}

double squared(P3 const& a, P3 const& b)
{
    // Squared distance, compared against squared limits so no root is taken.
    const P3 d = a - b;
    return dot(d, d);
}

// Where the ray from `from` in the direction from `source` to it meets the plane y = 0, as the z
// that orders the lines; a ray parallel to the plane (or without direction) gives +infinity.
double rayZ(math::Cplane3<double> const& plane, P3 const& from, P3 const& source)
{
    const math::Cline3<double> ray(from, math::Cdirec3<double>(from - source));
    P3 hit = from;
    if (!math::geometric<double>::intersect(plane, ray, hit) || std::isnan(hit.z))
        return std::numeric_limits<double>::infinity();
    return hit.z;
}

bool isSpace(char c)
{
    // The six characters isspace accepts in the C locale, independent of the current locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The number at the start of [p, end) as "%lf" reads it in the C locale: a sign, then decimal
// or "0x" hexadecimal digits, "inf" or "nan"; a value beyond the range of double reads as
// infinity, one below it as 0 (as strtod gives). False when no number is there.
bool readNumber(const char* p, const char* end, double& value)
{
    // Example: "-0x1p3 m" sets negative, switches to hex at "1p3" and gives -8; "1e-400" is out of
    // range with a negative exponent and reads as 0.
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // from_chars takes neither a sign nor the "0x" of hexadecimal numbers.
    if (p == end || *p == '+' || *p == '-')
        return false;
    auto format = std::chars_format::general;
    // "0x" counts only with a hex digit after it; "0xg" reads as the number 0.
    if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')
        && std::isxdigit(static_cast<unsigned char>(p[2]))) {
        format = std::chars_format::hex;
        p += 2;
    }
    double v = 0;
    std::from_chars_result r = std::from_chars(p, end, v, format);
    if (r.ec == std::errc::result_out_of_range) {
        // The wider type tells overflow from underflow; beyond it, the exponent's sign does.
        long double wide = 0;
        if (std::from_chars(p, end, wide, format).ec == std::errc()) {
            v = static_cast<double>(wide);
        } else {
            // r.ptr marks the end of the matched number even when it is out of range, so the
            // exponent is looked for only within it.
            const std::string text(p, r.ptr);
            const auto e = text.find_first_of(format == std::chars_format::hex ? "pP" : "eE");
            const bool tiny = e != std::string::npos && e + 1 < text.size() && text[e + 1] == '-';
            v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        }
    } else if (r.ec != std::errc()) {
        return false;
    }
    // The sign is applied last, so "-inf" comes out as negative infinity.
    value = negative ? -v : v;
    return true;
}

} // namespace

Cscandata_pc::Cscandata_pc(CscanData& data, CprogressObject* progress)
    : m_data(data)
    , m_offset { 0, 0, 0 }
    , m_factor(1)
    , m_centroid(nanPoint())
    , m_progress(progress)
    , m_boxMin(nanPoint())
    , m_boxMax(nanPoint())
{
    // The progress object starts with the number of records, the unit the record passes step by.
    if (m_progress) {
        unsigned records = 0;
        for (const auto& op : m_data.scnScriptInfo())
            for (const auto& obj : op.objects)
                records += unsigned(obj.scanLines.size());
        m_progress->initialize(records);
    }
}

Cscandata_pc::Cscandata_pc(const Cscandata_pc& other) = default;
Cscandata_pc::~Cscandata_pc() = default;

Cscandata_pc::TcloudInfo& Cscandata_pc::getCloudInfo()
{
    // Counts the points of all lines into numPoints, clamped to 4294967295, then returns this
    // object's own state flags, not the cloud info it updated.
    std::uint64_t points = 0;
    for (const Tline& line : m_data.scnVecData())
        points += line.size();
    m_data.scnCloudInfo().numPoints = std::uint32_t(std::min<std::uint64_t>(points, 0xFFFFFFFFu));
    return m_state;
}

Cscandata_pc::Tlines& Cscandata_pc::getPoints()
{
    return m_data.scnVecData();
}

Cscandata_pc::Tlines& Cscandata_pc::getNormals()
{
    return m_data.scnVecNormals();
}

std::vector<CscanDataDefs::TopInfo>& Cscandata_pc::getOperations()
{
    return m_data.scnScriptInfo();
}

CscanData::Tinfo& Cscandata_pc::getQuality()
{
    return m_data.scnVecDataInfo();
}

unsigned Cscandata_pc::checkRecords() const
{
    // Every record must satisfy firstLine <= endLine <= number of lines; the passes below index
    // lines[i] across that range without further checks. The count is used to size the progress.
    const size_t lines = m_data.scnVecData().size();
    unsigned records = 0;
    for (const auto& op : m_data.scnScriptInfo())
        for (const auto& obj : op.objects)
            for (const auto& rec : obj.scanLines) {
                if (rec.firstLine > rec.endLine || rec.endLine > lines)
                    CORE_THROW(CthrowBase(CthrowBase::ERR_DATAFORMAT, std::c_empty));
                ++records;
            }
    return records;
}

void Cscandata_pc::dropPointFeatures()
{
    // Normals and info bytes are per point; once points are moved or replaced they no longer
    // match, so both lists are emptied and their state bits cleared.
    m_data.scnVecNormals().clear();
    m_data.scnVecDataInfo().clear();
    m_data.scnCloudInfo().state &= ~(BIT_NORMALS | BIT_QUALITY);
}

void Cscandata_pc::startProgress(unsigned steps)
{
    if (m_progress)
        m_progress->initialize(steps);
}

void Cscandata_pc::stepProgress()
{
    if (m_progress)
        m_progress->increase();
}

void Cscandata_pc::calcScalingFactors()
{
    // The offset is the low corner of the box and the factor 1 over its largest side: x in 2..6, y
    // in 0..1, z in 0..2 gives factor 0.25, and scalePT turns (6, 1, 2) into (1, 0.25, 0.5).
    const Tlines& lines = m_data.scnVecData();
    P3 sum(0, 0, 0);
    P3 lo(100000.0, 100000.0, 100000.0);
    P3 hi(0, 0, 0);
    size_t count = 0;
    for (const Tline& line : lines)
        for (const P3& p : line) {
            // The first point seeds both corners, replacing the starting values.
            if (count == 0) {
                lo = p;
                hi = p;
            }
            sum += p;
            lo = P3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = P3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
            ++count;
        }
    m_centroid = count ? sum / double(count) : nanPoint();
    m_boxMin = lo;
    m_boxMax = hi;
    const double range = std::max({ 0.0, hi.x - lo.x, hi.y - lo.y, hi.z - lo.z });
    m_offset[0] = lo.x;
    m_offset[1] = lo.y;
    m_offset[2] = lo.z;
    // All points in one place have no extent to scale by; they stay where the offset puts them.
    if (count > 0 && range == 0)
        m_factor = 1;
    else
        m_factor = 1.0 / range;
}

void Cscandata_pc::getMass(P3& centroid) const
{
    centroid = m_centroid;
}

void Cscandata_pc::getBoundingBox(P3& min, P3& max) const
{
    min = m_boxMin;
    max = m_boxMax;
}

void Cscandata_pc::getScalingFactors(double& x, double& y, double& z, double& factor) const
{
    x = m_offset[0];
    y = m_offset[1];
    z = m_offset[2];
    factor = m_factor;
}

void Cscandata_pc::scalePT(P3& p) const
{
    p.x = (p.x - m_offset[0]) * m_factor;
    p.y = (p.y - m_offset[1]) * m_factor;
    p.z = (p.z - m_offset[2]) * m_factor;
}

void Cscandata_pc::scalePointCloud()
{
    for (Tline& line : m_data.scnVecData())
        for (P3& p : line)
            scalePT(p);
    // The offset and factor are not reset, so a second call scales the points again.
    m_data.scnCloudInfo().state |= BIT_PROCESSED;
}

void Cscandata_pc::getNearestPoints(
    P3& p, const CscanDataDefs::TscanLine& record, Tline& found, double limit) const
{
    const Tlines& lines = m_data.scnVecData();
    // Appends, without clearing `found`, every point of the record's lines whose squared distance
    // to p is strictly below `limit`; p itself counts when it lies in those lines.
    for (std::uint32_t i = record.firstLine; i < record.endLine; ++i)
        for (const P3& q : lines[i])
            if (squared(q, p) < limit)
                found.push_back(q);
}

void Cscandata_pc::calcNormals(double radius)
{
    // Throws before anything is changed when a record range is invalid.
    const unsigned records = checkRecords();
    // Squared: radius 0.5 keeps neighbours whose squared distance is below 0.25.
    const double limit = radius * radius;
    Tlines& lines = m_data.scnVecData();
    Tlines& normals = m_data.scnVecNormals();
    Tline neighbours;
    neighbours.reserve(500);
    Tline computed;
    computed.reserve(500);
    // One normal list per point line; lists beyond the number of lines are kept.
    if (normals.size() < lines.size())
        normals.resize(lines.size());
    const math::CqPlaneGeomFast<double> prm { 50, 1e-6 };
    startProgress(records);
    for (const auto& op : m_data.scnScriptInfo())
        for (const auto& obj : op.objects) {
            const size_t count = obj.scanLines.size();
            for (size_t r = 0; r < count; ++r) {
                const CscanDataDefs::TscanLine& R = obj.scanLines[r];
                // Neighbours also come from the next and previous record of the same object,
                // wrapping around: with 4 records, record 0 uses 1 and 3; with one record its
                // points are gathered three times.
                const CscanDataDefs::TscanLine& N = obj.scanLines[(r + 1) % count];
                const CscanDataDefs::TscanLine& P = obj.scanLines[(r + count - 1) % count];
                for (std::uint32_t li = R.firstLine; li < R.endLine; ++li) {
                    const Tline& line = lines[li];
                    const size_t n = line.size();
                    // Positions that get no normal keep the zero vector.
                    computed.assign(n, P3(0, 0, 0));
                    if (n >= 2) {
                        // Every even position is fitted, the last one too on a line of odd
                        // length: the odd position before it is the mean of its two
                        // neighbours, and only then the last position becomes a copy of it.
                        for (size_t k = 0; k < n; k += 2) {
                            P3 p = line[k];
                            neighbours.clear();
                            getNearestPoints(p, R, neighbours, limit);
                            getNearestPoints(p, N, neighbours, limit);
                            getNearestPoints(p, P, neighbours, limit);
                            // A plane is fitted only from six or more neighbours.
                            if (neighbours.size() <= 5)
                                continue;
                            math::Cplane3<double> plane;
                            math::approximate<double>::fitPlaneGeomFast(neighbours, plane, prm);
                            // Identical or non-finite neighbours have no plane: no normal.
                            if (!plane.isValid())
                                continue;
                            P3 normal = plane.normal;
                            // The normal is turned to face the view point.
                            if (dot(normal, R.viewPoint - p) < 0)
                                normal = -normal;
                            computed[k] = normal;
                        }
                        for (size_t k = 1; k + 1 < n; k += 2)
                            computed[k] = (computed[k - 1] + computed[k + 1]) * 0.5;
                        // Example n = 4: positions 0 and 2 are fitted, 1 is their mean, and 3
                        // copies 2; lines of 0 or 1 point get zero normals only.
                        computed[n - 1] = computed[n - 2];
                    }
                    // The line's normals are replaced whole, sized like the line.
                    normals[li] = computed;
                }
                stepProgress();
            }
        }
    m_data.scnCloudInfo().state |= BIT_NORMALS;
}

void Cscandata_pc::adjustPointCloud(double gap)
{
    const unsigned records = checkRecords();
    startProgress(records);
    for (auto& op : m_data.scnScriptInfo())
        for (auto& obj : op.objects)
            for (auto& rec : obj.scanLines) {
                // Each record's lines are sorted along the scan and joined; since points change
                // lines, normals and info are dropped afterwards.
                reOrderScanline(rec.firstLine, rec.endLine, rec.sourcePoint, gap);
                stepProgress();
            }
    dropPointFeatures();
    m_data.scnCloudInfo().state |= BIT_PROCESSED;
}

void Cscandata_pc::reOrderScanline(unsigned first, unsigned end, P3& source, double gap)
{
    Tlines& lines = m_data.scnVecData();
    // An empty or out-of-range range does nothing.
    if (first >= end || end > lines.size())
        return;
    // Lines are ordered by where the rays from the source through their end points meet the plane
    // y = 0.
    const math::Cplane3<double> plane(math::Cdirec3<double>(0, 1, 0), 0.0);
    struct Tentry
    {
        unsigned index;
        double larger;
        double smaller;
    };
    std::vector<Tentry> entries;
    entries.reserve(end - first);
    for (unsigned i = first; i < end; ++i) {
        Tline& line = lines[i];
        // Lines of fewer than two points are emptied and take no part in the sort.
        if (line.size() < 2) {
            line.clear();
            continue;
        }
        double z1 = rayZ(plane, line.front(), source);
        double z2 = rayZ(plane, line.back(), source);
        // Each line is turned so its front has the smaller z, the key the sort uses.
        if (z1 > z2) {
            swapVector(line);
            std::swap(z1, z2);
        }
        entries.push_back({ i, z2, z1 });
    }
    // stable_sort keeps lines with equal keys in their old order; a line whose rays both miss the
    // plane sorts last with key +infinity.
    std::stable_sort(entries.begin(), entries.end(),
        [](Tentry const& a, Tentry const& b) { return a.smaller < b.smaller; });

    // Sorted, then joined where one line starts within the gap of the end of the one before.
    Tlines joined;
    joined.reserve(entries.size());
    for (const Tentry& e : entries) {
        Tline& line = lines[e.index];
        // The plain distance is compared with gap: a line starting 0.3 from the previous end joins
        // it when gap is 0.5.
        if (!joined.empty() && (line.front() - joined.back().back()).length() < gap)
            joined.back().insert(joined.back().end(), line.begin(), line.end());
        else
            joined.push_back(std::move(line));
    }
    // Joined lines are packed at the front of the range and the rest stays empty, so the number of
    // lines and the record ranges stay the same: three lines with two joined fill first and first
    // + 1 and leave first + 2 empty.
    for (unsigned i = first; i < end; ++i)
        lines[i].clear();
    for (size_t k = 0; k < joined.size(); ++k)
        lines[first + k].swap(joined[k]);
}

void Cscandata_pc::cleanPointCloud(int minimum, int maximum)
{
    const unsigned records = checkRecords();
    Tlines& lines = m_data.scnVecData();
    Tlines& normals = m_data.scnVecNormals();
    CscanData::Tinfo& info = m_data.scnVecDataInfo();
    startProgress(records);
    for (const auto& op : m_data.scnScriptInfo())
        for (const auto& obj : op.objects)
            for (const auto& rec : obj.scanLines) {
                for (std::uint32_t i = rec.firstLine; i < rec.endLine; ++i) {
                    Tline& line = lines[i];
                    // A line is emptied when it has fewer than two points, or when both ends lie
                    // beyond `maximum` from the view point, or both nearer than `minimum`; a line
                    // with one end inside the band is kept.
                    bool empty = line.size() < 2;
                    if (!empty) {
                        const double d1 = (line.front() - rec.viewPoint).length();
                        const double d2 = (line.back() - rec.viewPoint).length();
                        empty = (d1 > maximum && d2 > maximum) || (d1 < minimum && d2 < minimum);
                    }
                    if (!empty)
                        continue;
                    // Emptied, not removed, so the record ranges stay valid; the normals and info
                    // of the same index are emptied too where they exist.
                    line.clear();
                    if (i < normals.size())
                        normals[i].clear();
                    if (i < info.size())
                        info[i].clear();
                }
                stepProgress();
            }
    m_data.scnCloudInfo().state |= BIT_PROCESSED;
}

std::vector<int> Cscandata_pc::resampleCounts(double spacing) const
{
    // A spacing of 0 or less gives one point per unit of spline length.
    const double f = spacing > 0 ? 1.0 / spacing : 1.0;
    const Tlines& lines = m_data.scnVecData();
    std::vector<int> counts(lines.size(), 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].size() < 5)
            continue;
        // At least 5 points, truncated: a spline 12.7 long at spacing 0.5 gives 25; lines under 5
        // points keep 0 and are not resampled.
        const double n = std::max(5.0, math::Cspline::getSplineLength(lines[i]) * f);
        // A count that is not finite or is beyond the int range throws ERR_RANGE with the value.
        if (!std::isfinite(n) || n >= 2147483648.0)
            CORE_THROW(CthrowBase(CthrowBase::ERR_RANGE, std::c_empty) << n);
        counts[i] = int(n);
    }
    return counts;
}

void Cscandata_pc::thinPointCloud(double spacing)
{
    // All counts come first, so an ERR_RANGE throws before any line is resampled.
    const std::vector<int> counts = resampleCounts(spacing);
    Tlines& lines = m_data.scnVecData();
    math::Cspline spline(4, math::CsplineBasis::CHORD_LENGTH);
    startProgress(unsigned(lines.size()));
    Tline resampled;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].size() >= 5) {
            spline.makeNormalSpline3d(lines[i], counts[i], resampled);
            lines[i].swap(resampled);
        }
        stepProgress();
    }
    dropPointFeatures();
    m_data.scnCloudInfo().state |= BIT_PROCESSED;
}

void Cscandata_pc::smoothPointCloud(int n, double factor)
{
    Tlines& lines = m_data.scnVecData();
    startProgress(unsigned(lines.size()));
    for (Tline& line : lines) {
        // Every line, short ones included, is smoothed with the same n and factor; normals and
        // info are kept.
        math::Cspline::smoothControlPoints(line, n, factor);
        stepProgress();
    }
    m_data.scnCloudInfo().state |= BIT_PROCESSED;
}

void Cscandata_pc::splitLine(Tline& line, Tlines& parts, double gap)
{
    // Splits where two neighbours lie gap or more apart, and a NaN distance splits too; the last
    // point joins the last part when within gap of its end, else it stands alone. Example x = 0,
    // 1, 5, 6 with gap 2 gives [0, 1] and [5, 6].
    parts.clear();
    const size_t n = line.size();
    // A line of 0 or 1 point comes back as a single part, a copy of it.
    if (n < 2) {
        parts.push_back(line);
        return;
    }
    const double limit = gap * gap;
    Tline part;
    for (size_t i = 0; i + 1 < n; ++i) {
        part.push_back(line[i]);
        if (!(squared(line[i + 1], line[i]) < limit)) {
            parts.push_back(std::move(part));
            part = Tline();
        }
    }
    if (!part.empty())
        parts.push_back(std::move(part));
    const P3& last = line[n - 1];
    if (squared(last, parts.back().back()) < limit)
        parts.back().push_back(last);
    else
        parts.push_back(Tline(1, last));
}

void Cscandata_pc::swapVector(Tline& line)
{
    std::reverse(line.begin(), line.end());
}

void Cscandata_pc::calcDerivatives(double spacing)
{
    // Counts come first, as in thinPointCloud, so a throw leaves the lines and derivative lists
    // unchanged.
    const std::vector<int> counts = resampleCounts(spacing);
    Tlines& lines = m_data.scnVecData();
    math::Cspline spline(4, math::CsplineBasis::CHORD_LENGTH);
    startProgress(unsigned(lines.size()));
    // A second call replaces the lists, so their indices stay those of the point lines.
    m_deriv1.clear();
    m_deriv2.clear();
    m_deriv1.reserve(lines.size());
    m_deriv2.reserve(lines.size());
    Tline resampled, d1, d2;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Lines under 5 points keep their points and get zero derivatives of the same length.
        if (lines[i].size() < 5) {
            d1.assign(lines[i].size(), P3(0, 0, 0));
            d2 = d1;
        } else {
            spline.makeDerivativeSpline3d(lines[i], d1, d2, counts[i], resampled);
            // The resampled points replace the line, so the derivatives match its new points
            // position by position.
            lines[i].swap(resampled);
        }
        m_deriv1.push_back(d1);
        m_deriv2.push_back(d2);
        stepProgress();
    }
    // The flag lets calcCurvature run; normals and info are dropped because the lines were
    // resampled.
    m_state.derivatives = true;
    dropPointFeatures();
}

void Cscandata_pc::calcCurvature()
{
    // Without derivatives only an error is printed; the curvature lists and flag stay as they
    // were.
    if (!m_state.derivatives) {
        std::cout << "*Error*:calcCurvature: calculate derivatives first!\n";
        return;
    }
    startProgress(unsigned(m_data.scnVecData().size()));
    Tcurvatures curvature;
    curvature.reserve(m_deriv1.size());
    std::vector<double> k;
    for (size_t i = 0; i < m_deriv1.size(); ++i) {
        // An empty first derivative gives an empty curvature list, keeping the index aligned with
        // the lines.
        if (m_deriv1[i].empty() || i >= m_deriv2.size())
            k.clear();
        else
            math::Cspline::getCurvature(m_deriv1[i], m_deriv2[i], k);
        curvature.push_back(CbaseVecN<double>(k.begin(), k.end()));
        stepProgress();
    }
    // Swapped in at the end, so a throw from getCurvature leaves the old lists.
    m_curvature.swap(curvature);
    m_state.curvature = true;
}

void Cscandata_pc::calcEdges(double threshold)
{
    const Tlines& lines = m_data.scnVecData();
    CscanData::Tinfo& info = m_data.scnVecDataInfo();
    // Without info bytes a zero list is made for every line; existing bytes, such as quality
    // values, keep their low 7 bits.
    if (info.empty()) {
        info.resize(lines.size());
        for (size_t i = 0; i < lines.size(); ++i)
            info[i].assign(lines[i].size(), 0);
    }
    // Each curvature list marks the point-info line of the same index, sized to match.
    if (info.size() < m_curvature.size())
        info.resize(m_curvature.size());
    for (size_t i = 0; i < m_curvature.size(); ++i)
        if (info[i].size() != m_curvature[i].size())
            info[i].resize(m_curvature[i].size(), 0);

    startProgress(unsigned(lines.size()));
    for (size_t i = 0; i < m_curvature.size(); ++i) {
        const CbaseVecN<double>& c = m_curvature[i];
        const size_t n = c.size();
        for (size_t j = 0; j < n; ++j) {
            unsigned char& b = info[i][j];
            // A missing second derivative cannot show a flat enough line: no edge.
            const bool flat
                = i < m_deriv2.size() && j < m_deriv2[i].size() && m_deriv2[i][j].length() <= 0.1;
            // An edge needs curvature above threshold on a flat enough line, and an inner point
            // must also be a strict local maximum with a neighbour above threshold. Example
            // threshold 0.4 and c = 0.2, 0.9, 0.5: position 1 is an edge because 0.5 > 0.4, and
            // position 2 is one too, as an end point needs only the first test.
            bool edge = c[j] > threshold && flat;
            if (edge && j != 0 && j + 1 != n)
                edge = c[j] > c[j - 1] && c[j] > c[j + 1]
                    && (c[j - 1] > threshold || c[j + 1] > threshold);
            // Only bit 0x80 is set or cleared.
            b = edge ? (unsigned char)(b | 0x80) : (unsigned char)(b & 0x7F);
        }
        stepProgress();
    }
    m_state.edges = true;
}

bool Cscandata_pc::isEdge(unsigned char& b) const
{
    // Tests the bit that calcEdges sets.
    return (b & 0x80) != 0;
}

void Cscandata_pc::calcQuality()
{
    const unsigned records = checkRecords();
    const Tlines& lines = m_data.scnVecData();
    const Tlines& normals = m_data.scnVecNormals();
    CscanData::Tinfo& info = m_data.scnVecDataInfo();
    // One info list per point line; lines in no record keep the bytes they held.
    info.resize(lines.size());
    startProgress(records);
    for (const auto& op : m_data.scnScriptInfo())
        for (const auto& obj : op.objects)
            for (const auto& rec : obj.scanLines) {
                for (std::uint32_t i = rec.firstLine; i < rec.endLine; ++i) {
                    const Tline& line = lines[i];
                    CbaseVecN<unsigned char> bytes(line.size(), 0);
                    for (size_t j = 0; j < line.size(); ++j) {
                        // A missing normal counts as one of length 0.
                        if (i >= normals.size() || j >= normals[i].size())
                            continue;
                        const P3& n = normals[i][j];
                        const double len = n.length();
                        if (!(len > 0))
                            continue;
                        const P3& p = line[j];
                        const P3 m = n / len;
                        const P3 toSource = rec.sourcePoint - p;
                        const P3 toView = rec.viewPoint - p;
                        const P3 u = toSource / toSource.length();
                        const P3 v = toView / toView.length();
                        // Mean of 1 - cos for the angles between the unit normal and the
                        // directions to source and view: 0 when the normal points at both, 0.5 at
                        // 60 degrees to both, 1 at right angles to both. Clamped to [0, 1] and
                        // stored as a truncated percent of 0 to 100, which leaves bit 0x80 free
                        // for edges.
                        double Q = 0.5 * ((1 - dot(m, u)) + (1 - dot(m, v)));
                        // A point at the source or view point has no direction: quality 0.
                        if (!(Q >= 0))
                            Q = 0;
                        if (Q > 1)
                            Q = 1;
                        bytes[j] = static_cast<unsigned char>(int(Q * 100));
                    }
                    // Replaces the whole line's bytes, edge marks included.
                    info[i] = std::move(bytes);
                }
                stepProgress();
            }
    m_data.scnCloudInfo().state |= BIT_QUALITY;
}

void Cscandata_pc::getSensorData(int k, Tlines& out)
{
    // Guards the line indices below; its count is not needed.
    checkRecords();
    out.clear();
    const Tlines& lines = m_data.scnVecData();
    for (const auto& op : m_data.scnScriptInfo())
        for (size_t o = 0; o < op.objects.size(); ++o) {
            // k < 0 takes every object, otherwise only the object at index k of each operation.
            if (k >= 0 && o != size_t(k))
                continue;
            for (const auto& rec : op.objects[o].scanLines) {
                Tline points;
                for (std::uint32_t i = rec.firstLine; i < rec.endLine; ++i)
                    points.insert(points.end(), lines[i].begin(), lines[i].end());
                // One output line per record: the points of its lines joined in order, empty for
                // an empty range.
                out.push_back(std::move(points));
            }
        }
}

void Cscandata_pc::getScanPositions(CbaseVecN<P3>& out) const
{
    // Each operation name gives one coordinate, the number after its first word; three operations
    // in a row make one position, and one or two left over at the end give none. Names "X 1.5", "Y
    // 2", "Z -0.25" give (1.5, 2, -0.25).
    double coord[3] = { 0, 0, 0 };
    int filled = 0;
    for (const auto& op : m_data.scnScriptInfo()) {
        const std::string& name = op.name;
        const char* p = name.data();
        const char* end = p + name.size();
        while (p < end && isSpace(*p))
            ++p;
        // The word: everything up to the first white space, of any length; without one, no
        // number is read.
        const bool word = p < end;
        while (p < end && !isSpace(*p))
            ++p;
        while (p < end && isSpace(*p))
            ++p;
        double value = 0;
        // An unreadable number leaves the slot at its value from the previous position, 0 at
        // first.
        if (word && readNumber(p, end, value))
            coord[filled] = value;
        if (++filled == 3) {
            out.push_back(P3(coord[0], coord[1], coord[2]));
            filled = 0;
        }
    }
}

} // namespace scan

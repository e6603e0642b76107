/*
 * Stores scan results as point lines grouped by operation, by object (sensor, camera) and by
 * record. They live in a reference-counted record shared by every handle copied from it; copy()
 * makes an independent deep copy. Each record names a half-open range [firstLine, endLine) of the
 * shared line list. insertData appends such a range, insertSubline shifts ranges around inserted
 * lines, and initStructure checks all ranges, derives the cached line pointers and counts records
 * and points. insertData, initStructure, insertSubline and the lookups hold the registered
 * semaphore, if any, while they run.
 */
#include "scn/CscanData.h"

#include "CsemThread.h"
#include "CthrowMath.h"

#include <atomic>
#include <cmath>
#include <ctime>

namespace scan {

// Defines the scan-data error class; the table below maps ids 24 to 28 to their message texts and
// ends with an id-0 entry.
CORE_THROW_DEFINE(CscanData::CthrowScanData, CthrowScanData, CthrowBase)

const CbaseTransl::TtabTransl CscanData::CthrowScanData::errStr[] = {
    { 24, "CthrowScanData::ERR_NOOBJECT", "Es wurde kein Object für die Kamera (%0,%1) gefunden." },
    { 25, "CthrowScanData::ERR_NOOPERATION", "Es wurde keine Operation gefunden." },
    { 26, "CthrowScanData::ERR_OPIDX",
        "Es wurde ein falscher Index für eine Operation übergeben." },
    { 27, "CthrowScanData::ERR_OBIDX", "Es wurde ein falscher Index für ein Objekt übergeben." },
    { 28, "CthrowScanData::ERR_MEIDX", "Es wurde ein falscher Index für eine Messung übergeben." },
    { 0, nullptr, nullptr }
};

// Record shared by handles; refs counts them and the last release deletes it.
struct CscanData::Tdata
{
    // The count is atomic although handles of one record must not be copied or destroyed on
    // different threads at once: it keeps that contract cheaply safe.
    std::atomic<int> refs { 1 };
    std::vector<CscanDataDefs::TopInfo> operations;
    CscanDataDefs::TcloudInfo cloud;
    std::vector<std::string> infoStrings;
    std::string scene;
    Tlines lines;
    Tlines normals;
    Tinfo dataInfo;
    // Registered semaphore; it is not owned and never deleted here.
    CsemThread* lock = nullptr;
};

namespace {

/// Holds the registered lock, if any, for a scope.
class TscopedLock
{
public:
    // A null lock makes the guard do nothing, so methods run unguarded until a semaphore is
    // registered.
    explicit TscopedLock(const CsemThread* lock)
        : m_lock(lock)
    {
        if (m_lock)
            m_lock->lock();
    }
    ~TscopedLock()
    {
        if (m_lock)
            m_lock->unlock();
    }
    TscopedLock(const TscopedLock&) = delete;
    TscopedLock& operator=(const TscopedLock&) = delete;

private:
    const CsemThread* m_lock;
};

constexpr int kMaxPrecision = 8;
// Indexed by precision 0 to 8; kPower[p] scales up and kFactor[p] scales back down.
const double kPower[kMaxPrecision + 1] = { 1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8 };
const double kFactor[kMaxPrecision + 1] = { 1.0, 0.1, 0.01, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8 };

/// x rounded to `precision` (1 to 8) decimal places. The product is rounded in double
/// (ties to even, as the processor rounds), so coordinates whose scaled value leaves the
/// 32-bit range round as well as small ones.
double roundTo(double x, int precision)
{
    // Example: 1.23456 at precision 2 gives nearbyint(123.456) = 123, then 1.23; 0.125 gives 12.5,
    // which ties to 12, so 0.12.
    return std::nearbyint(x * kPower[precision]) * kFactor[precision];
}

CscanDataDefs::TobjInfo* findObject(
    CscanDataDefs::TopInfo& op, unsigned int sensor, unsigned int camera)
{
    for (auto& obj : op.objects) {
        if (obj.sensor == sensor && obj.camera == camera)
            return &obj;
    }
    return nullptr;
}

const CscanDataDefs::TobjInfo* findObject(
    const CscanDataDefs::TopInfo& op, unsigned int sensor, unsigned int camera)
{
    // The const overload reuses the mutable search without changing anything.
    return findObject(const_cast<CscanDataDefs::TopInfo&>(op), sensor, camera);
}

bool rangeValid(const CscanDataDefs::TscanLine& rec, std::size_t lineCount)
{
    // An empty range with firstLine equal to endLine is valid, even at lineCount.
    return rec.firstLine <= rec.endLine && rec.endLine <= lineCount;
}

/// Throws ERR_DATAFORMAT unless every record lies inside the point lines.
void checkRanges(const std::vector<CscanDataDefs::TopInfo>& ops, std::size_t lineCount)
{
    for (const auto& op : ops) {
        for (const auto& obj : op.objects) {
            for (const auto& rec : obj.scanLines) {
                if (!rangeValid(rec, lineCount))
                    CORE_THROW(CthrowBase(CthrowBase::ERR_DATAFORMAT, std::c_empty));
            }
        }
    }
}

/// Derives every record's cached positions from its indices; the ranges are valid.
void deriveCache(std::vector<CscanDataDefs::TopInfo>& ops, const CscanDataDefs::Tlines& lines)
{
    for (auto& op : ops) {
        for (auto& obj : op.objects) {
            for (auto& rec : obj.scanLines) {
                // These pointers go stale when lines reallocates; insertSubline and initStructure
                // call this again afterwards.
                rec.first = lines.data() + rec.firstLine;
                rec.end = lines.data() + rec.endLine;
            }
        }
    }
}

/// The record `me` of object (sensor, camera) of operation `op`, or null (with `error` set
/// to the id that names the bad index). ERR_DATAFORMAT when the record it finds does not lie
/// inside the `lineCount` point lines.
const CscanDataDefs::TscanLine* findRecord(const std::vector<CscanDataDefs::TopInfo>& ops,
    std::size_t lineCount, unsigned int op, unsigned int me, unsigned int sensor,
    unsigned int camera, int& error)
{
    // Checks run in the order operation, object, record, so the first bad index decides the error.
    if (op >= ops.size()) {
        error = CscanData::CthrowScanData::ERR_OPIDX;
        return nullptr;
    }
    const CscanDataDefs::TobjInfo* obj = findObject(ops[op], sensor, camera);
    if (!obj) {
        error = CscanData::CthrowScanData::ERR_NOOBJECT;
        return nullptr;
    }
    if (me >= obj->scanLines.size()) {
        error = CscanData::CthrowScanData::ERR_MEIDX;
        return nullptr;
    }
    // A found record whose range leaves the lines throws instead of being returned.
    if (!rangeValid(obj->scanLines[me], lineCount))
        CORE_THROW(CthrowBase(CthrowBase::ERR_DATAFORMAT, std::c_empty));
    return &obj->scanLines[me];
}

} // namespace

CscanData::CscanData()
    : m_data(new Tdata)
{
    clear();
}

// Adopts a record whose count is already 1, as every new Tdata starts.
CscanData::CscanData(Tdata* data)
    : m_data(data)
{
}

CscanData::CscanData(const CscanData& other)
    : m_data(other.m_data)
{
    ++m_data->refs;
}

CscanData& CscanData::operator=(const CscanData& other)
{
    // The count is raised before release, so self-assignment never deletes the shared record.
    ++other.m_data->refs;
    release();
    m_data = other.m_data;
    return *this;
}

CscanData::~CscanData()
{
    release();
}

void CscanData::release()
{
    if (--m_data->refs < 1)
        delete m_data;
}

// Deep copy with its own record; the registered semaphore is not carried over, so the copy starts
// unguarded.
CscanData CscanData::copy() const
{
    Tdata* d = new Tdata;
    try {
        d->operations = m_data->operations;
        d->cloud = m_data->cloud;
        d->infoStrings = m_data->infoStrings;
        d->scene = m_data->scene;
        d->lines = m_data->lines;
        d->normals = m_data->normals;
        d->dataInfo = m_data->dataInfo;
    } catch (...) {
        // A copy that fails part-way deletes the new record and rethrows; the source is not
        // changed.
        delete d;
        throw;
    }
    // Cached positions that were derived point into the source's lines: point them at the copy's.
    const Tline* base = m_data->lines.data();
    for (auto& op : d->operations) {
        for (auto& obj : op.objects) {
            for (auto& rec : obj.scanLines) {
                // Offsets are kept: a pointer at base + 3 becomes the copy's data + 3; null
                // pointers, never derived, stay null.
                if (rec.first)
                    rec.first = d->lines.data() + (rec.first - base);
                if (rec.end)
                    rec.end = d->lines.data() + (rec.end - base);
            }
        }
    }
    return CscanData(d);
}

void CscanData::registerSemaphore(CsemThread& lock)
{
    // The first registration wins; later ones are ignored until unregisterSemaphore.
    if (!m_data->lock)
        m_data->lock = &lock;
}

void CscanData::unregisterSemaphore()
{
    CsemThread* lock = m_data->lock;
    if (!lock)
        return;
    // Taking the semaphore first waits for a guarded method that holds it to finish.
    TscopedLock hold(lock);
    m_data->lock = nullptr;
}

CsemThread* CscanData::registeredSemaphore() const
{
    return m_data->lock;
}

void CscanData::clear()
{
    Tdata& d = *m_data;
    d.operations.clear();
    // Swapping with empty containers frees their memory, which clear() alone would keep.
    Tlines().swap(d.lines);
    Tlines().swap(d.normals);
    Tinfo().swap(d.dataInfo);
    d.infoStrings.clear();
    d.scene.clear();
    // cloud.precision is left as it is, so the rounding setting survives a clear.
    d.cloud.numPoints = 0;
    d.cloud.numRecords = 0;
    d.cloud.scanID = 0;
    d.cloud.state = 0;
}

void CscanData::createOperation(std::string name, unsigned int sensor)
{
    CscanDataDefs::TopInfo op;
    op.name = std::move(name);
    op.sensor = sensor;
    m_data->operations.push_back(std::move(op));
}

void CscanData::createObject(unsigned int sensor, unsigned int camera, unsigned char)
{
    // An object always joins the last operation; without any operation the call throws
    // ERR_NOOBJECT with sensor and camera.
    if (m_data->operations.empty())
        CORE_THROW(CthrowScanData(CthrowScanData::ERR_NOOBJECT, std::c_empty) << sensor << camera);
    CscanDataDefs::TobjInfo obj;
    obj.sensor = sensor;
    obj.camera = camera;
    m_data->operations.back().objects.push_back(std::move(obj));
}

void CscanData::insertData(
    CbaseVecN<CbaseVecN<Cvector3<double>>>& lines, const CscanDataDefs::TscanLineInfo& info)
{
    TscopedLock hold(m_data->lock);
    Tdata& d = *m_data;
    if (d.operations.empty())
        CORE_THROW(CthrowScanData(CthrowScanData::ERR_NOOPERATION, std::c_empty));
    CscanDataDefs::TobjInfo* obj = findObject(d.operations.back(), info.sensor, info.camera);
    if (!obj)
        CORE_THROW(CthrowScanData(CthrowScanData::ERR_NOOBJECT, std::c_empty)
            << info.sensor << info.camera);
    // The range is checked against the lines handed over before anything is read or changed.
    const std::uint64_t rangeEnd = std::uint64_t(info.first) + info.number;
    if (rangeEnd > lines.size())
        CORE_THROW(CthrowBase(CthrowBase::ERR_DATAFORMAT, std::c_empty));
    const std::uint64_t base = d.lines.size();
    // endLine is stored in 32 bits, so the grown line list must stay within that range.
    if (base + info.number > 0xFFFFFFFFu)
        CORE_THROW(CthrowBase(CthrowBase::ERR_DATAFORMAT, std::c_empty));
    const int precision = d.cloud.precision;
    // Precision above 8 is rejected only if some line in the range holds points; an all-empty
    // range is accepted.
    if (precision > kMaxPrecision) {
        for (std::uint64_t k = info.first; k < rangeEnd; ++k) {
            if (!lines[k].empty())
                CORE_THROW(math::CthrowMath(math::CthrowMath::ERR_MATH_ROUND_PREC, std::c_empty)
                    << precision << 0 << kMaxPrecision);
        }
    }

    CscanDataDefs::TscanLine rec;
    // The range covers the lines about to be appended at the end of the list; the cached pointers
    // are not set here, initStructure derives them.
    rec.firstLine = static_cast<std::uint32_t>(base);
    rec.endLine = static_cast<std::uint32_t>(base + info.number);
    rec.sensorPos = info.sensorPos;
    rec.objectPos = info.objectPos;

    // The new lines are built apart and moved in only when everything is ready, so a failed
    // allocation leaves the data as it was.
    Tlines added(info.number);
    for (std::uint32_t k = 0; k < info.number; ++k) {
        auto& src = lines[info.first + k];
        Tline& dst = added[k];
        dst.reserve(src.size());
        for (auto& p : src) {
            // Precision 0 or below stores points unrounded. Rounding writes back through p, so the
            // caller's lines change too.
            if (precision >= 1) {
                for (int c = 0; c < 3; ++c)
                    p[c] = roundTo(p[c], precision);
            }
            dst.emplace_back(p[0], p[1], p[2]);
        }
    }
    // Reserving both containers first means the moves and the push_back below cannot fail
    // half-way.
    obj->scanLines.reserve(obj->scanLines.size() + 1);
    d.lines.reserve(base + info.number);
    for (auto& line : added)
        d.lines.emplace_back(std::move(line));
    obj->scanLines.push_back(std::move(rec));
}

void CscanData::insertInfoStr(const std::string& text)
{
    // Empty texts are dropped.
    if (!text.empty())
        m_data->infoStrings.push_back(text);
}

void CscanData::createScanID()
{
    // The id is the current calendar time in seconds, so two scans within one second share it.
    m_data->cloud.scanID = static_cast<std::int64_t>(std::time(nullptr));
}

void CscanData::setPrecision(short precision)
{
    m_data->cloud.precision = precision;
}

void CscanData::setSceneConfig(const std::string& text)
{
    m_data->scene = text;
}

void CscanData::initStructure()
{
    TscopedLock hold(m_data->lock);
    Tdata& d = *m_data;
    // Throws ERR_DATAFORMAT before anything is derived or counted.
    checkRanges(d.operations, d.lines.size());
    deriveCache(d.operations, d.lines);
    // Counts are 32-bit; a record with an empty range counts as a record without points.
    std::uint32_t records = 0;
    std::uint32_t points = 0;
    for (const auto& op : d.operations) {
        for (const auto& obj : op.objects) {
            for (const auto& rec : obj.scanLines) {
                ++records;
                for (std::uint32_t i = rec.firstLine; i < rec.endLine; ++i)
                    points += static_cast<std::uint32_t>(d.lines[i].size());
            }
        }
    }
    d.cloud.numRecords = records;
    d.cloud.numPoints = points;
}

void CscanData::insertSubline(unsigned int index, const Tline& line)
{
    insertSubline(index, Tlines { line });
}

void CscanData::insertSubline(unsigned int index, const Tlines& lines)
{
    TscopedLock hold(m_data->lock);
    Tdata& d = *m_data;
    // An index equal to the line count appends at the end.
    if (index > d.lines.size())
        CORE_THROW(CthrowBase(CthrowBase::ERR_RANGE, std::c_empty));
    checkRanges(d.operations, d.lines.size());
    const std::uint64_t n = lines.size();
    if (d.lines.size() + n > 0xFFFFFFFFu)
        CORE_THROW(CthrowBase(CthrowBase::ERR_RANGE, std::c_empty));
    d.lines.insert(d.lines.begin() + index, lines.begin(), lines.end());
    const auto shift = static_cast<std::uint32_t>(n);
    for (auto& op : d.operations) {
        for (auto& obj : op.objects) {
            for (auto& rec : obj.scanLines) {
                // Example with 3 lines inserted at index 2: a record [3,5) moves to [6,8); [2,5)
                // grows to [2,8), taking in the new lines; [0,2) stays.
                if (rec.firstLine > index) {
                    rec.firstLine += shift;
                    rec.endLine += shift;
                } else if (rec.endLine > index) {
                    rec.endLine += shift;
                }
            }
        }
    }
    deriveCache(d.operations, d.lines);
}

unsigned int CscanData::getMeasureSize() const
{
    TscopedLock hold(m_data->lock);
    unsigned int sum = 0;
    for (const auto& op : m_data->operations) {
        // An operation counts as many measurements as its object with the most records; the totals
        // of all operations are summed.
        std::size_t most = 0;
        for (const auto& obj : op.objects)
            most = std::max(most, obj.scanLines.size());
        sum += static_cast<unsigned int>(most);
    }
    return sum;
}

unsigned int CscanData::getMeNumber(unsigned int op, unsigned int sensor, unsigned int camera) const
{
    TscopedLock hold(m_data->lock);
    // A bad operation index or a missing object gives 0 instead of an error.
    if (op >= m_data->operations.size())
        return 0;
    const CscanDataDefs::TobjInfo* obj = findObject(m_data->operations[op], sensor, camera);
    return obj ? static_cast<unsigned int>(obj->scanLines.size()) : 0;
}

void CscanData::getData(
    unsigned int op, unsigned int me, unsigned int sensor, unsigned int camera, Tlines& lines) const
{
    TscopedLock hold(m_data->lock);
    // Emptied before the lookup, so on any error the caller's lines are empty.
    Tlines().swap(lines);
    int error = 0;
    const CscanDataDefs::TscanLine* rec
        = findRecord(m_data->operations, m_data->lines.size(), op, me, sensor, camera, error);
    if (!rec) {
        // Only ERR_NOOBJECT carries sensor and camera as arguments.
        if (error == CthrowScanData::ERR_NOOBJECT)
            CORE_THROW(CthrowScanData(error, std::c_empty) << sensor << camera);
        CORE_THROW(CthrowScanData(error, std::c_empty));
    }
    lines.assign(m_data->lines.begin() + rec->firstLine, m_data->lines.begin() + rec->endLine);
}

void CscanData::getData(
    unsigned int op, unsigned int me, unsigned int sensor, unsigned int camera, Tline& points) const
{
    TscopedLock hold(m_data->lock);
    Tline().swap(points);
    int error = 0;
    const CscanDataDefs::TscanLine* rec
        = findRecord(m_data->operations, m_data->lines.size(), op, me, sensor, camera, error);
    // Unlike the line variant, bad indices return an empty vector without an error; a bad range
    // still throws.
    if (!rec)
        return;
    // The total is summed first so that points is allocated once.
    std::size_t total = 0;
    for (std::uint32_t i = rec->firstLine; i < rec->endLine; ++i)
        total += m_data->lines[i].size();
    points.reserve(total);
    for (std::uint32_t i = rec->firstLine; i < rec->endLine; ++i)
        points.insert(points.end(), m_data->lines[i].begin(), m_data->lines[i].end());
}

// These accessors return references into the shared record, so changes through them reach every
// handle sharing it; they take no lock.
CscanDataDefs::TcloudInfo& CscanData::scnCloudInfo()
{
    return m_data->cloud;
}
const CscanDataDefs::TcloudInfo& CscanData::scnCloudInfo() const
{
    return m_data->cloud;
}
std::vector<CscanDataDefs::TopInfo>& CscanData::scnScriptInfo()
{
    return m_data->operations;
}
const std::vector<CscanDataDefs::TopInfo>& CscanData::scnScriptInfo() const
{
    return m_data->operations;
}
CscanData::Tlines& CscanData::scnVecData()
{
    return m_data->lines;
}
const CscanData::Tlines& CscanData::scnVecData() const
{
    return m_data->lines;
}
CscanData::Tlines& CscanData::scnVecNormals()
{
    return m_data->normals;
}
const CscanData::Tlines& CscanData::scnVecNormals() const
{
    return m_data->normals;
}
CscanData::Tinfo& CscanData::scnVecDataInfo()
{
    return m_data->dataInfo;
}
const CscanData::Tinfo& CscanData::scnVecDataInfo() const
{
    return m_data->dataInfo;
}
std::vector<std::string>& CscanData::scnStrInfo()
{
    return m_data->infoStrings;
}
const std::vector<std::string>& CscanData::scnStrInfo() const
{
    return m_data->infoStrings;
}
// Returns a copy of the scene text.
std::string CscanData::getSceneConfig() const
{
    return m_data->scene;
}

} // namespace scan

#pragma once

#include "CbaseVecN.h"
#include "CthrowPattern.h"
#include "Cvector.h"
#include "detrel_0015_export.h"
#include "scn/CscanDataDefs.h"

#include <string>
#include <vector>

class CsemThread;

namespace scan {

/// The result of one measurement run: lines of 3D points grouped by operation, camera object
/// and scan-line record, with the run's information (scan id, info strings, scene text) and
/// optional per-point normals and info bytes.
///
/// A `CscanData` is a handle on a shared, reference-counted record: copying a handle shares the
/// record, `copy()` makes an independent one. Handles of one record must not be copied or
/// destroyed on different threads at the same moment (the count itself is atomic).
///
/// Scan data owns no lock. A lock registered from outside (`registerSemaphore`) is held by the
/// operations marked "locks" below for their whole run and released on every exit; the accessors
/// and the other operations take no lock, so a caller that uses them while another thread
/// inserts holds the registered lock itself.
///
/// Ranges: every scan-line record names the point lines [firstLine, endLine). Records built by
/// `insertData` always lie inside the point lines; records read from files are checked by
/// `initStructure` and `getData`, which fail with CthrowBase::ERR_DATAFORMAT on a range that
/// does not.
class DETREL_EXPORT CscanData
{
public:
    /// The failures of scan data; %0 and %1 of ERR_NOOBJECT are the sensor and camera index.
    class DETREL_EXPORT CthrowScanData : public CthrowBase
    {
        CORE_THROW_MEMBERS(CthrowScanData, CthrowBase)

    public:
        enum { ERR_NOOBJECT = 24, ERR_NOOPERATION, ERR_OPIDX, ERR_OBIDX, ERR_MEIDX };
    };

    using Tline = CscanDataDefs::Tline;
    using Tlines = CscanDataDefs::Tlines;
    using Tinfo = CbaseVecN<CbaseVecN<unsigned char>>;

    struct Tdata;

    /// A new record: no operations and lines, precision -1, scan id 0, no lock.
    CscanData();
    /// Shares the record of `other`.
    CscanData(const CscanData& other);
    /// Shares the record of `other`; assigning a handle to itself keeps the record.
    CscanData& operator=(const CscanData& other);
    /// The last handle destroys the record.
    ~CscanData();

    /// An independent record with copies of everything but the lock (none is registered in the
    /// copy). Cached positions of the copy refer to the copy's own point lines.
    CscanData copy() const;

    /// Stores `lock` when no lock is stored; a second registration is ignored.
    void registerSemaphore(CsemThread& lock);
    /// Locks: forgets the stored lock (entering and leaving it once, so that a running locking
    /// operation ends first).
    void unregisterSemaphore();
    /// The registered lock, null when none.
    CsemThread* registeredSemaphore() const;

    /// Erases operations, point, normal and info lines and info strings; empties the scene text;
    /// sets the counters, the scan id and the state flags to 0. Keeps precision and lock.
    void clear();
    /// Appends an operation {name, sensor, no objects}.
    void createOperation(std::string name, unsigned int sensor);
    /// Appends an object {sensor, camera, no records} to the last operation; the third argument
    /// has no effect. CthrowScanData::ERR_NOOBJECT (sensor, camera) without an operation.
    void createObject(unsigned int sensor, unsigned int camera, unsigned char flags = 0);

    /// Locks. Appends `info.number` lines, taken from `lines` from index `info.first`, and one
    /// scan-line record [old line count, old line count + info.number) to the first object of
    /// the last operation that has (info.sensor, info.camera). With a precision of 1 to 8 every
    /// coordinate is first rounded to that many decimal places, in `lines` as well (ties to
    /// even). Errors, all raised before anything changes: CthrowScanData::ERR_NOOPERATION
    /// without an operation; ERR_NOOBJECT (sensor, camera) without the object;
    /// CthrowBase::ERR_DATAFORMAT when info.first + info.number exceeds the lines given;
    /// math::CthrowMath::ERR_MATH_ROUND_PREC (precision, 0, 8) for a precision above 8 when a
    /// point would have to be rounded. The cached positions and counters are left alone.
    void insertData(
        CbaseVecN<CbaseVecN<Cvector3<double>>>& lines, const CscanDataDefs::TscanLineInfo& info);
    /// Appends `text` to the info strings unless it is empty.
    void insertInfoStr(const std::string& text);
    /// Sets the scan id to the current time in seconds since 1970.
    void createScanID();
    /// Sets the rounding precision (see `insertData`); not checked here.
    void setPrecision(short precision);
    void setSceneConfig(const std::string& text);

    /// Locks. Derives the cached positions of every record and the two counters (points of all
    /// ranges, a line in two ranges counting twice; number of records). CthrowBase::ERR_DATAFORMAT
    /// before anything changes when a record's range does not lie inside the point lines.
    void initStructure();
    /// Locks. Inserts a copy of `line` before point line `index` (the line count appends) and
    /// shifts the ranges: a record starting after `index` moves, a record starting at or before
    /// it and ending after it grows. Then re-derives every record's cached positions.
    /// CthrowBase::ERR_RANGE for an index past the line count and ERR_DATAFORMAT for a record
    /// outside the lines, both before anything changes.
    void insertSubline(unsigned int index, const Tline& line);
    /// As above for all of `lines`, inserted in order before `index`.
    void insertSubline(unsigned int index, const Tlines& lines);

    /// Locks. The sum over the operations of the largest record count of one of their objects.
    unsigned int getMeasureSize() const;
    /// Locks. The record count of object (sensor, camera) of operation `op`; 0 when `op` is out
    /// of range or the object does not exist.
    unsigned int getMeNumber(unsigned int op, unsigned int sensor, unsigned int camera) const;
    /// Locks. `lines` becomes a copy of the lines of record `me` of object (sensor, camera) of
    /// operation `op`. Empties `lines` first; CthrowScanData::ERR_OPIDX, ERR_NOOBJECT (sensor,
    /// camera) or ERR_MEIDX for bad indices, CthrowBase::ERR_DATAFORMAT for a record outside the
    /// point lines.
    void getData(unsigned int op, unsigned int me, unsigned int sensor, unsigned int camera,
        Tlines& lines) const;
    /// Locks. The same points as one list; bad indices give an empty list without failure, a
    /// record outside the point lines CthrowBase::ERR_DATAFORMAT.
    void getData(unsigned int op, unsigned int me, unsigned int sensor, unsigned int camera,
        Tline& points) const;

    CscanDataDefs::TcloudInfo& scnCloudInfo();
    const CscanDataDefs::TcloudInfo& scnCloudInfo() const;
    std::vector<CscanDataDefs::TopInfo>& scnScriptInfo();
    const std::vector<CscanDataDefs::TopInfo>& scnScriptInfo() const;
    Tlines& scnVecData();
    const Tlines& scnVecData() const;
    /// When present, line i holds one normal per point of point line i.
    Tlines& scnVecNormals();
    const Tlines& scnVecNormals() const;
    /// When present, one byte per point of point line i: bit 7 an edge, 0 to 100 a quality.
    Tinfo& scnVecDataInfo();
    const Tinfo& scnVecDataInfo() const;
    std::vector<std::string>& scnStrInfo();
    const std::vector<std::string>& scnStrInfo() const;
    std::string getSceneConfig() const;

private:
    explicit CscanData(Tdata* data);
    void release();

    Tdata* m_data;
};

} // namespace scan

#pragma once

#include "CbaseVecN.h"
#include "Cpoint3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace scan {

/// The records that describe the contents of scan data (`CscanData`).
class CscanDataDefs
{
public:
    /// One point line: the points of one profile.
    using Tline = CbaseVecN<math::Cpoint3<double>>;
    /// The point lines of a run.
    using Tlines = CbaseVecN<Tline>;

    /// Counters and identity of a run.
    struct TcloudInfo
    {
        /// Points in all scan-line ranges; current after `CscanData::initStructure`.
        std::uint32_t numPoints = 0;
        /// Number of scan-line records; current after `CscanData::initStructure`.
        std::uint32_t numRecords = 0;
        /// Seconds since 1970-01-01 00:00 UTC at the start of the run; 0 after `clear()`.
        std::int64_t scanID = 0;
        /// Decimal places to which `insertData` rounds coordinates; -1 (or any value below 1)
        /// means no rounding. `clear()` keeps it.
        std::int16_t precision = -1;
        /// Bit 31: processing changed the points; bit 30: normals computed; bit 28: quality
        /// values computed. 0 after `clear()`.
        std::uint32_t state = 0;
    };

    /// One scan-line record: the lines one camera measured at one position.
    struct TscanLine
    {
        /// Cached: the first line of the range in the point lines, null until
        /// `CscanData::initStructure` or `insertSubline` derived it from `firstLine`.
        const Tline* first = nullptr;
        /// Cached: one past the last line of the range (see `first`).
        const Tline* end = nullptr;
        /// The point from which ranges are measured and towards which normals turn.
        math::Cpoint3<double> viewPoint { 0.0, 0.0, 0.0 };
        /// The point from which the line reordering projects.
        math::Cpoint3<double> sourcePoint { 0.0, 0.0, 0.0 };
        /// Index of the first point line of the range.
        std::uint32_t firstLine = 0;
        /// One past the index of the last point line of the range.
        std::uint32_t endLine = 0;
        /// Number of the measurement; all bits set in records made by `insertData`.
        std::uint32_t measureNumber = 0xFFFFFFFFu;
        /// Axis values of the sensor's movement at the measurement.
        CbaseVecN<double> sensorPos;
        /// Axis values of the object's movement at the measurement.
        CbaseVecN<double> objectPos;
    };

    /// One camera object of an operation, found by the pair (sensor, camera).
    struct TobjInfo
    {
        std::uint32_t sensor = 0;
        std::uint32_t camera = 0;
        std::vector<TscanLine> scanLines;
    };

    /// One operation (one step of the measurement script, "Measure()" for the measurement).
    struct TopInfo
    {
        std::string name;
        /// Sensor index; the scan-data file stores 16 bits of it.
        std::uint32_t sensor = 0;
        std::vector<TobjInfo> objects;
    };

    /// The description that comes with new lines (`CscanData::insertData`).
    struct TscanLineInfo
    {
        std::uint32_t sensor = 0;
        std::uint32_t camera = 0;
        /// Index of the first of the lines handed over that belongs to the record.
        std::uint32_t first = 0;
        /// Number of lines of the record.
        std::uint32_t number = 0;
        CbaseVecN<double> sensorPos;
        CbaseVecN<double> objectPos;
    };
};

} // namespace scan

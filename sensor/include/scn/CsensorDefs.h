#pragma once

#include "detrel_0015_export.h"

#include <cstdint>

namespace scan {

/// The sensors' type codes and records; holds no data.
class DETREL_EXPORT CsensorDefs
{
public:
    /// Type codes of the built-in sensors (`clType()`, `classType()`).
    enum enSensType {
        ST_CAMERA = 1, ///< "SensorCamera"
        ST_CAMERA_LASER = 2, ///< "SensorCameraLaser"
        ST_CAMERA_PROJECTOR = 3, ///< "SensorCameraProjector"
        ST_COMPOSITE = 4 ///< "SensorComposite"
    };

    /// Information on one camera's block of 3D scan lines. The block ends where the next
    /// record's block begins; the last block ends at the end of the 3D data.
    struct Tinfo
    {
        uint32_t sensorOffset; ///< added to the sensor index at the push
        uint32_t camera; ///< camera index
        uint32_t reserved; ///< written 0, read by nobody
        uint32_t firstLine; ///< index of the block's first line in the 3D data
    };
};

} // namespace scan

#pragma once

#include "CthrowPattern.h"
#include "detrel_0015_export.h"

namespace scan {

/// The exception of the sensors' measurement steps.
class DETREL_EXPORT CsensorThrow : public CthrowBase
{
    CORE_THROW_MEMBERS(CsensorThrow, CthrowBase)

public:
    enum {
        ERR_PREPARE_DATA = 24, ///< per-camera lists do not fit the cameras
        ERR_STATUS_ACQUISITION = 25, ///< status refuses acquisition or data from outside
        ERR_STATUS_CALCULATE2D = 26,
        ERR_STATUS_CALCULATE3D = 27,
        ERR_STATUS_TRANSFORM = 28,
        ERR_STATUS_PUSH3DDATA = 29,
        ERR_CALIBRATION = 30 ///< the light source carries the wrong kind of calibration
    };
};

} // namespace scan

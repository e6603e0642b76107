#pragma once

#include "CthrowPattern.h"
#include "detrel_0015_export.h"

namespace scan {

/// The general exception of the namespace `scan`: hardware, containers, movements, sensors and
/// the scene throw it.
class DETREL_EXPORT CscanThrow : public CthrowBase
{
    CORE_THROW_MEMBERS(CscanThrow, CthrowBase)

public:
    enum {
        ERR_IO_CALIB_CREATE = 24, ///< %0 the calibration's type name
        ERR_IO_MOVEMENT_OBJECT = 25,
        ERR_IO_MATRIX = 26, ///< %0 the matrix text
        ERR_CNT_INDEX = 27, ///< %0 the index, %1 the container
        ERR_SS_WRONG_ALG = 28,
        ERR_SS_CAMERA_RES = 29,
        ERR_SS_POSSENSOR = 30,
        ERR_SS_POSOBJECT = 31,
        ERR_SS_WRONG_CALIB = 32,
        ERR_SS_CAMVECSIZE = 33,
        ERR_SS_IMGVECSIZE = 34,
        ERR_PRJ_INITD = 35,
        ERR_HW_SERIALNUMBER = 36 ///< %0 the serial number found, %1 the port, %2 the valid one
    };
};

} // namespace scan

#pragma once

#include "CthrowPattern.h"
#include "detrel_0015_export.h"

/// The exception of camera drivers and camera nodes. The nodes raise ERR_dvcmASSIGNED,
/// ERR_dvcmINVPORT and ERR_dvcmGRABPORT; every other id is the drivers'.
class DETREL_EXPORT CthrowDeviceCamera : public CthrowBase
{
    CORE_THROW_MEMBERS(CthrowDeviceCamera, CthrowBase)

public:
    enum {
        ERR_dvcmFUNCNOTIMPL = 24,
        ERR_dvcmNOTINIT = 25,
        ERR_dvcmINITSYSTEM = 26,
        ERR_dvcmINITBOARD = 27,
        ERR_dvcmINITDEVID = 28,
        ERR_dvcmASSIGNED = 29, ///< %0 the port
        ERR_dvcmASSIGN = 30, ///< %0 the camera name, %1 the port
        ERR_dvcmINVPORT = 31,
        ERR_dvcmINVTRMODE = 32,
        ERR_dvcmSNAP = 33,
        ERR_dvcmSNAPEXT = 34, ///< %0, %1 the driver's figures
        ERR_dvcmGRABIMG = 35,
        ERR_dvcmGRABPARAM = 36,
        ERR_dvcmGRABPORT = 37
    };
};

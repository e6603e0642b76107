#pragma once

#include "CthrowPattern.h"
#include "detrel_0015_export.h"

/// The exception of motion-controller drivers. The shared checks of `CbaseMovement` raise only
/// ERR_ctrlINV_PORT and ERR_ctrlPORT; the other ids are for the drivers themselves.
class DETREL_EXPORT CthrowMovement : public CthrowBase
{
    CORE_THROW_MEMBERS(CthrowMovement, CthrowBase)

public:
    enum {
        ERR_moveINVALIDPORT = 24, ///< %0 the port
        ERR_moveINVALIDPORTNAME = 25, ///< %0 the axis name, %1 the port
        ERR_ctrlVALUE = 26, ///< %0 the value, %1 the port
        ERR_ctrlRNG = 27, ///< %0 what, %1 the port, %2 lower limit, %3 value, %4 upper limit
        ERR_ctrlERROR = 28, ///< %0 the error, %1 the port
        ERR_ctrlNOINIT = 29,
        ERR_ctrlRESPONSE = 30, ///< %0 the port, %1 the answer
        ERR_ctrlINV_PORT = 31, ///< %0 the axis, %1 the number of axes
        ERR_ctrlPORT = 32, ///< %0 the axis
        ERR_ctrlVERSION = 33, ///< %0 the version
        ERR_ctrlREADY = 34, ///< %0 the port, %1 the reason
        ERR_ctrlNOTALLOC = 35, ///< %0 the variable
        ERR_ctrlCOMPILE = 36, ///< %0 the program error
        ERR_ctrlINIT = 37, ///< %0 the reason
        ERR_ctrlCOMM = 38, ///< %0 the port, %1 the reason
        ERR_ctrlNOTIMPL = 39, ///< %0 the function
        ERR_ctrlMOTION = 40, ///< %0 the port, %1 the reason
        ERR_ctrlNOPAUSE = 41, ///< %0 the port, %1 the reason
        ERR_ctrlPAUSE = 42, ///< %0 the port, %1 the reason
        ERR_ctrlNOHP = 43, ///< %0 the port
        ERR_ctrlNOREF = 44, ///< %0 the port
        ERR_ctrlMOFF = 45, ///< %0 the port
        ERR_ctrlESTOP = 46, ///< %0 the port
        ERR_ctrlALL = 47, ///< %0 the function
        ERR_ctrlONLYAX = 48, ///< %0 the function
        ERR_NOTCONNECT = 49, ///< %0 the connection
        ERR_ctrlCHK = 50, ///< %0 the port, %1 the check
        ERR_ctrlTIMEOUT = 51, ///< %0 the port, %1 the operation
        ERR_ctrlWRGAXIS = 52 ///< %0 the axis, %1 the port
    };
};

#pragma once

#include "CthrowPattern.h"
#include "detrel_0015_export.h"

/// Failures of the telegram protocol; they carry the leading name "quenta" (a NAK reply's
/// ERR_protPARITY excepted).
class DETREL_EXPORT CthrowQuenta : public CthrowBase
{
    CORE_THROW_MEMBERS(CthrowQuenta, CthrowBase)

public:
    enum {
        ERR_protCOMMUN = 24,
        ERR_protPARITY = 25,
        ERR_protBCC = 26,
        ERR_protHEXASCII = 27,
        ERR_protFRAME = 28,
        ERR_protBLOCK = 29,
        ERR_protCODE = 30,
        ERR_protORDER = 31,
        ERR_protDATA = 32
    };
};

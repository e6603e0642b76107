#pragma once

#include "CthrowPattern.h"

/// Errors of loading plug-in libraries (`CdynamicLibrary`) and of the module search directory
/// (`CdynamicLibrary::CsearchPath`).
class TARKEL_EXPORT CthrowdynamicLibrary : public CthrowBase
{
    CORE_THROW_MEMBERS(CthrowdynamicLibrary, CthrowBase)

public:
    enum {
        ERR_modNOTFOUND = 24,
        ERR_modDEPEND,
        ERR_modPROC,
        ERR_modNOTLOADED,
        ERR_modVERSION,
        ERR_modVERSIONDBG,
        ERR_modVERSIONREL,
        ERR_modLIBNAME,
        ERR_funINVALID,
        ERR_funNOTLOADED,
        ERR_funNOTFOUND,
        ERR_SEARCHPATH
    };
};

#pragma once

#include "CthrowPattern.h"

/// Errors of reading and writing image files (`Cimage_io`): no format for a file's extension,
/// and files of the wrong type or data format. A failed file check after a refused load uses the
/// base ids ERR_FILEOPEN and ERR_FILELOAD with the file name.
class TARKEL_EXPORT CthrowImageFrmtLib : public CthrowBase
{
    CORE_THROW_MEMBERS(CthrowImageFrmtLib, CthrowBase)

public:
    enum {
        ERR_LIBNOTFOUND = 24,
        ERR_EXTNOTFOUND,
        ERR_ARGLIBNAME,
        ERR_ARGEXTNAME,
        ERR_FILETYPE,
        ERR_DATAFRMT
    };
};

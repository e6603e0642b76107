#pragma once

#include "CthrowPattern.h"
#include "detrel_0015_export.h"

/// The exception of projector drivers and projector drawing commands. Its ids start at 0 and
/// its texts are English; its own table is searched first, so ids 0 to 15 always mean the
/// texts below, never the base's.
class DETREL_EXPORT CthrowProj : public CthrowBase
{
    CORE_THROW_MEMBERS(CthrowProj, CthrowBase)

public:
    enum {
        ERR_FUNCNOTIMPL = 0, ///< %0 the operation
        ERR_PRJOBJECT = 1, ///< %0 the command's type name
        ERR_COL_INVAL = 2,
        ERR_OBJ_BADNAME = 3, ///< %0 the name
        ERR_PCP_NULL = 4,
        ERR_PCP_NOCP = 5, ///< %0 the type name
        ERR_PCP_LEVEL = 6, ///< %0 the level
        ERR_PCP_SHIFT = 7, ///< %0 the shift
        ERR_PCP_LEVEL2 = 8, ///< %0 the level, %1 the maximum
        ERR_PCP_SHIFT2 = 9, ///< %0 the shift, %1 the maximum
        ERR_PCP_ADD2 = 10,
        ERR_PMP_PROVIDE = 11,
        ERR_PMP_NOSPACE = 12,
        ERR_PMP_PGIDX = 13, ///< %0 the index, %1 the last index
        ERR_PMP_EMPTY = 14,
        ERR_PMP_IMGDIM = 15 ///< %0, %1 the image size, %2, %3 the projection size
    };
};

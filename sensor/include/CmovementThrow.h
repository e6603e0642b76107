#pragma once

#include "CthrowPattern.h"
#include "detrel_0015_export.h"

/// The exception of the movements.
class DETREL_EXPORT CmovementThrow : public CthrowBase
{
    CORE_THROW_MEMBERS(CmovementThrow, CthrowBase)

public:
    enum {
        ERR_POSITION_SIZE = 24 ///< %0 the number of positions, %1 the number of axes
    };
};

#pragma once

#include "CthrowPattern.h"
#include "numvo_0015_export.h"

namespace math {

/// Failures of the B-spline curves and surfaces; the throw sites name the operation in front of
/// the text ("makeNormalSpline3d: ").
class NUMVO_EXPORT CthrowSpline : public CthrowBase
{
    CORE_THROW_MEMBERS(CthrowSpline, CthrowBase)

public:
    enum {
        ERR_FUNCNOTIMPL = 24,
        ERR_INVALID_ARGUMENT,
        ERR_INVALID_CTRLPTS,
        ERR_INVALID_FITCTRLPTS,
        ERR_INVALID_CTRLWGHT,
        ERR_INVALID_DATA,
        ERR_INVALID_RATSUM,
        ERR_INVALID_ARRAY,
        ERR_INVALID_DIVISION,
        ERR_INVALID_ORDER
    };
};

} // namespace math

#pragma once

#include "CthrowPattern.h"
#include "numvo_0015_export.h"

namespace math {

/// Failures of correlations. Its keys carry the prefix "CthrowMath::", so one translation serves
/// this table and the matrix exceptions. ERR_SIZE_MISMATCH takes the two sizes as %0 and %1.
class NUMVO_EXPORT Ccorrelationthrow : public CthrowBase
{
    CORE_THROW_MEMBERS(Ccorrelationthrow, CthrowBase)

public:
    enum { ERR_SIZE_MISMATCH = 24, ERR_TEMPLATE_EMPTY };
};

} // namespace math

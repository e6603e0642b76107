#pragma once

#include "CthrowPattern.h"
#include "numvo_0015_export.h"

namespace math {

/// Failures of the matrices, solvers, transforms and areas of interest. Parameters fill %0, %1,
/// %2 of the texts in order (ERR_MATRIX_DIMS: rows, columns).
class NUMVO_EXPORT CthrowMath : public CthrowBase
{
    CORE_THROW_MEMBERS(CthrowMath, CthrowBase)

public:
    enum {
        ERR_MATH_FUNCNOTIMPL = 24,
        ERR_MATH_INVALID_ARGUMENT,
        ERR_MATH_ROUND_PREC,
        ERR_TRANS_INV_MATRIX,
        ERR_MATRIX_DIMS,
        ERR_MATRIX_NOTSQUARE,
        ERR_MATRIX_NOTORTHOGONAL,
        ERR_SOLVE_NOTSOLVABLE,
        ERR_SOLVE_MATRIXSINGULAR,
        ERR_PRIMEXT_AOI_POLYINDEX,
        ERR_PRIMEXT_AOI_POINTINDEX,
        ERR_PRIMEXT_AOI_INVALID
    };
};

} // namespace math

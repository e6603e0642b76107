#pragma once

#include "CthrowPattern.h"

namespace core {

/// Bad row or column index of a matrix: %0 the index, %1 the number of rows or columns.
class TARKEL_EXPORT CmatrixThrow : public CthrowBase
{
    CORE_THROW_MEMBERS(CmatrixThrow, CthrowBase)

public:
    enum { ERR_MATRIX_ROW_INDEX = 24, ERR_MATRIX_COL_INDEX };
};

} // namespace core

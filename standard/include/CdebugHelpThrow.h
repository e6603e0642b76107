#pragma once

#include "CthrowPattern.h"

namespace core {

/// Failures of the debug help: the symbol reader cannot be had or not be started.
class TARKEL_EXPORT CdebugHelpThrow : public CthrowBase
{
    CORE_THROW_MEMBERS(CdebugHelpThrow, CthrowBase)

public:
    enum { ERR_DBGHELP_LIB = 24, ERR_DBGHELP_INIT };
};

} // namespace core

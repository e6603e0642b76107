#pragma once

#include "tarkel_0015_export.h"

/// Stands where debug log messages would be built. It holds nothing and writes nothing:
/// messages of type Debug are never delivered (`Clog::hasDebug()` is false).
class TARKEL_EXPORT ClogDebug
{
public:
    ClogDebug& operator=(const ClogDebug&) = default;
};

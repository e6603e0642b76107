#pragma once

#include "CthrowPattern.h"

namespace kora3D {

/// Failures of the point-cloud algorithms: the point-file readers and writers and the kd-tree.
/// Thrown with `CORE_THROW`; the texts hold the placeholder "%0", filled only where a throw site
/// appends a parameter (the kd-tree's "setPoints").
class __attribute__((visibility("default"))) CthrowKora3D : public CthrowBase
{
    CORE_THROW_MEMBERS(CthrowKora3D, CthrowBase)

public:
    enum {
        ERR_ERROR = 24,
        ERR_MEMORY_ALLOC, ///< a point list or the kd-tree's node pool could not be allocated
        ERR_MEMORY_READ,
        ERR_MEMORY_WRITE,
        ERR_INVALID_CHAR, ///< a value of a point file does not parse
        ERR_INVALID_FORMAT,
        ERR_INVALID_FILE, ///< a point file cannot be inspected or has too few columns
        ERR_INVALID_FTYPE,
        ERR_FILE_WRIT ///< a point file cannot be written
    };
};

} // namespace kora3D

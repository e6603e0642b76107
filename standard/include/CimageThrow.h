#pragma once

#include "CthrowPattern.h"

namespace core {

/// Unusable images handed to the image tools: an empty image, one image as both input and
/// output, or images of different pixel types.
class TARKEL_EXPORT CimageThrow : public CthrowBase
{
    CORE_THROW_MEMBERS(CimageThrow, CthrowBase)

public:
    enum { ERR_IMAGE_INVALID = 24, ERR_IMAGES_IDENTICAL, ERR_IMAGE_TYPE_MISMATCH };
};

} // namespace core

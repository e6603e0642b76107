#pragma once

#include "CthrowPattern.h"

/// Underflow and overflow of the ring buffer.
class TARKEL_EXPORT CthrowRingBuffer : public CthrowBase
{
    CORE_THROW_MEMBERS(CthrowRingBuffer, CthrowBase)

public:
    enum { ERR_BUFFUFL = 24, ERR_BUFFOFL };
};

/*
 * Throws the out-of-memory error for size, recording this file and line.
 */
#include "CthrowPattern.h"
#include "memTrackerEntry.h"
#include "tools/mem_tracker.h"

namespace core {

void throwBadAlloc(std::size_t size)
{
    throwOutOfMemoryAt(size, __FILE__, __LINE__);
}

} // namespace core

#include "CthrowPattern.h"
#include "memTrackerEntry.h"

namespace core {

void throwBadAlloc(std::size_t size)
{
    CORE_THROW(CthrowBase(CthrowBase::ERR_MALLOC, std::c_empty) << size);
}

} // namespace core

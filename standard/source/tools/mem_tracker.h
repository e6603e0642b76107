#pragma once

// The connection between the allocation entry points and the process's memory tracker. Its
// functions are defined in mem_tracker.cpp beside the entry points and the global operators, so
// the tracker's source-file filter hides their frames from recorded call stacks together.

#include "CmemTracker.h"
#include "memTrackerEntry.h"

namespace core {

/// Throws CthrowBase ERR_MALLOC for `size` bytes with the throw site `file` and `line`. Making
/// the error needs no more memory than the heap has left: while it is made, this thread's failed
/// allocations come from a reserve set aside for it, and when even that is spent the caller gets
/// std::bad_alloc instead.
[[noreturn]] void throwOutOfMemoryAt(std::size_t size, const char* file, int line);

class CmemTracker::Chooks final : public CmemTrackHooks
{
public:
    explicit Chooks(CmemTracker& tracker)
        : m_tracker(tracker)
    {
    }
    void memTrack(void* block, std::size_t size) noexcept override;
    void memFree(void* block) noexcept override;
    std::size_t memForget(void* block) noexcept override;

private:
    CmemTracker& m_tracker;
};

} // namespace core

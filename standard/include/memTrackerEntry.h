#pragma once

// The allocation entry points of every module. The global new and delete operators of the whole
// process forward to them (they are defined once, in this library): a failed allocation raises
// CthrowBase ERR_MALLOC instead of returning null, and when the memory tracker is active every
// block is recorded. Without an active tracker an allocation costs malloc and one flag test.
//
// Sizes are size_t: a request of 4 GiB or more is never truncated into a smaller block.

#include "tarkel_0015_export.h"

#include <cstddef>

/// malloc of `size` bytes (at least one byte, so size 0 gives a unique block). On failure throws
/// CthrowBase ERR_MALLOC with the size when `throwOnFailure`, else returns null.
TARKEL_EXPORT void* core_memTracker_malloc(std::size_t size, bool throwOnFailure);
/// calloc of `count` elements of `size` bytes; an overflowing product is a failure.
TARKEL_EXPORT void* core_memTracker_calloc(std::size_t count, std::size_t size, bool throwOnFailure);
/// realloc of a block of these entry points; the tracker's record moves with it.
TARKEL_EXPORT void* core_memTracker_realloc(void* block, std::size_t size, bool throwOnFailure);
/// Frees a block of these entry points; null does nothing.
TARKEL_EXPORT void core_memTracker_free(void* block);
/// The allocation core after malloc: throws or returns null for a null block, records the block
/// when a tracker is active, and returns it.
TARKEL_EXPORT void* core_memTracker_track(void* block, std::size_t size, bool throwOnFailure);

namespace core {

/// Throws CthrowBase ERR_MALLOC (id 2) for a failed allocation of `size` bytes, with the size as
/// its parameter.
[[noreturn]] TARKEL_EXPORT void throwBadAlloc(std::size_t size);

/// What the allocation entry points need of the memory tracker. The process's tracker installs
/// itself with setMemTrackHooks when tracking is switched on and removes itself when it is
/// destroyed.
class TARKEL_EXPORT CmemTrackHooks
{
public:
    virtual ~CmemTrackHooks();
    /// Records a new block (never throws; a failure is remembered by the tracker).
    virtual void memTrack(void* block, std::size_t size) noexcept = 0;
    /// Removes the record of `block` and frees it (possibly later, while a report runs).
    virtual void memFree(void* block) noexcept = 0;
    /// Removes the record of `block` without freeing it (before a realloc); returns the size it
    /// was recorded with, 0 when it was not recorded.
    virtual std::size_t memForget(void* block) noexcept = 0;
};

/// Installs (or, with null, removes) the tracker behind the entry points. Returns once no call
/// of the entry points uses the hooks installed before, so they may then be destroyed; must
/// not be called from inside a hook.
TARKEL_EXPORT void setMemTrackHooks(CmemTrackHooks* hooks);

} // namespace core

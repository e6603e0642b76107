#include "CthrowPattern.h"
#include "memTrackerEntry.h"

#include <atomic>
#include <cstdlib>
#include <limits>

namespace {

// The tracker behind the entry points; null while none is active. Read without a lock: the
// tracker publishes itself only when it is fully built.
std::atomic<core::CmemTrackHooks*> s_hooks{nullptr};

} // namespace

namespace core {

CmemTrackHooks::~CmemTrackHooks() = default;

void setMemTrackHooks(CmemTrackHooks* hooks)
{
    s_hooks.store(hooks, std::memory_order_release);
}

} // namespace core

void* core_memTracker_track(void* block, std::size_t size, bool throwOnFailure)
{
    if (!block) {
        if (throwOnFailure)
            CORE_THROW(CthrowBase(CthrowBase::ERR_MALLOC, std::c_empty) << size);
        return nullptr;
    }
    if (core::CmemTrackHooks* hooks = s_hooks.load(std::memory_order_acquire))
        hooks->memTrack(block, size);
    return block;
}

void* core_memTracker_malloc(std::size_t size, bool throwOnFailure)
{
    // malloc(0) may return null; a request of 0 bytes still gets a unique block.
    return core_memTracker_track(std::malloc(size ? size : 1), size, throwOnFailure);
}

void* core_memTracker_calloc(std::size_t count, std::size_t size, bool throwOnFailure)
{
    if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size) {
        if (throwOnFailure)
            CORE_THROW(CthrowBase(CthrowBase::ERR_MALLOC, std::c_empty)
                       << std::numeric_limits<std::size_t>::max());
        return nullptr;
    }
    const std::size_t bytes = count * size;
    return core_memTracker_track(std::calloc(bytes ? bytes : 1, 1), bytes, throwOnFailure);
}

void* core_memTracker_realloc(void* block, std::size_t size, bool throwOnFailure)
{
    core::CmemTrackHooks* hooks = s_hooks.load(std::memory_order_acquire);
    // The record goes first: once realloc has moved the block, its old address may be handed
    // out to another thread at once.
    const std::size_t oldSize = hooks && block ? hooks->memForget(block) : 0;
    void* moved = std::realloc(block, size ? size : 1);
    if (!moved && block && hooks && oldSize) {
        // realloc failed and the old block is still valid: keep it tracked.
        hooks->memTrack(block, oldSize);
    }
    return core_memTracker_track(moved, size, throwOnFailure);
}

void core_memTracker_free(void* block)
{
    if (!block)
        return;
    if (core::CmemTrackHooks* hooks = s_hooks.load(std::memory_order_acquire))
        hooks->memFree(block);
    else
        std::free(block);
}

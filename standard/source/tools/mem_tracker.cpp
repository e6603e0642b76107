// The allocation entry points of every module, the global new and delete operators of the whole
// process, and their connection to the memory tracker. They live in this one file so that the
// tracker's source-file filter hides all their frames from the call stacks it records.

#include "tools/mem_tracker.h"

#include "CthrowPattern.h"
#include "memTrackerEntry.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <thread>

namespace {

// The tracker behind the entry points; null while none is active. Read without a lock: the
// tracker publishes itself only when it is fully built.
std::atomic<core::CmemTrackHooks*> s_hooks { nullptr };
// Calls that may be using the installed hooks. Removing the hooks waits until it is 0, so a
// tracker is never destroyed under a call that has just read its address.
std::atomic<unsigned> s_hookCalls { 0 };

// The hooks for one call, or null. Without hooks it costs one load.
class ThookCall
{
public:
    ThookCall()
    {
        if (!s_hooks.load(std::memory_order_acquire))
            return;
        // Counted first, then read again: a remover that saw no call in flight after it
        // cleared the pointer makes this read see null.
        s_hookCalls.fetch_add(1, std::memory_order_seq_cst);
        m_counted = true;
        m_hooks = s_hooks.load(std::memory_order_seq_cst);
    }
    ~ThookCall()
    {
        if (m_counted)
            s_hookCalls.fetch_sub(1, std::memory_order_seq_cst);
    }
    ThookCall(const ThookCall&) = delete;
    ThookCall& operator=(const ThookCall&) = delete;

    core::CmemTrackHooks* get() const { return m_hooks; }

private:
    core::CmemTrackHooks* m_hooks = nullptr;
    bool m_counted = false;
};

// --- the reserve of the out-of-memory error ---
//
// Making CthrowBase ERR_MALLOC allocates (its texts and parameters, the thrown copy). When the
// heap is exhausted those allocations fail as well, and throwing the error for them would start
// over without end. So, while a thread makes that error, a failed allocation is served from
// this reserve, set aside at load time; when the reserve is spent too, std::bad_alloc is thrown,
// which needs no heap at all. Each block carries its size in a header; the reserve is a bump
// area that starts over when its last block is freed. Its blocks are never tracked.

constexpr std::size_t kReserveUnit = alignof(std::max_align_t);
constexpr std::size_t kReserveBytes = 64 * 1024;

alignas(std::max_align_t) unsigned char s_reserve[kReserveBytes];
// Never destroyed (its destructor is trivial), as every lock of process-wide state.
std::mutex s_reserveLock;
std::size_t s_reserveTop = 0; // guarded by s_reserveLock
std::size_t s_reserveLive = 0; // blocks handed out and not yet freed; guarded by s_reserveLock

// Set while this thread makes an out-of-memory error. Initial-exec: reading it never allocates.
thread_local bool t_makingOomError __attribute__((tls_model("initial-exec"))) = false;

bool inReserve(const void* block)
{
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    const auto begin = reinterpret_cast<std::uintptr_t>(s_reserve);
    return address >= begin && address < begin + kReserveBytes;
}

void* reserveAllocate(std::size_t size)
{
    if (size > kReserveBytes)
        return nullptr;
    const std::size_t need = kReserveUnit + (size + kReserveUnit - 1) / kReserveUnit * kReserveUnit;
    unsigned char* block = nullptr;
    {
        const std::lock_guard<std::mutex> lock(s_reserveLock);
        if (need > kReserveBytes - s_reserveTop)
            return nullptr;
        block = s_reserve + s_reserveTop;
        s_reserveTop += need;
        ++s_reserveLive;
    }
    std::memcpy(block, &size, sizeof size);
    return block + kReserveUnit;
}

std::size_t reserveBlockSize(const void* block)
{
    std::size_t size = 0;
    std::memcpy(&size, static_cast<const unsigned char*>(block) - kReserveUnit, sizeof size);
    return size;
}

void reserveFree(void*)
{
    const std::lock_guard<std::mutex> lock(s_reserveLock);
    if (--s_reserveLive == 0)
        s_reserveTop = 0;
}

// Marks this thread as making an out-of-memory error for the object's lifetime.
class TmakingOomError
{
public:
    TmakingOomError()
        : m_outer(t_makingOomError)
    {
        t_makingOomError = true;
    }
    ~TmakingOomError() { t_makingOomError = m_outer; }
    TmakingOomError(const TmakingOomError&) = delete;
    TmakingOomError& operator=(const TmakingOomError&) = delete;

private:
    bool m_outer;
};

// The check after every allocation: a block is returned as it is; a failure returns null, or
// throws the out-of-memory error (from the reserve's point of view: a failure while that error
// is made takes a reserve block, or ends in std::bad_alloc).
void* checkBlock(void* block, std::size_t size, bool throwOnFailure, std::size_t align)
{
    if (block || !throwOnFailure)
        return block;
    if (t_makingOomError) {
        if (align <= kReserveUnit) {
            if (void* spare = reserveAllocate(size))
                return spare;
        }
        throw std::bad_alloc();
    }
    core::throwOutOfMemoryAt(size, __FILE__, __LINE__);
}

} // namespace

namespace core {

void throwOutOfMemoryAt(std::size_t size, const char* file, int line)
{
    const TmakingOomError making;
    throwAt(CthrowBase(CthrowBase::ERR_MALLOC, std::c_empty) << size, file, line);
}

CmemTrackHooks::~CmemTrackHooks() = default;

void setMemTrackHooks(CmemTrackHooks* hooks)
{
    s_hooks.store(hooks, std::memory_order_seq_cst);
    while (s_hookCalls.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
}

void CmemTracker::Chooks::memTrack(void* block, std::size_t size) noexcept
{
    m_tracker.memTrack(block, size);
}

void CmemTracker::Chooks::memFree(void* block) noexcept
{
    m_tracker.memFree(block);
}

std::size_t CmemTracker::Chooks::memForget(void* block) noexcept
{
    return m_tracker.memForget(block);
}

} // namespace core

namespace {

// The allocation core with the alignment the block needs (for the reserve).
void* trackAligned(void* block, std::size_t size, bool throwOnFailure, std::size_t align)
{
    block = checkBlock(block, size, throwOnFailure, align);
    if (!block || inReserve(block))
        return block;
    const ThookCall call;
    if (core::CmemTrackHooks* hooks = call.get())
        hooks->memTrack(block, size);
    return block;
}

} // namespace

void* core_memTracker_track(void* block, std::size_t size, bool throwOnFailure)
{
    return trackAligned(block, size, throwOnFailure, kReserveUnit);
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
            core::throwOutOfMemoryAt(std::numeric_limits<std::size_t>::max(), __FILE__, __LINE__);
        return nullptr;
    }
    const std::size_t bytes = count * size;
    return core_memTracker_track(std::calloc(bytes ? bytes : 1, 1), bytes, throwOnFailure);
}

void* core_memTracker_realloc(void* block, std::size_t size, bool throwOnFailure)
{
    if (inReserve(block)) {
        // A reserve block moves to the heap (or to another reserve block).
        void* moved = core_memTracker_malloc(size, throwOnFailure);
        if (moved) {
            const std::size_t old = reserveBlockSize(block);
            std::memcpy(moved, block, old < size ? old : size);
            reserveFree(block);
        }
        return moved;
    }
    const ThookCall call;
    core::CmemTrackHooks* hooks = call.get();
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
    if (inReserve(block)) {
        reserveFree(block);
        return;
    }
    const ThookCall call;
    if (core::CmemTrackHooks* hooks = call.get())
        hooks->memFree(block);
    else
        std::free(block);
}

// --- the global new and delete operators ---
//
// Defined once, here, with default visibility: every module's allocations go through the entry
// points, and a block allocated in one module may be freed in any other.

namespace {

void* allocate(std::size_t size)
{
    return core_memTracker_malloc(size, true);
}

void* allocateNoThrow(std::size_t size) noexcept
{
    try {
        return core_memTracker_malloc(size, false);
    } catch (...) {
        return nullptr;
    }
}

// Aligned blocks come from aligned_alloc (whose size must be a multiple of the alignment) and are
// tracked like any other; free() releases them.
void* allocateAligned(std::size_t size, std::align_val_t align, bool throwOnFailure)
{
    const std::size_t a = static_cast<std::size_t>(align);
    const std::size_t wanted = size ? size : 1;
    void* p = nullptr;
    if (wanted <= std::numeric_limits<std::size_t>::max() - (a - 1))
        p = std::aligned_alloc(a, (wanted + a - 1) / a * a);
    return trackAligned(p, size, throwOnFailure, a);
}

} // namespace

__attribute__((visibility("default"))) void* operator new(std::size_t size)
{
    return allocate(size);
}
__attribute__((visibility("default"))) void* operator new[](std::size_t size)
{
    return allocate(size);
}
__attribute__((visibility("default"))) void* operator new(
    std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateNoThrow(size);
}
__attribute__((visibility("default"))) void* operator new[](
    std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateNoThrow(size);
}
__attribute__((visibility("default"))) void* operator new(std::size_t size, std::align_val_t align)
{
    return allocateAligned(size, align, true);
}
__attribute__((visibility("default"))) void* operator new[](
    std::size_t size, std::align_val_t align)
{
    return allocateAligned(size, align, true);
}
__attribute__((visibility("default"))) void* operator new(
    std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    try {
        return allocateAligned(size, align, false);
    } catch (...) {
        return nullptr;
    }
}
__attribute__((visibility("default"))) void* operator new[](
    std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    try {
        return allocateAligned(size, align, false);
    } catch (...) {
        return nullptr;
    }
}

__attribute__((visibility("default"))) void operator delete(void* p) noexcept
{
    core_memTracker_free(p);
}
__attribute__((visibility("default"))) void operator delete[](void* p) noexcept
{
    core_memTracker_free(p);
}
__attribute__((visibility("default"))) void operator delete(void* p, std::size_t) noexcept
{
    core_memTracker_free(p);
}
__attribute__((visibility("default"))) void operator delete[](void* p, std::size_t) noexcept
{
    core_memTracker_free(p);
}
__attribute__((visibility("default"))) void operator delete(void* p, const std::nothrow_t&) noexcept
{
    core_memTracker_free(p);
}
__attribute__((visibility("default"))) void operator delete[](
    void* p, const std::nothrow_t&) noexcept
{
    core_memTracker_free(p);
}
__attribute__((visibility("default"))) void operator delete(void* p, std::align_val_t) noexcept
{
    core_memTracker_free(p);
}
__attribute__((visibility("default"))) void operator delete[](void* p, std::align_val_t) noexcept
{
    core_memTracker_free(p);
}
__attribute__((visibility("default"))) void operator delete(
    void* p, std::size_t, std::align_val_t) noexcept
{
    core_memTracker_free(p);
}
__attribute__((visibility("default"))) void operator delete[](
    void* p, std::size_t, std::align_val_t) noexcept
{
    core_memTracker_free(p);
}
__attribute__((visibility("default"))) void operator delete(
    void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    core_memTracker_free(p);
}
__attribute__((visibility("default"))) void operator delete[](
    void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    core_memTracker_free(p);
}

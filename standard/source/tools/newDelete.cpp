// The global new and delete operators of the whole process. They are defined once, here, with
// default visibility, so every module's allocations go through the tracker's entry points and a
// block allocated in one module may be freed in any other.

#include "memTrackerEntry.h"

#include <cstdlib>
#include <limits>
#include <new>

namespace {

// The throwing form: a failed allocation ends in an exception from the entry point instead of a
// null return.
void* allocate(std::size_t size)
{
    return core_memTracker_malloc(size, true);
}

void* allocateNoThrow(std::size_t size) noexcept
{
    // A nothrow operator new must not throw, so anything that escapes the entry point becomes a
    // null return.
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
    // operator new passes only power-of-two alignments, so rounding to a multiple of a is exact.
    const std::size_t a = static_cast<std::size_t>(align);
    // A request of 0 bytes still gets a block, so each call returns a distinct pointer.
    const std::size_t wanted = size ? size : 1;
    void* p = nullptr;
    // Rounding up adds at most a - 1 bytes, and this check keeps that sum from wrapping. When it
    // fails, p stays null and the failure path of the entry point runs. Example: size 100 with
    // alignment 64 asks aligned_alloc for 128 bytes.
    if (wanted <= std::numeric_limits<std::size_t>::max() - (a - 1))
        p = std::aligned_alloc(a, (wanted + a - 1) / a * a);
    // The tracker records the requested size, not the rounded one.
    return core_memTracker_track(p, size, throwOnFailure);
}

} // namespace

// The array forms take the same path as the single-object forms.
__attribute__((visibility("default"))) void* operator new(std::size_t size)
{
    return allocate(size);
}
__attribute__((visibility("default"))) void* operator new[](std::size_t size)
{
    return allocate(size);
}
__attribute__((visibility("default"))) void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateNoThrow(size);
}
__attribute__((visibility("default"))) void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateNoThrow(size);
}
__attribute__((visibility("default"))) void* operator new(std::size_t size, std::align_val_t align)
{
    return allocateAligned(size, align, true);
}
__attribute__((visibility("default"))) void* operator new[](std::size_t size, std::align_val_t align)
{
    return allocateAligned(size, align, true);
}
__attribute__((visibility("default"))) void* operator new(std::size_t size, std::align_val_t align,
                                                          const std::nothrow_t&) noexcept
{
    try {
        return allocateAligned(size, align, false);
    } catch (...) {
        return nullptr;
    }
}
__attribute__((visibility("default"))) void* operator new[](std::size_t size, std::align_val_t align,
                                                            const std::nothrow_t&) noexcept
{
    try {
        return allocateAligned(size, align, false);
    } catch (...) {
        return nullptr;
    }
}

// Every delete form ends in core_memTracker_free, which either hands the block to the tracker or
// frees it. Blocks from aligned_alloc are released by free, so no form needs the alignment.
__attribute__((visibility("default"))) void operator delete(void* p) noexcept
{
    core_memTracker_free(p);
}
__attribute__((visibility("default"))) void operator delete[](void* p) noexcept
{
    core_memTracker_free(p);
}
// The sized forms ignore the size; the tracker looks up blocks by address alone.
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
__attribute__((visibility("default"))) void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    core_memTracker_free(p);
}
// The aligned forms ignore the alignment for the same reason.
__attribute__((visibility("default"))) void operator delete(void* p, std::align_val_t) noexcept
{
    core_memTracker_free(p);
}
__attribute__((visibility("default"))) void operator delete[](void* p, std::align_val_t) noexcept
{
    core_memTracker_free(p);
}
__attribute__((visibility("default"))) void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    core_memTracker_free(p);
}
__attribute__((visibility("default"))) void operator delete[](void* p, std::size_t,
                                                              std::align_val_t) noexcept
{
    core_memTracker_free(p);
}
__attribute__((visibility("default"))) void operator delete(void* p, std::align_val_t,
                                                            const std::nothrow_t&) noexcept
{
    core_memTracker_free(p);
}
__attribute__((visibility("default"))) void operator delete[](void* p, std::align_val_t,
                                                              const std::nothrow_t&) noexcept
{
    core_memTracker_free(p);
}

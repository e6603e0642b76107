#include "pluginMemory.h"

#include "memTrackerEntry.h"

namespace core {

namespace {

thread_local std::uint64_t t_failedSize = 0;

unsigned char* allocate(std::uint64_t size)
{
    if (size == 0)
        return nullptr;
    // An exception must not unwind through a plug-in's C frames: report by null instead.
    void* block = size > SIZE_MAX ? nullptr : core_memTracker_malloc(std::size_t(size), false);
    if (block == nullptr)
        t_failedSize = size;
    return static_cast<unsigned char*>(block);
}

void release(unsigned char* block)
{
    core_memTracker_free(block);
}

const TcomprMemMgr s_context = { &allocate, &release };

} // namespace

const TcomprMemMgr& pluginMemMgr()
{
    return s_context;
}

std::uint64_t takeFailedPluginAllocation()
{
    const std::uint64_t size = t_failedSize;
    t_failedSize = 0;
    return size;
}

} // namespace core

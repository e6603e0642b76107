#pragma once

// The allocation context handed to image-format and compression plug-ins (its functions are
// `CcomprLib::core_memTracker_malloc` and `core_memTracker_free`).

#include "pluginApi.h"
#include "tarkel_0015_export.h"

#include <cstdint>

class Cimage;

namespace core {

/// The context: `allocate` takes blocks from the memory tracker and never throws; a failure
/// returns null and is remembered for the calling thread.
TARKEL_EXPORT const TcomprMemMgr& pluginMemMgr();

/// A block of `size` bytes from the memory tracker; null for 0 and, remembered for the calling
/// thread, when memory runs out. Never throws: an exception must not unwind through a plug-in's
/// C frames.
TARKEL_EXPORT unsigned char* pluginAllocate(std::uint64_t size);
/// Returns a block of `pluginAllocate`; null does nothing.
TARKEL_EXPORT void pluginFree(unsigned char* block);

/// The size of the calling thread's last failed context allocation, 0 when none; clears it.
/// Callers raise CthrowBase ERR_MALLOC with it after the plug-in call has returned.
TARKEL_EXPORT std::uint64_t takeFailedPluginAllocation();

/// A block a plug-in returned, freed through the allocation context unless released.
class TARKEL_EXPORT CpluginBlock
{
public:
    explicit CpluginBlock(unsigned char*& data)
        : m_data(data)
    {
    }
    ~CpluginBlock();
    CpluginBlock(const CpluginBlock&) = delete;
    CpluginBlock& operator=(const CpluginBlock&) = delete;
    /// The block has been taken over.
    void release() { m_data = nullptr; }

private:
    unsigned char*& m_data;
};

/// Makes `image` of a picture a plug-in returned in `block`: 1 byte per pixel gray, 3 RGB,
/// taking the block over without a copy (a scan line longer than the standard one through the
/// stride constructor). Any other bytes per pixel give the empty image, the block left to be
/// freed. False (nothing taken over) for a picture the block cannot hold as described: a size of
/// 0 or less, a scan line shorter than the pixels, more than 2^31 - 1 bytes, a null block.
TARKEL_EXPORT bool adoptPluginPicture(std::int32_t width, std::int32_t height,
    std::int32_t bytesPerLine, std::int32_t bytesPerPixel, CpluginBlock& block, unsigned char* data,
    Cimage& image);

} // namespace core

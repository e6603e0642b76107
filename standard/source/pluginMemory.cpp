/*
 * Gives plug-ins memory from the tracker, keeps the last failed size per thread for the caller to
 * report, and turns a plug-in's picture block into a Cimage without a copy.
 */
#include "pluginMemory.h"

#include "CcomprLib.h"
#include "Cimage.h"
#include "memTrackerEntry.h"

namespace core {

namespace {

thread_local std::uint64_t t_failedSize = 0;

} // namespace

unsigned char* pluginAllocate(std::uint64_t size)
{
    if (size == 0)
        return nullptr;
    // A size beyond size_t fails in the same way as an exhausted allocation.
    void* block = size > SIZE_MAX ? nullptr : core_memTracker_malloc(std::size_t(size), false);
    if (block == nullptr)
        t_failedSize = size;
    return static_cast<unsigned char*>(block);
}

void pluginFree(unsigned char* block)
{
    core_memTracker_free(block);
}

const TcomprMemMgr& pluginMemMgr()
{
    return CcomprLib::mmgr;
}

CpluginBlock::~CpluginBlock()
{
    if (m_data != nullptr)
        pluginFree(m_data);
}

bool adoptPluginPicture(std::int32_t width, std::int32_t height, std::int32_t bytesPerLine,
    std::int32_t bytesPerPixel, CpluginBlock& block, unsigned char* data, Cimage& image)
{
    image = Cimage();
    CimgDefs::enType type;
    if (bytesPerPixel == 1)
        type = CimgDefs::IMG_GRAY;
    else if (bytesPerPixel == 3)
        type = CimgDefs::IMG_RGB;
    else
        return true; // another pixel type: the empty image
    const std::int64_t pixelBytes = std::int64_t(width) * bytesPerPixel;
    // Scan lines are rounded up to 4 bytes: width 10 RGB gives 30 pixel bytes and a standard line
    // of 32, which is passed as 0; a line of 36 is passed as the stride.
    const std::int64_t standardLine = (pixelBytes + 3) / 4 * 4;
    const std::int64_t line = bytesPerLine;
    if (data == nullptr || width <= 0 || height <= 0 || line < pixelBytes
        || line * height > 2147483647)
        return false;
    Cimage picture(type, width, height, data, true, line == standardLine ? 0 : long(line));
    if (!picture.valid())
        return false;
    // The block is released only once the image holds the data, so on false the block still frees
    // it.
    block.release();
    image = picture;
    return true;
}

std::uint64_t takeFailedPluginAllocation()
{
    const std::uint64_t size = t_failedSize;
    t_failedSize = 0;
    return size;
}

} // namespace core

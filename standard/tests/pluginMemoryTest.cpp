#include "pluginMemory.h"

#include <gtest/gtest.h>

#include <thread>

// A failed allocation returns null to the plug-in and is remembered for the calling thread only.
TEST(pluginMemory, FailedAllocationsAreRecordedPerThread)
{
    const TcomprMemMgr& mem = core::pluginMemMgr();
    EXPECT_EQ(nullptr, mem.allocate(0));
    EXPECT_EQ(0u, core::takeFailedPluginAllocation());
    const std::uint64_t huge = std::uint64_t(1) << 62;
    EXPECT_EQ(nullptr, mem.allocate(huge));
    std::uint64_t other = 1;
    std::thread([&other] { other = core::takeFailedPluginAllocation(); }).join();
    EXPECT_EQ(0u, other);
    EXPECT_EQ(huge, core::takeFailedPluginAllocation());
    EXPECT_EQ(0u, core::takeFailedPluginAllocation());
    unsigned char* block = mem.allocate(16);
    ASSERT_NE(nullptr, block);
    block[15] = 1;
    mem.free(block);
}

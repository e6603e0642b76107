#include "platform/PsystemInfo.h"

#include <gtest/gtest.h>

TEST(PsystemInfo, ReportsTheProcessorsFeatures)
{
#if defined(__x86_64__)
    // SSE2 is part of x86-64 itself.
    EXPECT_TRUE(platform::hasSse2());
#endif
    EXPECT_GE(platform::onlineProcessors(), 1u);
}

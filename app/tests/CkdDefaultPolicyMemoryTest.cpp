#include "CkdDefaultPolicy.h"
#include "CthrowKora3D.h"
#include "platform/Psystem.h"
#include "testAddressSpace.h"
#include "testClouds.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The kd-tree at the limit of the address space, in child processes.

using kora3D::CkdDefaultPolicy;
using kora3D::CthrowKora3D;
using Tpoint = math::Cpoint3<float>;

namespace {

// Builds a tree over a cloud of a million points with `margin` bytes of address space left, and
// ends the process: 0 for a tree or the point algorithms' out-of-memory error 25, 2 for another
// error of the system (the allocation error 2 once escaped from the build's failure logging),
// 3 for std::bad_alloc, 4 when the limit could not be set.
[[noreturn]] void buildWithMarginOf(std::uint64_t margin)
{
    const std::vector<Tpoint> cloud = testClouds::randomCloud<Tpoint>(1000000, 7);
    {
        // The build's two threads are started here, before the limit.
        const std::vector<Tpoint> small = testClouds::randomCloud<Tpoint>(1000, 3);
        CkdDefaultPolicy<Tpoint, 3> warmUp;
        warmUp.setPoints(small);
    }
    const std::uint64_t inUse = testAddressSpace::inUse();
    if (inUse == 0 || platform::limitAddressSpace(inUse + margin) != 0)
        std::exit(4);
    int code = 1;
    try {
        CkdDefaultPolicy<Tpoint, 3> tree;
        tree.setPoints(cloud);
        code = tree.built ? 0 : 1;
    } catch (const CthrowKora3D& e) {
        code = e.getError() == CthrowKora3D::ERR_MEMORY_ALLOC ? 0 : 2;
    } catch (const CthrowBase&) {
        code = 2;
    } catch (const std::bad_alloc&) {
        code = 3;
    }
    std::exit(code);
}

} // namespace

// Out of memory while building ends in an out-of-memory error or a tree, never in a crash: making
// the error of a failed small allocation used to need memory itself.
TEST(CkdDefaultPolicy, BuildAtTheAddressSpaceLimitEndsInAnOutOfMemoryErrorOrATree)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's own allocator and shadow memory ignore an address-space "
                    "limit of this size";
#endif
    for (const std::uint64_t mib : { 2u, 12u, 30u, 45u, 70u, 120u }) {
        SCOPED_TRACE(mib);
        EXPECT_EXIT(buildWithMarginOf(mib << 20), ::testing::ExitedWithCode(0), "");
    }
}

/*
 * Tests core::Carray. assign makes an independent copy, does nothing on self-assignment (the block
 * pointer is unchanged), and empties the target for an empty source. An allocation whose byte size
 * overflows size_t throws ERR_MALLOC and leaves the array with no data and count 0.
 */
#include "Carray.h"

#include "CthrowBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(Carray, AssignCopiesDeeplyAndIgnoresSelf)
{
    core::Carray<double> a;
    EXPECT_EQ(nullptr, a.data());
    EXPECT_EQ(0u, a.count());
    a.allocate(3);
    for (int i = 0; i < 3; ++i)
        a[i] = i + 0.5;
    const double* block = a.data();
    a.assign(a);
    EXPECT_EQ(block, a.data());

    core::Carray<double> b;
    b.assign(a);
    EXPECT_NE(a.data(), b.data());
    EXPECT_EQ(2.5, b[2]);
    core::Carray<double> copy(b);
    EXPECT_EQ(1.5, copy[1]);

    const core::Carray<double> empty;
    b.assign(empty);
    EXPECT_EQ(0u, b.count());
}

// A count whose byte size overflows size_t gives the allocation error, never a short block.
TEST(Carray, OverflowingCountThrowsAndLeavesTheArrayEmpty)
{
    core::Carray<std::uint64_t> a;
    a.allocate(4);
    try {
        // max/4 elements of 8 bytes each need about twice SIZE_MAX bytes. The multiplication must
        // therefore be caught as an overflow rather than wrap to a small block.
        a.allocate(std::numeric_limits<std::size_t>::max() / 4);
        FAIL() << "no exception";
    } catch (const CthrowBase& e) {
        EXPECT_EQ(CthrowBase::ERR_MALLOC, e.getError());
    }
    EXPECT_EQ(nullptr, a.data());
    EXPECT_EQ(0u, a.count());
}

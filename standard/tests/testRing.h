#pragma once

// Filling a byte ring in tests the way a producer does: through the write position, in as many
// contiguous pieces as the ring offers.

#include "container/CringBuffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace testRing {

/// Writes `bytes` into `ring` and commits them; fails the test when they do not fit.
inline void put(core::CringBuffer& ring, const std::vector<unsigned char>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t n = std::min(ring.contiguousFree(), bytes.size() - done);
        ASSERT_GT(n, 0u) << "the ring is full";
        std::memcpy(ring.writePtr(), bytes.data() + done, n);
        ring.commit(static_cast<int>(n));
        done += n;
    }
}

} // namespace testRing

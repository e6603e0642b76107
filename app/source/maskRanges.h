#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Selection masks are std::vector<bool>, whose bits neighbouring points share in one storage word
// (64 bits in libstdc++, 32 elsewhere). A parallel loop that writes mask bits hands each thread
// whole blocks of 64 points starting at a multiple of 64, so no two threads ever write one word.
namespace maskRanges {

constexpr std::size_t kBlock = 64;
#ifdef __GLIBCXX__
static_assert(kBlock % (sizeof(std::_Bit_type) * 8) == 0, "a block must hold whole mask words");
#endif

// Calls f(first, last) for every block of [0, n), as an OpenMP parallel loop with a static
// schedule over the blocks. f must not throw.
template <class F> void forEachBlock(std::size_t n, F&& f)
{
    const std::int64_t blocks = static_cast<std::int64_t>((n + kBlock - 1) / kBlock);
#pragma omp parallel for schedule(static)
    for (std::int64_t b = 0; b < blocks; ++b) {
        const std::size_t first = static_cast<std::size_t>(b) * kBlock;
        f(first, std::min(n, first + kBlock));
    }
}

} // namespace maskRanges

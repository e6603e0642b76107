/*
 * A process-wide allocation gate: `allows` passes a request up to the limit, and `set` can also
 * grant a number of requests that pass regardless of size. Both values are relaxed atomics shared
 * by all threads.
 */
#include "CallocLimit.h"

#include <atomic>
#include <limits>

namespace kora3D {

namespace {
std::atomic<std::size_t> s_limit { std::numeric_limits<std::size_t>::max() };
std::atomic<unsigned> s_exempt { 0 };
} // namespace

bool CallocLimit::allows(std::size_t bytes)
{
    unsigned exempt = s_exempt.load(std::memory_order_relaxed);
    // Each call uses up one exemption. After `set(100, 2)`, the first two calls pass any size, and
    // a third asking for 200 bytes fails.
    while (exempt > 0)
        if (s_exempt.compare_exchange_weak(exempt, exempt - 1, std::memory_order_relaxed))
            return true;
    return bytes <= s_limit.load(std::memory_order_relaxed);
}

std::size_t CallocLimit::get()
{
    return s_limit.load(std::memory_order_relaxed);
}

void CallocLimit::set(std::size_t bytes, unsigned exempt)
{
    s_limit.store(bytes, std::memory_order_relaxed);
    s_exempt.store(exempt, std::memory_order_relaxed);
}

} // namespace kora3D

#include "CallocLimit.h"

#include <atomic>
#include <limits>

namespace kora3D {

namespace {
std::atomic<std::size_t> s_limit { std::numeric_limits<std::size_t>::max() };
}

bool CallocLimit::allows(std::size_t bytes)
{
    return bytes <= s_limit.load(std::memory_order_relaxed);
}

std::size_t CallocLimit::get()
{
    return s_limit.load(std::memory_order_relaxed);
}

void CallocLimit::set(std::size_t bytes)
{
    s_limit.store(bytes, std::memory_order_relaxed);
}

} // namespace kora3D

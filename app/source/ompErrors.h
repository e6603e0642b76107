#pragma once

// Carries an exception out of an OpenMP loop (a body that lets one leave a parallel region ends
// the program), the kernels' parallel loop over indices that a stop ends promptly, and the team
// size of a short loop.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>

namespace kora3D {

/// Keeps the first exception thrown by the bodies of a parallel loop. Inside the loop, run each
/// body through `run` and skip the remaining ones once `failed()`; after the region, `rethrow`
/// throws the kept exception on the calling thread. Safe from every thread of the team.
class CompErrors
{
public:
    /// Runs `body`; an exception it throws is kept (the first one only) and not passed on.
    template <class F> void run(F&& body) noexcept
    {
        try {
            body();
        } catch (...) {
            const std::lock_guard<std::mutex> lock(m_guard);
            if (!m_first)
                m_first = std::current_exception();
            m_failed.store(true);
        }
    }
    /// True once a body has thrown.
    bool failed() const { return m_failed.load(std::memory_order_relaxed); }
    /// Throws the kept exception; nothing when no body threw.
    void rethrow() const
    {
        if (m_first)
            std::rethrow_exception(m_first);
    }

private:
    std::mutex m_guard;
    std::exception_ptr m_first;
    std::atomic<bool> m_failed { false };
};

/// The iterations of a cheap loop (a few arithmetic operations on one point or pair) that make
/// one more thread of its team worth waking.
constexpr std::ptrdiff_t kCheapLoopGrain = 16384;

/// The team for a loop of `n` cheap iterations: one thread per `kCheapLoopGrain` iterations
/// begun, at least 1, at most `threads`. Waking a team and waiting for it at the loop's end
/// costs tens of microseconds per region once idle threads sleep (and far more on a busy
/// machine, where a woken thread waits for a processor): more than such a loop over a few
/// thousand points takes on its caller alone.
inline int cheapLoopTeam(std::ptrdiff_t n, int threads)
{
    const std::ptrdiff_t wanted
        = (std::max<std::ptrdiff_t>(n, 1) + kCheapLoopGrain - 1) / kCheapLoopGrain;
    return static_cast<int>(std::clamp<std::ptrdiff_t>(wanted, 1, std::max(1, threads)));
}

/// The most indices a thread takes at once in `parallelIndices`.
constexpr std::ptrdiff_t kIndexBlock = 256;

/// Runs `body(state, i)` for every i in 0 .. n − 1 on a team of at most `threads` threads that
/// take dynamic blocks of at most `kIndexBlock` indices (smaller for a small n, so that the whole
/// team gets work); each thread has its own `State`, value-initialised. Bodies run through
/// `errors`. Once `stop` is set or a body has thrown, each thread ends with the index it works on
/// and passes over the rest of its block and every later block at the cost of one test each, so
/// a run ends within one index of work per thread instead of at the end of the pass (a schedule
/// of single indices would hand out every remaining index one by one, under contention).
template <class State, class Body>
void parallelIndices(std::ptrdiff_t n, int threads, const std::atomic<bool>& stop,
    CompErrors& errors, const Body& body)
{
    if (n <= 0)
        return;
    const std::ptrdiff_t team = std::max(1, threads);
    const std::ptrdiff_t block = std::clamp<std::ptrdiff_t>(n / (team * 16), 1, kIndexBlock);
    const std::ptrdiff_t blocks = (n + block - 1) / block;
#pragma omp parallel num_threads(threads)
    {
        State state {};
#pragma omp for schedule(dynamic, 1)
        for (std::ptrdiff_t b = 0; b < blocks; ++b) {
            const std::ptrdiff_t end = std::min(n, (b + 1) * block);
            for (std::ptrdiff_t i = b * block; i < end; ++i) {
                if (stop.load(std::memory_order_relaxed) || errors.failed())
                    break;
                errors.run([&] { body(state, i); });
            }
        }
    }
}

} // namespace kora3D

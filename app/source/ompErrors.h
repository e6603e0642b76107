#pragma once

// Carries an exception out of an OpenMP loop: a body that lets one leave a parallel region
// ends the program.

#include <atomic>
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

} // namespace kora3D

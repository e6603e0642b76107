#pragma once

#include <cstddef>

namespace kora3D {

/// A process-wide ceiling on the large reservations of the point-cloud algorithms (point lists
/// of the readers, the kd-tree's records and node pool). Unlimited by default; tests lower it to
/// make those reservations fail the way an exhausted machine would, without exhausting it.
class CallocLimit
{
public:
    /// True when a block of `bytes` may be requested.
    static bool allows(std::size_t bytes);
    /// The current ceiling in bytes (the largest `size_t` when unlimited).
    static std::size_t get();
    /// Sets the ceiling; the largest `size_t` removes it. The next `exempt` requests are allowed
    /// whatever their size (so a test can let one reservation pass and make the next fail).
    static void set(std::size_t bytes, unsigned exempt = 0);

    /// Sets a ceiling for its own lifetime and restores the previous one.
    class Cscope
    {
    public:
        explicit Cscope(std::size_t bytes, unsigned exempt = 0)
            : m_old(get())
        {
            set(bytes, exempt);
        }
        ~Cscope() { set(m_old); }
        Cscope(const Cscope&) = delete;
        Cscope& operator=(const Cscope&) = delete;

    private:
        std::size_t m_old;
    };
};

} // namespace kora3D

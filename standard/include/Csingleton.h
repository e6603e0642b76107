#pragma once

#include "CatExitPool.h"
#include "tarkel_0015_export.h"

#include <atomic>
#include <mutex>

namespace core {

/// The lock of one class's process-wide state. The mutex is created once, on first need (also
/// when first uses race); while the exit pool runs it is not created and the guarded work runs
/// unlocked. It is never destroyed: clean-ups at exit and threads still running keep using it.
class TARKEL_EXPORT CclassLock
{
public:
    constexpr CclassLock() = default;
    CclassLock(const CclassLock&) = delete;
    CclassLock& operator=(const CclassLock&) = delete;

    /// The mutex, or null when it could not be created because the exit pool is running.
    std::recursive_mutex* get();

private:
    std::atomic<std::recursive_mutex*> m_mutex{nullptr};
};

/// Holds the lock of a CclassLock when there is one.
class TARKEL_EXPORT CclassLockGuard
{
public:
    explicit CclassLockGuard(CclassLock& lock);
    ~CclassLockGuard();
    CclassLockGuard(const CclassLockGuard&) = delete;
    CclassLockGuard& operator=(const CclassLockGuard&) = delete;

private:
    std::recursive_mutex* m_mutex;
};

/// A lazily created process-wide instance of T, destroyed by the exit pool at `Priority`. Used
/// after its destruction it is created again and registered again. `Tag` tells apart two
/// singletons of one type and priority.
///
/// The statics are instantiated in every module that calls `instance()`: call it only from the
/// owning module's source files, behind an exported accessor.
template <class T, int Priority, class Tag = T>
class Csingleton
{
public:
    static T& instance()
    {
        T* p = s_instance.load(std::memory_order_acquire);
        if (p)
            return *p;
        CclassLockGuard guard(s_lock);
        p = s_instance.load(std::memory_order_acquire);
        if (!p) {
            s_destroyed = false;
            p = new T();
            s_instance.store(p, std::memory_order_release);
            CatExitPool::atExit(&destroy, Priority);
        }
        return *p;
    }

    /// True when the instance exists.
    static bool exists() { return s_instance.load(std::memory_order_acquire) != nullptr; }
    /// True after the exit pool destroyed the instance (until it is created again).
    static bool destroyed() { return s_destroyed; }

    /// The destroy function registered with the exit pool.
    static void destroy()
    {
        T* p = s_instance.exchange(nullptr, std::memory_order_acq_rel);
        delete p;
        s_destroyed = true;
    }

private:
    static inline std::atomic<T*> s_instance{nullptr};
    static inline bool s_destroyed = false;
    static inline CclassLock s_lock;
};

} // namespace core

#pragma once

#include "tarkel_0015_export.h"

#include <mutex>

/// The in-process recursive lock used for statics and objects across the system. The owner may
/// enter it again and must leave it as often as it entered. Not copyable.
class TARKEL_EXPORT CsemThread
{
public:
    CsemThread();
    ~CsemThread();
    CsemThread(const CsemThread&) = delete;
    CsemThread& operator=(const CsemThread&) = delete;

    /// Enters the lock, blocking as long as needed.
    void lock() const;
    /// Leaves the lock.
    void unlock() const;
    /// Enters the lock when that is possible without waiting.
    bool tryLock() const;

    /// Lockable names, so std::lock_guard and std::unique_lock work on it.
    bool try_lock() const { return tryLock(); }

private:
    mutable std::recursive_mutex m_mutex;
};

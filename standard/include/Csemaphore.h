#pragma once

#include "Cipc.h"
#include "tarkel_0015_export.h"

#include <memory>

namespace platform {
class CnamedSemaphore;
}

/// A binary semaphore that other processes of the same user open by the same key.
///
/// The system object is a named semaphore of the user, created with mode 0600 (no other user
/// can open it; one of that name that another user owns is refused). It outlives every holder,
/// also a crash: objects never delete it, since another process may still use it, and
/// `remove(key)` deletes the name when the semaphore is no longer wanted (a later construction
/// then starts in its own initial state). The system has no maximum count: `unlock` adds 1 only
/// while the semaphore is taken, so two processes releasing it at the same instant can leave it
/// free twice over.
///
/// Creation and closing run under the class-level lock of `Csemaphore`; the other operations
/// may be called from any thread.
class TARKEL_EXPORT Csemaphore : public Cipc
{
public:
    /// The initial count of a new semaphore.
    enum enLock {
        SEM_LOCKED = 0, ///< created taken
        SEM_UNLOCKED = 1 ///< created free
    };

    /// Opens the semaphore named after `key` ("Key%X"), creating it in state `initial` when it
    /// does not exist; an existing one keeps its state. Throws `CthrowIPC` ERR_NOTCREAT (26)
    /// with the system's message when it can be neither created nor opened.
    Csemaphore(long key, enLock initial);
    /// Closes the handle; the semaphore stays for other holders.
    ~Csemaphore() override;
    /// Copies key and name and opens the same semaphore again by name, so that each object
    /// closes only its own handle; an unnamed source gives an empty object. Throws like the
    /// constructor (the object is then empty).
    Csemaphore& operator=(const Csemaphore& other);

    /// Waits up to `ms` milliseconds (0xFFFFFFFF: without limit) on the monotonic clock; true
    /// when the semaphore was taken. Throws `CthrowIPC` ERR_NOTEXIST (25) without a handle.
    bool lock(unsigned long ms) const;
    /// Releases the semaphore (nothing when it is free). Throws 25 without a handle.
    void unlock() const;
    /// Takes the semaphore when that is possible without waiting.
    bool tryLock() const;
    /// True when another holder has the semaphore; a free one is taken and given back at once.
    /// False without a handle.
    bool isLocked() const;
    /// True while a handle is open.
    bool isValid() const;

    /// Deletes the semaphore of `key` from the system. Nothing when there is none; other
    /// failures throw `CthrowIPC` ERR_REMOVED (27) with the system's message.
    static void remove(long key);

private:
    /// An empty object without handle.
    Csemaphore(const Csemaphore& other);
    /// Creates an unnamed (process-private) semaphore in state `initial`. Throws 26.
    void _install(enLock initial);
    void openNamed(enLock initial);

    std::unique_ptr<platform::CnamedSemaphore> m_handle;
};

#pragma once

// The platform layer's named semaphores: POSIX named semaphores of the calling user, shared by
// every process of that user that opens the same name.

#include "tarkel_0015_export.h"

#include <memory>
#include <string>

namespace platform {

/// One open semaphore, named or unnamed (process-private). Functions return 0 or the system's
/// error number (`errorText` gives its text). Not shared between threads unless the caller
/// locks; the semaphore itself may be used from any thread and process.
///
/// A named semaphore is the system object `systemName(name)`, created with mode 0600: the
/// user id in its name keeps users apart, and one that another user owns is refused (EACCES).
/// It outlives its last holder, also a crash, until `remove` deletes its name; closing never
/// removes it, since another process may still use it. It has no maximum count: `release`
/// posts only while the value is 0, so two processes releasing at the same instant can leave 2.
class TARKEL_EXPORT CnamedSemaphore
{
public:
    /// The longest name `open` accepts (a path component of the system's semaphore names).
    static constexpr std::size_t maxNameLength = 200;

    /// Nothing open.
    CnamedSemaphore();
    /// Closes the semaphore (it stays in the system).
    ~CnamedSemaphore();
    CnamedSemaphore(const CnamedSemaphore&) = delete;
    CnamedSemaphore& operator=(const CnamedSemaphore&) = delete;

    /// Closes any open semaphore, then opens the user's semaphore `name`, creating it with
    /// value `initial` when it does not exist (an existing one keeps its value). EINVAL for a
    /// name that is empty, "." or "..", or holds "/"; ENAMETOOLONG above `maxNameLength`.
    int open(const std::string& name, unsigned initial);
    /// Closes any open semaphore, then creates a process-private one with value `initial`.
    int openUnnamed(unsigned initial);
    /// Closes the handle; nothing when none is open.
    void close();
    bool isOpen() const;

    /// Waits up to `ms` milliseconds on the monotonic clock for the semaphore (0xFFFFFFFF: no
    /// limit; 0: only a try); `obtained` tells whether it was taken. An interrupted wait goes on
    /// with the time left. EBADF when none is open.
    int wait(unsigned long ms, bool& obtained);
    /// Adds 1 when the value is 0, else nothing. EBADF when none is open.
    int release();

    /// The system's name of the user's semaphore `name`: "/tarkel-<uid>-<name>".
    static std::string systemName(const std::string& name);
    /// Deletes the user's semaphore `name` from the system; open handles keep working and a
    /// later `open` creates a new one. ENOENT when there is none.
    static int remove(const std::string& name);

private:
    struct Cimpl;
    std::unique_ptr<Cimpl> m_impl;
};

} // namespace platform

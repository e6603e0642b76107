/*
 * Wraps a platform semaphore, either named after the key held in Cipc or unnamed, and takes,
 * releases and probes it. Opening, installing and closing all run under one process-wide class
 * lock. The keyed constructor opens the named semaphore at once and throws when that fails. A copy
 * starts closed, and assignment reopens the other's named semaphore, falling back to an empty Cipc
 * when there is none or the open fails. remove deletes a named semaphore by key and treats an
 * absent one as already removed.
 */
#include "Csemaphore.h"

#include "Csingleton.h"
#include "CthrowIPC.h"
#include "platform/PnamedSemaphore.h"
#include "platform/Psystem.h"

#include <cerrno>

namespace {

// Guards creation and closing of the semaphores of this process.
core::CclassLock s_classLock;

// The system's message for an error, at most 100 characters.
std::string messageOf(int error)
{
    return platform::errorText(error).substr(0, 100);
}

} // namespace

// Opens or creates the semaphore named after the key; any failure throws ERR_NOTCREAT with the
// name appended.
Csemaphore::Csemaphore(long key, enLock initial)
    : Cipc(key)
    , m_handle(std::make_unique<platform::CnamedSemaphore>())
{
    openNamed(initial);
}

// The copy has an empty Cipc and a closed handle; the other object's semaphore is not opened.
Csemaphore::Csemaphore(const Csemaphore&)
    : Cipc()
    , m_handle(std::make_unique<platform::CnamedSemaphore>())
{
}

Csemaphore::~Csemaphore()
{
    core::CclassLockGuard guard(s_classLock);
    m_handle->close();
}

Csemaphore& Csemaphore::operator=(const Csemaphore& other)
{
    if (this == &other)
        return *this;
    {
        core::CclassLockGuard guard(s_classLock);
        m_handle->close();
    }
    Cipc::operator=(other);
    // Only an open semaphore that has a name is reopened; an unnamed one has no name to open, so
    // the target ends closed with an empty Cipc.
    if (other.isValid() && !getName().empty()) {
        try {
            // The other object's state is kept: the semaphore exists, so nothing is created.
            openNamed(SEM_UNLOCKED);
        } catch (...) {
            // Leaves the target with an empty Cipc, so its name does not point at a semaphore it
            // failed to open.
            Cipc::operator=(Cipc());
            throw;
        }
    } else {
        Cipc::operator=(Cipc());
    }
    return *this;
}

void Csemaphore::openNamed(enLock initial)
{
    core::CclassLockGuard guard(s_classLock);
    // The initial lock state is passed to the platform as the semaphore's start count.
    const int error = m_handle->open(getName(), static_cast<unsigned>(initial));
    if (error != 0)
        CORE_THROW(CthrowIPC(CthrowIPC::ERR_NOTCREAT, messageOf(error)) << getName());
}

void Csemaphore::_install(enLock initial)
{
    core::CclassLockGuard guard(s_classLock);
    const int error = m_handle->openUnnamed(static_cast<unsigned>(initial));
    if (error != 0)
        CORE_THROW(CthrowIPC(CthrowIPC::ERR_NOTCREAT, messageOf(error)));
}

// A closed handle throws ERR_NOTEXIST; otherwise it waits up to ms and reports whether the
// semaphore was taken.
bool Csemaphore::lock(unsigned long ms) const
{
    if (!m_handle->isOpen())
        CORE_THROW(CthrowIPC(CthrowIPC::ERR_NOTEXIST, std::c_empty));
    bool obtained = false;
    m_handle->wait(ms, obtained);
    return obtained;
}

void Csemaphore::unlock() const
{
    if (!m_handle->isOpen())
        CORE_THROW(CthrowIPC(CthrowIPC::ERR_NOTEXIST, std::c_empty));
    m_handle->release();
}

bool Csemaphore::tryLock() const
{
    // Waits with a zero timeout, so it returns at once.
    bool obtained = false;
    m_handle->wait(0, obtained);
    return obtained;
}

// Probes by taking the semaphore: if the take fails it counts as locked, and if it succeeds it is
// released again at once. A closed handle counts as unlocked.
bool Csemaphore::isLocked() const
{
    if (!m_handle->isOpen())
        return false;
    bool obtained = false;
    m_handle->wait(0, obtained);
    if (!obtained)
        return true;
    m_handle->release();
    return false;
}

bool Csemaphore::isValid() const
{
    return m_handle->isOpen();
}

void Csemaphore::remove(long key)
{
    const Cipc name(key);
    const int error = platform::CnamedSemaphore::remove(name.getName());
    // ENOENT counts as success, so removing a semaphore that does not exist does nothing.
    if (error != 0 && error != ENOENT)
        CORE_THROW(CthrowIPC(CthrowIPC::ERR_REMOVED, messageOf(error)) << name.getName());
}

/*
 * Wraps a counting semaphore that is either a POSIX named semaphore, whose system name carries the
 * effective user id, or an unnamed one stored inside Cimpl and shared only by this process's
 * threads. Both open calls first close whatever the object held, so an object holds at most one
 * semaphore. Cimpl::named tells close whether to close or to destroy. wait and release work on
 * either kind, and both return EBADF until one is open.
 */
#include "platform/PnamedSemaphore.h"

#include "platform/PsysCalls.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/stat.h>

namespace platform {

namespace {

// Checks a user's name as one path component.
int checkName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos
        || name.find('\0') != std::string::npos)
        return EINVAL;
    // Checked only after the name is known to be one valid path component.
    if (name.size() > CnamedSemaphore::maxNameLength)
        return ENAMETOOLONG;
    return 0;
}

// The deadline `ms` milliseconds from now on the monotonic clock.
timespec deadlineAfter(unsigned long ms)
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    timespec until = now;
    // Example: with now at 5 s plus 600,000,000 ns, a wait of 2500 ms gives 7 s and 1,100,000,000
    // ns, and the carry below turns it into 8 s and 100,000,000 ns. Each part stays under 10^9, so
    // one carry is enough.
    until.tv_sec += static_cast<time_t>(ms / 1000);
    until.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    return until;
}

} // namespace

struct CnamedSemaphore::Cimpl
{
    sem_t* sem = nullptr;
    bool named = false;
    sem_t unnamed {};
};

CnamedSemaphore::CnamedSemaphore()
    : m_impl(std::make_unique<Cimpl>())
{
}

CnamedSemaphore::~CnamedSemaphore()
{
    close();
}

std::string CnamedSemaphore::systemName(const std::string& name)
{
    // Example: effective user 1000 and name "lock" give "/tarkel-1000-lock", so the same name used
    // by different users maps to different objects.
    return "/tarkel-" + std::to_string(sysCalls().geteuid()) + "-" + name;
}

int CnamedSemaphore::open(const std::string& name, unsigned initial)
{
    close();
    if (const int error = checkName(name))
        return error;
    const std::string sysName = systemName(name);
    // Without O_EXCL this opens an existing semaphore or creates one, and `initial` counts only
    // for a new one.
    sem_t* sem = sysCalls().semOpen(sysName.c_str(), O_CREAT, 0600, initial);
    if (sem == SEM_FAILED)
        return errno;
    // The object's file: one that another user created under this name is refused.
    struct stat info;
    const std::string file = "/dev/shm/sem." + sysName.substr(1);
    if (sysCalls().stat(file.c_str(), &info) == 0 && info.st_uid != sysCalls().geteuid()) {
        sysCalls().semClose(sem);
        return EACCES;
    }
    m_impl->sem = sem;
    m_impl->named = true;
    return 0;
}

int CnamedSemaphore::openUnnamed(unsigned initial)
{
    close();
    if (sysCalls().semInit(&m_impl->unnamed, 0, initial) != 0)
        return errno;
    m_impl->sem = &m_impl->unnamed;
    m_impl->named = false;
    return 0;
}

void CnamedSemaphore::close()
{
    if (!m_impl->sem)
        return;
    if (m_impl->named)
        sysCalls().semClose(m_impl->sem);
    else
        sysCalls().semDestroy(m_impl->sem);
    m_impl->sem = nullptr;
}

bool CnamedSemaphore::isOpen() const
{
    return m_impl->sem != nullptr;
}

int CnamedSemaphore::wait(unsigned long ms, bool& obtained)
{
    obtained = false;
    if (!m_impl->sem)
        return EBADF;
    int rc = 0;
    // A time-out of 0 tries once. EAGAIN is not an error here: the call returns 0 with `obtained`
    // false.
    if (ms == 0) {
        rc = sysCalls().semTryWait(m_impl->sem);
        if (rc != 0 && errno == EAGAIN)
            return 0;
    } else if (ms == 0xFFFFFFFFul) {
        do
            rc = sysCalls().semWait(m_impl->sem);
        while (rc != 0 && errno == EINTR);
    } else {
        // The deadline is fixed once, so a retry after EINTR does not lengthen the total wait.
        const timespec until = deadlineAfter(ms);
        do
            rc = sysCalls().semClockWait(m_impl->sem, CLOCK_MONOTONIC, &until);
        while (rc != 0 && errno == EINTR);
        if (rc != 0 && errno == ETIMEDOUT)
            return 0;
    }
    if (rc != 0)
        return errno;
    obtained = true;
    return 0;
}

int CnamedSemaphore::release()
{
    if (!m_impl->sem)
        return EBADF;
    int value = 0;
    if (sysCalls().semGetValue(m_impl->sem, &value) != 0)
        return errno;
    // A count already above zero is left as it is, so repeated releases do not pile up.
    if (value > 0)
        return 0;
    return sysCalls().semPost(m_impl->sem) == 0 ? 0 : errno;
}

int CnamedSemaphore::remove(const std::string& name)
{
    if (const int error = checkName(name))
        return error;
    return sysCalls().semUnlink(systemName(name).c_str()) == 0 ? 0 : errno;
}

} // namespace platform

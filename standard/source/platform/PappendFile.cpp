/*
 * Wraps a descriptor opened for appending, with position counting the file's size at open plus
 * every byte written since. error keeps the errno of the last failed open or write, and a
 * successful open resets it. close only releases the descriptor and zeroes the position;
 * renameFile returns its errno in the same way.
 */
#include "platform/PappendFile.h"

#include "platform/PsysCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

struct CappendFile::Cimpl
{
    int fd = -1;
    std::uint64_t position = 0;
    int error = 0;
};

CappendFile::CappendFile()
    : m_impl(std::make_unique<Cimpl>())
{
}

CappendFile::~CappendFile()
{
    close();
}

bool CappendFile::open(const std::string& path, Tmode mode)
{
    // Reopening releases any descriptor held before.
    close();
    int flags = O_WRONLY | O_CREAT | O_APPEND;
    if (mode == truncate)
        flags |= O_TRUNC;
    // The system-call table adds close-on-exec, so a started program never inherits the log.
    const int fd = sysCalls().open(path.c_str(), flags, 0666);
    if (fd < 0) {
        m_impl->error = errno;
        return false;
    }
    struct stat info;
    if (sysCalls().fstat(fd, &info) != 0) {
        m_impl->error = errno;
        sysCalls().close(fd);
        return false;
    }
    m_impl->fd = fd;
    // Starting at the size seen by fstat, position tracks the end where the appends go.
    m_impl->position = static_cast<std::uint64_t>(info.st_size);
    m_impl->error = 0;
    return true;
}

void CappendFile::close()
{
    if (m_impl->fd < 0)
        return;
    sysCalls().close(m_impl->fd);
    m_impl->fd = -1;
    m_impl->position = 0;
}

bool CappendFile::isOpen() const
{
    return m_impl->fd >= 0;
}

bool CappendFile::write(const void* data, std::size_t size)
{
    if (m_impl->fd < 0) {
        m_impl->error = EBADF;
        return false;
    }
    const char* next = static_cast<const char*>(data);
    while (size > 0) {
        // The system may take only part of the buffer, so the loop goes on from where it stopped;
        // EINTR retries the same chunk.
        const ssize_t written = sysCalls().write(m_impl->fd, next, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            m_impl->error = errno;
            return false;
        }
        if (written == 0) {
            // A regular file that takes nothing and reports no error: treat it as full.
            m_impl->error = ENOSPC;
            return false;
        }
        next += written;
        size -= static_cast<std::size_t>(written);
        // Counted only for bytes really written, so after a failure position includes what got
        // through before it.
        m_impl->position += static_cast<std::uint64_t>(written);
    }
    return true;
}

std::uint64_t CappendFile::position() const
{
    return m_impl->position;
}

int CappendFile::error() const
{
    return m_impl->error;
}

bool renameFile(const std::string& from, const std::string& to, int& error)
{
    if (sysCalls().rename(from.c_str(), to.c_str()) != 0) {
        error = errno;
        return false;
    }
    error = 0;
    return true;
}

} // namespace platform

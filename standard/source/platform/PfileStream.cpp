/*
 * Provides an iostream over a file opened through the system-call table, backed by a GNU
 * stdio_filebuf that takes over the descriptor. open maps the stream mode to open flags, refuses
 * directories, and installs a new buffer only after every check passes. Failures set failbit and
 * keep an errno value in m_error, which error() reports and a successful open resets to 0.
 */
#include "platform/PfileStream.h"

#include "platform/PsysCalls.h"

#include <cerrno>
#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

using Tbuffer = __gnu_cxx::stdio_filebuf<char>;

// The open flags of a stream mode, as std::fopen would choose them; -1 for a mode it refuses.
int openFlags(std::ios::openmode mode)
{
    const bool in = (mode & std::ios::in) != 0;
    const bool out = (mode & std::ios::out) != 0 || (mode & std::ios::app) != 0;
    const bool append = (mode & std::ios::app) != 0;
    const bool truncate = (mode & std::ios::trunc) != 0;
    // Example: in with trunc gives -1; out alone creates and truncates; out with app creates and
    // appends.
    if (in && !out)
        return truncate ? -1 : O_RDONLY;
    if (!in && out)
        return O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC);
    if (in && out) {
        if (append)
            return O_RDWR | O_CREAT | O_APPEND;
        return truncate ? O_RDWR | O_CREAT | O_TRUNC : O_RDWR;
    }
    return -1;
}

Tbuffer& bufferOf(const std::unique_ptr<std::streambuf>& buffer)
{
    // The cast holds because m_buffer only ever receives a Tbuffer, in the constructor or in open.
    return *static_cast<Tbuffer*>(buffer.get());
}

} // namespace

CfileStream::CfileStream()
    : std::iostream(nullptr)
    , m_buffer(std::make_unique<Tbuffer>())
{
    // A closed buffer, as in a std::fstream that was never opened: the state is good.
    rdbuf(m_buffer.get());
}

CfileStream::CfileStream(const std::string& path, std::ios::openmode mode)
    : CfileStream()
{
    open(path, mode);
}

CfileStream::~CfileStream()
{
    close();
}

bool CfileStream::open(const std::string& path, std::ios::openmode mode)
{
    // An open file is closed first, so a failing open leaves the stream closed with failbit set.
    close();
    const int flags = openFlags(mode);
    if (flags < 0) {
        m_error = EINVAL;
        setstate(std::ios::failbit);
        return false;
    }
    // The system-call table adds close-on-exec.
    const int fd = sysCalls().open(path.c_str(), flags, 0666);
    if (fd < 0) {
        m_error = errno;
        setstate(std::ios::failbit);
        return false;
    }
    struct stat info;
    if (sysCalls().fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        m_error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        sysCalls().close(fd);
        setstate(std::ios::failbit);
        return false;
    }
    // The buffer owns the descriptor from here on and closes it.
    errno = 0;
    auto buffer = std::make_unique<Tbuffer>(fd, mode | std::ios::binary);
    if (!buffer->is_open()) {
        // errno is cleared beforehand so a failure that sets no errno is reported as EIO.
        m_error = errno ? errno : EIO;
        sysCalls().close(fd);
        setstate(std::ios::failbit);
        return false;
    }
    rdbuf(buffer.get());
    m_buffer = std::move(buffer);
    // Drops a failbit left by an earlier failed open or close.
    clear();
    m_error = 0;
    return true;
}

bool CfileStream::is_open() const
{
    return bufferOf(m_buffer).is_open();
}

bool CfileStream::close()
{
    // Closing a closed stream succeeds and leaves m_error as it was.
    if (!is_open())
        return true;
    errno = 0;
    if (bufferOf(m_buffer).close() != nullptr)
        return true;
    m_error = errno ? errno : EIO;
    setstate(std::ios::failbit);
    return false;
}

int CfileStream::error() const
{
    return m_error;
}

} // namespace platform

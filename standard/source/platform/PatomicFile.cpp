#include "platform/PatomicFile.h"

#include "platform/PsysCalls.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<unsigned> s_counter { 0 };

// The directory part of `path` with its final "/", or "" for a bare name.
std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A symbolic link as target means the file it points to; a dangling link is replaced itself.
std::string resolveTarget(const std::string& target)
{
    struct stat info;
    if (sysCalls().lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return target;
    char* resolved = sysCalls().realpath(target.c_str(), nullptr);
    if (!resolved)
        return target;
    std::string result(resolved);
    std::free(resolved);
    return result;
}

// Flushes the directory entry of a rename to the disk. Best effort: some file systems refuse
// fsync on a directory, and the data itself is already safe.
void syncDirectory(const std::string& dir)
{
    const int fd = sysCalls().open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY, 0);
    if (fd < 0)
        return;
    sysCalls().fsync(fd);
    sysCalls().close(fd);
}

} // namespace

struct CatomicFile::Cimpl
{
    std::string finalPath;
    std::string tempPath;
    int fd = -1;
    int error = 0;
    bool modeSet = false;
    mode_t mode = 0;
    bool inPlace = false; // the target itself is written (tempPath is finalPath)
    // In place: the target is cut short by the first `write`, not at `open`, so a failure
    // before the first byte leaves it as it was. A writer announced by `handOverByName` cuts it
    // itself, or has it emptied then.
    bool truncatePending = false;

    /// Creates the temporary file beside the target with the permission bits `mode` (less the
    /// umask); 0 or the error number.
    int createTemp(std::string base, const std::string& dir, mode_t mode);
    /// Gives the temporary file the owner and group of `existing`; false when not allowed.
    bool keepOwner(const struct stat& existing);
    /// `commit` of an in-place write.
    bool commitInPlace();

    void fail(int err)
    {
        if (error == 0)
            error = err != 0 ? err : EIO;
    }
};

CatomicFile::CatomicFile(const std::string& target)
    : m_impl(std::make_unique<Cimpl>())
{
    m_impl->finalPath = resolveTarget(target);
}

CatomicFile::~CatomicFile()
{
    discard();
}

void CatomicFile::setPermissions(unsigned mode)
{
    m_impl->modeSet = true;
    m_impl->mode = static_cast<mode_t>(mode) & 07777;
}

bool CatomicFile::open()
{
    Cimpl& d = *m_impl;
    if (d.fd >= 0)
        return true;
    if (d.error != 0)
        return false;
    const std::string dir = directoryOf(d.finalPath);
    std::string base = d.finalPath.substr(dir.size());
    if (base.empty()) {
        d.fail(EISDIR);
        return false;
    }

    // An existing file is opened for writing first, without truncating it: what the process may
    // not write is refused with the error an in-place write gets, instead of being replaced.
    struct stat existing;
    const bool regular
        = sysCalls().stat(d.finalPath.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    int targetFd = -1;
    if (regular) {
        targetFd = sysCalls().open(d.finalPath.c_str(), O_WRONLY | O_NOCTTY, 0);
        if (targetFd < 0) {
            d.fail(errno);
            return false;
        }
    }
    // A file with other names stays one file with them only when it is written in place.
    // A file that replaces another, or gets permissions of its own, starts readable by its
    // owner only and gets its mode at `commit`: until then nobody the old file or the chosen
    // permissions shut out can read it, nor a temporary file a killed writer leaves behind.
    int tempError = 0;
    if (!regular || existing.st_nlink <= 1)
        tempError = d.createTemp(base, dir, regular || d.modeSet ? 0600 : 0666);
    if (d.fd >= 0 && regular && !d.keepOwner(existing)) {
        discard();
        tempError = EPERM;
    }
    if (d.fd >= 0) {
        if (targetFd >= 0)
            sysCalls().close(targetFd);
        return true;
    }
    if (!regular) {
        d.fail(tempError);
        return false;
    }
    // The replacement cannot keep what matters (no temporary file in the folder, other names,
    // the owner): the target is written in place, as a plain write would.
    d.fd = targetFd;
    d.tempPath = d.finalPath;
    d.inPlace = true;
    d.truncatePending = true;
    return true;
}

int CatomicFile::Cimpl::createTemp(std::string base, const std::string& dir, mode_t mode)
{
    Cimpl& d = *this;
    // A hidden name beside the target: listings skip it, and a rename within one directory
    // never crosses file systems. The name is kept short enough for any base name.
    if (base.size() > 200)
        base.resize(200);
    const std::string prefix = dir + "." + base + ".~" + std::to_string(::getpid()) + "_";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = prefix + std::to_string(s_counter.fetch_add(1));
        const int fd = sysCalls().open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
        if (fd >= 0) {
            d.fd = fd;
            d.tempPath = candidate;
            return 0;
        }
        if (errno != EEXIST)
            return errno != 0 ? errno : EIO;
    }
    return EEXIST;
}

bool CatomicFile::Cimpl::keepOwner(const struct stat& existing)
{
    Cimpl& d = *this;
    struct stat temp;
    if (sysCalls().fstat(d.fd, &temp) != 0)
        return false;
    if (temp.st_uid == existing.st_uid && temp.st_gid == existing.st_gid)
        return true;
    return sysCalls().fchown(d.fd, existing.st_uid, existing.st_gid) == 0;
}

bool CatomicFile::write(const void* data, std::size_t size)
{
    Cimpl& d = *m_impl;
    if (d.fd < 0 || d.error != 0) {
        d.fail(EBADF);
        return false;
    }
    if (d.truncatePending) {
        if (sysCalls().ftruncate(d.fd, 0) != 0) {
            d.fail(errno);
            return false;
        }
        d.truncatePending = false;
    }
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const std::size_t chunk = size < std::size_t(SSIZE_MAX) ? size : std::size_t(SSIZE_MAX);
        const ssize_t n = sysCalls().write(d.fd, p, chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            d.fail(errno);
            return false;
        }
        if (n == 0) {
            d.fail(EIO);
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool CatomicFile::commit()
{
    Cimpl& d = *m_impl;
    if (d.fd < 0 || d.error != 0) {
        d.fail(EBADF);
        discard();
        return false;
    }
    if (d.inPlace)
        return d.commitInPlace();
    mode_t mode = d.mode;
    bool setMode = d.modeSet;
    struct stat existing;
    if (!setMode && sysCalls().stat(d.finalPath.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
        setMode = true;
    }
    if (setMode && sysCalls().fchmod(d.fd, mode) != 0)
        d.fail(errno);
    if (d.error == 0 && sysCalls().fsync(d.fd) != 0)
        d.fail(errno);
    // close can report a delayed write error (NFS); it counts as a failed write.
    if (sysCalls().close(d.fd) != 0)
        d.fail(errno);
    d.fd = -1;
    if (d.error == 0 && sysCalls().rename(d.tempPath.c_str(), d.finalPath.c_str()) != 0)
        d.fail(errno);
    if (d.error != 0) {
        discard();
        return false;
    }
    d.tempPath.clear();
    syncDirectory(directoryOf(d.finalPath));
    return true;
}

bool CatomicFile::Cimpl::commitInPlace()
{
    Cimpl& d = *this;
    // Nothing written, by `write` or by name: the file ends empty, as an empty write leaves it.
    if (d.truncatePending && sysCalls().ftruncate(d.fd, 0) != 0)
        d.fail(errno);
    d.truncatePending = false;
    // The permissions asked for are a wish here: a file of another owner keeps its own.
    if (d.modeSet)
        sysCalls().fchmod(d.fd, d.mode);
    // fsync covers what other descriptors of the file (writers that opened it by name) wrote.
    if (sysCalls().fsync(d.fd) != 0)
        d.fail(errno);
    if (sysCalls().close(d.fd) != 0)
        d.fail(errno);
    d.fd = -1;
    d.tempPath.clear();
    d.inPlace = false;
    return d.error == 0;
}

void CatomicFile::discard()
{
    Cimpl& d = *m_impl;
    if (d.fd >= 0) {
        sysCalls().close(d.fd);
        d.fd = -1;
    }
    // Written in place, the target is the only file: it stays.
    if (!d.tempPath.empty() && !d.inPlace)
        sysCalls().unlink(d.tempPath.c_str());
    d.tempPath.clear();
    d.inPlace = false;
}

int CatomicFile::error() const
{
    return m_impl->error;
}

const std::string& CatomicFile::finalPath() const
{
    return m_impl->finalPath;
}

bool CatomicFile::inPlace() const
{
    return m_impl->inPlace;
}

const std::string& CatomicFile::tempPath() const
{
    return m_impl->tempPath;
}

bool CatomicFile::handOverByName(TbyName how)
{
    Cimpl& d = *m_impl;
    if (d.fd < 0 || d.error != 0) {
        d.fail(EBADF);
        return false;
    }
    if (!d.truncatePending)
        return true;
    // In place the old content is still there: a writer that appends by name would add to it.
    d.truncatePending = false;
    if (how == TbyName::appends && sysCalls().ftruncate(d.fd, 0) != 0) {
        d.fail(errno);
        return false;
    }
    return true;
}

} // namespace platform

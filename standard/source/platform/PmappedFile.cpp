#include "platform/PmappedFile.h"

#include "platform/PsysCalls.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

struct TmappedFile
{
    std::string path;
    int fd = -1;
    TmapAccess access = TmapAccess::read;
    bool created = false; // mapFileOpen created the file
    std::uint64_t sizeAtOpen = 0;
};

namespace {

int errnoOr(int fallback)
{
    return errno != 0 ? errno : fallback;
}

bool fitsOffset(std::uint64_t value)
{
    return value <= static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
}

// Opens the file for writing, creating it when missing; `created` tells which happened. The
// two-step open (existing file first, then exclusive creation) is what lets a failed setup tell
// a file it must remove from one it must keep.
int openForWrite(const std::string& path, int& fd, bool& created)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        fd = sysCalls().open(path.c_str(), O_RDWR, 0);
        if (fd >= 0) {
            created = false;
            return 0;
        }
        if (errno != ENOENT)
            return errnoOr(EIO);
        fd = sysCalls().open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            created = true;
            return 0;
        }
        if (errno != EEXIST)
            return errnoOr(EIO);
        // Another process created it between the two calls: open the existing file.
    }
    return EEXIST;
}

} // namespace

int mapFileOpen(const std::string& path, TmapAccess access, TmappedFile*& file)
{
    file = nullptr;
    int fd = -1;
    bool created = false;
    if (access == TmapAccess::write) {
        if (const int error = openForWrite(path, fd, created))
            return error;
    } else {
        // O_NONBLOCK: opening a named pipe must not wait for a writer; it is refused below.
        fd = sysCalls().open(path.c_str(), O_RDONLY | O_NONBLOCK, 0);
        if (fd < 0)
            return errnoOr(EIO);
    }

    auto fail = [&](int error) {
        sysCalls().close(fd);
        if (created)
            sysCalls().unlink(path.c_str());
        return error;
    };

    struct stat info;
    if (sysCalls().fstat(fd, &info) != 0)
        return fail(errnoOr(EIO));
    if (!S_ISREG(info.st_mode))
        return fail(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    const int lock = access == TmapAccess::write ? LOCK_EX : LOCK_SH;
    if (sysCalls().flock(fd, lock | LOCK_NB) != 0) {
        const int error = errnoOr(EWOULDBLOCK);
        // A file this call created but another opener locked first belongs to that opener now.
        created = false;
        return fail(error);
    }

    file = new TmappedFile;
    file->path = path;
    file->fd = fd;
    file->access = access;
    file->created = created;
    file->sizeAtOpen = static_cast<std::uint64_t>(info.st_size);
    return 0;
}

int mapFileSize(const TmappedFile* file, std::uint64_t& size)
{
    struct stat info;
    if (sysCalls().fstat(file->fd, &info) != 0)
        return errnoOr(EIO);
    size = static_cast<std::uint64_t>(info.st_size);
    return 0;
}

int mapFileReserve(TmappedFile* file, std::uint64_t size)
{
    if (file->access != TmapAccess::write)
        return EBADF;
    if (size == 0)
        return 0;
    if (!fitsOffset(size))
        return EFBIG;
    std::uint64_t before = 0;
    if (const int error = mapFileSize(file, before))
        return error;
    const int error = sysCalls().posix_fallocate(file->fd, 0, static_cast<off_t>(size));
    if (error != 0) {
        // A partial reservation may have grown the file: give it back its size.
        std::uint64_t after = before;
        if (mapFileSize(file, after) == 0 && after != before)
            sysCalls().ftruncate(file->fd, static_cast<off_t>(before));
    }
    return error;
}

int mapFileResize(TmappedFile* file, std::uint64_t size)
{
    if (file->access != TmapAccess::write)
        return EBADF;
    if (!fitsOffset(size))
        return EFBIG;
    if (sysCalls().ftruncate(file->fd, static_cast<off_t>(size)) != 0)
        return errnoOr(EIO);
    return 0;
}

int mapView(TmappedFile* file, std::uint64_t offset, std::size_t size, void*& view)
{
    view = nullptr;
    if (size == 0 || !fitsOffset(offset) || offset % pageSize() != 0)
        return EINVAL;
    const int protection = file->access == TmapAccess::write ? PROT_READ | PROT_WRITE : PROT_READ;
    void* address = sysCalls().mmap(
        nullptr, size, protection, MAP_SHARED, file->fd, static_cast<off_t>(offset));
    if (address == MAP_FAILED)
        return errnoOr(ENOMEM);
    view = address;
    return 0;
}

int unmapView(void* view, std::size_t size)
{
    if (sysCalls().munmap(view, size) != 0)
        return errnoOr(EINVAL);
    return 0;
}

int mapFileClose(TmappedFile* file)
{
    if (!file)
        return 0;
    // close reports delayed write errors of some file systems; the descriptor is gone anyway.
    const int error = sysCalls().close(file->fd) != 0 ? errnoOr(EIO) : 0;
    delete file;
    return error;
}

void mapFileAbandon(TmappedFile* file)
{
    if (!file)
        return;
    if (file->created)
        sysCalls().unlink(file->path.c_str());
    else if (file->access == TmapAccess::write)
        sysCalls().ftruncate(file->fd, static_cast<off_t>(file->sizeAtOpen));
    sysCalls().close(file->fd);
    delete file;
}

std::size_t pageSize()
{
    const long size = sysCalls().sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::size_t>(size) : 4096;
}

int freeDiskSpace(const std::string& path, std::uint64_t& bytes)
{
    struct statvfs info;
    if (sysCalls().statvfs(path.c_str(), &info) != 0)
        return errnoOr(EIO);
    const std::uint64_t blocks = info.f_bavail;
    const std::uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    bytes = unit != 0 && blocks > max / unit ? max : blocks * unit;
    return 0;
}

} // namespace platform

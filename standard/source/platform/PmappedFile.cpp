#include "platform/PmappedFile.h"

#include "platform/PsysCalls.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <new>
#include <signal.h>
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
    timespec modifiedAtOpen = {};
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

// --- the guard of read views ---
//
// A page of a shared file mapping that lies beyond the file's end raises SIGBUS when touched.
// Another program may shorten a file while this one reads it through a view (Linux has no
// mandatory lock to prevent it), so every read view is registered here, and a process-wide
// SIGBUS handler replaces a faulting page of a registered view by an anonymous zero page
// (mmap with MAP_FIXED, which is async-signal-safe in practice on Linux), marks the view as
// damaged and returns: the read goes on with zeros, and the reader reports the damage after
// parsing. Nothing jumps out of the handler, so no destructor is skipped.
//
// The registry is lock-free, as the handler needs: blocks of slots that are appended and never
// freed; a slot is claimed by a compare-and-swap of its state.

struct TviewSlot
{
    enum : int { FREE = 0, CHANGING = 1, GUARDED = 2 };
    std::atomic<int> state { FREE };
    std::atomic<std::uintptr_t> begin { 0 };
    std::atomic<std::uintptr_t> end { 0 };
    std::atomic<bool> damaged { false };
};

struct TslotBlock
{
    static constexpr int kSlots = 64;
    TviewSlot slots[kSlots];
    std::atomic<TslotBlock*> next { nullptr };
};

static_assert(
    std::atomic<std::uintptr_t>::is_always_lock_free, "the handler needs lock-free atomics");

TslotBlock s_firstBlock;
std::uintptr_t s_guardPageSize = 4096; // set before the handler is installed
struct sigaction s_previousBusHandler; // set once, before the handler can run
std::once_flag s_guardInstalled;

// The guarded view that holds `address`, or null. Async-signal-safe.
TviewSlot* findGuardedView(std::uintptr_t address)
{
    for (TslotBlock* block = &s_firstBlock; block;
         block = block->next.load(std::memory_order_acquire)) {
        for (TviewSlot& slot : block->slots) {
            if (slot.state.load(std::memory_order_acquire) != TviewSlot::GUARDED)
                continue;
            if (address >= slot.begin.load(std::memory_order_relaxed)
                && address < slot.end.load(std::memory_order_relaxed))
                return &slot;
        }
    }
    return nullptr;
}

// Hands a bus error that is not ours to whoever handled it before; without a handler the
// default action ends the process as it would have without the guard.
void chainBusError(int signal, siginfo_t* info, void* context)
{
    const struct sigaction& previous = s_previousBusHandler;
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction) {
            previous.sa_sigaction(signal, info, context);
            return;
        }
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
        return;
    }
    // A fault cannot be ignored: the default action, raised again for when the signal was sent
    // rather than caused (a fault would simply repeat on return).
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

void onBusError(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (TviewSlot* slot = findGuardedView(address)) {
        const std::uintptr_t page = address - address % s_guardPageSize;
        // Directly, not through the replaceable table: this runs inside a signal handler.
        void* zero = ::mmap(reinterpret_cast<void*>(page), s_guardPageSize, PROT_READ,
            MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zero != MAP_FAILED) {
            slot->damaged.store(true, std::memory_order_release);
            errno = savedErrno;
            return;
        }
    }
    errno = savedErrno;
    chainBusError(signal, info, context);
}

void installBusGuard()
{
    s_guardPageSize = pageSize();
    struct sigaction action = {};
    action.sa_sigaction = &onBusError;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &s_previousBusHandler);
}

// Registers a read view; false when no slot could be had (no memory for another block).
bool guardView(void* view, std::size_t size)
{
    std::call_once(s_guardInstalled, &installBusGuard);
    const auto begin = reinterpret_cast<std::uintptr_t>(view);
    for (TslotBlock* block = &s_firstBlock;;) {
        for (TviewSlot& slot : block->slots) {
            int expected = TviewSlot::FREE;
            if (!slot.state.compare_exchange_strong(expected, TviewSlot::CHANGING))
                continue;
            slot.begin.store(begin, std::memory_order_relaxed);
            slot.end.store(begin + size, std::memory_order_relaxed);
            slot.damaged.store(false, std::memory_order_relaxed);
            slot.state.store(TviewSlot::GUARDED, std::memory_order_release);
            return true;
        }
        TslotBlock* next = block->next.load(std::memory_order_acquire);
        if (!next) {
            auto* added = new (std::nothrow) TslotBlock;
            if (!added)
                return false;
            if (block->next.compare_exchange_strong(next, added))
                next = added;
            else
                delete added; // another thread appended first; `next` is its block
        }
        block = next;
    }
}

// The slot of the guarded view that begins at `view`, or null.
TviewSlot* guardOf(const void* view)
{
    const auto begin = reinterpret_cast<std::uintptr_t>(view);
    for (TslotBlock* block = &s_firstBlock; block;
         block = block->next.load(std::memory_order_acquire)) {
        for (TviewSlot& slot : block->slots) {
            if (slot.state.load(std::memory_order_acquire) == TviewSlot::GUARDED
                && slot.begin.load(std::memory_order_relaxed) == begin)
                return &slot;
        }
    }
    return nullptr;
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
    file->modifiedAtOpen = info.st_mtim;
    return 0;
}

bool mapFileChanged(const TmappedFile* file)
{
    struct stat info;
    if (sysCalls().fstat(file->fd, &info) != 0)
        return false;
    return static_cast<std::uint64_t>(info.st_size) != file->sizeAtOpen
        || info.st_mtim.tv_sec != file->modifiedAtOpen.tv_sec
        || info.st_mtim.tv_nsec != file->modifiedAtOpen.tv_nsec;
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
    if (file->access == TmapAccess::read && !guardView(address, size)) {
        sysCalls().munmap(address, size);
        return ENOMEM;
    }
    view = address;
    return 0;
}

bool viewDamaged(const void* view)
{
    const TviewSlot* slot = guardOf(view);
    return slot && slot->damaged.load(std::memory_order_acquire);
}

int unmapView(void* view, std::size_t size)
{
    // The guard ends first: once unmapped, the addresses may be handed out again.
    if (TviewSlot* slot = guardOf(view))
        slot->state.store(TviewSlot::FREE, std::memory_order_release);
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

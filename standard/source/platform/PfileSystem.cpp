#include "platform/PfileSystem.h"

#include "platform/PatomicFile.h"
#include "platform/PsysCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

TentryKind kindOf(const struct stat& info)
{
    if (S_ISREG(info.st_mode))
        return TentryKind::file;
    if (S_ISDIR(info.st_mode))
        return TentryKind::directory;
    return TentryKind::other;
}

bool isDotOrDotDot(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Reads the names in the directory open as `dirFd` (which this function takes over), without
// "." and "..". Returns a new descriptor of the same directory for the *at calls that follow,
// or -1 (nothing left open) when the directory cannot be read.
int readDirectory(int dirFd, std::vector<std::string>& names)
{
    DIR* dir = sysCalls().fdopendir(dirFd);
    if (!dir) {
        sysCalls().close(dirFd);
        return -1;
    }
    // The stream owns dirFd and closes it below; the duplicate outlives it.
    const int fd = sysCalls().openat(dirFd, ".", O_RDONLY | O_DIRECTORY, 0);
    int readError = 0;
    for (;;) {
        errno = 0;
        const struct dirent* entry = sysCalls().readdir(dir);
        if (!entry) {
            readError = errno;
            break;
        }
        if (!isDotOrDotDot(entry->d_name))
            names.emplace_back(entry->d_name);
    }
    sysCalls().closedir(dir);
    if (fd >= 0 && readError != 0) {
        sysCalls().close(fd);
        return -1;
    }
    return fd;
}

// Removes the entry `name` of the directory open as `fd`, a directory with its contents; never
// follows a link.
bool removeEntry(int fd, const std::string& name, bool isDirectory, bool keepHidden);

// Empties the directory open as `dirFd` (which this function closes), never following a link.
// With `keepHidden`, entries whose names begin with "." are left where they are (a directory
// holding one therefore stays too), and sub-directories are removed before the other entries.
bool emptyDirectory(int dirFd, bool keepHidden)
{
    std::vector<std::string> names;
    const int fd = readDirectory(dirFd, names);
    if (fd < 0)
        return false;
    std::vector<std::string> others;
    bool ok = true;
    for (const std::string& name : names) {
        if (keepHidden && name[0] == '.')
            continue;
        struct stat info;
        if (sysCalls().fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = errno == ENOENT; // removed meanwhile: nothing left to do
            if (!ok)
                break;
            continue;
        }
        if (keepHidden && !S_ISDIR(info.st_mode)) {
            others.push_back(name);
            continue;
        }
        ok = removeEntry(fd, name, S_ISDIR(info.st_mode), keepHidden);
        if (!ok)
            break;
    }
    for (std::size_t i = 0; ok && i < others.size(); ++i)
        ok = removeEntry(fd, others[i], false, keepHidden);
    sysCalls().close(fd);
    return ok;
}

bool removeEntry(int fd, const std::string& name, bool isDirectory, bool keepHidden)
{
    if (!isDirectory)
        return sysCalls().unlinkat(fd, name.c_str(), 0) == 0 || errno == ENOENT;
    // O_NOFOLLOW: should the directory be swapped for a link since fstatat, the open fails
    // instead of emptying the link's target.
    const int sub = sysCalls().openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW, 0);
    return sub >= 0 && emptyDirectory(sub, keepHidden)
        && sysCalls().unlinkat(fd, name.c_str(), AT_REMOVEDIR) == 0;
}

} // namespace

std::string currentDirectory()
{
    std::string buffer(1024, '\0');
    for (;;) {
        if (sysCalls().getcwd(&buffer[0], buffer.size())) {
            buffer.resize(std::strlen(buffer.c_str()));
            return buffer;
        }
        if (errno != ERANGE || buffer.size() > (std::size_t(1) << 24))
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

bool changeDirectory(const std::string& path)
{
    return sysCalls().chdir(path.c_str()) == 0;
}

bool makeDirectory(const std::string& path)
{
    return sysCalls().mkdir(path.c_str(), 0777) == 0;
}

std::string makePrivateDirectory(const std::string& parent, const std::string& prefix)
{
    std::string pattern = parent;
    if (pattern.empty() || pattern.back() != '/')
        pattern += '/';
    pattern += prefix + "XXXXXX";
    // mkdtemp picks an unused name and creates the directory (mode 0700) in one step.
    if (!::mkdtemp(&pattern[0]))
        return std::string();
    return pattern;
}

bool canEnterDirectory(const std::string& path)
{
    return entryKind(path) == TentryKind::directory && sysCalls().access(path.c_str(), X_OK) == 0;
}

TentryKind entryKind(const std::string& path)
{
    struct stat info;
    if (sysCalls().stat(path.c_str(), &info) != 0)
        return TentryKind::none;
    return kindOf(info);
}

bool removeTree(const std::string& path, bool keepHidden)
{
    struct stat info;
    if (path.empty() || sysCalls().lstat(path.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode))
        return sysCalls().unlink(path.c_str()) == 0;
    const int fd = sysCalls().open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW, 0);
    if (fd < 0)
        return false;
    return emptyDirectory(fd, keepHidden) && sysCalls().rmdir(path.c_str()) == 0;
}

bool listDirectory(const std::string& dir, std::vector<TdirEntry>& entries)
{
    entries.clear();
    const std::string path = dir.empty() ? std::string(".") : dir;
    const int dirFd = sysCalls().open(path.c_str(), O_RDONLY | O_DIRECTORY, 0);
    if (dirFd < 0)
        return false;
    std::vector<std::string> names;
    const int statFd = readDirectory(dirFd, names);
    if (statFd < 0)
        return false;
    std::sort(names.begin(), names.end());
    entries.reserve(names.size());
    for (std::string& name : names) {
        TdirEntry entry { std::move(name), TentryKind::none, false };
        struct stat info;
        if (sysCalls().fstatat(statFd, entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // removed since it was read
        entry.link = S_ISLNK(info.st_mode);
        if (!entry.link)
            entry.kind = kindOf(info);
        else if (sysCalls().fstatat(statFd, entry.name.c_str(), &info, 0) == 0)
            entry.kind = kindOf(info);
        entries.push_back(std::move(entry));
    }
    sysCalls().close(statFd);
    return true;
}

bool isReadableFile(const std::string& path)
{
    // O_NONBLOCK: opening a pipe for reading must not wait for a writer.
    const int fd = sysCalls().open(path.c_str(), O_RDONLY | O_NONBLOCK, 0);
    if (fd < 0)
        return false;
    struct stat info;
    const bool regular = sysCalls().fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    sysCalls().close(fd);
    return regular;
}

TsizeResult fileSize(const std::string& path, std::uint64_t& size, int& error)
{
    size = 0;
    error = 0;
    const int fd = sysCalls().open(path.c_str(), O_RDONLY | O_NONBLOCK, 0);
    if (fd < 0) {
        error = errno;
        return TsizeResult::openFailed;
    }
    struct stat info;
    TsizeResult result = TsizeResult::ok;
    if (sysCalls().fstat(fd, &info) != 0) {
        error = errno;
        result = TsizeResult::sizeFailed;
    } else if (S_ISDIR(info.st_mode)) {
        error = EISDIR;
        result = TsizeResult::openFailed;
    } else {
        size = static_cast<std::uint64_t>(info.st_size);
    }
    sysCalls().close(fd);
    return result;
}

bool copyFile(const std::string& source, const std::string& target, int& error)
{
    error = 0;
    // O_NONBLOCK: a pipe given as source must not block the open (it is refused below).
    const int in = sysCalls().open(source.c_str(), O_RDONLY | O_NONBLOCK, 0);
    if (in < 0) {
        error = errno;
        return false;
    }
    struct stat info;
    if (sysCalls().fstat(in, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    struct stat existing;
    if (error == 0 && sysCalls().stat(target.c_str(), &existing) == 0
        && existing.st_dev == info.st_dev && existing.st_ino == info.st_ino) {
        // The target is the source (the same name, a link, another hard link): its content is
        // already there, and a target written in place would be emptied before it is read.
        sysCalls().close(in);
        return true;
    }
    if (error != 0) {
        sysCalls().close(in);
        return false;
    }
    CatomicFile out(target);
    out.setPermissions(info.st_mode & 0777);
    bool ok = out.open();
    std::vector<char> buffer(ok ? 1 << 16 : 0);
    while (ok) {
        const ssize_t n = sysCalls().read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            ok = false;
        } else if (n == 0) {
            break;
        } else {
            ok = out.write(buffer.data(), static_cast<std::size_t>(n));
        }
    }
    sysCalls().close(in);
    if (ok)
        ok = out.commit();
    if (!ok) {
        if (error == 0)
            error = out.error();
        out.discard();
    }
    return ok;
}

} // namespace platform

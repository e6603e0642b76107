#include "platform/PprocessList.h"

#include "platform/PsysCalls.h"

#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::size_t s_maxName = 255;

// The whole (small) file `path`; false when it cannot be read.
bool readSmallFile(const std::string& path, std::string& text)
{
    const int fd = sysCalls().open(path.c_str(), O_RDONLY, 0);
    if (fd < 0)
        return false;
    text.clear();
    char buffer[1024];
    bool ok = true;
    for (;;) {
        const ssize_t n = sysCalls().read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        ok = n == 0;
        break;
    }
    sysCalls().close(fd);
    return ok;
}

// The base name of the executable of process `pid`; "" when the link cannot be read (a process
// of another user, a kernel thread, or one that has ended).
std::string executableName(const std::string& pid)
{
    std::string target(4096, '\0');
    const std::string link = "/proc/" + pid + "/exe";
    const ssize_t n = sysCalls().readlink(link.c_str(), &target[0], target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
        return std::string();
    target.resize(static_cast<std::size_t>(n));
    const std::size_t slash = target.rfind('/');
    return slash == std::string::npos ? target : target.substr(slash + 1);
}

// Parses "/proc/<pid>/stat": the task name lies between the first "(" and the last ")" (it may
// hold blanks and parentheses itself); the fields after it are counted from that ")". Fields 14
// and 15 of the line (user and system time, in clock ticks) are the 12th and 13th after it.
bool parseStat(const std::string& text, std::string& taskName, unsigned long long& ticks)
{
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    taskName = text.substr(open + 1, close - open - 1);
    const char* p = text.data() + close + 1;
    const char* end = text.data() + text.size();
    unsigned long long values[2] = { 0, 0 };
    for (int field = 1; field <= 13; ++field) {
        while (p < end && *p == ' ')
            ++p;
        const char* start = p;
        while (p < end && *p != ' ' && *p != '\n')
            ++p;
        if (start == p)
            return false;
        if (field >= 12) {
            const auto r = std::from_chars(start, p, values[field - 12]);
            if (r.ec != std::errc() || r.ptr != p)
                return false;
        }
    }
    ticks = values[0] + values[1];
    return true;
}

bool allDigits(const char* name)
{
    if (!*name)
        return false;
    for (; *name; ++name)
        if (*name < '0' || *name > '9')
            return false;
    return true;
}

} // namespace

bool processTableReadable()
{
    DIR* dir = sysCalls().opendir("/proc");
    if (!dir)
        return false;
    sysCalls().closedir(dir);
    return true;
}

int readProcessTable(std::vector<TprocessRecord>& records)
{
    records.clear();
    DIR* dir = sysCalls().opendir("/proc");
    if (!dir)
        return errno;
    long ticksPerSecond = sysCalls().sysconf(_SC_CLK_TCK);
    if (ticksPerSecond <= 0)
        ticksPerSecond = 100;
    std::string stat;
    for (;;) {
        errno = 0;
        const dirent* entry = sysCalls().readdir(dir);
        if (!entry) {
            const int e = errno;
            sysCalls().closedir(dir);
            if (e != 0)
                records.clear();
            return e;
        }
        if (!allDigits(entry->d_name))
            continue;
        std::int32_t id = 0;
        const char* last = entry->d_name + std::char_traits<char>::length(entry->d_name);
        if (std::from_chars(entry->d_name, last, id).ec != std::errc())
            continue;
        const std::string pid(entry->d_name);
        // A process that ended since the directory was read has no files any more: skipped.
        std::string taskName;
        unsigned long long ticks = 0;
        if (!readSmallFile("/proc/" + pid + "/stat", stat) || !parseStat(stat, taskName, ticks))
            continue;
        TprocessRecord record;
        record.name = executableName(pid);
        if (record.name.empty())
            record.name = taskName;
        if (record.name.size() > s_maxName)
            record.name.resize(s_maxName);
        record.id = id;
        record.timeMs = static_cast<double>(ticks) * 1000.0 / static_cast<double>(ticksPerSecond);
        records.push_back(std::move(record));
    }
}

} // namespace platform

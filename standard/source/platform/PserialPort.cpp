/*
 * Wraps a serial device and a pseudo-terminal pair in POSIX terminal calls, all made through the
 * `sysCalls()` table. CserialPort opens the device non-blocking and for exclusive use, and sets it
 * to raw mode from TserialSettings. Reads return at once, so `waitReadable` polls first; writes
 * wait up to a deadline. Each failing method stores the name of the failed call for `errorCall`
 * and returns an errno value, with 0 meaning success. A mutex-guarded table shared by the whole
 * process maps port numbers to device paths. CpseudoTerminal opens a raw, non-blocking
 * master/slave pair whose master side is read and written directly.
 */
#include "platform/PserialPort.h"

#include "platform/PsysCalls.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

// Pairs a rate in bits per second with the termios speed code for it.
struct Trate
{
    int bits;
    speed_t code;
};
// Kept in ascending order of `bits`, which is what lets `nearestRate` resolve a tie to the lower
// rate.
const Trate kRates[] = { { 50, B50 }, { 75, B75 }, { 110, B110 }, { 134, B134 }, { 150, B150 },
    { 200, B200 }, { 300, B300 }, { 600, B600 }, { 1200, B1200 }, { 1800, B1800 }, { 2400, B2400 },
    { 4800, B4800 }, { 9600, B9600 }, { 19200, B19200 }, { 38400, B38400 }, { 57600, B57600 },
    { 115200, B115200 }, { 230400, B230400 }, { 460800, B460800 }, { 500000, B500000 },
    { 576000, B576000 }, { 921600, B921600 }, { 1000000, B1000000 }, { 1152000, B1152000 },
    { 1500000, B1500000 }, { 2000000, B2000000 }, { 2500000, B2500000 }, { 3000000, B3000000 },
    { 3500000, B3500000 }, { 4000000, B4000000 } };

/// The system's rate nearest to `bits` (the lower one on a tie).
speed_t nearestRate(int bits)
{
    // Only a strictly smaller distance replaces `best`, so on a tie the earlier, lower entry
    // stays: 175 is 25 from both 150 and 200 and gives B150. 100000 gives B115200, which is 15200
    // away against 42400 for 57600.
    const Trate* best = &kRates[0];
    for (const Trate& r : kRates) {
        if (std::llabs(static_cast<long long>(r.bits) - bits)
            < std::llabs(static_cast<long long>(best->bits) - bits))
            best = &r;
    }
    return best->code;
}

// 0 when the code is not in the table, so `getSettings` then reports a baud rate of 0.
int rateBits(speed_t code)
{
    for (const Trate& r : kRates) {
        if (r.code == code)
            return r.bits;
    }
    return 0;
}

using Tclock = std::chrono::steady_clock;

/// The milliseconds left until `deadline` (at least 0); -1 for a wait without limit.
int remaining(bool limited, Tclock::time_point deadline)
{
    if (!limited)
        return -1;
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Tclock::now()).count();
    // A deadline already passed gives a negative count, which is clamped to 0 so poll returns at
    // once; the INT_MAX cap keeps a very long wait within poll's int argument.
    return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

/// poll for `events` on `fd`, going on after interruptions; 0 with `revents` 0 on time-out.
int pollOne(int fd, short events, int timeoutMs, short& revents)
{
    const bool limited = timeoutMs >= 0;
    // The deadline is fixed once, so a retry after EINTR waits only for the time left and not for
    // the full time-out again.
    const auto deadline = Tclock::now() + std::chrono::milliseconds(limited ? timeoutMs : 0);
    for (;;) {
        pollfd p { fd, events, 0 };
        const int r = sysCalls().poll(&p, 1, remaining(limited, deadline));
        if (r >= 0) {
            // Success either way: a time-out returns 0 with `revents` 0, and callers tell the two
            // apart by `revents` alone.
            revents = r == 0 ? 0 : p.revents;
            return 0;
        }
        if (errno != EINTR)
            return errno;
    }
}

// poll with no descriptors serves as a millisecond sleep; a signal only ends it early, and every
// caller re-checks its condition after it.
void sleepMs(int ms)
{
    ::poll(nullptr, 0, ms);
}

/// The modem and break ioctls do not exist on every driver (a pseudo-terminal has none).
bool notSupported(int error)
{
    // Callers treat these two codes as a driver without the ioctl and go on as if it had
    // succeeded.
    return error == ENOTTY || error == EINVAL;
}

struct TpathTable
{
    std::mutex lock;
    std::map<int, std::string> paths;
};

// A function-local static, built on first use, so the path overrides are shared by every port in
// the process.
TpathTable& pathTable()
{
    static TpathTable table;
    return table;
}

} // namespace

// ---- CserialPort ---------------------------------------------------------------------------

struct CserialPort::Cimpl
{
    int fd = -1;
    TserialTimeouts timeouts;
    std::string call;

    // Must run straight after the failing call, before anything else can change errno. It returns
    // EIO when errno is 0, so a failure never reads as success.
    int fail(const char* name)
    {
        const int error = errno;
        call = name;
        return error ? error : EIO;
    }
};

CserialPort::CserialPort()
    : m_impl(std::make_unique<Cimpl>())
{
}

CserialPort::~CserialPort()
{
    close();
}

int CserialPort::open(const std::string& path)
{
    close();
    // O_NOCTTY keeps the device from becoming the controlling terminal. O_NONBLOCK makes `read`
    // return at once when no data is waiting.
    const int fd = sysCalls().open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK, 0);
    if (fd < 0)
        return m_impl->fail("open");
    int unused = 0;
    // TIOCEXCL refuses further opens of the device while this one holds it. A driver without it is
    // accepted.
    if (sysCalls().ioctlInt(fd, TIOCEXCL, &unused) != 0 && !notSupported(errno)) {
        // The error is taken before `close`, which could otherwise overwrite errno.
        const int error = m_impl->fail("ioctl(TIOCEXCL)");
        sysCalls().close(fd);
        return error;
    }
    m_impl->fd = fd;
    return 0;
}

void CserialPort::close()
{
    if (m_impl->fd < 0)
        return;
    const int fd = m_impl->fd;
    // Cleared first, so a second `close` (for example the destructor's after an explicit close)
    // does nothing.
    m_impl->fd = -1;
    int unused = 0;
    sysCalls().ioctlInt(fd, TIOCNXCL, &unused);
    // Output still queued is discarded rather than left to be sent.
    sysCalls().tcflush(fd, TCOFLUSH);
    sysCalls().close(fd);
}

bool CserialPort::isOpen() const
{
    return m_impl->fd >= 0;
}

int CserialPort::getSettings(TserialSettings& settings)
{
    termios t {};
    if (sysCalls().tcgetattr(m_impl->fd, &t) != 0)
        return m_impl->fail("tcgetattr");
    // Only the output speed is read; `setSettings` always sets both speeds the same.
    settings.baudrate = rateBits(cfgetospeed(&t));
    settings.dataBits = (t.c_cflag & CSIZE) == CS7 ? 7 : 8;
    settings.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    // 0 none, 1 odd, 2 even: the same coding `setSettings` writes.
    settings.parity = !(t.c_cflag & PARENB) ? 0 : ((t.c_cflag & PARODD) ? 1 : 2);
    settings.ctsFlow = (t.c_cflag & CRTSCTS) != 0;
    return 0;
}

int CserialPort::setSettings(const TserialSettings& settings)
{
    termios t {};
    if (sysCalls().tcgetattr(m_impl->fd, &t) != 0)
        return m_impl->fail("tcgetattr");
    // cfmakeraw turns off echo, line editing and character translation, so bytes pass through
    // unchanged.
    cfmakeraw(&t);
    // CLOCAL ignores the modem status lines and CREAD turns the receiver on.
    t.c_cflag |= CLOCAL | CREAD;
    // These bits are cleared first so that no earlier setting survives. Any `dataBits` other than
    // 7 gives 8 bits, any `stopBits` other than 1 gives 2, and any nonzero `parity` other than 1
    // gives even.
    t.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS);
    t.c_cflag |= settings.dataBits == 7 ? CS7 : CS8;
    if (settings.stopBits != 1)
        t.c_cflag |= CSTOPB;
    if (settings.parity != 0)
        t.c_cflag |= settings.parity == 1 ? (PARENB | PARODD) : PARENB;
    if (settings.ctsFlow)
        t.c_cflag |= CRTSCTS;
    // With VMIN and VTIME both 0, a read returns whatever is queued without waiting.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    // The rate is rounded to a table entry, so 100000 is set as 115200 and `getSettings` later
    // reports 115200.
    const speed_t rate = nearestRate(settings.baudrate);
    cfsetispeed(&t, rate);
    cfsetospeed(&t, rate);
    if (sysCalls().tcsetattr(m_impl->fd, TCSANOW, &t) != 0)
        return m_impl->fail("tcsetattr");
    return 0;
}

int CserialPort::setModemLines(bool dtr, bool rts)
{
    // Each line falls in exactly one mask: dtr true and rts false give set = DTR and clear = RTS.
    // An empty mask skips its ioctl.
    int set = (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
    int clear = (dtr ? 0 : TIOCM_DTR) | (rts ? 0 : TIOCM_RTS);
    if (set && sysCalls().ioctlInt(m_impl->fd, TIOCMBIS, &set) != 0 && !notSupported(errno))
        return m_impl->fail("ioctl(TIOCMBIS)");
    if (clear && sysCalls().ioctlInt(m_impl->fd, TIOCMBIC, &clear) != 0 && !notSupported(errno))
        return m_impl->fail("ioctl(TIOCMBIC)");
    return 0;
}

void CserialPort::setTimeouts(const TserialTimeouts& timeouts)
{
    m_impl->timeouts = timeouts;
}

const TserialTimeouts& CserialPort::timeouts() const
{
    return m_impl->timeouts;
}

int CserialPort::purge()
{
    // Drops both the input and output queues, then ends any break condition on the line.
    if (sysCalls().tcflush(m_impl->fd, TCIOFLUSH) != 0)
        return m_impl->fail("tcflush");
    int unused = 0;
    if (sysCalls().ioctlInt(m_impl->fd, TIOCCBRK, &unused) != 0 && !notSupported(errno))
        return m_impl->fail("ioctl(TIOCCBRK)");
    return 0;
}

int CserialPort::discardInput()
{
    if (sysCalls().tcflush(m_impl->fd, TCIFLUSH) != 0)
        return m_impl->fail("tcflush");
    return 0;
}

// The time limit is fixed from the first nonzero TIOCOUTQ count: perByteMs 2, constantMs 50 and
// 100 bytes give 250 ms. Negative arguments count as 0. It polls the queue every 1 to 5 ms, and a
// driver without TIOCOUTQ counts as empty.
int CserialPort::drain(int perByteMs, int constantMs)
{
    const bool limited = true;
    Tclock::time_point deadline {};
    for (bool first = true;; first = false) {
        int pending = 0;
        if (sysCalls().ioctlInt(m_impl->fd, TIOCOUTQ, &pending) != 0) {
            if (!notSupported(errno))
                return m_impl->fail("ioctl(TIOCOUTQ)");
            pending = 0;
        }
        if (pending <= 0)
            return 0;
        if (first) {
            const long long ms = static_cast<long long>(std::max(perByteMs, 0)) * pending
                + std::max(constantMs, 0);
            deadline = Tclock::now() + std::chrono::milliseconds(ms);
        }
        // Once the deadline has passed, the loop stops waiting and the rest of the queue is
        // flushed.
        if (remaining(limited, deadline) == 0)
            break;
        sleepMs(std::min(5, std::max(1, remaining(limited, deadline))));
    }
    // What the line could not send in time is dropped, so a dead peer cannot hold the port.
    if (sysCalls().tcflush(m_impl->fd, TCOFLUSH) != 0)
        return m_impl->fail("tcflush");
    return 0;
}

int CserialPort::bytesWaiting(std::size_t& count)
{
    int n = 0;
    if (sysCalls().ioctlInt(m_impl->fd, FIONREAD, &n) != 0)
        return m_impl->fail("ioctl(FIONREAD)");
    // A negative count from the driver is reported as 0.
    count = n > 0 ? static_cast<std::size_t>(n) : 0;
    return 0;
}

int CserialPort::waitReadable(int timeoutMs, bool& ready)
{
    ready = false;
    short revents = 0;
    if (const int error = pollOne(m_impl->fd, POLLIN, timeoutMs, revents)) {
        m_impl->call = "poll";
        return error;
    }
    // Data is checked before hang-up, so bytes that arrive with a hang-up are still reported as
    // readable. A time-out leaves `ready` false and returns 0.
    if (revents & POLLIN) {
        ready = true;
        return 0;
    }
    if (revents & (POLLHUP | POLLERR | POLLNVAL)) {
        m_impl->call = "poll";
        return EIO;
    }
    return 0;
}

// The descriptor is non-blocking, so an empty queue (EAGAIN) and end of data both give `got` 0
// with success; only EINTR is retried.
int CserialPort::read(void* buffer, std::size_t size, std::size_t& got)
{
    got = 0;
    for (;;) {
        const ssize_t n = sysCalls().read(m_impl->fd, buffer, size);
        if (n >= 0) {
            got = static_cast<std::size_t>(n);
            return 0;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        if (errno != EINTR)
            return m_impl->fail("read");
    }
}

// Writes in a loop until all of `size` is sent. When the queue is full it polls for room until the
// single deadline, so the whole call is bounded by `timeoutMs`, and a negative value waits without
// limit. On time-out it returns 0 with `written` < `size`, so callers must compare the two. A
// write that returns 0 is handled like EAGAIN.
int CserialPort::write(const void* data, std::size_t size, int timeoutMs, std::size_t& written)
{
    written = 0;
    const bool limited = timeoutMs >= 0;
    const auto deadline = Tclock::now() + std::chrono::milliseconds(limited ? timeoutMs : 0);
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (written < size) {
        const ssize_t n = sysCalls().write(m_impl->fd, bytes + written, size - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return m_impl->fail("write");
        const int left = remaining(limited, deadline);
        if (left == 0)
            return 0;
        short revents = 0;
        if (const int error = pollOne(m_impl->fd, POLLOUT, left, revents)) {
            m_impl->call = "poll";
            return error;
        }
        if (revents & (POLLHUP | POLLERR | POLLNVAL)) {
            m_impl->call = "poll";
            return EIO;
        }
    }
    return 0;
}

const std::string& CserialPort::errorCall() const
{
    return m_impl->call;
}

std::string CserialPort::devicePath(int number)
{
    // The lock is released before the default path is built. Port 1 maps to /dev/ttyS0 unless it
    // has an override.
    TpathTable& table = pathTable();
    {
        std::lock_guard<std::mutex> hold(table.lock);
        const auto it = table.paths.find(number);
        if (it != table.paths.end())
            return it->second;
    }
    return "/dev/ttyS" + std::to_string(number - 1);
}

// An empty path removes the override, bringing back the default name.
void CserialPort::setDevicePath(int number, const std::string& path)
{
    TpathTable& table = pathTable();
    std::lock_guard<std::mutex> hold(table.lock);
    if (path.empty())
        table.paths.erase(number);
    else
        table.paths[number] = path;
}

// ---- CpseudoTerminal -----------------------------------------------------------------------

struct CpseudoTerminal::Cimpl
{
    int master = -1;
    int slave = -1;
    std::string slavePath;
};

CpseudoTerminal::CpseudoTerminal()
    : m_impl(std::make_unique<Cimpl>())
{
}

CpseudoTerminal::~CpseudoTerminal()
{
    if (m_impl->slave >= 0)
        sysCalls().close(m_impl->slave);
    if (m_impl->master >= 0)
        sysCalls().close(m_impl->master);
}

// The slave is set raw so bytes pass unchanged, and the master is made non-blocking so that its
// reads and writes never block inside `read` or `write`. On any failure both descriptors are
// closed and the errno value is returned; the members are set only once every step has succeeded.
int CpseudoTerminal::open()
{
    int master = -1;
    int slave = -1;
    if (sysCalls().openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return errno ? errno : EIO;
    char name[256];
    termios t {};
    int error = 0;
    if (::ptsname_r(master, name, sizeof name) != 0)
        error = errno;
    else if (sysCalls().tcgetattr(slave, &t) != 0)
        error = errno;
    if (!error) {
        cfmakeraw(&t);
        if (sysCalls().tcsetattr(slave, TCSANOW, &t) != 0)
            error = errno;
    }
    if (!error && ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK) != 0)
        error = errno;
    if (error) {
        sysCalls().close(slave);
        sysCalls().close(master);
        return error;
    }
    m_impl->master = master;
    m_impl->slave = slave;
    m_impl->slavePath = name;
    return 0;
}

bool CpseudoTerminal::isOpen() const
{
    return m_impl->master >= 0;
}

const std::string& CpseudoTerminal::slavePath() const
{
    return m_impl->slavePath;
}

// Waits up to `timeoutMs` for data, then makes one read. A time-out, EAGAIN, EINTR or a hang-up
// without data all give `got` 0 and return 0.
int CpseudoTerminal::masterRead(void* buffer, std::size_t size, int timeoutMs, std::size_t& got)
{
    got = 0;
    short revents = 0;
    if (const int error = pollOne(m_impl->master, POLLIN, timeoutMs, revents))
        return error;
    if (!(revents & POLLIN))
        return 0;
    const ssize_t n = sysCalls().read(m_impl->master, buffer, size);
    if (n < 0)
        return errno == EAGAIN || errno == EINTR ? 0 : errno;
    got = static_cast<std::size_t>(n);
    return 0;
}

int CpseudoTerminal::masterWrite(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = sysCalls().write(m_impl->master, bytes + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return errno;
        // The slave side reads nothing: give up after a while instead of blocking for ever.
        short revents = 0;
        // Each stall may last up to 5000 ms. If no room appears, EAGAIN is returned with part of
        // the data possibly already sent.
        if (const int error = pollOne(m_impl->master, POLLOUT, 5000, revents))
            return error;
        if (!(revents & POLLOUT))
            return EAGAIN;
    }
    return 0;
}

// Checks the slave's input queue about every millisecond until at least `count` bytes wait; a
// `count` of 0 is true at once. An ioctl failure or the time-out gives false.
bool CpseudoTerminal::waitSlaveReadable(std::size_t count, int timeoutMs)
{
    const auto deadline = Tclock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int n = 0;
        if (sysCalls().ioctlInt(m_impl->slave, FIONREAD, &n) != 0)
            return false;
        if (n >= 0 && static_cast<std::size_t>(n) >= count)
            return true;
        if (Tclock::now() >= deadline)
            return false;
        sleepMs(1);
    }
}

} // namespace platform

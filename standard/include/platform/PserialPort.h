#pragma once

// The platform layer's serial ports: a character device driven raw, without blocking, with
// every wait bounded by a time-out; and a pseudo-terminal pair that stands in for a device
// in tests.

#include "tarkel_0015_export.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

/// Line settings of a serial port.
struct TserialSettings
{
    /// Bits per second. Writing sets the nearest rate the system offers; reading gives the
    /// rate actually set.
    int baudrate = 9600;
    int dataBits = 8; ///< 7 or 8 (any other value: 8)
    int stopBits = 1; ///< 1, or 2 (any other value: 2)
    int parity = 0; ///< 0 none, 1 odd, any other value even
    bool ctsFlow = false; ///< hardware flow control on CTS (and RTS)
};

/// The time-out record a port keeps, in milliseconds, as its owner derived it from its
/// configuration. The port itself only stores it; `CserialPort::timeouts` hands it back.
struct TserialTimeouts
{
    std::int32_t readInterval = 0;
    std::int32_t readFactor = 0;
    std::int32_t readConstant = 0;
    std::int32_t writeFactor = 0;
    std::int32_t writeConstant = 0;
    std::int32_t waitTimeout = -1; ///< -1: without limit
};

/// One open serial port. Every operation returns 0 or the system's error number; `errorCall`
/// names the system call that failed last ("tcsetattr", ...). Not shared between threads.
///
/// The port is opened raw (no echo, no line editing, no character translation), without
/// becoming the controlling terminal, non-blocking, close-on-exec and, where the driver allows
/// it, for exclusive use. The modem lines (DTR, RTS) are set where the driver has them; a
/// driver without them (a pseudo-terminal) is accepted quietly.
class TARKEL_EXPORT CserialPort
{
public:
    CserialPort();
    /// Closes an open port (pending output is dropped).
    ~CserialPort();
    CserialPort(const CserialPort&) = delete;
    CserialPort& operator=(const CserialPort&) = delete;

    /// Opens the device at `path`.
    int open(const std::string& path);
    /// Drops pending output and closes the port; nothing when closed.
    void close();
    bool isOpen() const;

    /// Reads the line settings.
    int getSettings(TserialSettings& settings);
    /// Writes the line settings (raw mode always).
    int setSettings(const TserialSettings& settings);
    /// Raises (true) or lowers the DTR and RTS lines; drivers without modem lines are ignored.
    int setModemLines(bool dtr, bool rts);
    /// Stores the time-out record.
    void setTimeouts(const TserialTimeouts& timeouts);
    const TserialTimeouts& timeouts() const;

    /// Discards what waits in the input and output queues and clears a break condition.
    int purge();
    /// Discards what waits in the input queue only.
    int discardInput();
    /// Waits until pending output has been sent, at most `perByteMs` for each byte pending at
    /// the call plus `constantMs`, then discards what is left: a dead peer cannot hold it.
    int drain(int perByteMs, int constantMs);
    /// The number of received bytes waiting in the driver.
    int bytesWaiting(std::size_t& count);
    /// Waits at most `timeoutMs` (-1: without limit) for received bytes; `ready` tells whether
    /// they came. A line that was hung up (the peer closed it) gives EIO.
    int waitReadable(int timeoutMs, bool& ready);
    /// Reads at most `size` waiting bytes without waiting; `got` may be 0.
    int read(void* buffer, std::size_t size, std::size_t& got);
    /// Writes `size` bytes, waiting for room at most `timeoutMs` in all (-1: without limit);
    /// `written` tells how many went out (fewer when the time ran out).
    int write(const void* data, std::size_t size, int timeoutMs, std::size_t& written);

    /// The system call that failed last, for messages.
    const std::string& errorCall() const;

    /// The device path of port `number` (1 to 256): the one set with `setDevicePath`, else
    /// "/dev/ttyS<number - 1>". Thread-safe.
    static std::string devicePath(int number);
    /// Makes port `number` open `path`; an empty path restores the default. Thread-safe.
    static void setDevicePath(int number, const std::string& path);

private:
    struct Cimpl;
    std::unique_ptr<Cimpl> m_impl;
};

/// A pseudo-terminal pair: the slave side is a serial device for the code under test (open it
/// by `slavePath()`), the master side plays the peer. Both sides are raw. Not shared between
/// threads, except that `masterRead`/`masterWrite` may run on a peer thread while the test
/// thread waits on the slave side.
class TARKEL_EXPORT CpseudoTerminal
{
public:
    CpseudoTerminal();
    ~CpseudoTerminal();
    CpseudoTerminal(const CpseudoTerminal&) = delete;
    CpseudoTerminal& operator=(const CpseudoTerminal&) = delete;

    /// Creates the pair. 0 or the system's error number.
    int open();
    bool isOpen() const;
    /// The slave side's device path.
    const std::string& slavePath() const;

    /// Waits at most `timeoutMs` for bytes from the slave side; then reads what is there
    /// (at most `size`). `got` 0: nothing came.
    int masterRead(void* buffer, std::size_t size, int timeoutMs, std::size_t& got);
    /// Writes all `size` bytes to the slave side.
    int masterWrite(const void* data, std::size_t size);
    /// Waits at most `timeoutMs` until at least `count` bytes written by the master are
    /// readable on the slave side, without reading them. True when they are.
    bool waitSlaveReadable(std::size_t count, int timeoutMs);

private:
    struct Cimpl;
    std::unique_ptr<Cimpl> m_impl;
};

} // namespace platform

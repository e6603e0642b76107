/*
 * Serial line on a numbered port through platform::CserialPort. Its settings live in property
 * tokens. open creates the device and runs fullConfiguration: that writes the framing, then
 * lineConfiguration sets the handshake lines and the baudrate the driver kept, then applyTimeouts
 * and purge run. Setters store their value and reconfigure only while the port is open. write
 * sends with a deadline taken from the write timeouts. read pulls bytes into the shared buffer's
 * ring until the buffer reports a complete message. Timeout values of -2 mean derived from the
 * baudrate, and -1 means no timing.
 */
#include "CcommSerial.h"

#include "CcommBuffer.h"
#include "Clog.h"
#include "platform/Psystem.h"
#include "stdEmpty.h"

#include <algorithm>
#include <climits>

namespace {

const CpropertyEnum::Tenum kDataBits[] = { { "7", 7 }, { "8", 8 }, { nullptr, 0 } };
const CpropertyEnum::Tenum kStopBits[] = { { "1", 1 }, { "2", 2 }, { "1.5", 3 }, { nullptr, 0 } };
const CpropertyEnum::Tenum kParity[] = { { "no", 0 }, { "odd", 1 }, { "even", 2 }, { nullptr, 0 } };
const CpropertyEnum::Tenum kDTR[]
    = { { "disabled", 2 }, { "enabled", 0 }, { "handshk", 1 }, { nullptr, 0 } };
const CpropertyEnum::Tenum kRTS[]
    = { { "disabled", 3 }, { "enabled", 0 }, { "toggle", 2 }, { "handshk", 1 }, { nullptr, 0 } };
const CpropertyEnum::Tenum kPorts[]
    = { { "Com_1", 1 }, { "Com_2", 2 }, { "Com_3", 3 }, { "Com_4", 4 }, { "Com_5", 5 },
          { "Com_6", 6 }, { "Com_7", 7 }, { "Com_8", 8 }, { nullptr, 0 } };
const CpropertyEnum::Tenum kBaudrates[] = { { "1200", 1200 }, { "2400", 2400 }, { "4800", 4800 },
    { "9600", 9600 }, { "19200", 19200 }, { "38400", 38400 }, { "57600", 57600 },
    { "115200", 115200 }, { "256000", 256000 }, { nullptr, 0 } };

constexpr int kFirstPort = 1;
constexpr int kLastPort = 256;

std::string comName(int port)
{
    return "COM" + std::to_string(port);
}

/// The milliseconds per character at `baudrate`: 19200 / baudrate taken upwards.
int perCharacter(int baudrate)
{
    // Rounded up: 9600 baud gives 28799 / 9600 = 2, 1200 gives 16 and 115200 gives 1.
    return (19200 + baudrate - 1) / baudrate;
}

} // namespace

CORE_THROW_DEFINE(CcommSerial::Cthrow, Cthrow, CthrowCommDevice)

const CbaseTransl::TtabTransl CcommSerial::Cthrow::errStr[]
    = { { 31, "CthrowCommSerial::ERR_SEND", "Fehler beim Senden von Daten!" },
          { 32, "CthrowCommSerial::ERR_SEND_TIMEOUT",
              "Timeout beim Senden von Daten! Übermittlung unvollständig!" },
          { 33, "CthrowCommSerial::ERR_RECV", "Fehler beim Empfang von Daten!" },
          { 36, "CcommSerial::Cthrow::ERR_BADBAUD", "Ungültige Baudrate!" },
          { 37, "CcommSerial::Cthrow::ERR_BADCHARSZ", "Ungültige Anzahl von Datenbits!" },
          { 38, "CcommSerial::Cthrow::ERR_BADSTOPBIT", "Ungültige Anzahl von Stopbits!" },
          { 39, "CcommSerial::Cthrow::ERR_BADPARITY", "Ungültige Parity!" },
          { 0, nullptr, nullptr } };

// ---- enumerations ---------------------------------------------------------------------------

const CpropertyEnum& CcommSerialDefs::enumDataBits()
{
    static const CpropertyEnum e(kDataBits);
    return e;
}

const CpropertyEnum& CcommSerialDefs::enumStopBits()
{
    static const CpropertyEnum e(kStopBits);
    return e;
}

const CpropertyEnum& CcommSerialDefs::enumParity()
{
    static const CpropertyEnum e(kParity);
    return e;
}

const CpropertyEnum& CcommSerialDefs::enumDTR()
{
    static const CpropertyEnum e(kDTR);
    return e;
}

const CpropertyEnum& CcommSerialDefs::enumRTS()
{
    static const CpropertyEnum e(kRTS);
    return e;
}

const CpropertyEnum& CcommSerialDefs::enumPorts()
{
    static const CpropertyEnum e(kPorts);
    return e;
}

const CpropertyEnum& CcommSerialDefs::enumBaudrates()
{
    static const CpropertyEnum e(kBaudrates);
    return e;
}

// ---- the port -------------------------------------------------------------------------------

CcommSerial::CcommSerial(CcommBuffer& buffer)
    : CcommInterface(buffer)
{
    // The value -2 makes applyTimeouts derive both timeouts from the baudrate.
    m_timeouts.STO = -2;
    m_timeouts.RTO = -2;
    prSetName(typeName(tpSerial), false);
    appendToken("port", m_port, 0, 0);
    appendToken("baudrate", m_baudrate, 0, 0);
    appendToken("Databits", m_dataBits, enumDataBits());
    appendToken("Stopbit", m_stopBits, enumStopBits());
    appendToken("parity", m_parity, enumParity());
    appendToken("DTR", m_dtr, enumDTR());
    appendToken("RTS", m_rts, enumRTS());
    appendToken("DSR", m_dsr);
    appendToken("CTS", m_cts);
}

CcommSerial::~CcommSerial()
{
    try {
        close();
    } catch (...) {
        // Closing releases the port whatever happens; nothing is left to report to.
    }
}

bool CcommSerial::isOpen() const
{
    return m_device && m_device->isOpen();
}

std::string CcommSerial::portName() const
{
    // Ports out of range give an empty name, which is used in messages.
    return m_port >= kFirstPort && m_port <= kLastPort ? comName(m_port) : std::string();
}

const platform::TserialTimeouts& CcommSerial::portTimeouts() const
{
    static const platform::TserialTimeouts none;
    return m_device ? m_device->timeouts() : none;
}

void CcommSerial::requireOpen() const
{
    if (!isOpen())
        CORE_THROW(Cthrow(Cthrow::ERR_NOCONNECT, std::c_empty));
}

void CcommSerial::apiFailed(const char* step, int error) const
{
    // The message carries the device's failing system call and the error text; step names the
    // operation.
    const std::string call = m_device ? m_device->errorCall() : std::string();
    CORE_THROW(Cthrow(CthrowBase::ERR_API_CALL, call + ": " + platform::errorText(error)) << step);
}

void CcommSerial::warnUnsupported(const std::string& setting) const
{
    Clog(ClogDefs::LT_WARNING, 300)
        << "Serial-Device port " << portName() << ": " << setting << " not supported!";
}

void CcommSerial::open()
{
    const std::string name = portName();
    if (isOpen())
        CORE_THROW(Cthrow(Cthrow::ERR_ISCONNECT, name));
    if (m_port < kFirstPort || m_port > kLastPort)
        CORE_THROW(Cthrow(Cthrow::ERR_INVPORT, std::c_empty)
            << comName(m_port) << comName(kFirstPort) << comName(kLastPort));
    auto device = std::make_unique<platform::CserialPort>();
    // The device is kept only after a successful open, so a failure here leaves the line closed. A
    // failure in the configuration that follows leaves it open.
    if (const int error = device->open(platform::CserialPort::devicePath(m_port)))
        CORE_THROW(Cthrow(Cthrow::ERR_OPENDEVPORT, platform::errorText(error))
            << name << typeName(tpSerial));
    m_device = std::move(device);
    fullConfiguration();
}

void CcommSerial::fullConfiguration()
{
    platform::TserialSettings settings;
    if (const int error = m_device->getSettings(settings))
        apiFailed("GetCommState()", error);
    // A baudrate below 1 is refused here as well, because the property token can hold one and
    // perCharacter divides by it.
    if (m_baudrate < 1)
        CORE_THROW(Cthrow(Cthrow::ERR_BADBAUD, std::c_empty));
    settings.baudrate = m_baudrate;
    settings.dataBits = m_dataBits;
    // Parity 0 and 1 pass as they are; any other value, including values outside the enum, becomes
    // even (2).
    settings.parity = m_parity == 0 ? 0 : (m_parity == 1 ? 1 : 2);
    // Stop bits 1 and 2 pass; code 3 (1.5) and any other value fall back to 2, with a warning.
    if (m_stopBits == 1 || m_stopBits == 2) {
        settings.stopBits = m_stopBits;
    } else {
        warnUnsupported("1.5 stop bits");
        settings.stopBits = 2;
    }
    settings.ctsFlow = false;
    if (const int error = m_device->setSettings(settings))
        apiFailed("SetCommState()", error);
    // Runs after the framing is written, because it reads the settings back to learn the baudrate
    // the driver kept.
    lineConfiguration();
    applyTimeouts();
    purge();
}

void CcommSerial::lineConfiguration()
{
    platform::TserialSettings settings;
    if (const int error = m_device->getSettings(settings))
        apiFailed("GetCommState()", error);
    // The driver may change the baudrate, so the property is updated and perCharacter and later
    // writes use the real rate.
    if (settings.baudrate != m_baudrate) {
        Clog(ClogDefs::LT_WARNING, 300)
            << "Serial-Device port " << portName() << ": baudrate adjusted from " << m_baudrate
            << " to " << settings.baudrate << "!";
        m_baudrate = settings.baudrate;
    }
    // DTR: enabled (0) raises the line; handshake (1) is not supported and also raises it, with a
    // warning; disabled (2) and any other value lower it.
    bool dtr = false;
    if (m_dtr == 0) {
        dtr = true;
    } else if (m_dtr == 1) {
        warnUnsupported("DTR handshake");
        dtr = true;
    }
    // RTS follows the same rule: 0 raises the line, 1 (handshake) and 2 (toggle) warn and raise
    // it, and 3 and any other value lower it.
    bool rts = false;
    if (m_rts == 0) {
        rts = true;
    } else if (m_rts == 1 || m_rts == 2) {
        warnUnsupported(m_rts == 1 ? "RTS handshake" : "RTS toggle");
        rts = true;
    }
    if (m_dsr)
        warnUnsupported("DSR flow control");
    settings.ctsFlow = m_cts;
    if (const int error = m_device->setSettings(settings))
        apiFailed("SetCommState()", error);
    if (const int error = m_device->setModemLines(dtr, rts))
        apiFailed("SetCommState()", error);
}

void CcommSerial::applyTimeouts()
{
    if (!isOpen())
        return;
    platform::TserialTimeouts t;
    // RTO -1 means no read timing: the intervals are zero, and both the first-byte wait WRTO and
    // the inter-character wait become -1.
    if (m_timeouts.RTO == -1) {
        t.readInterval = t.readFactor = t.readConstant = 0;
        m_timeouts.WRTO = -1;
        m_waitTimeout = -1;
    } else {
        // With RTO -2 at 9600 baud, r is 2, which gives an interval and factor of 2, a constant of
        // 100 and a wait of 102 ms.
        const int r = m_timeouts.RTO == -2 ? perCharacter(m_baudrate) : m_timeouts.RTO;
        t.readInterval = t.readFactor = r;
        t.readConstant = 100;
        m_waitTimeout = r + 100;
    }
    // STO -1 zeroes the write timing, and write passes that on as timeout -1.
    if (m_timeouts.STO == -1) {
        t.writeFactor = t.writeConstant = 0;
    } else {
        t.writeFactor
            = m_timeouts.STO == -2 ? std::max(1, perCharacter(m_baudrate)) : m_timeouts.STO;
        t.writeConstant = 100;
    }
    t.waitTimeout = m_waitTimeout;
    m_device->setTimeouts(t);
}

void CcommSerial::purge()
{
    requireOpen();
    if (const int error = m_device->purge()) {
        // A purge error from the break-clear step is reported under ClearCommBreak, and any other
        // under PurgeComm.
        const bool breakStep = m_device->errorCall().find("TIOCCBRK") != std::string::npos;
        apiFailed(breakStep ? "ClearCommBreak()" : "PurgeComm()", error);
    }
    // Bytes the buffer already held are dropped along with the driver's, so no stale partial
    // message survives.
    m_buffer->clear();
}

void CcommSerial::discardInput()
{
    requireOpen();
    if (const int error = m_device->discardInput())
        apiFailed("PurgeComm()", error);
    m_buffer->clear();
}

void CcommSerial::close()
{
    if (!m_device)
        return;
    if (m_device->isOpen()) {
        // Pending output gets the send time-out, never an unbounded wait: a dead peer cannot
        // hold the port.
        const platform::TserialTimeouts& t = m_device->timeouts();
        // A write constant of 0, as STO -1 gives, is replaced by 100 for the drain.
        m_device->drain(t.writeFactor, t.writeConstant > 0 ? t.writeConstant : 100);
    }
    m_device.reset();
}

void CcommSerial::write(const unsigned char* data, std::uint32_t size)
{
    requireOpen();
    const platform::TserialTimeouts& t = m_device->timeouts();
    int timeout = -1;
    // Deadline = factor * size + constant, capped at INT_MAX: factor 2, 50 bytes and constant 100
    // give 200 ms. If both are zero the deadline is -1.
    if (t.writeFactor != 0 || t.writeConstant != 0)
        timeout = static_cast<int>(std::min<long long>(
            static_cast<long long>(t.writeFactor) * size + t.writeConstant, INT_MAX));
    std::size_t written = 0;
    if (const int error = m_device->write(data, size, timeout, written))
        CORE_THROW(Cthrow(Cthrow::ERR_SEND, platform::errorText(error)));
    // A short write within the deadline is reported as a timeout, not as a send error.
    if (written != size)
        CORE_THROW(Cthrow(Cthrow::ERR_SEND_TIMEOUT, std::c_empty));
}

std::uint32_t CcommSerial::read(bool drain)
{
    requireOpen();
    core::CringBuffer& ring = m_buffer->ring();
    // The first wait uses WRTO. Once bytes have arrived or the message is complete, it switches to
    // the inter-character wait m_waitTimeout and stays there.
    int wait = m_timeouts.WRTO;
    bool done = m_buffer->complete() || m_buffer->isComplete();
    std::size_t last = 0;
    for (;;) {
        // Without drain the loop ends at the first complete message. With drain it keeps reading
        // until the line stays silent for the whole wait.
        if (done && !drain)
            break;
        std::size_t waiting = 0;
        // Asking the driver fails when the line was hung up: a receive error like any other.
        if (const int error = m_device->bytesWaiting(waiting))
            CORE_THROW(Cthrow(Cthrow::ERR_RECV, platform::errorText(error)));
        if (waiting == 0) {
            if (last != 0 || done)
                wait = m_waitTimeout;
            bool ready = false;
            if (const int error = m_device->waitReadable(wait, ready))
                CORE_THROW(Cthrow(Cthrow::ERR_RECV, platform::errorText(error)));
            // No byte within the wait ends the loop; whether that is an error depends on done
            // alone.
            if (!ready)
                break;
            if (const int error = m_device->bytesWaiting(waiting))
                CORE_THROW(Cthrow(Cthrow::ERR_RECV, platform::errorText(error)));
        }
        // Reads go straight into the ring's contiguous free space, so one pass may take fewer
        // bytes than are waiting and loop again.
        const std::size_t room = ring.contiguousFree();
        if (room == 0)
            CORE_THROW(CthrowCommDevice(CthrowCommDevice::ERR_BUFFOFL, std::c_empty));
        const std::size_t n = std::min(waiting, room);
        if (n == 0)
            continue;
        std::size_t got = 0;
        if (const int error = m_device->read(ring.writePtr(), n, got))
            CORE_THROW(Cthrow(Cthrow::ERR_RECV, platform::errorText(error)));
        last = got;
        ring.commit(static_cast<int>(got));
        done = m_buffer->complete() || m_buffer->isComplete();
    }
    // Silence before a complete message is a receive timeout; the bytes already read stay in the
    // ring.
    if (!done)
        CORE_THROW(Cthrow(Cthrow::ERR_RECV_TIMEOUT, std::c_empty));
    // The result is every byte held in the ring, including any from earlier calls.
    return static_cast<std::uint32_t>(ring.count());
}

void CcommSerial::setPort(int port)
{
    // The port is checked before anything changes, so a bad number leaves an open line untouched.
    if (port < kFirstPort || port > kLastPort)
        CORE_THROW(Cthrow(Cthrow::ERR_INVPORT, std::c_empty)
            << comName(port) << comName(kFirstPort) << comName(kLastPort));
    // An open line is moved: it is closed, renumbered and reopened with full configuration.
    if (isOpen()) {
        close();
        m_port = port;
        open();
    } else {
        m_port = port;
    }
}

void CcommSerial::setBaudrate(int baudrate)
{
    const int old = m_baudrate;
    m_baudrate = baudrate;
    if (baudrate < 1) {
        m_baudrate = old;
        CORE_THROW(Cthrow(Cthrow::ERR_BADBAUD, std::c_empty));
    }
    if (isOpen())
        fullConfiguration();
}

// Framing fields need fullConfiguration, which also purges; DTR and RTS need only
// lineConfiguration.
void CcommSerial::setAndConfigure(int& field, int value, bool wholeLine)
{
    field = value;
    if (!isOpen())
        return;
    if (wholeLine)
        fullConfiguration();
    else
        lineConfiguration();
}

void CcommSerial::setDataBits(int bits)
{
    setAndConfigure(m_dataBits, bits, true);
}
void CcommSerial::setStopBits(int bits)
{
    setAndConfigure(m_stopBits, bits, true);
}
void CcommSerial::setParity(int parity)
{
    setAndConfigure(m_parity, parity, true);
}
void CcommSerial::setDTR(int mode)
{
    setAndConfigure(m_dtr, mode, false);
}
void CcommSerial::setRTS(int mode)
{
    setAndConfigure(m_rts, mode, false);
}

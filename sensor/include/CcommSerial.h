#pragma once

#include "CcommInterface.h"
#include "CpropertyEnum.h"
#include "CthrowCommDevice.h"
#include "detrel_0015_export.h"
#include "platform/PserialPort.h"

#include <cstdint>
#include <memory>
#include <string>

/// The declarations of the serial line: the enumerations behind its configuration items.
class DETREL_EXPORT CcommSerialDefs : public virtual CcommInterfaceDefs
{
public:
    /// "7" = 7, "8" = 8.
    static const CpropertyEnum& enumDataBits();
    /// "1" = 1, "2" = 2, "1.5" = 3.
    static const CpropertyEnum& enumStopBits();
    /// "no" = 0, "odd" = 1, "even" = 2.
    static const CpropertyEnum& enumParity();
    /// "disabled" = 2, "enabled" = 0, "handshk" = 1.
    static const CpropertyEnum& enumDTR();
    /// "disabled" = 3, "enabled" = 0, "toggle" = 2, "handshk" = 1.
    static const CpropertyEnum& enumRTS();
    /// "Com_1" = 1 to "Com_8" = 8 (no item uses it).
    static const CpropertyEnum& enumPorts();
    /// The usual rates "1200" to "256000", each with its own number (no item uses it).
    static const CpropertyEnum& enumBaudrates();
};

/// A serial port ("COM<n>", n from 1 to 256) as a communication interface. Port n is the device
/// `platform::CserialPort::devicePath(n)` ("/dev/ttyS<n-1>" unless the host set another path).
///
/// Configuration items after the interface's: "port", "baudrate" (no limits), "Databits",
/// "Stopbit", "parity", "DTR", "RTS" (enumerations of `CcommSerialDefs`), "DSR", "CTS" (bool).
/// The set is named "tpSerial". Items read from a file take effect at the next `open` or setter.
///
/// Line: raw, 7 or 8 data bits, 1 or 2 stop bits, parity none, odd or even, CTS/RTS flow
/// control for "CTS". Settings the system has no form for take the nearest one and log the
/// Warning (level 300) "Serial-Device port COM<n>: <setting> not supported!": "DSR flow
/// control" (ignored), "DTR handshake", "RTS handshake", "RTS toggle" (the line stays raised),
/// "1.5 stop bits" (two are used). A rate the system does not offer becomes the nearest one,
/// with the Warning "Serial-Device port COM<n>: baudrate adjusted from X to Y!".
///
/// Time-outs (milliseconds): the first wait for a reply is bounded by "WRTO"; after bytes came,
/// silence longer than the wait time-out ends a read; a write of n bytes is bounded by
/// n × s + 100. With "RTO" = -1 a read waits without limit: a silent device then blocks the
/// calling thread, and a stop request of that thread cannot interrupt it.
///
/// Errors: `Cthrow` (ids of `CthrowCommDevice` and its own), `CthrowCommDevice` ERR_BUFFOFL when
/// the receive ring is full, and CthrowBase::ERR_API_CALL with the step's name ("GetCommState()",
/// "SetCommState()", "PurgeComm()", "ClearCommBreak()") and, as extra
/// information, the system call and the system's error text. A failure of the configuration
/// inside `open` leaves the port open; `close` or the destructor releases it.
class DETREL_EXPORT CcommSerial : public CcommSerialDefs, public CcommInterface
{
public:
    class DETREL_EXPORT Cthrow : public CthrowCommDevice
    {
        CORE_THROW_MEMBERS(Cthrow, CthrowCommDevice)

    public:
        enum {
            ERR_SEND = 31,
            ERR_SEND_TIMEOUT = 32,
            ERR_RECV = 33,
            ERR_BADBAUD = 36,
            ERR_BADCHARSZ = 37,
            ERR_BADSTOPBIT = 38,
            ERR_BADPARITY = 39
        };
    };

    /// A closed port 1 at 9600 baud, 8 data bits, 1 stop bit, no parity, DTR and RTS disabled,
    /// reading into `buffer` (which must outlive the port).
    explicit CcommSerial(CcommBuffer& buffer);
    /// Closes an open port.
    ~CcommSerial() override;

    int comType() const override { return tpSerial; }
    bool isOpen() const override;
    /// ERR_NOCONNECT when closed. Drops what waits in the driver in both directions, clears a
    /// break, then clears the receive buffer.
    void purge() override;
    /// Opens and configures the port. ERR_ISCONNECT (port name as extra information) when open;
    /// ERR_INVPORT for a number outside 1 to 256; ERR_OPENDEVPORT (port name, "tpSerial"; the
    /// system's text as extra information) when the device cannot be opened.
    void open() override;
    /// Sends what is pending within the send time-out (the rest is dropped) and closes; nothing
    /// when closed.
    void close() override;
    /// ERR_NOCONNECT when closed; ERR_SEND_TIMEOUT when not everything went out within the send
    /// time-out; ERR_SEND (the system's text) on a failure.
    void write(const unsigned char* data, std::uint32_t size) override;
    /// See the class comment. ERR_NOCONNECT when closed; ERR_RECV_TIMEOUT when no complete
    /// message came; ERR_RECV (the system's text) on a failure or a hung-up line;
    /// `CthrowCommDevice` ERR_BUFFOFL when the ring is full without a complete message.
    std::uint32_t read(bool drain) override;
    /// ERR_NOCONNECT when closed. Drops the received bytes that wait in the driver and in the
    /// receive buffer, leaving output alone (a reply of an earlier exchange that came late).
    void discardInput();
    /// When open: derives the port's time-out record from "RTO" and "STO" (see the class
    /// comment) and hands it to the port.
    void applyTimeouts() override;

    /// 1 to 256, else ERR_INVPORT (nothing stored). An open port is closed and opened again.
    void setPort(int port);
    /// At least 1, else ERR_BADBAUD (the old rate stays). Reconfigures an open port.
    void setBaudrate(int baudrate);
    void setDataBits(int bits);
    void setStopBits(int bits);
    void setParity(int parity);
    /// Line modes; an open port reconfigures its lines only.
    void setDTR(int mode);
    void setRTS(int mode);

    int port() const { return m_port; }
    int baudrate() const { return m_baudrate; }
    int dataBits() const { return m_dataBits; }
    int stopBits() const { return m_stopBits; }
    int parity() const { return m_parity; }
    int dtr() const { return m_dtr; }
    int rts() const { return m_rts; }
    void setDSR(bool on) { m_dsr = on; }
    void setCTS(bool on) { m_cts = on; }
    /// "RTO" + 100 ms as derived by `applyTimeouts`; -1 without limit.
    int waitTimeout() const { return m_waitTimeout; }
    /// "COM<port>" for ports 1 to 256, else "".
    std::string portName() const;
    /// The time-out record last handed to the port.
    const platform::TserialTimeouts& portTimeouts() const;

private:
    /// Stores `value` in `field`; an open port is then configured in full or its lines only.
    void setAndConfigure(int& field, int value, bool wholeLine);
    void fullConfiguration();
    void lineConfiguration();
    void warnUnsupported(const std::string& setting) const;
    [[noreturn]] void apiFailed(const char* step, int error) const;
    void requireOpen() const;

    std::unique_ptr<platform::CserialPort> m_device;
    int m_port = 1;
    int m_baudrate = 9600;
    int m_dataBits = 8;
    int m_stopBits = 1;
    int m_parity = 0;
    bool m_dsr = false;
    bool m_cts = false;
    int m_dtr = 2;
    int m_rts = 3;
    int m_waitTimeout = -1;
};

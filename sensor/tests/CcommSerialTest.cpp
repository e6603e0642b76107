/*
 * Tests CcommSerial on a line to a test peer, whose buffer frames "<" ... ">" messages. A reply
 * must begin within WRTO. After the first byte the read waits only for the wait between
 * characters, and `drain` makes it collect further frames until the line falls silent. Other tests
 * cover open/close errors, port and baud-rate checks, and the read and write timeouts derived from
 * baud rate, RTO and STO. They also cover warnings for settings the port does not support,
 * overflow and a hung-up peer. Every read goes through boundedRead, so a read that never returns
 * fails the test instead of hanging it.
 */
#include "CcommSerial.h"

#include "CserialBuffer.h"
#include "platform/Psystem.h"
#include "testDeadline.h"
#include "testErrorTable.h"
#include "testFiles.h"
#include "testLogRecorder.h"
#include "testSerialPeer.h"
#include "testSupport.h"

#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

using testFiles::expectThrow;
using Tbytes = std::vector<unsigned char>;

namespace {

constexpr int kPort = 7;

/// `port.read(drain)`, bounded: a read that does not end fails the test within seconds.
std::uint32_t boundedRead(CcommSerial& port, bool drain)
{
    // The failure text names the port, the drain flag and both waits, so that a hung read can be
    // told apart from a misconfigured one.
    return testDeadline::within("CcommSerial::read(" + std::string(drain ? "true" : "false")
            + ") on " + port.portName() + " (WRTO " + std::to_string(port.getTimeouts().WRTO)
            + " ms, wait between characters " + std::to_string(port.waitTimeout()) + " ms)",
        [&port, drain] { return port.read(drain); });
}

/// A port on the peer's line, framing "<" ... ">" messages.
struct Tline
{
    // Member order matters: `buffer` must exist before `port`, which takes it by reference, and
    // the peer must be listening before the port opens.
    TserialPeer peer { kPort };
    CserialBuffer buffer;
    CcommSerial port { buffer };

    explicit Tline(int wrto = 2000)
    {
        // A buffer of 256 bytes with a head and a foot byte: a frame runs from head to foot.
        buffer.setParams("cbS256 evHeadToFoot cbH3C cbF3E");
        port.setPort(kPort);
        port.getTimeouts().WRTO = wrto;
    }

    std::uint32_t read(bool drain) { return boundedRead(port, drain); }
};

Tbytes bytesOf(const std::string& s)
{
    return Tbytes(s.begin(), s.end());
}

// Takes one framed message out of the buffer; calling again takes the next one.
Tbytes message(CserialBuffer& buffer)
{
    CbaseVecN<unsigned char> out;
    buffer.getMessage(out);
    return Tbytes(out.begin(), out.end());
}

// Keeps only the port's warnings, which it logs as warning messages at level 300.
std::vector<std::string> warnings(const TlogRecorder& log)
{
    std::vector<std::string> out;
    for (const auto& e : log.entries) {
        if (e.code == ClogDefs::LN_MESSAGE && e.type == ClogDefs::LT_WARNING && e.level == 300)
            out.push_back(e.text);
    }
    return out;
}

// The waits of the next tests: a reply must begin within WRTO; once bytes have come, silence
// longer than RTO + 100 ms ends the read. A short gap lies well inside that wait, a long gap
// well beyond it and well inside WRTO, so that a read which never changes to the wait between
// characters, or which ignores `drain`, gives another result.
constexpr int kWrto = 4000;
// With RTO 600 the wait between characters is 700 ms: the 100 ms gap lies inside it, and the 1800
// ms gap lies beyond it but within the 4000 ms WRTO.
constexpr int kRto = 600;
constexpr auto kShortGap = std::chrono::milliseconds(100);
constexpr auto kLongGap = std::chrono::milliseconds(1800);

/// A line whose peer answers the next chunk with `first`, then after `gap` sends `second`.
struct TgapLine : Tline
{
    TgapLine(const std::string& first, std::chrono::milliseconds gap, const std::string& second)
        : Tline(kWrto)
    {
        port.getTimeouts().RTO = kRto;
        port.open();
        // The first part goes out at once, and the second is returned for the peer to send after
        // the gap. The request below starts this exchange.
        peer.respond([this, first, gap, second](const Tbytes&) {
            peer.send(bytesOf(first));
            std::this_thread::sleep_for(gap);
            return bytesOf(second);
        });
        const Tbytes ask = bytesOf("?");
        port.write(ask.data(), 1);
    }
};

} // namespace

TEST(CcommSerial, OpensByNumberAndWritesReachThePeer)
{
    Tline line;
    EXPECT_FALSE(line.port.isOpen());
    line.port.open();
    EXPECT_TRUE(line.port.isOpen());
    EXPECT_EQ("COM7", line.port.portName());
    // An open port reports the name "COM" plus its number.
    EXPECT_EQ(1, line.port.comType());
    const Tbytes data = bytesOf("hello");
    line.port.write(data.data(), static_cast<std::uint32_t>(data.size()));
    ASSERT_TRUE(line.peer.waitReceived(data.size()));
    EXPECT_EQ(data, line.peer.received());
    line.port.close();
    EXPECT_FALSE(line.port.isOpen());
    line.port.close(); // closing a closed port does nothing
}

TEST(CcommSerial, ReadReturnsOnTheFirstFrameOrAfterSilence)
{
    for (bool drain : { false, true }) {
        SCOPED_TRACE(drain);
        Tline line;
        line.port.open();
        // The stray "xx" before the first head byte is dropped: the read holds two frames of 5
        // bytes each, which gives 10.
        line.peer.answerAlways(bytesOf("xx<one><two>"));
        const Tbytes ask = bytesOf("?");
        line.port.write(ask.data(), 1);
        const std::uint32_t held = line.read(drain);
        EXPECT_EQ(bytesOf("<one>"), message(line.buffer));
        if (drain) {
            // Draining collects until the line is silent: the second frame is held as well.
            EXPECT_EQ(10u, held);
            EXPECT_EQ(bytesOf("<two>"), message(line.buffer));
        }
    }
}

// A read that ignored `drain` passed: the drain test's frames came in one write.
TEST(CcommSerial, DrainCollectsFramesWrittenApartUntilTheLineFallsSilent)
{
    {
        SCOPED_TRACE("short gap");
        TgapLine line("<one>", kShortGap, "<two>");
        EXPECT_EQ(10u, line.read(true));
        EXPECT_EQ(bytesOf("<one>"), message(line.buffer));
        EXPECT_EQ(bytesOf("<two>"), message(line.buffer));
    }
    {
        SCOPED_TRACE("long gap");
        TgapLine line("<one>", kLongGap, "<two>");
        // Silence longer than 700 ms ends the drain after the first frame, so only 5 bytes are
        // held.
        EXPECT_EQ(5u, line.read(true));
        EXPECT_EQ(bytesOf("<one>"), message(line.buffer));
        // The second frame is not lost: the next read takes it.
        EXPECT_EQ(5u, line.read(false));
        EXPECT_EQ(bytesOf("<two>"), message(line.buffer));
    }
}

// A read that kept waiting up to WRTO between characters passed: no test had such a gap.
TEST(CcommSerial, GapInsideAFrameLongerThanTheWaitBetweenCharactersEndsTheRead)
{
    // The frame is cut after "<on". The 1800 ms gap exceeds the 700 ms wait, so the read times out
    // instead of waiting up to WRTO.
    TgapLine line("<on", kLongGap, "e>");
    EXPECT_EQ(kRto + 100, line.port.waitTimeout());
    expectThrow<CcommSerial::Cthrow>([&] { line.read(false); }, CthrowCommDevice::ERR_RECV_TIMEOUT);
}

TEST(CcommSerial, ReadWithoutReplyTimesOut)
{
    // A WRTO of 50 ms keeps the timeout tests fast.
    Tline line(50);
    line.port.open();
    expectThrow<CcommSerial::Cthrow>([&] { line.read(false); }, CthrowCommDevice::ERR_RECV_TIMEOUT);
}

TEST(CcommSerial, ReadReturnsAtOnceWithAMessageBuffered)
{
    Tline line(50);
    line.port.open();
    line.peer.send(bytesOf("<ready>"));
    ASSERT_TRUE(line.peer.waitPending(7));
    // The first read takes the peer's bytes into the buffer but leaves the frame there.
    line.read(false);
    // The peer stays silent: a read that waited for more would time out and throw.
    EXPECT_EQ(7u, line.read(false));
    EXPECT_EQ(bytesOf("<ready>"), message(line.buffer));
}

TEST(CcommSerial, FloodEndsInOverflow)
{
    Tline line;
    // No head byte and 64 bytes of room. 200 bytes with no foot fill the ring to its capacity and
    // then overflow.
    line.buffer.setParams("cbS64 evToFoot cbF3E");
    line.port.open();
    line.peer.send(Tbytes(200, 'a'));
    ASSERT_TRUE(line.peer.waitPending(200));
    expectThrow<CthrowCommDevice>([&] { line.read(false); }, CthrowCommDevice::ERR_BUFFOFL);
    EXPECT_EQ(64u, line.buffer.ring().count());
}

// A peer that went away must give clear errors, never a hang or an endless wait.
TEST(CcommSerial, DeadPeerGivesErrors)
{
    // Held by pointer so that it can be destroyed while the port stays open.
    auto peer = std::make_unique<TserialPeer>(kPort);
    CserialBuffer buffer;
    buffer.setParams("evToFoot cbF3E");
    CcommSerial port(buffer);
    port.setPort(kPort);
    // A long WRTO makes a read that waited for data fail the deadline. A read on a hung-up line
    // must fail at once with ERR_RECV.
    port.getTimeouts().WRTO = 5000;
    port.open();
    peer.reset(); // the master side closes: the line is hung up
    expectThrow<CcommSerial::Cthrow>(
        [&] { boundedRead(port, false); }, CcommSerial::Cthrow::ERR_RECV);
    const Tbytes data = bytesOf("x");
    expectThrow<CcommSerial::Cthrow>(
        [&] { port.write(data.data(), 1); }, CcommSerial::Cthrow::ERR_SEND);
    port.close();
    EXPECT_FALSE(port.isOpen());
}

TEST(CcommSerial, OpenTwiceAndBadPortNumbers)
{
    Tline line;
    line.port.open();
    // A second open is refused, and the extra information names the port already open.
    expectThrow<CcommSerial::Cthrow>([&] { line.port.open(); }, CthrowCommDevice::ERR_ISCONNECT);
    try {
        line.port.open();
    } catch (const CthrowBase& ex) {
        EXPECT_EQ("COM7", ex.getEEI());
    }
    for (int bad : { 0, 257 }) {
        SCOPED_TRACE(bad);
        try {
            // Valid numbers run from 1 to 256. A rejected number keeps the old port and leaves it
            // open.
            line.port.setPort(bad);
            ADD_FAILURE() << "nothing was thrown";
        } catch (const CcommSerial::Cthrow& ex) {
            EXPECT_EQ(CthrowCommDevice::ERR_INVPORT, ex.getError());
            EXPECT_EQ((std::vector<std::string> { "COM" + std::to_string(bad), "COM1", "COM256" }),
                ex.getParameter());
        }
        EXPECT_EQ(kPort, line.port.port());
        EXPECT_TRUE(line.port.isOpen());
    }
    expectThrow<CcommSerial::Cthrow>(
        [&] { line.port.setBaudrate(0); }, CcommSerial::Cthrow::ERR_BADBAUD);
    EXPECT_EQ(9600, line.port.baudrate());
}

TEST(CcommSerial, MissingDeviceCannotBeOpened)
{
    testFiles::CtempDir dir;
    // Points port 9 at a file that does not exist in a fresh temporary directory. The empty path
    // at the end undoes this for later tests.
    platform::CserialPort::setDevicePath(9, dir.file("none"));
    CserialBuffer buffer;
    CcommSerial port(buffer);
    port.setPort(9);
    try {
        port.open();
        ADD_FAILURE() << "nothing was thrown";
    } catch (const CcommSerial::Cthrow& ex) {
        EXPECT_EQ(CthrowCommDevice::ERR_OPENDEVPORT, ex.getError());
        // The parameters are the port name and the device type. The extra information carries the
        // system's reason.
        EXPECT_EQ((std::vector<std::string> { "COM9", "tpSerial" }), ex.getParameter());
        EXPECT_FALSE(ex.getEEI().empty());
    }
    EXPECT_FALSE(port.isOpen());
    platform::CserialPort::setDevicePath(9, std::string());
}

TEST(CcommSerial, TimeoutsDerivedFromTheBaudRate)
{
    struct Tcase
    {
        int baud;
        int rto;
        int sto;
        int interval, factor, constant, wait, writeFactor, writeConstant, wrto;
    };
    // In the rows shown, RTO -2 derives the read interval and factor from the baud rate and adds a
    // constant of 100. A positive RTO is used as the interval and factor directly. RTO -1 zeroes
    // them, and both the wait and WRTO become -1. The wait is the constant plus the interval, for
    // example 100 + 2 = 102 at 9600 baud. STO -2 derives the write factor, 7 sets it, and -1
    // zeroes the write factor and constant.
    const Tcase cases[] = {
        { 19200, -2, -2, 1, 1, 100, 101, 1, 100, 2000 },
        { 9600, -2, -2, 2, 2, 100, 102, 2, 100, 2000 },
        { 115200, -2, -2, 1, 1, 100, 101, 1, 100, 2000 },
        { 1200, -2, 7, 16, 16, 100, 116, 7, 100, 2000 },
        { 9600, 30, -1, 30, 30, 100, 130, 0, 0, 2000 },
        { 9600, -1, -2, 0, 0, 0, -1, 2, 100, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.baud << " RTO " << c.rto << " STO " << c.sto);
        Tline line;
        line.port.setBaudrate(c.baud);
        line.port.open();
        CcommInterfaceDefs::Ttimeouts t = line.port.getTimeouts();
        t.RTO = c.rto;
        t.STO = c.sto;
        // Set after open, so the derived values reach the open port.
        line.port.setTimeouts(t);
        const platform::TserialTimeouts& r = line.port.portTimeouts();
        EXPECT_EQ(c.interval, r.readInterval);
        EXPECT_EQ(c.factor, r.readFactor);
        EXPECT_EQ(c.constant, r.readConstant);
        EXPECT_EQ(c.wait, r.waitTimeout);
        EXPECT_EQ(c.wait, line.port.waitTimeout());
        EXPECT_EQ(c.writeFactor, r.writeFactor);
        EXPECT_EQ(c.writeConstant, r.writeConstant);
        EXPECT_EQ(c.wrto, line.port.getTimeouts().WRTO);
    }
}

TEST(CcommSerial, UnsupportedSettingsAndAdjustedRatesWarn)
{
    struct Tcase
    {
        const char* what;
        std::function<void(CcommSerial&)> set;
        std::string warning;
    };
    const Tcase cases[] = {
        { "rate", [](CcommSerial& p) { p.setBaudrate(20000); },
            "Serial-Device port COM7: baudrate adjusted from 20000 to 19200!" },
        { "RTS toggle", [](CcommSerial& p) { p.setRTS(2); },
            "Serial-Device port COM7: RTS toggle not supported!" },
        { "RTS handshake", [](CcommSerial& p) { p.setRTS(1); },
            "Serial-Device port COM7: RTS handshake not supported!" },
        { "DTR handshake", [](CcommSerial& p) { p.setDTR(1); },
            "Serial-Device port COM7: DTR handshake not supported!" },
        { "DSR", [](CcommSerial& p) { p.setDSR(true); },
            "Serial-Device port COM7: DSR flow control not supported!" },
        { "stop bits", [](CcommSerial& p) { p.setStopBits(3); },
            "Serial-Device port COM7: 1.5 stop bits not supported!" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tline line;
        c.set(line.port);
        // Created after the setting and before open(), so it records only the warnings raised
        // while opening.
        TlogRecorder log;
        line.port.open();
        EXPECT_EQ(std::vector<std::string> { c.warning }, warnings(log));
    }
    // 20000 is not taken as given: it becomes 19200, the rate named in the warning above.
    Tline line;
    line.port.setBaudrate(20000);
    line.port.open();
    EXPECT_EQ(19200, line.port.baudrate());
}

TEST(CcommSerial, FailedLineSettingsLeaveThePortOpenUntilClosed)
{
    // Declared before the line, so it is destroyed after the port has been closed.
    testSupport::CsysCallsRestore restore;
    Tline line;
    // Every attempt to apply the line settings fails with EIO. The error keeps the parameter
    // "SetCommState()", and the system call's name and error text go into the extra information.
    platform::sysCalls().tcsetattr = [](int, int, const struct termios*) {
        errno = EIO;
        return -1;
    };
    try {
        line.port.open();
        ADD_FAILURE() << "nothing was thrown";
    } catch (const CcommSerial::Cthrow& ex) {
        EXPECT_EQ(CthrowBase::ERR_API_CALL, ex.getError());
        EXPECT_EQ(std::vector<std::string> { "SetCommState()" }, ex.getParameter());
        EXPECT_EQ("tcsetattr: " + platform::errorText(EIO), ex.getEEI());
    }
    // The device itself was opened before the settings failed, so the port stays open until
    // close().
    EXPECT_TRUE(line.port.isOpen());
    line.port.close();
    EXPECT_FALSE(line.port.isOpen());
}

TEST(CcommSerial, ClosedPortRefusesIo)
{
    CserialBuffer buffer;
    CcommSerial port(buffer);
    const unsigned char b = 0;
    // Without open(), writing, reading and purging all fail with ERR_NOCONNECT before any I/O
    // happens.
    expectThrow<CcommSerial::Cthrow>([&] { port.write(&b, 1); }, CthrowCommDevice::ERR_NOCONNECT);
    expectThrow<CcommSerial::Cthrow>([&] { port.read(false); }, CthrowCommDevice::ERR_NOCONNECT);
    expectThrow<CcommSerial::Cthrow>([&] { port.purge(); }, CthrowCommDevice::ERR_NOCONNECT);
}

TEST(CcommSerial, ErrorTables)
{
    // Ids 24 to 39 hold keys of three classes: the device errors, the serial errors, and those of
    // the port's own class.
    testErrorTable::expectRows<CcommSerial::Cthrow>({
        { 24, "CthrowCommDevice::ERR_ISCONNECT",
            "Kommunikations-Device bereits geöffnet! Zuerst schliessen!" },
        { 25, "CthrowCommDevice::ERR_NOCONNECT", "Kommunikations-Device noch nicht geöffnet!" },
        { 26, "CthrowCommDevice::ERR_OPENDEVPORT",
            "Kann Port %0 von Kommunikations-Device %1 nicht öffnen!" },
        { 27, "CthrowCommDevice::ERR_BUFFOFL", "Überlauf im Empfangsbuffer!" },
        { 28, "CthrowCommDevice::ERR_BUFFUFL", "Unterlauf im Empfangsbuffer!" },
        { 29, "CthrowCommDevice::ERR_INVPORT", "Ungültiger Port %0! Gültige Port sind [%1, %2]!" },
        { 30, "CthrowCommDevice::ERR_INVALIDCRC", "CRC-Fehler: empfangen %0, berechnet %1!" },
        { 31, "CthrowCommSerial::ERR_SEND", "Fehler beim Senden von Daten!" },
        { 32, "CthrowCommSerial::ERR_SEND_TIMEOUT",
            "Timeout beim Senden von Daten! Übermittlung unvollständig!" },
        { 33, "CthrowCommSerial::ERR_RECV", "Fehler beim Empfang von Daten!" },
        { 34, "CthrowCommDevice::ERR_RECV_TIMEOUT", "Timeout beim Empfang von Daten!" },
        { 35, "CthrowCommDevice::ERR_PROTOCOL", "Protokoll-Fehler!" },
        { 36, "CcommSerial::Cthrow::ERR_BADBAUD", "Ungültige Baudrate!" },
        { 37, "CcommSerial::Cthrow::ERR_BADCHARSZ", "Ungültige Anzahl von Datenbits!" },
        { 38, "CcommSerial::Cthrow::ERR_BADSTOPBIT", "Ungültige Anzahl von Stopbits!" },
        { 39, "CcommSerial::Cthrow::ERR_BADPARITY", "Ungültige Parity!" },
    });
    // The device's own table does not hold the serial port's ids.
    EXPECT_EQ(nullptr, CthrowCommDevice(31, std::string()).id2tab(31).key);
}

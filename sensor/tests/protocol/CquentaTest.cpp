/*
 * Tests the Quenta telegram protocol: building short and data telegrams, checking a received frame
 * in a fixed order of checks, the value codecs, and exchanges over a serial line with a simulated
 * peer. Tlink connects a Cquenta to a TtelegramPeer on port kPort. The peer's handler builds each
 * reply from the telegram it just received, and the peer's record of received telegrams is
 * compared with the expected sequence on the wire. Every exchange runs under testDeadline, so a
 * hang fails the test instead of blocking it. expectQuenta requires the call to throw exactly
 * CthrowQuenta with the given error id and name, and optionally extra information.
 */
#include "protocol/Cquenta.h"

#include "protocol/CthrowQuenta.h"
#include "testDeadline.h"
#include "testErrorTable.h"
#include "testFiles.h"
#include "testLogRecorder.h"
#include "testTelegram.h"

#include <gtest/gtest.h>

using protocol::Cquenta;
using namespace testTelegram;

namespace {

// Used both for the peer and for the protocol's line, and it appears as "COM11" in the failure
// texts.
constexpr int kPort = 11;

using Tvec = Cquenta::Tbytes;
using Twire = std::vector<std::pair<unsigned char, std::string>>;

// Copies a testTelegram byte buffer into Cquenta's byte type so the two can be compared with
// EXPECT_EQ.
Tvec vec(const Tbytes& b)
{
    return Tvec(b.begin(), b.end());
}

/// Runs `checkTelegram` on `bytes` with the expected command "RS  ".
void check(Tbytes bytes, const std::string& command = "RS  ")
{
    Cquenta::Tstate state;
    state.command = command;
    unsigned char* pos = bytes.data();
    // end addresses the last byte, not one past it, as checkTelegram expects; checkTelegram moves
    // both pointers in place.
    unsigned char* end = bytes.data() + bytes.size() - 1;
    Cquenta::checkTelegram(state, end, pos);
}

// Fails the test when action returns normally; any other exception type escapes to gtest.
void expectQuenta(const std::function<void()>& action, int id, const std::string& name,
    const std::string& extra = std::string())
{
    try {
        action();
        ADD_FAILURE() << "nothing was thrown";
    } catch (const CthrowBase& ex) {
        // typeid equality demands exactly CthrowQuenta; a derived type would fail.
        EXPECT_EQ(typeid(CthrowQuenta), typeid(ex)) << ex.getExtErrStr(false);
        EXPECT_EQ(id, ex.getError()) << ex.getExtErrStr(false);
        EXPECT_EQ(name, ex.getName());
        // An empty extra skips the check of the extended error information.
        if (!extra.empty()) {
            EXPECT_EQ(extra, ex.getEEI());
        }
    }
}

std::string text(int id)
{
    // The message of an error id, expected as the extra information when ERR_protCOMMUN wraps an
    // earlier error.
    return CthrowQuenta(id, std::string()).getErrStr(false);
}

/// "<command>" with control code <control> on port <kPort>.
std::string describe(const std::string& command, int control)
{
    // For example, describe("RS  ", 4) gives "\"RS  \" with control code 4 on COM11".
    return "\"" + command + "\" with control code " + std::to_string(control) + " on COM"
        + std::to_string(kPort);
}

/// A protocol whose line runs to a telegram peer.
struct Tlink
{
    TtelegramPeer peer { kPort };
    Cquenta quenta;

    // The port and the WRTO timeout must be set before connect() opens the line.
    explicit Tlink(int wrto = 1000)
    {
        quenta.line().setPort(kPort);
        quenta.line().getTimeouts().WRTO = wrto;
        quenta.connect();
    }

    // The exchanges, bounded: one that does not end fails the test within seconds.
    int sendShortTelegram(const std::string& command, int control)
    {
        // Names the exchange in the failure message if it runs past the limit.
        return testDeadline::within("the reply to the short telegram " + describe(command, control),
            [&] { return quenta.sendShortTelegram(command, control); });
    }
    void readData(const std::string& command, Tvec& data,
        std::chrono::milliseconds limit = testDeadline::kLimit)
    {
        testDeadline::within(
            "the data blocks of " + describe(command, ENQ), [&] { quenta.readData(command, data); },
            limit);
    }
    void writeData(const std::string& command, const Tvec& data)
    {
        testDeadline::within("the reply to the data telegram of " + describe(command, DLE),
            [&] { quenta.writeData(command, data); });
    }

    // Reduces the record to (control, block) pairs, so a whole sequence compares in one EXPECT.
    Twire wire() const
    {
        Twire out;
        for (const auto& r : peer.received())
            out.emplace_back(r.control, r.block);
        return out;
    }
};

} // namespace

TEST(Cquenta, FramesAreExact)
{
    struct Tcase
    {
        int block;
        Tbytes expected;
    };
    // NO_BLOCK and block 0x01A must each produce exactly these twelve bytes.
    const Tcase cases[] = {
        { Cquenta::NO_BLOCK,
            { 0x81, 0xA0, 0xA0, 0xA0, 0x05, 0xD2, 0x53, 0xA0, 0xA0, 0xB2, 0xB4, 0x03 } },
        { 0x01A, { 0x81, 0x30, 0xB1, 0x41, 0x05, 0xD2, 0x53, 0xA0, 0xA0, 0xB4, 0xB4, 0x03 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        Tvec telegram;
        Cquenta::makeShortTelegram(telegram, "RS  ", ENQ, c.block);
        EXPECT_EQ(vec(c.expected), telegram);
    }
    // A data telegram: STX and the data inside the block check, as the box builds it.
    Tvec telegram;
    // The three-letter command gives the same frame as a Ttelegram with "SVT ", so it is padded to
    // four characters.
    Cquenta::makeDataTelegram(Tvec { '+', '0', '1' }, telegram, "SVT", 'A', 0);
    Ttelegram t;
    t.block = "000";
    t.control = 'A';
    t.command = "SVT ";
    t.stx = true;
    t.data = "+01";
    EXPECT_EQ(vec(build(t)), telegram);
}

TEST(Cquenta, UnlistedControlCodeWarnsAndIsSent)
{
    // Captures the log entries written during its lifetime.
    TlogRecorder log;
    Tvec telegram;
    // 0x07 is not a listed control code: the telegram is still built, and a warning is logged.
    Cquenta::makeShortTelegram(telegram, "XY  ", 0x07, Cquenta::NO_BLOCK);
    EXPECT_EQ(0x87, telegram[4]); // 0x07 with its parity bit
    ASSERT_EQ(1u, log.entries.size());
    EXPECT_EQ("quenta: Steuercode ungültig", log.entries[0].text);
    EXPECT_EQ(ClogDefs::LT_WARNING, log.entries[0].type);
}

TEST(Cquenta, CheckTelegramRefusesInItsOrder)
{
    // A telegram built from the default Ttelegram with one field changed.
    auto with = [](const std::function<void(Ttelegram&)>& change) {
        Ttelegram t;
        change(t);
        return build(t);
    };
    // The undamaged echo is the reference; each case damages one thing in it.
    const Tbytes good = echo("RS  ");
    Tbytes noSoh = good;
    noSoh[0] = 0x01;
    Tbytes noEnd = good;
    noEnd.back() = 0x04;
    struct Tcase
    {
        const char* what;
        Tbytes bytes;
        int id;
        std::string name;
    };
    // Each damaged telegram must be refused with the id of its own check: the frame first, then
    // parity, hex digits, the block check, the block field, the control code and the echoed
    // command. A NAK reply is reported as a parity error with an empty name.
    const Tcase cases[] = {
        { "no start", noSoh, CthrowQuenta::ERR_protFRAME, "quenta" },
        { "no end", noEnd, CthrowQuenta::ERR_protFRAME, "quenta" },
        // A head and a foot only: refused before any field is read.
        { "head and foot only", { 0x81, 0x03 }, CthrowQuenta::ERR_protFRAME, "quenta" },
        { "eleven bytes", Tbytes(good.begin() + 1, good.end()), CthrowQuenta::ERR_protFRAME,
            "quenta" },
        { "parity", with([](Ttelegram& t) { t.noParity = true; }), CthrowQuenta::ERR_protPARITY,
            "quenta" },
        { "lowercase hex", with([](Ttelegram& t) {
             // Without a letter in the check there would be no lowercase digit to refuse;
             // ERR_protHEXASCII wins over the wrong block check.
             t.lowercase = true;
             t.bccFlip = 0x0A; // 0x27 becomes "2d"
         }),
            CthrowQuenta::ERR_protHEXASCII, "quenta" },
        { "block check", with([](Ttelegram& t) { t.bccFlip = 0x01; }), CthrowQuenta::ERR_protBCC,
            "quenta" },
        { "block field", with([](Ttelegram& t) { t.block = " 0 "; }), CthrowQuenta::ERR_protBLOCK,
            "quenta" },
        { "block digit", with([](Ttelegram& t) { t.block = "0G0"; }),
            CthrowQuenta::ERR_protHEXASCII, "quenta" },
        { "control 0x20", with([](Ttelegram& t) { t.control = 0x20; }), CthrowQuenta::ERR_protCODE,
            "quenta" },
        { "NAK", with([](Ttelegram& t) { t.control = NAK; }), CthrowQuenta::ERR_protPARITY, "" },
        { "wrong echo", with([](Ttelegram& t) { t.command = "RGD "; }), CthrowQuenta::ERR_protORDER,
            "quenta" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectQuenta([&] { check(c.bytes); }, c.id, c.name);
    }
    // The undamaged echo passes every check.
    EXPECT_NO_THROW(check(good));
}

TEST(Cquenta, CheckTelegramGivesBlockAndPositions)
{
    Tbytes block = dataBlock("RS  ", 0x2A, "xyz", ETB);
    Cquenta::Tstate state;
    state.command = "RS  ";
    unsigned char* pos = block.data();
    unsigned char* end = block.data() + block.size() - 1;
    // Returns the block number and puts the control code into state. pos is left at offset 9,
    // where getData requires an STX, and end is moved two bytes back.
    EXPECT_EQ(0x2A, Cquenta::checkTelegram(state, end, pos));
    EXPECT_EQ(ENQ, state.control);
    EXPECT_EQ(block.data() + 9, pos);
    EXPECT_EQ(block.data() + block.size() - 3, end);
    // getData appends, so the '>' already present stays first.
    Tvec data { '>' };
    const unsigned char* p = pos;
    Cquenta::getData(data, p, end);
    EXPECT_EQ((Tvec { '>', 'x', 'y', 'z' }), data);

    // Without STX the frame still passes checkTelegram, but getData refuses it with ERR_protDATA
    // and the extra "STX".
    Ttelegram t;
    t.data = "xyz"; // data without STX
    Tbytes bad = build(t);
    pos = bad.data();
    end = bad.data() + bad.size() - 1;
    Cquenta::checkTelegram(state, end, pos);
    const unsigned char* q = pos;
    expectQuenta(
        [&] { Cquenta::getData(data, q, end); }, CthrowQuenta::ERR_protDATA, "quenta", "STX");
}

TEST(Cquenta, ValueCodecs)
{
    struct Tcase
    {
        std::int32_t value;
        std::string text;
    };
    // A sign and six zero-padded digits, so the range is ±999999.
    const Tcase cases[] = { { 1234, "+001234" }, { -5, "-000005" }, { 0, "+000000" },
        { 999999, "+999999" }, { -999999, "-999999" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Tvec out { 'x' };
        Cquenta::encodeLongDez(c.value, out);
        EXPECT_EQ("x" + c.text, std::string(out.begin(), out.end()));
        const unsigned char* pos = out.data() + 1;
        EXPECT_EQ(c.value, Cquenta::decodeLongDez(pos, out.data() + out.size()));
        EXPECT_EQ(out.data() + out.size(), pos);
    }
    // Out of range throws before anything is written, so out stays empty.
    for (std::int32_t bad : { 1000000, -1000000 }) {
        Tvec out;
        expectQuenta([&] { Cquenta::encodeLongDez(bad, out); }, CthrowQuenta::ERR_protDATA,
            "quenta", "LongDez");
        EXPECT_TRUE(out.empty());
    }
    // "1234567" has the right length and no sign: only the sign check refuses it.
    for (const std::string bad : { "+12345", "123456", "1234567", "+12a456" }) {
        SCOPED_TRACE(bad);
        const unsigned char* pos = reinterpret_cast<const unsigned char*>(bad.data());
        const unsigned char* end = pos + bad.size();
        // Every malformed value gives ERR_protDATA with the extra "LongDez", whether it is short,
        // unsigned or holds a letter.
        expectQuenta([&] { Cquenta::decodeLongDez(pos, end); }, CthrowQuenta::ERR_protDATA,
            "quenta", "LongDez");
    }
    const std::string word = "0A1F";
    const unsigned char* pos = reinterpret_cast<const unsigned char*>(word.data());
    // Four uppercase hex digits: 0x0A1F = 10·256 + 1·16 + 15 = 2591.
    EXPECT_EQ(2591, Cquenta::decodeWord(pos, pos + 4));
    const std::string shortWord = "0A1";
    pos = reinterpret_cast<const unsigned char*>(shortWord.data());
    // Three digits are too few (ERR_protDATA, "Word"), while a lowercase digit gives
    // ERR_protHEXASCII instead.
    expectQuenta(
        [&] { Cquenta::decodeWord(pos, pos + 3); }, CthrowQuenta::ERR_protDATA, "quenta", "Word");
    const std::string badWord = "0a1F";
    pos = reinterpret_cast<const unsigned char*>(badWord.data());
    expectQuenta(
        [&] { Cquenta::decodeWord(pos, pos + 4); }, CthrowQuenta::ERR_protHEXASCII, "quenta");
}

TEST(Cquenta, NakThreeTimesGivesCommunicationError)
{
    Tlink link;
    // The peer answers every telegram with a NAK echo.
    link.peer.handle([](const Treceived& r) { return echo(r.command, NAK); });
    // After the third NAK the send gives up with ERR_protCOMMUN, whose extra is the text of the
    // parity error that caused it.
    expectQuenta([&] { link.sendShortTelegram("RS  ", ENQ); }, CthrowQuenta::ERR_protCOMMUN,
        "quenta", text(CthrowQuenta::ERR_protPARITY));
    // Exactly three attempts reach the peer.
    EXPECT_EQ(3u, link.peer.received().size());
}

TEST(Cquenta, SilentBoxGivesCommunicationError)
{
    // No handler is set, so the peer never answers, and the exchange must end in a communication
    // error rather than hang.
    Tlink link(30);
    expectQuenta(
        [&] { link.sendShortTelegram("RS  ", ENQ); }, CthrowQuenta::ERR_protCOMMUN, "quenta");
}

TEST(Cquenta, ShortTelegramReturnsTheEchosBlock)
{
    Tlink link;
    link.peer.handle([](const Treceived& r) {
        Ttelegram t;
        t.command = r.command;
        t.block = "12F";
        return build(t);
    });
    // The echo's block field "12F" is read as hex, 0x12F, and sendShortTelegram returns it.
    EXPECT_EQ(0x12F, link.sendShortTelegram("RS  ", EOT));
    ASSERT_EQ(1u, link.peer.received().size());
    EXPECT_EQ(EOT, link.peer.received()[0].control);
    // valid means the peer found the sent telegram well-formed.
    EXPECT_TRUE(link.peer.received()[0].valid);
}

TEST(Cquenta, BlocksAreAcknowledgedAndConcatenated)
{
    Tlink link;
    link.peer.handle([](const Treceived& r) {
        // The request is answered with block 0, and each ACK of block k with block k + 1, until
        // ETX ends the transfer.
        if (r.control == ENQ)
            return dataBlock(r.command, 0, "ab", ETB);
        if (r.control == ACK && r.block == "000")
            return dataBlock(r.command, 1, "cd", ETB);
        if (r.control == ACK && r.block == "001")
            return dataBlock(r.command, 2, "ef", ETX);
        return Tbytes();
    });
    Tvec data { '>' };
    link.readData("RS  ", data);
    EXPECT_EQ(">abcdef", std::string(data.begin(), data.end()));
    // Every block of a multi-block transfer is acknowledged, the last one included, and the
    // request carries a blank block field.
    ASSERT_TRUE(link.peer.waitTelegrams(4));
    EXPECT_EQ(
        (Twire { { ENQ, "   " }, { ACK, "000" }, { ACK, "001" }, { ACK, "002" } }), link.wire());
}

TEST(Cquenta, SingleBlockIsNotAcknowledged)
{
    Tlink link;
    link.peer.handle([](const Treceived& r) {
        // A one-block reply gets no ACK: the wire shows the next telegram, the EOT, directly after
        // the ENQ.
        return r.control == ENQ ? dataBlock(r.command, 0, "x") : echo(r.command);
    });
    Tvec data;
    link.readData("RS  ", data);
    link.sendShortTelegram("RZ  ", EOT); // the next telegram follows the request directly
    EXPECT_EQ((Twire { { ENQ, "   " }, { EOT, "   " } }), link.wire());
}

TEST(Cquenta, DamagedBlockIsAskedForAgain)
{
    Tlink link;
    bool damaged = false;
    // The first reply to the ENQ carries a wrong block check; the NAK that follows gets the same
    // block again, intact.
    link.peer.handle([&damaged](const Treceived& r) {
        if (r.control == ENQ) {
            Ttelegram t;
            t.block = "000";
            t.control = ENQ;
            t.command = r.command;
            t.stx = true;
            t.data = "ab";
            t.end = ETB;
            t.bccFlip = damaged ? 0 : 0x10;
            damaged = true;
            return build(t);
        }
        if (r.control == NAK)
            return dataBlock(r.command, 0, "ab", ETB);
        if (r.control == ACK && r.block == "000")
            return dataBlock(r.command, 1, "cd", ETX);
        return Tbytes();
    });
    TlogRecorder log;
    Tvec data;
    link.readData("RS  ", data);
    EXPECT_EQ("abcd", std::string(data.begin(), data.end()));
    ASSERT_TRUE(link.peer.waitTelegrams(4));
    // The NAK names block "000", the block that arrived damaged.
    EXPECT_EQ(
        (Twire { { ENQ, "   " }, { NAK, "000" }, { ACK, "000" }, { ACK, "001" } }), link.wire());
    ASSERT_EQ(1u, log.entries.size()); // the failed attempt, as a Warning
    EXPECT_EQ(300, log.entries[0].level);
}

TEST(Cquenta, WrongBlockRestartsFromBlockZero)
{
    Tlink link;
    int requests = 0;
    // The second reply carries block 5 instead of the requested 1. readData then asks again with
    // ENQ and block "000" and keeps only the restarted data.
    link.peer.handle([&requests](const Treceived& r) {
        ++requests;
        if (requests == 1)
            return dataBlock(r.command, 0, "ab", ETB);
        if (requests == 2)
            return dataBlock(r.command, 5, "zz", ETB); // not the block that was asked for
        return dataBlock(r.command, 0, "AB", ETX);
    });
    Tvec data { '>' };
    link.readData("RS  ", data);
    // The "ab" of the first attempt is dropped, while the '>' that was there before the call is
    // kept.
    EXPECT_EQ(">AB", std::string(data.begin(), data.end()));
    EXPECT_EQ((Twire { { ENQ, "   " }, { ACK, "000" }, { ENQ, "000" } }), link.wire());
}

TEST(Cquenta, EndlessBlocksStopAtTheLastBlockNumber)
{
    Tlink link;
    link.peer.handle([](const Treceived& r) {
        // The peer never sends ETX; every reply is the next block, with its number read as hex.
        const int next = r.control == ENQ ? 0 : std::stoi(r.block, nullptr, 16) + 1;
        return dataBlock(r.command, next, "d", ETB);
    });
    Tvec data;
    // 4096 exchanges take a few seconds: a longer bound, still far below CTest's.
    expectQuenta([&] { link.readData("RS  ", data, std::chrono::seconds(60)); },
        CthrowQuenta::ERR_protCOMMUN, "quenta", text(CthrowQuenta::ERR_protBLOCK));
    // The three hex digits of the block field allow 0x000 to 0xFFF, so 4096 one-byte blocks arrive
    // before ERR_protBLOCK, wrapped in ERR_protCOMMUN, stops the transfer.
    EXPECT_EQ(0x1000u, data.size());
}

TEST(Cquenta, WriteDataAnnouncesThenSends)
{
    Tlink link;
    // The DLE announcement is echoed, and the data telegram is answered with an echo of block
    // "000".
    link.peer.handle([](const Treceived& r) {
        if (r.control == DLE)
            return echo(r.command, DLE);
        Ttelegram t;
        t.block = "000";
        t.command = r.command;
        return build(t);
    });
    link.writeData("SVT ", Tvec { '+', '0', '0', '1', '5', '0', '0' });
    const auto got = link.peer.received();
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(DLE, got[0].control);
    // After the DLE comes the data telegram itself, with control 'A', block "000", STX and the
    // data.
    EXPECT_EQ('A', got[1].control);
    EXPECT_EQ("000", got[1].block);
    EXPECT_TRUE(got[1].stx);
    EXPECT_EQ("+001500", got[1].data);
    EXPECT_TRUE(got[1].valid);

    // A refused data telegram is reported at once, without another attempt.
    link.peer.handle([](const Treceived& r) {
        return r.control == DLE ? echo(r.command, DLE) : echo(r.command, NAK);
    });
    expectQuenta([&] { link.writeData("SVT ", Tvec { '1' }); }, CthrowQuenta::ERR_protCOMMUN,
        "quenta", text(CthrowQuenta::ERR_protPARITY));
    // Two telegrams from before, plus the DLE and one data telegram: no retry after the NAK.
    EXPECT_EQ(4u, link.peer.received().size());
}

// A reply that came late (here: written before the exchange) is never taken for the answer.
TEST(Cquenta, StaleReplyIsNotTaken)
{
    Tlink link;
    link.peer.handle([](const Treceived& r) {
        if (r.control == ENQ)
            return dataBlock(r.command, 0, "FRESH");
        return echo(r.command);
    });
    Ttelegram stale;
    stale.block = "005";
    const Tbytes staleEcho = build(stale);
    link.peer.serial().send(staleEcho);
    // waitPending ensures the stale bytes are already waiting on the line before the exchange
    // starts.
    ASSERT_TRUE(link.peer.serial().waitPending(staleEcho.size()));
    // The stale echo carries block 005; the answer taken is the handler's fresh echo, which has no
    // block.
    EXPECT_EQ(Cquenta::NO_BLOCK, link.sendShortTelegram("RS  ", EOT));

    const Tbytes staleData = dataBlock("RS  ", 0, "STALE");
    link.peer.serial().send(staleData);
    ASSERT_TRUE(link.peer.serial().waitPending(staleData.size()));
    Tvec data;
    link.readData("RS  ", data);
    EXPECT_EQ("FRESH", std::string(data.begin(), data.end()));
}

TEST(Cquenta, ConnectFailureClosesTheLine)
{
    testFiles::CtempDir dir;
    // Points port 12 at a file that does not exist, so opening the device fails.
    platform::CserialPort::setDevicePath(12, dir.file("none"));
    Cquenta quenta;
    quenta.line().setPort(12);
    testFiles::expectThrow<CcommSerial::Cthrow>(
        [&] { quenta.connect(); }, CthrowCommDevice::ERR_OPENDEVPORT);
    // A failed connect leaves the line closed.
    EXPECT_FALSE(quenta.line().isOpen());
    // Restores the default path of port 12 for the other tests.
    platform::CserialPort::setDevicePath(12, std::string());
    // The buffer's parameters must read exactly this string after the failed connect.
    EXPECT_EQ("cbS10000 evHeadToFoot2 cbH81 cbF03 cb2F17", quenta.buffer().getParams());
}

TEST(Cquenta, ErrorTable)
{
    // Ids 24 to 32 with their names and texts are fixed; each row is compared with what
    // CthrowQuenta reports.
    testErrorTable::expectRows<CthrowQuenta>({
        { 24, "CthrowQuenta::ERR_protCOMMUN", "Fehler bei der Übertragung eines Telegramms." },
        { 25, "CthrowQuenta::ERR_protPARITY", "Paritätsfehler bei Kommunikation." },
        { 26, "CthrowQuenta::ERR_protBCC", "Blockprüfsummenfehler bei Kommunikation." },
        { 27, "CthrowQuenta::ERR_protHEXASCII", "Ungültge Daten im Protokoll!" },
        { 28, "CthrowQuenta::ERR_protFRAME", "Protokollrahmen ist nicht gültig." },
        { 29, "CthrowQuenta::ERR_protBLOCK", "Blocknummer ist ungültig." },
        { 30, "CthrowQuenta::ERR_protCODE", "Steuercode ungültig." },
        { 31, "CthrowQuenta::ERR_protORDER", "Falscher Befehl." },
        { 32, "CthrowQuenta::ERR_protDATA", "Empfangene Daten sind inkonsistent." },
    });
}

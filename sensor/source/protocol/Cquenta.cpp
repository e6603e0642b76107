/*
 * Builds, sends and checks the telegrams of a serial block protocol: SOH, a three-digit hex block
 * number, a control code, a four-character command, optional STX and data, two hex check digits of
 * an XOR, and ETX, every byte with even parity in bit 7. sendShortTelegram and writeData send one
 * command and check its reply, while readData gathers a reply spread over ETB-ended blocks and
 * acknowledges each one. Each exchange discards stale input, writes, and reads one message into
 * m_telegram. checkReply then tests that message against m_state, which must already hold the
 * command. Failures throw CthrowQuenta.
 */
#include "protocol/Cquenta.h"

#include "Clog.h"
#include "protocol/CthrowQuenta.h"
#include "stdEmpty.h"

namespace protocol {

namespace {

const char kName[] = "quenta";
const char kHex[] = "0123456789ABCDEF";
constexpr int kRingSize = 10000;
// Size of a telegram without data: SOH, three block digits, control code, four command characters,
// two check digits and ETX.
constexpr std::size_t kShortLength = 12;

[[noreturn]] void fail(int id, const std::string& extra = std::c_empty)
{
    CORE_THROW(CthrowQuenta(kName, id, extra));
}

/// The first four characters of `command`, padded with blanks.
std::string command4(const std::string& command)
{
    std::string c = command.substr(0, 4);
    c.resize(4, ' ');
    return c;
}

bool evenParity(unsigned char b)
{
    // True when the low seven bits hold an even number of ones; bit 7 is left out because it
    // carries the parity.
    return __builtin_popcount(b & 0x7F) % 2 == 0;
}

bool listedCode(int code)
{
    switch (code) {
    case quenta::EOT:
    case quenta::ENQ:
    case quenta::ACK:
    case quenta::DLE:
    case quenta::NAK:
    case quenta::BLANK:
    case quenta::CODE_A:
    case quenta::CODE_B:
        return true;
    default:
        return false;
    }
}

} // namespace

Cquenta::Cquenta()
    : m_line(m_buffer)
{
    m_line.setPort(1);
    m_line.setBaudrate(19200);
    m_line.setDataBits(8);
    m_line.setStopBits(1);
    m_line.setParity(0);
    m_line.setDTR(2);
    m_line.setRTS(3);
    m_line.getTimeouts().WRTO = 1000;
    m_buffer.ring().resize(kRingSize);
    m_buffer.setMode(CserialBuffer::evHeadToFoot2);
    m_buffer.setHead(0x81);
    m_buffer.setFoot(ETX);
    m_buffer.setSecondFoot(ETB);
}

Cquenta::~Cquenta() = default;

void Cquenta::connect()
{
    m_buffer.ring().resize(kRingSize);
    m_buffer.clear();
    m_buffer.setLength(0);
    m_buffer.setMode(CserialBuffer::evHeadToFoot2);
    m_buffer.setHead(0x81);
    m_buffer.setFoot(ETX);
    m_buffer.setSecondFoot(ETB);
    m_buffer.resetMessage();
    try {
        m_line.open();
    } catch (...) {
        m_line.close();
        throw;
    }
}

// ---- codecs ---------------------------------------------------------------------------------

void Cquenta::addParity(unsigned char* first, unsigned char* last)
{
    // Bit 7 is set when the low seven bits have an odd count, e.g. 'A' (0x41) stays 0x41 and 'C'
    // (0x43) becomes 0xC3.
    for (; first != last; ++first) {
        *first &= 0x7F;
        if (!evenParity(*first))
            *first |= 0x80;
    }
}

void Cquenta::checkParity(unsigned char* first, unsigned char* last)
{
    for (; first != last; ++first) {
        const bool odd = !evenParity(*first);
        // Bit 7 must equal the odd count of the low seven bits, else ERR_protPARITY; each checked
        // byte keeps only its low seven bits.
        if (odd != ((*first & 0x80) != 0))
            fail(CthrowQuenta::ERR_protPARITY);
        *first &= 0x7F;
    }
}

int Cquenta::hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    fail(CthrowQuenta::ERR_protHEXASCII);
}

void Cquenta::makeShortTelegram(
    Tbytes& telegram, const std::string& command, int control, int block)
{
    telegram.assign(kShortLength, 0);
    makeTelegram(telegram, command, control, block);
}

void Cquenta::makeDataTelegram(
    const Tbytes& data, Tbytes& telegram, const std::string& command, int control, int block)
{
    // 13 bytes besides the data: the short layout, STX at 9 and the data from 10, e.g. 7 data
    // bytes give 20.
    telegram.assign(13 + data.size(), 0);
    telegram[9] = STX;
    std::copy(data.begin(), data.end(), telegram.begin() + 10);
    makeTelegram(telegram, command, control, block);
}

void Cquenta::makeTelegram(Tbytes& telegram, const std::string& command, int control, int block)
{
    const std::size_t n = telegram.size();
    telegram[0] = SOH;
    // E.g. block 0x1A3 gives "1A3"; any value outside 0…0xFFF gives three blanks, which
    // checkTelegram reads back as NO_BLOCK.
    if (block >= 0 && block < 0x1000) {
        telegram[1] = kHex[(block >> 8) & 0xF];
        telegram[2] = kHex[(block >> 4) & 0xF];
        telegram[3] = kHex[block & 0xF];
    } else {
        telegram[1] = telegram[2] = telegram[3] = ' ';
    }
    if (!listedCode(control))
        Clog(ClogDefs::LT_WARNING, 300) << "quenta: Steuercode ungültig";
    telegram[4] = static_cast<unsigned char>(control);
    const std::string c = command4(command);
    std::copy(c.begin(), c.end(), telegram.begin() + 5);
    // XOR of byte 1 up to the byte before the check digits, taken before parity is added.
    unsigned char bcc = 0;
    for (std::size_t i = 1; i < n - 3; ++i)
        bcc ^= telegram[i];
    telegram[n - 3] = kHex[bcc >> 4];
    telegram[n - 2] = kHex[bcc & 0xF];
    telegram[n - 1] = ETX;
    addParity(telegram.data(), telegram.data() + n);
}

// end points at the last byte, not past it. On success pos moves to byte 9 and end to the first
// check digit, so [pos, end) holds STX and data, and is empty for a short reply.
int Cquenta::checkTelegram(Tstate& state, unsigned char*& end, unsigned char*& pos)
{
    // Fewer bytes than a short telegram would put the fields below outside the reply.
    if (end < pos || static_cast<std::size_t>(end - pos) + 1 < kShortLength)
        fail(CthrowQuenta::ERR_protFRAME);
    unsigned char* const first = pos;
    // The first and last bytes are compared raw; parity is checked and stripped only on the bytes
    // between them, before the check digits are read.
    if (*first != 0x81)
        fail(CthrowQuenta::ERR_protFRAME);
    if (*end != ETX && *end != ETB)
        fail(CthrowQuenta::ERR_protFRAME);
    checkParity(first + 1, end);
    const int bcc = hexValue(end[-2]) << 4 | hexValue(end[-1]);
    unsigned char x = 0;
    for (const unsigned char* p = first + 1; p < end - 2; ++p)
        x ^= *p;
    if (x != bcc)
        fail(CthrowQuenta::ERR_protBCC);
    int block;
    // Three hex digits, e.g. "00A" gives 10, or three blanks for NO_BLOCK; blanks mixed with
    // digits throw.
    if (first[1] != ' ') {
        block = hexValue(first[1]) << 8 | hexValue(first[2]) << 4 | hexValue(first[3]);
    } else {
        if (first[2] != ' ' || first[3] != ' ')
            fail(CthrowQuenta::ERR_protBLOCK);
        block = NO_BLOCK;
    }
    const int code = first[4];
    // BLANK, though makeTelegram accepts it for sending, is refused here with ERR_protCODE.
    switch (code) {
    case EOT:
    case ENQ:
    case ACK:
    case DLE:
    case CODE_A:
    case CODE_B:
        state.control = code;
        break;
    case NAK:
        // A NAK is a transmission error, reported without the leading name.
        CORE_THROW(CthrowQuenta(CthrowQuenta::ERR_protPARITY, std::c_empty));
    default:
        fail(CthrowQuenta::ERR_protCODE);
    }
    const std::string expected = command4(state.command);
    for (int i = 0; i < 4; ++i) {
        if (first[5 + i] != static_cast<unsigned char>(expected[i]))
            fail(CthrowQuenta::ERR_protORDER);
    }
    pos = first + 9;
    end = end - 2;
    return block;
}

// Appends rather than replaces, which readData relies on to gather blocks; a reply with no data or
// no STX throws ERR_protDATA "STX".
void Cquenta::getData(Tbytes& data, const unsigned char*& pos, const unsigned char* end)
{
    if (pos >= end || *pos != STX)
        fail(CthrowQuenta::ERR_protDATA, "STX");
    ++pos;
    data.insert(data.end(), pos, end);
    pos = end;
}

// A sign and six zero-padded digits, e.g. -42 gives "-000042"; a value outside ±999999 throws
// before anything is appended.
void Cquenta::encodeLongDez(std::int32_t value, Tbytes& out)
{
    if (value < -999999 || value > 999999)
        fail(CthrowQuenta::ERR_protDATA, "LongDez");
    out.push_back(value >= 0 ? '+' : '-');
    std::int32_t a = value < 0 ? -value : value;
    unsigned char digits[6];
    for (int i = 5; i >= 0; --i) {
        digits[i] = static_cast<unsigned char>('0' + a % 10);
        a /= 10;
    }
    out.insert(out.end(), digits, digits + 6);
}

std::int32_t Cquenta::decodeLongDez(const unsigned char*& pos, const unsigned char* end)
{
    if (end - pos < 7 || (pos[0] != '+' && pos[0] != '-'))
        fail(CthrowQuenta::ERR_protDATA, "LongDez");
    std::int32_t v = 0;
    for (int i = 1; i < 7; ++i) {
        if (pos[i] < '0' || pos[i] > '9')
            fail(CthrowQuenta::ERR_protDATA, "LongDez");
        v = v * 10 + (pos[i] - '0');
    }
    const bool negative = pos[0] == '-';
    pos += 7;
    return negative ? -v : v;
}

std::uint16_t Cquenta::decodeWord(const unsigned char*& pos, const unsigned char* end)
{
    if (end - pos < 4)
        fail(CthrowQuenta::ERR_protDATA, "Word");
    int v = 0;
    for (int i = 0; i < 4; ++i)
        v = v << 4 | hexValue(pos[i]);
    pos += 4;
    return static_cast<std::uint16_t>(v);
}

// ---- exchanges ------------------------------------------------------------------------------

void Cquenta::send(const Tbytes& frame)
{
    // Bytes of an earlier exchange that came late must not be taken for this one's reply.
    m_line.discardInput();
    m_line.write(frame.data(), static_cast<std::uint32_t>(frame.size()));
}

void Cquenta::exchange(const Tbytes& frame)
{
    send(frame);
    m_buffer.clear();
    m_line.read(false);
    m_buffer.getMessage(m_telegram);
}

int Cquenta::checkReply(const unsigned char*& pos, const unsigned char*& end)
{
    if (m_telegram.empty())
        fail(CthrowQuenta::ERR_protFRAME);
    unsigned char* p = m_telegram.data();
    unsigned char* e = m_telegram.data() + m_telegram.size() - 1;
    const int block = checkTelegram(m_state, e, p);
    pos = p;
    end = e;
    return block;
}

// Up to three tries, each building the telegram anew; any CthrowBase error, a NAK reply included,
// is caught, and the third failure throws ERR_protCOMMUN with that error's text. Returns the
// reply's block number.
int Cquenta::sendShortTelegram(const std::string& command, int control)
{
    std::string last;
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            m_state.command = command;
            m_state.control = control;
            m_state.block = NO_BLOCK;
            makeShortTelegram(m_telegram, command, control, NO_BLOCK);
            // The request is built in m_telegram, the vector the reply is read into, and goes to
            // exchange as a copy.
            exchange(Tbytes(m_telegram));
            const unsigned char* pos;
            const unsigned char* end;
            return checkReply(pos, end);
        } catch (const CthrowBase& ex) {
            last = ex.getErrStr(false);
        }
    }
    fail(CthrowQuenta::ERR_protCOMMUN, last);
}

// ENQ asks for block 0. Each block ending in ETB is answered by an ACK that asks for the next, and
// a block ending in ETX closes the transfer. Blocks must arrive numbered 0, 1, 2 … in order.
void Cquenta::readData(const std::string& command, Tbytes& data)
{
    // A restart cuts data back to this size, so whatever it held before the call stays.
    const std::size_t base = data.size();
    data.reserve(base + kRingSize);
    m_state.command = command;
    m_state.control = ENQ;
    m_state.block = NO_BLOCK;
    makeShortTelegram(m_request, command, ENQ, NO_BLOCK);
    m_state.block = 0;
    unsigned int expected = 0;
    int attempts = 0;
    while (attempts < 3) {
        bool replied = false;
        bool endsWithETB = false;
        bool blockMatched = true;
        bool lastBlock = false;
        try {
            exchange(m_request);
            replied = true;
            // Read from the raw last byte before any check, so the catch can tell how a failed
            // reply ended.
            endsWithETB = !m_telegram.empty() && m_telegram.back() == ETB;
            const unsigned char* pos;
            const unsigned char* end;
            const int block = checkReply(pos, end);
            m_state.block = block;
            if (block != static_cast<int>(expected)) {
                blockMatched = false;
                CORE_THROW(CthrowQuenta(CthrowQuenta::ERR_protCOMMUN, std::c_empty));
            }
            getData(data, pos, end);
            // A reply ending in ETX is the last block; only a transfer of several blocks gets a
            // closing ACK, sent without waiting for a reply.
            if (!endsWithETB) {
                if (expected > 0) {
                    m_state.control = ACK;
                    makeShortTelegram(m_request, command, ACK, block);
                    send(m_request);
                }
                return;
            }
            if (block == LAST_BLOCK) {
                lastBlock = true;
            } else {
                // This ACK becomes the next request, whose reply must be the next block, e.g.
                // block 1 after block 0; attempts starts over.
                m_state.control = ACK;
                makeShortTelegram(m_request, command, ACK, block);
                ++expected;
                attempts = 0;
                continue;
            }
        } catch (const CthrowBase& ex) {
            // Failures are wrapped as ERR_protCOMMUN; the first two in a row are logged (warning,
            // level 300) and retried, the third is thrown.
            const CthrowQuenta error(kName, CthrowQuenta::ERR_protCOMMUN, ex.getErrStr(false));
            if (attempts == 2)
                CORE_THROW(error);
            Clog(ClogDefs::LT_WARNING, 300) << error.getExtErrStr(false);
            // Without a reply the same request goes out again. After a reply ending in ETB with no
            // block mismatch, a NAK asks for the expected block once more; otherwise ENQ restarts
            // at block 0 and the data gathered in this call is dropped.
            if (replied) {
                if (endsWithETB && blockMatched) {
                    m_state.control = NAK;
                    m_state.block = static_cast<int>(expected);
                    makeShortTelegram(m_request, command, NAK, static_cast<int>(expected));
                } else {
                    m_state.control = ENQ;
                    m_state.block = 0;
                    makeShortTelegram(m_request, command, ENQ, 0);
                    expected = 0;
                    data.resize(base);
                }
            }
            ++attempts;
            continue;
        }
        if (lastBlock) {
            // The block field ends at 0xFFF: a peer that goes on sending ETB is refused here.
            const CthrowQuenta text(CthrowQuenta::ERR_protBLOCK, std::c_empty);
            fail(CthrowQuenta::ERR_protCOMMUN, text.getErrStr(false));
        }
    }
}

// A DLE short telegram, with its own three tries, comes before one CODE_A data telegram at block
// 0; that telegram is sent once, and any error in it becomes ERR_protCOMMUN with its text.
void Cquenta::writeData(const std::string& command, const Tbytes& data)
{
    sendShortTelegram(command, DLE);
    try {
        m_state.command = command;
        m_state.control = CODE_A;
        m_state.block = 0;
        makeDataTelegram(data, m_request, command, CODE_A, 0);
        exchange(m_request);
        const unsigned char* pos;
        const unsigned char* end;
        checkReply(pos, end);
    } catch (const CthrowBase& ex) {
        fail(CthrowQuenta::ERR_protCOMMUN, ex.getErrStr(false));
    }
}

} // namespace protocol

#pragma once

#include "CbaseVecN.h"
#include "CcommSerial.h"
#include "CserialBuffer.h"
#include "detrel_0015_export.h"

#include <cstdint>
#include <string>

namespace protocol {

/// The declarations of the telegram protocol.
///
/// A telegram: SOH (0x01); the block number as three uppercase hexadecimal digits, or three
/// blanks without one; a control code; a four-character command (padded with blanks); for data
/// telegrams STX (0x02) and the data; the block check (the exclusive or of the bytes from the
/// block field up to the last data byte) as two uppercase hexadecimal digits; ETX (0x03), or ETB
/// (0x17) in a reply block that more blocks follow. Every byte travels with even parity in bit
/// 7 (SOH as 0x81). A short telegram is 12 bytes, a data telegram 13 + n.
class DETREL_EXPORT quenta
{
public:
    enum enControl {
        SOH = 0x01,
        STX = 0x02,
        ETX = 0x03,
        EOT = 0x04,
        ENQ = 0x05, ///< data request, restart of a request
        ACK = 0x06, ///< a received block is acknowledged
        DLE = 0x10, ///< a data transfer is announced
        NAK = 0x15, ///< a damaged block is to be repeated
        ETB = 0x17,
        BLANK = 0x20,
        CODE_A = 0x41, ///< the data telegram of a transfer
        CODE_B = 0x42
    };
    /// The block number of a telegram without one.
    static constexpr int NO_BLOCK = 0xF000;
    /// The last block number the block field can carry.
    static constexpr int LAST_BLOCK = 0xFFF;

    /// The telegram last built: replies are compared with its command.
    struct Tstate
    {
        std::string command;
        std::int32_t control = 0;
        std::int32_t block = NO_BLOCK;
    };

    using Tbytes = CbaseVecN<unsigned char>;
};

/// The telegram exchange of the built-in telegram devices over one serial line. The line is
/// closed until `connect`; the owning device reaches it through `line()`.
///
/// Each exchange first discards what waits from earlier exchanges (in the driver and in the
/// receive ring), so a late reply of an attempt that timed out is never taken for the answer.
/// Errors: `CthrowQuenta` (see each operation); the line's errors reach `connect`'s caller.
class DETREL_EXPORT Cquenta : public quenta
{
public:
    /// A closed line on port 1 at 19200 baud, 8N1, DTR and RTS disabled, "WRTO" 1000 ms, a
    /// receive ring of 10000 bytes framing telegrams from 0x81 to 0x03 or 0x17.
    Cquenta();
    ~Cquenta();
    Cquenta(const Cquenta&) = delete;
    Cquenta& operator=(const Cquenta&) = delete;

    /// Sets the telegram framing again and opens the line; when opening fails the line is
    /// closed and the error passed on.
    void connect();
    /// Sends a short telegram and takes its echo, up to three attempts; returns the echo's block
    /// number. After three failures ERR_protCOMMUN ("quenta") with the last error's text as
    /// extra information.
    int sendShortTelegram(const std::string& command, int control);
    /// Requests data (ENQ) and appends the blocks of the reply to `data`, acknowledging each
    /// ETB block; three attempts per block (each failure logged as a Warning), a damaged block
    /// is asked for again with NAK, a wrong block restarts the exchange. ERR_protCOMMUN
    /// ("quenta", the last error's text) after three failures, and at once for an ETB on block
    /// 0xFFF (the text of ERR_protBLOCK). A reply never makes this allocate more than arrived.
    void readData(const std::string& command, Tbytes& data);
    /// Announces a transfer (DLE, as `sendShortTelegram`), then sends `data` in an "A"
    /// telegram with block "000" and checks its echo; a failure of that step is ERR_protCOMMUN
    /// ("quenta", its text) without retry.
    void writeData(const std::string& command, const Tbytes& data);

    CcommSerial& line() { return m_line; }
    const CcommSerial& line() const { return m_line; }
    CserialBuffer& buffer() { return m_buffer; }
    const Tstate& state() const { return m_state; }

    /// Sets bit 7 of each byte of [first, last) for even parity.
    static void addParity(unsigned char* first, unsigned char* last);
    /// Each byte of [first, last) must have even parity (else ERR_protPARITY); bit 7 is cleared.
    static void checkParity(unsigned char* first, unsigned char* last);
    /// "0" to "9" and "A" to "F" as 0 to 15; anything else ERR_protHEXASCII.
    static int hexValue(unsigned char c);
    /// Builds a short telegram (12 bytes) into `telegram`.
    static void makeShortTelegram(
        Tbytes& telegram, const std::string& command, int control, int block);
    /// Builds a data telegram (13 + n bytes) with `data` into `telegram`.
    static void makeDataTelegram(
        const Tbytes& data, Tbytes& telegram, const std::string& command, int control, int block);
    /// Writes the frame fields of a telegram sized already: block field (digits below 0x1000,
    /// else blanks), control code (an unlisted one logs the Warning "quenta: Steuercode
    /// ungültig" and is sent), command, block check, ETX, parity.
    static void makeTelegram(Tbytes& telegram, const std::string& command, int control, int block);
    /// Checks a received telegram [pos, end] (`end` at its last byte): frame (at least 12
    /// bytes, SOH, ETX or ETB; else ERR_protFRAME), parity, block check (ERR_protBCC), block
    /// field (ERR_protBLOCK, ERR_protHEXASCII), control code (stored in `state`; NAK gives
    /// ERR_protPARITY without the leading name, codes other than 4, 5, 6, 16, 65, 66
    /// ERR_protCODE) and the echo of `state`'s command (ERR_protORDER). Clears the parity bits.
    /// Returns the block number (NO_BLOCK without one); `pos` then stands after the command,
    /// `end` at the first block-check character.
    static int checkTelegram(Tstate& state, unsigned char*& end, unsigned char*& pos);
    /// The byte at `pos` must be STX (else ERR_protDATA "STX"); appends the bytes after it up to
    /// `end` (exclusive) to `data`.
    static void getData(Tbytes& data, const unsigned char*& pos, const unsigned char* end);
    /// Appends `value` as "LongDez": a sign and six digits. A value outside -999999 to 999999
    /// is refused with ERR_protDATA "LongDez" and nothing is appended.
    static void encodeLongDez(std::int32_t value, Tbytes& out);
    /// Reads "LongDez" from [pos, end) and advances `pos` by 7; ERR_protDATA "LongDez" for a
    /// bad character or too few.
    static std::int32_t decodeLongDez(const unsigned char*& pos, const unsigned char* end);
    /// Reads four hexadecimal digits from [pos, end) and advances `pos` by 4; ERR_protDATA
    /// "Word" for too few, ERR_protHEXASCII for a bad digit.
    static std::uint16_t decodeWord(const unsigned char*& pos, const unsigned char* end);

private:
    /// Discards what waits from earlier exchanges, sends `frame` and reads one telegram into
    /// `m_telegram`.
    void exchange(const Tbytes& frame);
    /// Discards what waits, then sends `frame` without awaiting a reply.
    void send(const Tbytes& frame);
    /// `checkTelegram` on `m_telegram`; `pos` and `end` as there.
    int checkReply(const unsigned char*& pos, const unsigned char*& end);

    CserialBuffer m_buffer;
    CcommSerial m_line;
    Tstate m_state;
    Tbytes m_telegram;
    Tbytes m_request;
};

} // namespace protocol

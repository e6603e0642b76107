#pragma once

// Telegrams as a box sends and receives them, built and read here independently of the code
// under test, and a telegram layer over the serial peer: it frames what the port sends, checks
// its parity and block check, records every telegram and answers through a handler. The
// trigger-box emulator answers the box's commands from a scripted state.

#include "testSerialPeer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace testTelegram {

using Tbytes = std::vector<unsigned char>;

constexpr unsigned char SOH = 0x01, STX = 0x02, ETX = 0x03, EOT = 0x04, ENQ = 0x05, ACK = 0x06,
                        DLE = 0x10, NAK = 0x15, ETB = 0x17;

inline unsigned char parity(unsigned char c)
{
    c &= 0x7F;
    return __builtin_popcount(c) % 2 ? static_cast<unsigned char>(c | 0x80) : c;
}

/// The fields of a telegram; everything a test may want to get wrong is a plain field.
struct Ttelegram
{
    std::string block = "   "; ///< the three characters of the block field
    unsigned char control = ACK;
    std::string command = "RS  ";
    bool stx = false; ///< a data part follows the command
    std::string data; ///< the data characters (after STX)
    unsigned char end = ETX;
    bool lowercase = false; ///< the block check in lowercase digits
    unsigned char bccFlip = 0; ///< bits flipped in the block check (a damaged telegram)
    bool noParity = false; ///< the bytes between start and end sent without their parity bits
};

inline std::string blockField(int block)
{
    char text[8];
    std::snprintf(text, sizeof text, "%03X", block);
    return text;
}

inline Tbytes build(const Ttelegram& t)
{
    Tbytes b;
    b.push_back(SOH);
    b.insert(b.end(), t.block.begin(), t.block.end());
    b.push_back(t.control);
    b.insert(b.end(), t.command.begin(), t.command.end());
    if (t.stx)
        b.push_back(STX);
    b.insert(b.end(), t.data.begin(), t.data.end());
    unsigned char bcc = 0;
    for (std::size_t i = 1; i < b.size(); ++i)
        bcc ^= b[i];
    bcc ^= t.bccFlip;
    char hex[3];
    std::snprintf(hex, sizeof hex, t.lowercase ? "%02x" : "%02X", bcc);
    b.push_back(static_cast<unsigned char>(hex[0]));
    b.push_back(static_cast<unsigned char>(hex[1]));
    b.push_back(t.end);
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (!t.noParity || i == 0 || i + 1 == b.size())
            b[i] = parity(b[i]);
    }
    return b;
}

/// An echo of `command` (no block number).
inline Tbytes echo(const std::string& command, unsigned char control = ACK)
{
    Ttelegram t;
    t.command = command;
    t.control = control;
    return build(t);
}

/// A data block `block` of `command` ending with `end`.
inline Tbytes dataBlock(
    const std::string& command, int block, const std::string& data, unsigned char end = ETX)
{
    Ttelegram t;
    t.block = blockField(block);
    t.control = ENQ;
    t.command = command;
    t.stx = true;
    t.data = data;
    t.end = end;
    return build(t);
}

/// A telegram as received: its fields after the parity was checked and removed.
struct Treceived
{
    bool valid = false; ///< parity and block check were right
    std::string block;
    unsigned char control = 0;
    std::string command;
    bool stx = false;
    std::string data;
    unsigned char end = 0;
};

inline Treceived decode(const Tbytes& frame)
{
    Treceived r;
    if (frame.size() < 12 || frame.front() != 0x81)
        return r;
    Tbytes b;
    bool parityOk = true;
    for (unsigned char c : frame) {
        parityOk = parityOk && parity(c) == c;
        b.push_back(c & 0x7F);
    }
    const std::size_t n = b.size();
    unsigned char bcc = 0;
    for (std::size_t i = 1; i < n - 3; ++i)
        bcc ^= b[i];
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", bcc);
    r.valid = parityOk && b[n - 3] == hex[0] && b[n - 2] == hex[1];
    r.block.assign(b.begin() + 1, b.begin() + 4);
    r.control = b[4];
    r.command.assign(b.begin() + 5, b.begin() + 9);
    r.stx = n > 12 && b[9] == STX;
    if (r.stx)
        r.data.assign(b.begin() + 10, b.end() - 3);
    r.end = b[n - 1];
    return r;
}

/// A status reply with every field set: automatic mode on channel 3, value -321, automatic
/// channel 11, trigger mode X, second mode I, internal source 2.
const char* const kFullStatus = "A;3;00000000;-000321;B;   X;I;2";

/// Checks a status record (of the box or of its node) read from `kFullStatus`.
template <class S> void expectFullStatus(const S& status)
{
    EXPECT_EQ(1, status.automatic);
    EXPECT_EQ(3, status.channel);
    EXPECT_EQ(0, status.flag3);
    EXPECT_EQ(-321, status.value);
    EXPECT_EQ(11, status.autoChannel);
    EXPECT_EQ(2, status.triggerMode);
    EXPECT_EQ(1, status.mode2);
    EXPECT_EQ(2, status.internSource);
}

/// The telegram layer over a serial peer: answers each complete telegram through `handler`.
class TtelegramPeer
{
public:
    /// The answer to one received telegram (empty: silence).
    using Thandler = std::function<Tbytes(const Treceived&)>;

    explicit TtelegramPeer(int port)
        : m_peer(port)
        , m_state(std::make_shared<Tstate>())
    {
        auto state = m_state;
        m_peer.respond([state](const Tbytes& chunk) {
            Tbytes answer;
            std::lock_guard<std::mutex> hold(state->lock);
            state->pending.insert(state->pending.end(), chunk.begin(), chunk.end());
            for (;;) {
                auto start = std::find(state->pending.begin(), state->pending.end(), 0x81);
                state->pending.erase(state->pending.begin(), start);
                auto end = std::find_if(state->pending.begin(), state->pending.end(),
                    [](unsigned char c) { return c == ETX || c == ETB; });
                if (end == state->pending.end())
                    break;
                const Tbytes frame(state->pending.begin(), end + 1);
                state->pending.erase(state->pending.begin(), end + 1);
                const Treceived r = decode(frame);
                state->received.push_back(r);
                if (state->handler) {
                    const Tbytes a = state->handler(r);
                    answer.insert(answer.end(), a.begin(), a.end());
                }
            }
            return answer;
        });
    }

    void handle(Thandler handler)
    {
        std::lock_guard<std::mutex> hold(m_state->lock);
        m_state->handler = std::move(handler);
    }
    /// Every telegram received so far.
    std::vector<Treceived> received() const
    {
        std::lock_guard<std::mutex> hold(m_state->lock);
        return m_state->received;
    }
    /// Waits (bounded, for a stuck test only) until `count` telegrams were received.
    bool waitTelegrams(std::size_t count)
    {
        for (int i = 0; i < 10000; ++i) {
            if (received().size() >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    TserialPeer& serial() { return m_peer; }

private:
    struct Tstate
    {
        std::mutex lock;
        Tbytes pending;
        std::vector<Treceived> received;
        Thandler handler;
    };

    TserialPeer m_peer;
    std::shared_ptr<Tstate> m_state;
};

/// A trigger box on a telegram peer: answers "RGD ", "RS  ", "RVT ", "SVT ", "RZ  ", "RTW ",
/// "RI  " and "RO  " from its scripted state, echoes the commands of the hardware nodes
/// (control code 32) with ACK, and answers "LEM<ch>"/"LWM<ch>" as an ADC box.
class TtrgBoxEmulator
{
public:
    struct Tscript
    {
        std::string identification = "TRGBOX V1.0";
        std::string status = "E;3;00000000;+000000;2;   E;E;0";
        std::string divider = "+000100";
        std::string counter = "+000042";
        std::string returnPeriod = "-000007";
        std::string input = "1001;";
        std::string output = "0100 0001;";
        std::string lem = "3412"; ///< data of "LEM<ch>"
        std::string lwm = "34120100"; ///< data of "LWM<ch>"
        std::string written; ///< data of the last "A" telegram
    };

    explicit TtrgBoxEmulator(int port)
        : m_peer(port)
    {
        m_peer.handle([this](const Treceived& r) { return answer(r); });
    }

    /// Changes the scripted state (the peer thread reads it under the same lock).
    void edit(const std::function<void(Tscript&)>& change)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        change(m_script);
    }
    /// The data of the last "A" telegram.
    std::string written() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_script.written;
    }
    TtelegramPeer& peer() { return m_peer; }
    /// The telegrams received, as command and control code.
    std::vector<Treceived> received() const { return m_peer.received(); }

private:
    Tbytes answer(const Treceived& r)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!r.valid)
            return Tbytes();
        switch (r.control) {
        case ENQ:
            return dataBlock(r.command, 0, dataFor(r.command));
        case DLE:
            return echo(r.command, DLE);
        case 'A': {
            Ttelegram t;
            t.block = "000";
            t.control = ACK;
            t.command = r.command;
            m_script.written = r.data;
            return build(t);
        }
        case 0x20:
            return echo(r.command, ACK);
        default:
            return Tbytes(); // ACK of a last block, NAK: silence
        }
    }

    std::string dataFor(const std::string& command) const
    {
        if (command == "RGD ")
            return m_script.identification;
        if (command == "RS  ")
            return m_script.status;
        if (command == "RVT ")
            return m_script.divider;
        if (command == "RZ  ")
            return m_script.counter;
        if (command == "RTW ")
            return m_script.returnPeriod;
        if (command == "RI  ")
            return m_script.input;
        if (command == "RO  ")
            return m_script.output;
        if (command.compare(0, 3, "LEM") == 0)
            return m_script.lem;
        if (command.compare(0, 3, "LWM") == 0)
            return m_script.lwm;
        return std::string();
    }

    // The script outlives the peer, whose thread reads it until the peer is gone.
    mutable std::mutex m_lock;
    Tscript m_script;
    TtelegramPeer m_peer;
};

} // namespace testTelegram

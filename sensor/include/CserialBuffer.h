#pragma once

#include "CcommBuffer.h"

#include <cstdint>

/// A receive buffer with a framing rule (the event mode): a message is whatever has arrived, a
/// fixed number of bytes, or the bytes from a head byte up to a foot byte. The configuration
/// text names the capacity, the mode and its parameters, for example
/// "cbS10000 evHeadToFoot2 cbH81 cbF03 cb2F17".
///
/// In the head modes bytes before the head are dropped, and without a head byte everything held
/// is dropped. The foot search starts at the first held byte, which in modes 5 and 6 is the head
/// itself: a head byte equal to a foot byte makes a one-byte message.
class DETREL_EXPORT CserialBuffer : public CcommBuffer
{
public:
    enum enEvent : int { // fixed type: an unknown mode is a defined value and frames nothing
        evNoEvent = 0, ///< at least one byte; the message is everything held
        evToLength = 1, ///< the first `length` bytes
        evHeadToLength = 2, ///< `length` bytes counted from the head byte
        evToFoot = 3, ///< up to and including the foot byte
        evToFoot2 = 4, ///< up to and including the first foot or second foot byte
        evHeadToFoot = 5, ///< from the head byte up to and including a foot byte
        evHeadToFoot2 = 6 ///< from the head byte up to and including a foot or second foot byte
    };

    /// The message size while the head was found and the foot not yet.
    static constexpr std::uint32_t HEAD_FOUND = 0xFFFFFFFFu;

    CserialBuffer() = default;

    /// The base text, a blank, the mode's name, then "cbH<hh>" (modes 2, 5, 6), "cbF<hh>"
    /// (modes 3 to 6), "cb2F<hh>" (modes 4, 6) and "cbL<decimal>" (modes 1, 2), each after a
    /// blank; bytes as two uppercase hexadecimal digits.
    std::string getParams() const override;
    /// The base's "cbS", then the keywords in the order "evNoEvent", "evToLength",
    /// "evHeadToLength", "evToFoot", "evToFoot2", "evHeadToFoot", "evHeadToFoot2", "cbH", "cbF",
    /// "cb2F", "cbL": a later match overrides an earlier one ("evToFoot2" gives mode 4). A
    /// hexadecimal number follows "cbH", "cbF" and "cb2F" (its low 8 bits count), a decimal one
    /// "cbL". Keys that do not occur keep their values.
    void setParams(const std::string& text) override;
    void resetMessage() override;
    /// The framing rule of the mode; any other mode value frames nothing.
    bool isComplete() override;

    enEvent mode() const { return m_mode; }
    void setMode(enEvent mode) { m_mode = mode; }
    std::uint32_t length() const { return m_length; }
    void setLength(std::uint32_t length) { m_length = length; }
    unsigned char head() const { return m_head; }
    void setHead(unsigned char head) { m_head = head; }
    unsigned char foot() const { return m_foot; }
    void setFoot(unsigned char foot) { m_foot = foot; }
    unsigned char secondFoot() const { return m_foot2; }
    void setSecondFoot(unsigned char foot) { m_foot2 = foot; }

protected:
    std::size_t messageLength() const override { return m_msgSize; }

private:
    bool headSearch();
    bool footSearch(bool second);
    bool toLength();

    enEvent m_mode = evNoEvent;
    std::uint32_t m_length = 0;
    unsigned char m_head = 0;
    unsigned char m_foot = 0;
    unsigned char m_foot2 = 0;
    std::uint32_t m_msgSize = 0;
};

#pragma once

#include "CbaseVecN.h"
#include "container/CringBuffer.h"
#include "detrel_0015_export.h"

#include <cstddef>
#include <cstdint>
#include <string>

/// The receive buffer of a communication interface: a byte ring (10240 bytes at first) that the
/// interface fills, and a flag that marks a complete message. The base takes whatever has
/// arrived as the message; `CserialBuffer` adds framing rules. Not shared between threads.
///
/// "After the test" below means: the complete flag is looked at first and `isComplete` is asked
/// only when the flag is not set.
class DETREL_EXPORT CcommBuffer
{
public:
    /// A position in the held bytes: an offset from the read position. Walking from `begin()` to
    /// `end()` visits the message bytes in order across the ring's wrap-around.
    class Tposition
    {
    public:
        Tposition(std::size_t offset, const core::CringBuffer* ring)
            : m_offset(offset)
            , m_ring(ring)
        {
        }
        unsigned char operator*() const { return m_ring->at(m_offset); }
        Tposition& operator++()
        {
            ++m_offset;
            return *this;
        }
        std::size_t offset() const { return m_offset; }
        bool operator==(const Tposition& o) const
        {
            return m_offset == o.m_offset && m_ring == o.m_ring;
        }
        bool operator!=(const Tposition& o) const { return !(*this == o); }

    private:
        std::size_t m_offset;
        const core::CringBuffer* m_ring;
    };

    CcommBuffer();
    virtual ~CcommBuffer();
    CcommBuffer(const CcommBuffer&) = delete;
    CcommBuffer& operator=(const CcommBuffer&) = delete;

    /// "cbS" and the ring's capacity in decimal, for example "cbS10240".
    virtual std::string getParams() const;
    /// When "cbS" occurs, the decimal number right after it becomes the ring's capacity (held
    /// bytes are dropped, then `clear`). A capacity of 0 or above 2147483647 is refused with
    /// `CthrowRingBuffer` and CthrowBase::ERR_RANGE; a text without "cbS" keeps the capacity.
    virtual void setParams(const std::string& text);
    /// Drops every held byte, then `resetMessage`.
    virtual void clear();
    /// After the test: 0 without a complete message, else the message's length.
    virtual std::uint32_t msgSize();
    /// The first held byte.
    virtual Tposition begin();
    /// After the test: the position after the message, or `begin()` without one.
    virtual Tposition end();
    /// After the test: without a complete message `out` becomes empty and the bytes stay;
    /// otherwise the message is moved out of the ring into `out` and `resetMessage` runs.
    virtual CbaseVecN<unsigned char>& getMessage(CbaseVecN<unsigned char>& out);
    /// After the test: drops a complete message, then `resetMessage`; nothing without one.
    virtual void skipMessage();
    /// Forgets that a message is complete.
    virtual void resetMessage();
    /// Whether a message is complete now (the base: at least one byte is held); sets the flag.
    virtual bool isComplete();

    /// The complete flag as it stands, without a test.
    bool complete() const { return m_complete; }
    /// The ring that the interface fills (at its write position, then `commit`).
    core::CringBuffer& ring() { return m_ring; }
    const core::CringBuffer& ring() const { return m_ring; }

protected:
    /// The flag, or else `isComplete()`.
    bool testComplete() { return m_complete || isComplete(); }
    /// The message length of a complete message.
    virtual std::size_t messageLength() const { return m_ring.count(); }

    bool m_complete = false;
    core::CringBuffer m_ring;
};

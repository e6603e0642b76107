/*
 * Exercises the framing buffer for serial input. A parameter text selects a framing mode plus the
 * head, foot, second foot, length and ring size. Bytes are pushed into the ring, and msgSize,
 * getMessage and skipMessage expose and consume the first complete frame. The cases cover every
 * mode, partial frames, leading garbage, a frame wrapping the ring's end, and turning parameters
 * into text and back.
 */
#include "CserialBuffer.h"

#include "testRing.h"

#include <gtest/gtest.h>

namespace {

using Tbytes = std::vector<unsigned char>;

// Writes straight into the ring without any serial port, so the framing is tested on its own.
void feed(CcommBuffer& buffer, const std::vector<unsigned char>& bytes)
{
    testRing::put(buffer.ring(), bytes);
}

// Reads the ring from index 0 up to its count, giving the bytes still held after a message is
// taken.
Tbytes held(const CcommBuffer& buffer)
{
    Tbytes out;
    for (std::size_t i = 0; i < buffer.ring().count(); ++i)
        out.push_back(buffer.ring().at(i));
    return out;
}

} // namespace

TEST(CserialBuffer, FramesByMode)
{
    struct Tcase
    {
        const char* what;
        const char* params;
        std::vector<Tbytes> chunks; // fed one by one, the frame tested after each
        std::vector<bool> completeAfter; // whether a message is complete after each chunk
        Tbytes message; // what getMessage gives at the end (empty: none)
        Tbytes rest; // what stays held afterwards
        // With -1 the parameter text alone decides the mode; case 9 forces a value that no keyword
        // selects.
        int mode = -1; // a mode value set directly, when not -1
    };
    // Bytes before the head are dropped and belong to neither the message nor the rest. In mode 2,
    // 1 AA 2 3 4 gives AA 2 3 and keeps 4. In mode 4, 1 0A 0D ends at the first of the two feet,
    // giving 1 0A. In mode 6, a head equal to the foot ends the frame at that same byte, so 03 30
    // gives 03 alone.
    const Tcase cases[] = {
        { "mode 0", "evNoEvent", { {}, { 7, 8 } }, { false, true }, { 7, 8 }, {} },
        { "mode 1", "evToLength cbL4", { { 1, 2, 3 }, { 4, 5 } }, { false, true }, { 1, 2, 3, 4 },
            { 5 } },
        { "mode 2", "evHeadToLength cbHAA cbL3", { { 1, 0xAA, 2 }, { 3, 4 } }, { false, true },
            { 0xAA, 2, 3 }, { 4 } },
        { "mode 3", "evToFoot cbF0D", { { 1, 2 }, { 0x0D, 3 } }, { false, true }, { 1, 2, 0x0D },
            { 3 } },
        { "mode 4 second foot first", "evToFoot2 cbF0D cb2F0A", { { 1, 0x0A, 0x0D } }, { true },
            { 1, 0x0A }, { 0x0D } },
        { "mode 5", "evHeadToFoot cbH02 cbF03", { { 9, 2, 5 }, { 3 } }, { false, true },
            { 2, 5, 3 }, {} },
        { "mode 6 leading garbage", "evHeadToFoot2 cbH81 cbF03 cb2F17",
            { { 0x55, 0x81, 0x30, 0x17 } }, { true }, { 0x81, 0x30, 0x17 }, {} },
        { "mode 6 no head", "evHeadToFoot2 cbH81 cbF03 cb2F17", { { 0x55, 0x56 } }, { false }, {},
            {} },
        { "mode 6 foot later", "evHeadToFoot2 cbH81 cbF03 cb2F17", { { 0x81, 0x30 }, { 0x03 } },
            { false, true }, { 0x81, 0x30, 0x03 }, {} },
        { "mode 6 head equal to foot", "evHeadToFoot2 cbH03 cbF03 cb2F17", { { 0x03, 0x30 } },
            { true }, { 0x03 }, { 0x30 } },
        { "unknown mode frames nothing", "", { { 1, 2 } }, { false }, {}, { 1, 2 }, 9 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CserialBuffer buffer;
        buffer.setParams(c.params);
        if (c.mode != -1)
            buffer.setMode(static_cast<CserialBuffer::enEvent>(c.mode));
        for (std::size_t i = 0; i < c.chunks.size(); ++i) {
            feed(buffer, c.chunks[i]);
            // A nonzero msgSize is the sign that a whole frame is waiting.
            EXPECT_EQ(c.completeAfter[i], buffer.msgSize() != 0) << "after chunk " << i;
        }
        CbaseVecN<unsigned char> out;
        buffer.getMessage(out);
        EXPECT_EQ(c.message, Tbytes(out.begin(), out.end()));
        EXPECT_EQ(c.rest, held(buffer));
        // getMessage consumes the frame it returns, so no complete frame remains.
        EXPECT_FALSE(buffer.complete());
    }
}

TEST(CserialBuffer, NoCompleteMessageKeepsTheBytes)
{
    CserialBuffer buffer;
    buffer.setParams("evToFoot cbF03");
    feed(buffer, { 1, 2 });
    // The output starts with one element, which shows that getMessage empties it when there is no
    // frame.
    CbaseVecN<unsigned char> out { 5 };
    buffer.getMessage(out);
    EXPECT_TRUE(out.empty());
    buffer.skipMessage();
    EXPECT_EQ((Tbytes { 1, 2 }), held(buffer));
    // With no frame, the frame range is empty.
    EXPECT_EQ(buffer.begin(), buffer.end());
}

TEST(CserialBuffer, SkipMessageDropsTheFrameOnly)
{
    CserialBuffer buffer;
    buffer.setParams("evHeadToFoot cbH81 cbF03");
    // The frame 81 01 03 is three bytes; the trailing 81 starts a new frame that is still
    // incomplete.
    feed(buffer, { 0x81, 1, 0x03, 0x81 });
    EXPECT_EQ(3u, buffer.msgSize());
    // The end of the frame is an offset into the ring, one past the foot.
    EXPECT_EQ(3u, buffer.end().offset());
    buffer.skipMessage();
    EXPECT_EQ((Tbytes { 0x81 }), held(buffer));
}

TEST(CserialBuffer, MessageAcrossTheRingsEnd)
{
    CserialBuffer buffer;
    buffer.setParams("cbS8 evHeadToFoot cbH81 cbF03");
    feed(buffer, { 0x81, 1, 0x03, 0x81, 2 });
    CbaseVecN<unsigned char> out;
    // Taking the first frame frees its three bytes in the eight-byte ring, so the next feed has
    // room.
    buffer.getMessage(out);
    feed(buffer, { 4, 5, 0x03 }); // the frame 81 02 04 05 03 wraps at offset 8
    buffer.getMessage(out);
    // The second getMessage replaces the earlier contents of out instead of appending to them.
    EXPECT_EQ((CbaseVecN<unsigned char> { 0x81, 2, 4, 5, 0x03 }), out);
}

TEST(CserialBuffer, ParametersRoundTrip)
{
    struct Tcase
    {
        const char* text;
        CserialBuffer::enEvent mode;
    };
    const Tcase cases[] = {
        { "cbS500 evToFoot2 cbF0D cb2F0A", CserialBuffer::evToFoot2 },
        { "cbS10000 evHeadToFoot2 cbH81 cbF03 cb2F17", CserialBuffer::evHeadToFoot2 },
        { "cbS64 evHeadToLength cbH7F cbL12", CserialBuffer::evHeadToLength },
        { "cbS10240 evNoEvent", CserialBuffer::evNoEvent },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CserialBuffer buffer;
        buffer.setParams(c.text);
        EXPECT_EQ(c.mode, buffer.mode());
        // getParams writes the keys back in a fixed order: size, mode, head, foot, second foot,
        // length. Texts given in that order come back unchanged.
        EXPECT_EQ(c.text, buffer.getParams());
    }
    CserialBuffer buffer;
    buffer.setParams("cbS500 evToFoot2 cbF0D cb2F0A");
    // The cbS number is the ring's capacity.
    EXPECT_EQ(500u, buffer.ring().capacity());
    EXPECT_EQ(0x0D, buffer.foot());
    EXPECT_EQ(0x0A, buffer.secondFoot());
    buffer.setParams("cbF1FF"); // the low 8 bits count; other keys stay
    EXPECT_EQ(0xFF, buffer.foot());
    EXPECT_EQ(CserialBuffer::evToFoot2, buffer.mode());
}

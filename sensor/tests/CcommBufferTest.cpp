/*
 * Tests CcommBuffer, which treats every byte held in its ring as one message. Taking or skipping
 * the message empties the ring. The capacity comes from a "cbS<n>" word found anywhere in the
 * parameter text.
 */
#include "CcommBuffer.h"

#include "CthrowRingBuffer.h"
#include "testFiles.h"
#include "testRing.h"

#include <gtest/gtest.h>

using testFiles::expectThrow;

namespace {

void feed(CcommBuffer& buffer, const std::vector<unsigned char>& bytes)
{
    testRing::put(buffer.ring(), bytes);
}

} // namespace

TEST(CcommBuffer, EverythingHeldIsTheMessage)
{
    CcommBuffer buffer;
    EXPECT_EQ("cbS10240", buffer.getParams());
    // `out` starts non-empty, so the check below shows that taking from an empty buffer clears it.
    CbaseVecN<unsigned char> out { 9 };
    buffer.getMessage(out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(0u, buffer.msgSize());
    EXPECT_EQ(buffer.begin(), buffer.end());

    feed(buffer, { 1, 2, 3 });
    EXPECT_EQ(3u, buffer.msgSize());
    EXPECT_TRUE(buffer.complete());
    std::vector<unsigned char> walked;
    for (auto p = buffer.begin(); p != buffer.end(); ++p)
        walked.push_back(*p);
    EXPECT_EQ((std::vector<unsigned char> { 1, 2, 3 }), walked);
    buffer.getMessage(out);
    EXPECT_EQ((CbaseVecN<unsigned char> { 1, 2, 3 }), out);
    EXPECT_FALSE(buffer.complete());
    EXPECT_EQ(0u, buffer.ring().count());

    feed(buffer, { 4 });
    buffer.skipMessage();
    EXPECT_EQ(0u, buffer.ring().count());
}

TEST(CcommBuffer, CapacityFromTheText)
{
    CcommBuffer buffer;
    feed(buffer, { 1, 2 });
    // The size word is found among other words. Applying it drops the two bytes held.
    buffer.setParams("x cbS300 y");
    EXPECT_EQ("cbS300", buffer.getParams());
    EXPECT_EQ(0u, buffer.ring().count());
    // A text without a size word keeps the capacity of 300.
    buffer.setParams("no size here");
    EXPECT_EQ(300u, buffer.ring().capacity());
    // Zero, 2^31 and a number beyond any integer type are all range errors, and the capacity stays
    // 300.
    for (const char* bad : { "cbS0", "cbS2147483648", "cbS99999999999999999999999" }) {
        SCOPED_TRACE(bad);
        expectThrow<CthrowRingBuffer>([&] { buffer.setParams(bad); }, CthrowBase::ERR_RANGE);
        EXPECT_EQ(300u, buffer.ring().capacity());
    }
}

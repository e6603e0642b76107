#include "container/CringBuffer.h"

#include "CthrowRingBuffer.h"
#include "testFiles.h"
#include "testRing.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

using core::CringBuffer;
using testFiles::expectThrow;
using testRing::put;

namespace {

std::vector<unsigned char> take(CringBuffer& ring, std::size_t n)
{
    std::vector<unsigned char> out(n);
    ring.read(out.data(), n);
    return out;
}

} // namespace

TEST(CringBuffer, KeepsTheOrderAcrossTheWrapAround)
{
    CringBuffer ring(8);
    unsigned char next = 0;
    unsigned char expected = 0;
    // Rounds of writing 5 and taking 3 + skipping 2 move the positions around the ring.
    for (int round = 0; round < 7; ++round) {
        SCOPED_TRACE(round);
        std::vector<unsigned char> bytes(5);
        for (auto& b : bytes)
            b = next++;
        put(ring, bytes);
        EXPECT_EQ(5u, ring.count());
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(static_cast<unsigned char>(expected + i), ring.at(i));
        const auto got = take(ring, 3);
        for (unsigned char b : got)
            EXPECT_EQ(expected++, b);
        ring.skip(2);
        expected += 2;
        EXPECT_EQ(0u, ring.count());
    }
}

TEST(CringBuffer, RefusesWhatDoesNotFit)
{
    CringBuffer ring(4);
    put(ring, { 1, 2, 3 });
    unsigned char out[8];
    expectThrow<CthrowRingBuffer>([&] { ring.read(out, 4); }, CthrowRingBuffer::ERR_BUFFUFL);
    expectThrow<CthrowRingBuffer>([&] { ring.skip(4); }, CthrowBase::ERR_RANGE);
    expectThrow<CthrowRingBuffer>([&] { ring.skip(-1); }, CthrowBase::ERR_RANGE);
    expectThrow<CthrowRingBuffer>([&] { ring.commit(2); }, CthrowBase::ERR_RANGE);
    // A negative commit would drop held bytes.
    expectThrow<CthrowRingBuffer>([&] { ring.commit(-1); }, CthrowBase::ERR_RANGE);
    EXPECT_EQ(3u, ring.count());
    EXPECT_EQ(1, ring.at(0));
}

TEST(CringBuffer, ResizeDropsHeldBytesAndRefusesZero)
{
    CringBuffer ring(4);
    put(ring, { 1, 2, 3 });
    ring.skip(2);
    ring.resize(6);
    EXPECT_EQ(0u, ring.count());
    EXPECT_EQ(6u, ring.capacity());
    EXPECT_EQ(6u, ring.contiguousFree());
    for (int bad : { 0, -5 }) {
        expectThrow<CthrowRingBuffer>([&] { ring.resize(bad); }, CthrowBase::ERR_RANGE);
        expectThrow<CthrowRingBuffer>([&] { CringBuffer r(bad); }, CthrowBase::ERR_RANGE);
    }
    EXPECT_EQ(6u, ring.capacity());
}

TEST(CringBuffer, ContiguousFreeSpaceAtEveryPosition)
{
    struct Tcase
    {
        int skipped; // bytes written and taken out first: moves the read position
        int held; // bytes held afterwards
        std::size_t free; // contiguous free bytes at the write position
    };
    const Tcase cases[] = {
        { 0, 0, 8 }, // empty at the start: everything
        { 0, 3, 5 }, // up to the end of the storage
        { 0, 8, 0 }, // full
        { 5, 0, 3 }, // empty in the middle: up to the end
        { 5, 3, 5 }, // write position wrapped to 0: up to the read position
        { 5, 2, 1 }, // write position at 7: one byte to the end
        { 5, 8, 0 }, // full across the wrap-around
        { 7, 1, 7 }, // write position at 0, read position at 7
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.skipped << " " << c.held);
        CringBuffer ring(8);
        put(ring, std::vector<unsigned char>(c.skipped, 0xAA));
        ring.skip(c.skipped);
        put(ring, std::vector<unsigned char>(c.held, 0x55));
        EXPECT_EQ(c.free, ring.contiguousFree());
        EXPECT_EQ(c.held == 8, ring.full());
    }
}

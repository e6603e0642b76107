#include "CimgData.h"

#include "Cimage.h"
#include "memTrackerEntry.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {
void fill(CimgData& d, unsigned char first)
{
    for (unsigned char& b : d)
        b = first++;
}
} // namespace

TEST(CimgData, ResizeWithinTheCapacityKeepsBytesAndZeroesNewOnes)
{
    Cimage img(CimgDefs::IMG_GRAY, 4, 4, false); // 16 bytes in the alternative vector
    CimgData& d = img.getData();
    fill(d, 1);
    const unsigned char* where = d.begin();
    d.resize(8, true);
    EXPECT_EQ(where, d.begin());
    EXPECT_FALSE(d.isStd());
    EXPECT_EQ(8u, d.size());
    d.resize(12, true);
    EXPECT_EQ(where, d.begin());
    EXPECT_EQ(8, d.begin()[7]);
    EXPECT_EQ(0, d.begin()[8]);
    EXPECT_EQ(0, d.back());
    EXPECT_EQ(1, d.front());

    // Beyond the capacity the bytes are rebuilt, zero, in the chosen vector.
    d.resize(100, true);
    EXPECT_TRUE(d.isStd());
    EXPECT_EQ(100u, d.size());
    EXPECT_EQ(0, d.front());
    d.resize(0, false);
    EXPECT_TRUE(d.empty());
    EXPECT_EQ(0u, d.size());
    EXPECT_EQ(nullptr, d.begin());
}

TEST(CimgData, OutsideBuffersAreReleasedAndOwnedOnesFreed)
{
    unsigned char frame[16];
    std::memset(frame, 5, sizeof frame);
    Cimage img(CimgDefs::IMG_GRAY, 4, 4, frame, false, 0);
    CimgData& d = img.getData();
    EXPECT_EQ(frame, d.begin());
    EXPECT_TRUE(d.isStd());
    d.resize(8, false); // an outside buffer is never resized in place
    EXPECT_NE(frame, d.begin());
    EXPECT_FALSE(d.isStd());
    EXPECT_EQ(0, d.front());
    EXPECT_EQ(5, frame[0]);

    auto* owned = static_cast<unsigned char*>(core_memTracker_malloc(6, true));
    d.setPtr(6, owned, true);
    EXPECT_EQ(owned, d.begin());
    EXPECT_EQ(6u, d.size());
    // Replacing it frees it (the sanitizer build reports a leak otherwise).
    d.setPtr(16, frame, false);
    EXPECT_EQ(frame, d.begin());
}

TEST(CimgData, CopiesAndAssignmentsAreIndependent)
{
    Cimage img(CimgDefs::IMG_GRAY, 4, 2, false);
    fill(img.getData(), 10);
    CimgData copy(img.getData());
    EXPECT_TRUE(copy.isStd());
    EXPECT_EQ(8u, copy.size());
    EXPECT_NE(img.getData().begin(), copy.begin());
    EXPECT_EQ(17, copy.back());
    copy.front() = 99;
    EXPECT_EQ(10, img.getData().front());

    // Assigning fewer bytes keeps the buffer and shrinks it; more bytes rebuild it.
    Cimage small(CimgDefs::IMG_GRAY, 4, 1, true);
    fill(small.getData(), 50);
    const unsigned char* where = copy.begin();
    copy = small.getData();
    EXPECT_EQ(where, copy.begin());
    EXPECT_EQ(4u, copy.size());
    EXPECT_EQ(53, copy.back());
    copy.resize(8, true); // the bytes past the assigned ones come back zero
    EXPECT_EQ(0, copy.back());
    Cimage big(CimgDefs::IMG_GRAY, 8, 4, false);
    fill(big.getData(), 0);
    copy = big.getData();
    EXPECT_EQ(32u, copy.size());
    EXPECT_TRUE(copy.isStd());
    EXPECT_EQ(31, copy.back());
    copy = Cimage().getData();
    EXPECT_TRUE(copy.empty());
}

TEST(CimgData, SwapTakesTheVector)
{
    Cimage img(CimgDefs::IMG_GRAY, 4, 1, false);
    CbaseVecN<unsigned char> vec(6, 4);
    const unsigned char* bytes = vec.data();
    img.getData().swap(vec);
    EXPECT_EQ(bytes, img.getData().begin());
    EXPECT_EQ(6u, img.getData().size());
    EXPECT_TRUE(img.getData().isStd());
    EXPECT_TRUE(vec.empty());
    CbaseVecN<unsigned char> none;
    img.getData().swap(none);
    EXPECT_TRUE(img.getData().empty());
    EXPECT_TRUE(none.empty()); // the released pixels are not handed back
}

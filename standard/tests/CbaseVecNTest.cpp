/*
 * Tests a vector type that can be flagged with markTransfer. Assigning from a flagged vector
 * exchanges the two buffers instead of copying them. Plain assignment and copy construction copy
 * the elements and give an unflagged result. Self-assignment changes nothing, swap exchanges the
 * contents while each object keeps its own flag, and the type can be used where a std::vector is
 * expected.
 */
#include "CbaseVecN.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Builds a vector from the list and flags it with markTransfer only when marked is true, so each
// test can choose which assignment path it exercises.
CbaseVecN<int> make(std::initializer_list<int> v, bool marked)
{
    CbaseVecN<int> r(v);
    if (marked)
        r.markTransfer();
    return r;
}
} // namespace

TEST(CbaseVecN, AssigningFromAMarkedVectorExchangesTheBuffers)
{
    CbaseVecN<int> source = make({1, 2, 3}, true);
    CbaseVecN<int> dest = make({9}, true);
    // Taken before the assignment, so the test can show that dest now owns this same block and not
    // a copy of it.
    const int* sourceBlock = source.data();
    dest = source;
    EXPECT_EQ((std::vector<int>{1, 2, 3}), dest);
    EXPECT_EQ(sourceBlock, dest.data());
    EXPECT_FALSE(dest.isMarked());
    // The buffers are exchanged, not moved: the source now holds dest's former {9} and is still
    // flagged, while dest's flag is cleared.
    EXPECT_EQ((std::vector<int>{9}), source);
    EXPECT_TRUE(source.isMarked());
}

TEST(CbaseVecN, UnmarkedAssignmentAndCopyConstructionCopy)
{
    const CbaseVecN<int> source = make({4, 5}, false);
    CbaseVecN<int> dest = make({1}, true);
    dest = source;
    EXPECT_EQ(source, dest);
    // The data pointers differ, so the elements were copied even though dest itself was flagged;
    // only the source's flag selects the exchange.
    EXPECT_NE(source.data(), dest.data());
    EXPECT_FALSE(dest.isMarked());

    CbaseVecN<int> marked = make({7, 8}, true);
    // Copy construction copies even from a flagged vector, and the source keeps both its two
    // elements and its flag.
    CbaseVecN<int> copy(marked);
    EXPECT_EQ(marked, copy);
    EXPECT_FALSE(copy.isMarked());
    EXPECT_TRUE(marked.isMarked());
    EXPECT_EQ(2u, marked.size());
}

TEST(CbaseVecN, SelfAssignmentChangesNothingEvenWhenMarked)
{
    CbaseVecN<std::string> v{"a", "b"};
    v.markTransfer();
    CbaseVecN<std::string>& alias = v;
    v = alias;
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), v);
    EXPECT_TRUE(v.isMarked());
}

TEST(CbaseVecN, SwapKeepsBothMarksAndPassesAsStdVector)
{
    CbaseVecN<int> a = make({1}, true);
    CbaseVecN<int> b = make({2, 3}, false);
    // The contents trade places but the flags stay with their objects: a stays flagged and now
    // holds {2, 3}.
    a.swap(b);
    EXPECT_TRUE(a.isMarked());
    EXPECT_FALSE(b.isMarked());
    EXPECT_EQ(2u, a.size());
    // The vector binds to a const std::vector<int> reference, so it can be passed wherever
    // std::vector is expected.
    const std::vector<int>& asStd = a;
    EXPECT_EQ(3, asStd[1]);
    CbaseVecN<double> filled(3, 1.5);
    EXPECT_EQ(1.5, filled[2]);
}

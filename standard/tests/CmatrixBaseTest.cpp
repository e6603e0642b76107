/*
 * Tests a row-major integer matrix built on Carray storage: its shape and size queries, element
 * and row addressing, row and column iterators, empty shapes, deep copies, moves and swaps. A
 * storage subclass can be told to make its next assign throw, which shows that a failed assignment
 * resets the target to the empty shape. The counting helper fills a 3 x 4 matrix with consecutive
 * values so that each test can check a position by its value.
 */
#include "CmatrixBase.h"

#include "CthrowBase.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Tmatrix = core::CmatrixBase<int, core::CmatrixCheckAssert, core::Carray<int>>;

// A storage whose copies fail on request, as an exhausted allocator would make them.
class CfailingArray : public core::Carray<int>
{
public:
    // A function-local static flag shared by every CfailingArray; a test sets it before one
    // assignment, and the throwing assign clears it so the next assignment succeeds.
    static bool& failNext()
    {
        static bool fail = false;
        return fail;
    }
    void assign(const core::Carray<int>& other) override
    {
        if (failNext()) {
            failNext() = false;
            // The storage is emptied before the throw, so the exception leaves the storage holding
            // no elements.
            clear();
            core::throwBadAlloc(4096);
        }
        core::Carray<int>::assign(other);
    }
};

using TfailingMatrix = core::CmatrixBase<int, core::CmatrixCheckAssert, CfailingArray>;

// A 3 x 4 matrix holding 0 ... 11 in storage order.
template <class Tm> Tm counting()
{
    Tm A(3, 4);
    int k = 0;
    for (int& e : A)
        e = k++;
    return A;
}

} // namespace

TEST(CmatrixBase, ElementsAreRowMajor)
{
    const Tmatrix A = counting<Tmatrix>();
    EXPECT_EQ(3u, A.m());
    EXPECT_EQ(4u, A.n());
    EXPECT_EQ(12u, A.size());
    EXPECT_EQ(12 * sizeof(int), A.byteSize());
    // In row-major order element (1, 2) sits at index 1 * 4 + 2 = 6, and counting stored 6 there.
    EXPECT_EQ(6, A(1, 2));
    // Row 2 begins at index 2 * 4 = 8; row 3, one past the last row, begins at end().
    EXPECT_EQ(A.getBase() + 8, A.getRow(2));
    EXPECT_EQ(A.end(), A.getRow(3));
}

TEST(CmatrixBase, RowAndColumnIteratorsWalkOneRowOrColumn)
{
    Tmatrix A = counting<Tmatrix>();
    EXPECT_EQ((std::vector<int> { 4, 5, 6, 7 }), std::vector<int>(A.row_begin(1), A.row_end(1)));
    // A column iterator steps one row (n = 4 elements) at a time: 1, 5, 9.
    EXPECT_EQ((std::vector<int> { 1, 5, 9 }), std::vector<int>(A.col_begin(1), A.col_end(1)));
    const Tmatrix& C = A;
    EXPECT_EQ((std::vector<int> { 3, 7, 11 }), std::vector<int>(C.col_begin(3), C.col_end(3)));
    // A mutable column iterator converts to the const one and compares equal to it.
    Tmatrix::const_col_iterator fromMutable = A.col_begin(0);
    EXPECT_EQ(C.col_begin(0), fromMutable);

    for (auto it = A.col_begin(2); it != A.col_end(2); ++it)
        *it = -1;
    EXPECT_EQ((std::vector<int> { 0, 1, -1, 3, 4, 5, -1, 7, 8, 9, -1, 11 }),
        std::vector<int>(A.begin(), A.end()));
    auto it = A.col_begin(0);
    // Post-increment yields the current element and then moves one row down, to 4.
    EXPECT_EQ(0, *it++);
    EXPECT_EQ(4, *it);
}

TEST(CmatrixBase, ACountOfZeroKeepsTheOtherAndHoldsNoElements)
{
    const Tmatrix A(0, 5);
    EXPECT_EQ(0u, A.m());
    EXPECT_EQ(5u, A.n());
    EXPECT_EQ(0u, A.size());
    EXPECT_EQ(A.begin(), A.end());
    const Tmatrix empty;
    // Even a default-constructed matrix has a non-null base, and its column range is empty.
    EXPECT_NE(nullptr, empty.getBase());
    EXPECT_EQ(empty.col_begin(0), empty.col_end(0));
}

TEST(CmatrixBase, CopiesAreDeepAndMovesTakeTheBlock)
{
    Tmatrix A = counting<Tmatrix>();
    Tmatrix copy(A);
    EXPECT_NE(A.getBase(), copy.getBase());
    copy(0, 0) = 99;
    EXPECT_EQ(0, A(0, 0));

    const int* block = A.getBase();
    Tmatrix moved(std::move(A));
    EXPECT_EQ(block, moved.getBase());
    // The moved-from matrix is left with size 0 and both counts 0, and it can still be assigned
    // to.
    EXPECT_EQ(0u, A.size());
    EXPECT_EQ(0u, A.m());
    EXPECT_EQ(0u, A.n());
    A = moved;
    EXPECT_EQ(11, A(2, 3));

    Tmatrix other(1, 1);
    other.swap(A);
    EXPECT_EQ(1u, A.size());
    EXPECT_EQ(3u, other.m());
}

// A failed copy into an existing matrix leaves it empty, never with a shape its block lacks.
TEST(CmatrixBase, FailedAssignmentLeavesTheEmptyMatrix)
{
    const TfailingMatrix source = counting<TfailingMatrix>();
    TfailingMatrix target(2, 2);
    CfailingArray::failNext() = true;
    // The flag makes the storage's assign throw via throwBadAlloc, which the assignment lets
    // through.
    EXPECT_THROW(target = source, CthrowBase);
    EXPECT_EQ(0u, target.m());
    EXPECT_EQ(0u, target.n());
    EXPECT_EQ(0u, target.size());
    // The throw cleared the flag, so this assignment succeeds; (1, 3) is 1 * 4 + 3 = 7.
    target = source;
    EXPECT_EQ(7, target(1, 3));
}

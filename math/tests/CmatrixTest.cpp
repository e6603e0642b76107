/*
 * Tests math::Cmatrix with double, and once with float, through GoogleTest: construction and
 * sizing, deep copies, identity and transpose, matrix products, element-wise and scalar
 * arithmetic, sub-matrix, row and column copies, swap, and shape errors. Operands and expected
 * values are built from nested brace lists with the rows helper and compared element by element
 * with expectMatrix. Errors are caught as math::CthrowMath, which carries an error code, an
 * operation name and an extra text from getEEI. The shape-error table runs each operation on a
 * fresh copy of one 2x3 matrix, so the operands can be checked as untouched afterwards.
 */
#include "Cmatrix.h"

#include "CthrowMath.h"
#include "testMatrix.h"

#include <functional>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

using math::Cmatrix;
using M = Cmatrix<double>;
using testMatrix::elements;
using testMatrix::expectMatrix;
using testMatrix::rows;

TEST(Cmatrix, ConstructionWithAValueFillsEveryElement)
{
    // A(2, 3, 7.0) has 2 rows and 3 columns: m() counts rows and n() counts columns, so size is 6
    // and byteSize is 6 * sizeof(double) = 48; rows lie back to back, so row 1 starts 3 elements
    // after the base.
    const M A(2, 3, 7.0);
    EXPECT_EQ(6u, A.size());
    EXPECT_EQ(3u, A.n());
    EXPECT_EQ(2u, A.m());
    EXPECT_EQ(48u, A.byteSize());
    EXPECT_EQ(A.getBase() + 3, A.getRow(1));
    for (double e : A)
        EXPECT_EQ(7.0, e);

    // With float the byte size is 3 * 4 = 12, and operator()(row, col) reads the last row at
    // column 0.
    const Cmatrix<float> F(3, 1, 0.5f);
    EXPECT_EQ(12u, F.byteSize());
    EXPECT_EQ(0.5f, F(2, 0));
}

TEST(Cmatrix, ACountOfZeroKeepsTheOtherButSetSizeEmptiesBoth)
{
    // A default matrix is 0x0 but still has a non-null base pointer, which the swap test compares
    // as a storage block.
    const M empty;
    EXPECT_EQ(0u, empty.m());
    EXPECT_EQ(0u, empty.n());
    EXPECT_EQ(0u, empty.size());
    EXPECT_NE(nullptr, empty.getBase());

    // The constructor keeps 5 columns beside a zero row count, while setSize(0, 5) below sets both
    // counts to zero.
    const M flat(0, 5);
    EXPECT_EQ(0u, flat.m());
    EXPECT_EQ(5u, flat.n());
    EXPECT_EQ(0u, flat.size());

    M A(3, 3, 1.0);
    A.setSize(0, 5);
    EXPECT_EQ(0u, A.m());
    EXPECT_EQ(0u, A.n());
    // After the emptying resize the matrix can grow back to 3x3, and a later reshape to 2x4
    // changes both counts.
    A.setSize(3, 3);
    EXPECT_EQ(3u, A.m());
    EXPECT_EQ(9u, A.size());
    A.setSize(2, 4);
    EXPECT_EQ(2u, A.m());
    EXPECT_EQ(4u, A.n());
}

TEST(Cmatrix, CopiesAreDeep)
{
    const M A = rows({ { 1, 2 }, { 3, 4 } });
    // The write to the copy must not reach A, so copy construction has to give the copy its own
    // storage.
    M copy(A);
    copy(0, 0) = 9;
    EXPECT_EQ(1, A(0, 0));
    // Assigning the 2x2 A onto a 5x5 matrix takes A's shape and values into separate storage; the
    // self-assignment afterwards must leave the content as it was.
    M assigned(5, 5, 0.0);
    assigned = A;
    expectMatrix(A, assigned);
    EXPECT_NE(A.getBase(), assigned.getBase());
    assigned = assigned;
    expectMatrix(A, assigned);
}

TEST(Cmatrix, SetIdentityWorksForNonSquareMatrices)
{
    // For a non-square matrix the ones run down the main diagonal for min(m, n) steps and every
    // other element, the prefilled 5s included, becomes 0.
    M A(2, 3, 5.0);
    A.setIdentity();
    expectMatrix(rows({ { 1, 0, 0 }, { 0, 1, 0 } }), A);
    M B(3, 2, 5.0);
    B.setIdentity();
    expectMatrix(rows({ { 1, 0 }, { 0, 1 }, { 0, 0 } }), B);
}

TEST(Cmatrix, TransposeSwapsRowsAndColumns)
{
    const M A = rows({ { 1, 2, 3 }, { 4, 5, 6 } });
    // The transpose of a 2x3 matrix is 3x2 with T(j, i) == A(i, j), and transposing twice gives A
    // back.
    const M T = A.transp();
    expectMatrix(rows({ { 1, 4 }, { 2, 5 }, { 3, 6 } }), T);
    EXPECT_EQ(A(1, 2), T(2, 1));
    expectMatrix(A, T.transp());
}

TEST(Cmatrix, ProductsOfRowsAndColumns)
{
    const M row = rows({ { 1, 2, 3 } });
    const M col = rows({ { 4 }, { 5 }, { 6 } });
    // A 1x3 row times a 3x1 column is the 1x1 dot product 1*4 + 2*5 + 3*6 = 32; the reverse order
    // gives the 3x3 outer product.
    expectMatrix(rows({ { 32 } }), row * col);
    expectMatrix(rows({ { 4, 8, 12 }, { 5, 10, 15 }, { 6, 12, 18 } }), col * row);

    const M A = rows({ { 1, 2 }, { 3, 4 }, { 5, 6 } });
    const M B = rows({ { 1, 0, -1, 2 }, { 0.5, 1, 0, -2 } });
    // A 3x2 matrix times a 2x4 matrix is 3x4; for example element (0, 0) is 1*1 + 2*0.5 = 2 and
    // element (2, 3) is 5*2 + 6*(-2) = -2.
    expectMatrix(rows({ { 2, 2, -1, -2 }, { 5, 4, -3, -2 }, { 8, 6, -5, -2 } }), A * B);

    M C = A;
    // The in-place product must reshape C from 3x2 to the 3x4 result.
    C *= B;
    expectMatrix(A * B, C);
}

TEST(Cmatrix, ProductSumsInAscendingOrderInT)
{
    // (1e16 + 1) - 1e16 in double is 0 when summed left to right.
    const M row = rows({ { 1e16, 1, -1e16 } });
    // Adding index 2 before index 1 would give (1e16 - 1e16) + 1 = 1, so the expected 0 fixes the
    // order k = 0, 1, 2 in double precision.
    const M col = rows({ { 1 }, { 1 }, { 1 } });
    EXPECT_EQ(0.0, (row * col)(0, 0));
}

TEST(Cmatrix, ElementWiseAndScalarOperations)
{
    // Sum and difference work element by element, and unary minus negates each element.
    const M A = rows({ { 1, 2 }, { 3, 4 } });
    const M B = rows({ { 0.5, -1 }, { 2, 8 } });
    expectMatrix(rows({ { 1.5, 1 }, { 5, 12 } }), A + B);
    expectMatrix(rows({ { 0.5, 3 }, { 1, -4 } }), A - B);
    expectMatrix(rows({ { -1, -2 }, { -3, -4 } }), -A);

    M C = A;
    C += B;
    expectMatrix(A + B, C);
    C -= B;
    expectMatrix(A, C);
    // Scalar += and -= change every element, not only the diagonal.
    C += 1.0;
    expectMatrix(rows({ { 2, 3 }, { 4, 5 } }), C);
    C -= 2.0;
    expectMatrix(rows({ { 0, 1 }, { 2, 3 } }), C);
    C *= 3.0;
    expectMatrix(rows({ { 0, 3 }, { 6, 9 } }), C);
}

TEST(Cmatrix, SetMatrixClipsToTheMatrix)
{
    // setMatrix(r, c, S) places S(0, 0) at A(r, c) and drops whatever falls outside A; a start at
    // row 5 or column 3 of a 3x3 matrix writes nothing.
    const M S = rows({ { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 } });
    M A(3, 3, 0.0);
    A.setMatrix(5, 0, S);
    A.setMatrix(0, 3, S);
    expectMatrix(M(3, 3, 0.0), A);
    // At (1, 1) only the top-left 2x2 block of S fits.
    A.setMatrix(1, 1, S);
    expectMatrix(rows({ { 0, 0, 0 }, { 0, 1, 2 }, { 0, 4, 5 } }), A);

    M wide(2, 4, 0.0);
    // The 3x1 source in a 2-row target loses its last row; the empty source below changes nothing.
    wide.setMatrix(0, 1, rows({ { 1 }, { 2 }, { 3 } }));
    expectMatrix(rows({ { 0, 1, 0, 0 }, { 0, 2, 0, 0 } }), wide);
    wide.setMatrix(1, 0, M());
    expectMatrix(rows({ { 0, 1, 0, 0 }, { 0, 2, 0, 0 } }), wide);
}

// Pins a mended fault: shifted onto itself, the copy read elements it had already overwritten.
TEST(Cmatrix, SetMatrixFromItselfCopiesTheOldContent)
{
    // Shifting A onto itself at (1, 1) must use the old values: A(2, 2) becomes the old A(1, 1) =
    // 5, not the 1 that was just written there.
    M A = rows({ { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 } });
    A.setMatrix(1, 1, A);
    expectMatrix(rows({ { 1, 2, 3 }, { 4, 1, 2 }, { 7, 4, 5 } }), A);
}

TEST(Cmatrix, SetRowCopiesAtMostOneRow)
{
    // setRow copies min(n, list length) values starting at column 0 and keeps the rest, so an
    // empty list changes nothing; setCol does the same down a column, using 2 of the 3 values
    // here.
    M A(2, 3, 0.0);
    A.setRow(0, { 1, 2, 3, 4, 5 });
    expectMatrix(rows({ { 1, 2, 3 }, { 0, 0, 0 } }), A);
    A.setRow(0, { 7, 8 });
    expectMatrix(rows({ { 7, 8, 3 }, { 0, 0, 0 } }), A);
    A.setRow(1, {});
    expectMatrix(rows({ { 7, 8, 3 }, { 0, 0, 0 } }), A);
    A.setCol(2, { 9, 9, 9 });
    expectMatrix(rows({ { 7, 8, 9 }, { 0, 0, 9 } }), A);
    A.setCol(0, { 6 });
    expectMatrix(rows({ { 6, 8, 9 }, { 0, 0, 9 } }), A);
}

TEST(Cmatrix, GetRowAndGetColResizeTheVector)
{
    const M A = rows({ { 1, 2, 3 }, { 4, 5, 6 } });
    // getCol and getRow resize the vector to the column or row length whatever it held before: the
    // 10 entries of -1 become 2 values.
    std::vector<double> v(10, -1.0);
    A.getCol(1, v);
    EXPECT_EQ((std::vector<double> { 2, 5 }), v);
    A.getRow(1, v);
    EXPECT_EQ((std::vector<double> { 4, 5, 6 }), v);
    v.clear();
    A.getCol(2, v);
    EXPECT_EQ((std::vector<double> { 3, 6 }), v);
}

TEST(Cmatrix, SwapExchangesEverythingWithoutCopying)
{
    M A = rows({ { 1, 2 }, { 3, 4 } });
    M B;
    // swap exchanges the storage blocks and both counts, so the pointers taken before the call
    // turn up in the other matrix afterwards.
    const double* blockA = A.getBase();
    const double* blockB = B.getBase();
    A.swap(B);
    EXPECT_EQ(blockA, B.getBase());
    EXPECT_EQ(blockB, A.getBase());
    EXPECT_EQ(0u, A.m());
    EXPECT_EQ(0u, A.n());
    EXPECT_EQ(0u, A.size());
    expectMatrix(rows({ { 1, 2 }, { 3, 4 } }), B);
}

// Shapes that do not fit are reported before anything is read or written.
TEST(Cmatrix, ShapeMismatchThrowsAndLeavesTheOperandsUnchanged)
{
    // Each case holds a label, an operation on the matrix to change with a second operand, and
    // that operand; the row and column cases ignore it and use an index one past the end: row 2 of
    // 2 rows, column 3 of 3 columns.
    struct Tcase
    {
        const char* what;
        std::function<void(M&, const M&)> op;
        M B;
    };
    const M A0 = rows({ { 1, 2, 3 }, { 4, 5, 6 } });
    // A product needs A.n() == B.m() (3 against 2 here), sums and differences need equal shapes,
    // and the in-place product with a 2x2 fails because A has 3 columns.
    const Tcase cases[] = {
        { "product", [](M& A, const M& B) { (void)(A * B); }, rows({ { 1, 2, 3 }, { 4, 5, 6 } }) },
        { "product in place", [](M& A, const M& B) { A *= B; }, rows({ { 1, 2 }, { 3, 4 } }) },
        { "sum", [](M& A, const M& B) { (void)(A + B); }, rows({ { 1, 2 }, { 3, 4 }, { 5, 6 } }) },
        { "difference", [](M& A, const M& B) { (void)(A - B); }, rows({ { 1, 2, 3 } }) },
        { "sum in place", [](M& A, const M& B) { A += B; }, M(3, 2, 1.0) },
        { "difference in place", [](M& A, const M& B) { A -= B; }, M() },
        { "setRow",
            [](M& A, const M&) {
                A.setRow(2, { 1, 2, 3 });
            },
            M() },
        { "setCol",
            [](M& A, const M&) {
                A.setCol(3, { 1, 2 });
            },
            M() },
        { "getRow",
            [](M& A, const M&) {
                std::vector<double> v;
                A.getRow(2, v);
            },
            M() },
        { "getCol",
            [](M& A, const M&) {
                std::vector<double> v;
                A.getCol(3, v);
            },
            M() },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy per case lets the final comparison show that the failing call left A
        // unchanged and keeps one case from affecting the next.
        M A = A0;
        try {
            c.op(A, c.B);
            // Reached only when the operation returned without throwing.
            ADD_FAILURE() << "no exception";
        } catch (const math::CthrowMath& e) {
            EXPECT_EQ(math::CthrowMath::ERR_MATH_INVALID_ARGUMENT, e.getError());
            EXPECT_FALSE(e.getEEI().empty());
        }
        expectMatrix(A0, A);
    }
}

TEST(Cmatrix, ShapeMismatchNamesTheOperationAndTheShapes)
{
    try {
        (void)(M(2, 3, 0.0) * M(2, 3, 0.0));
        FAIL() << "no exception";
    } catch (const math::CthrowMath& e) {
        // getName holds the qualified operation name, and for a product getEEI gives both shapes
        // as rows x columns; for setRow the extra text names the bad row index and the row count.
        EXPECT_EQ("Cmatrix::operator*", e.getName());
        EXPECT_EQ("2x3 * 2x3", e.getEEI());
    }
    try {
        M(2, 3, 0.0).setRow(2, {});
        FAIL() << "no exception";
    } catch (const math::CthrowMath& e) {
        EXPECT_EQ("Cmatrix::setRow", e.getName());
        EXPECT_EQ("Zeile 2 von 2", e.getEEI());
    }
}

TEST(Cmatrix, EmptyOperandsMultiplyToTheOuterShape)
{
    // A 3x0 times a 0x2 matrix is a 3x2 of zeros, each element being an empty sum; 0x3 times 3x0
    // is 0x0.
    const M A(3, 0);
    const M B(0, 2);
    const M C = A * B;
    EXPECT_EQ(3u, C.m());
    EXPECT_EQ(2u, C.n());
    expectMatrix(M(3, 2, 0.0), C);
    const M D = M(0, 3) * A;
    EXPECT_EQ(0u, D.m());
    EXPECT_EQ(0u, D.n());
}

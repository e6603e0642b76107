/*
 * Checks CtransPrm3, a 3-D transformation kept as a rotation quaternion, a translation and a
 * per-axis scale, together with its Cquaternion. A rotation arrives as a quaternion or as a 3 x 3
 * or 4 x 4 matrix. The column lengths of a matrix become the scale, and the rest is converted to a
 * quaternion after checks for shape, zero columns, orthogonality and the homogeneous row. Points
 * are followed through transform and retransform, and the matrices are read back. The half-turn
 * and reflection cases of the conversion, aliased input and output, and copying are covered as
 * well.
 */
#include "CtransPrm3.h"

#include "CthrowMath.h"
#include "testMatrix.h"
#include "testPoint3.h"

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using math::Cdirec3;
using math::Cmatrix;
using math::CthrowMath;
using P3 = math::Cpoint3<double>;
using Q = math::Cquaternion<double>;
using M = Cmatrix<double>;
using Trans = math::CtransPrm3<double>;
using testMatrix::diag;
using testMatrix::expectMatrix;
using testMatrix::expectThrows;
using testMatrix::identity;
using testMatrix::maxAbsDiff;
using testMatrix::rows;
using testPoint3::expectPoint;

namespace {

const double pi = std::acos(-1.0);

// Compares the four components one by one, so q and −q, which are the same rotation, count as
// different here.
void expectQuaternion(const Q& expected, const Q& actual, double tol)
{
    EXPECT_NEAR(expected.w, actual.w, tol);
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

} // namespace

TEST(Cquaternion, AxisAngleKeepsTheVectorPartAlongTheAxis)
{
    // A turn of π/2 about z puts the half angle in each part: w = cos(π/4) and z = sin(π/4).
    const Q plus(pi / 2, Cdirec3<double>(0, 0, 1));
    expectQuaternion(Q(std::cos(pi / 4), 0, 0, std::sin(pi / 4)), plus, 1e-16);
    // A negative angle: the sine is made positive and the cosine takes the sign.
    const Q minus(-pi / 2, Cdirec3<double>(0, 0, 1));
    expectQuaternion(Q(-std::cos(pi / 4), 0, 0, std::sin(pi / 4)), minus, 1e-16);

    Q q(1, 2, 3, 4);
    // A zero axis makes q invalid, and x still holds its earlier 2.
    q.set(0.5, Cdirec3<double>());
    EXPECT_FALSE(q.isValid());
    EXPECT_EQ(2.0, q.x);
    EXPECT_FALSE(Q().isValid());
    // Q() is invalid, while a unit quaternion with w = 0 is valid.
    EXPECT_TRUE(Q(0, 1, 0, 0).isValid());
}

TEST(CtransPrm3, TheDefaultIsTheIdentity)
{
    const Trans trans;
    const P3 p(1.5, -2, 7);
    P3 out;
    trans.transform(p, out);
    EXPECT_EQ(p.x, out.x);
    EXPECT_EQ(p.y, out.y);
    EXPECT_EQ(p.z, out.z);
    // A zero turn has angle 0 and no valid axis.
    EXPECT_EQ(0.0, trans.getArc());
    EXPECT_FALSE(trans.getAxis().isValid());
    expectMatrix(identity<double>(3), trans.getRot_Matrix());
    expectMatrix(identity<double>(3), trans.getTrf_Matrix());
    expectMatrix(identity<double>(4), trans.get4x4Matrix());
}

TEST(CtransPrm3, QuarterTurnsAboutZ)
{
    Trans trans;
    trans.setTranslation(1, 2, 3);
    // A quarter turn about z takes (1, 0, 0) to (0, 1, 0), and adding (1, 2, 3) gives (1, 3, 3).
    trans.setRotation(Q(pi / 2, Cdirec3<double>(0, 0, 1)));
    P3 out;
    trans.transform(P3(1, 0, 0), out);
    expectPoint(P3(1, 3, 3), out, 1e-15);
    EXPECT_NEAR(pi / 2, trans.getArc(), 1e-15);
    expectPoint(P3(0, 0, 1), trans.getAxis(), 1e-15);
    // The scale is 1 and the translation kept, so retransform undoes transform.
    expectPoint(P3(1, 1, 1), trans.getScale(), 0.0);
    P3 back;
    trans.retransform(out, back);
    expectPoint(P3(1, 0, 0), back, 1e-15);

    // The negative angle turns the other way, so (1, 0, 0) goes to (0, −1, 0).
    trans.setRotation(Q(-pi / 2, Cdirec3<double>(0, 0, 1)));
    trans.setTranslation(P3(0, 0, 0));
    trans.transform(P3(1, 0, 0), out);
    expectPoint(P3(0, -1, 0), out, 1e-15);
}

TEST(CtransPrm3, TheQuaternionConstructorRotatesByIt)
{
    // The axis (1, 2, 2) has length 3. The side vector (2, −1, 0) has dot product 0 with it, so
    // its dot product with its image, divided by its squared length, equals cos 0.7.
    const Cdirec3<double> axis(1, 2, 2);
    const Trans trans(Q(0.7, axis), P3(0, 0, 0));
    expectQuaternion(Q(0.7, axis), trans.getQuaternion(), 0.0);
    // A point on the axis stays; one at right angles turns by the angle.
    P3 out;
    trans.transform(P3(1, 2, 2), out);
    expectPoint(P3(1, 2, 2), out, 1e-15);
    const P3 side(2, -1, 0);
    trans.transform(side, out);
    EXPECT_NEAR(std::cos(0.7), math::dot(side, out) / math::dot(side, side), 1e-15);
    EXPECT_NEAR(0.7, trans.getArc(), 1e-15);
}

TEST(CtransPrm3, ScaleComesFromTheColumnLengths)
{
    Trans trans;
    trans.setTranslation(1, 1, 1);
    // diag(2, 3, 4) has orthogonal columns of lengths 2, 3 and 4. These become the scale and leave
    // the identity rotation.
    trans.setRotation(diag({ 2, 3, 4 }));
    expectPoint(P3(2, 3, 4), trans.getScale(), 0.0);
    expectMatrix(identity<double>(3), trans.getRot_Matrix());
    expectMatrix(diag({ 2, 3, 4 }), trans.getTrf_Matrix());
    expectQuaternion(Q(1, 0, 0, 0), trans.getQuaternion(), 0.0);
    P3 out;
    trans.transform(P3(1, 1, 1), out);
    // (1, 1, 1) scaled to (2, 3, 4), plus the translation (1, 1, 1), gives (3, 4, 5).
    expectPoint(P3(3, 4, 5), out, 0.0);
    // retransform applies the transpose, which does not undo the scale.
    P3 back;
    trans.retransform(out, back);
    // (3, 4, 5) minus (1, 1, 1) is (2, 3, 4), and the transpose scales it again to (4, 9, 16).
    expectPoint(P3(4, 9, 16), back, 0.0);

    // setScale changes the field only.
    trans.setScale(P3(1, 1, 1));
    trans.transform(P3(1, 1, 1), out);
    expectPoint(P3(3, 4, 5), out, 0.0);
}

TEST(CtransPrm3, BadMatricesThrowTheirIds)
{
    struct Tcase
    {
        const char* name;
        M matrix;
        int id;
    };
    // A 4 x 4 identity with 1e-12 in its bottom row. Any departure from exactly 0 0 0 1 is
    // refused, however small.
    M bottom = identity<double>(4);
    bottom(3, 1) = 1e-12;
    // Each case fails a single check: a zero column, non-orthogonal columns, the homogeneous row,
    // a non-square shape, or a square size other than 3 or 4.
    const Tcase cases[] = {
        { "zero column", rows({ { 1, 0, 0 }, { 0, 0, 0 }, { 0, 0, 1 } }),
            CthrowMath::ERR_TRANS_INV_MATRIX },
        { "shear", rows({ { 1, 0.1, 0 }, { 0, 1, 0 }, { 0, 0, 1 } }),
            CthrowMath::ERR_MATRIX_NOTORTHOGONAL },
        { "bottom row not exactly 0 0 0 1", bottom, CthrowMath::ERR_TRANS_INV_MATRIX },
        { "3 x 4", M(3, 4, 0.0), CthrowMath::ERR_MATRIX_NOTSQUARE },
        { "2 x 2", identity<double>(2), CthrowMath::ERR_MATRIX_DIMS },
        { "5 x 5", identity<double>(5), CthrowMath::ERR_MATRIX_DIMS },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        Trans trans;
        expectThrows(c.id, [&] { trans.setNewPrm(c.matrix); });
        // setNewPrm and the matrix constructor raise the same id for each case.
        expectThrows(c.id, [&] { Trans made(c.matrix, P3(0, 0, 0)); });
    }

    try {
        Trans().setNewPrm(identity<double>(2));
        ADD_FAILURE() << "no exception";
    } catch (const CthrowMath& e) {
        EXPECT_EQ(CthrowMath::ERR_MATRIX_DIMS, e.getError());
        // The message carries the actual size through its m and n placeholders.
        EXPECT_NE(std::string::npos, std::string(e).find("(m:2,n:2)"));
    }
    Trans trans;
    // setRotation refuses the 4 x 4 matrix that setNewPrm accepts, and treats an all-zero 3 x 3 as
    // an invalid transformation matrix.
    expectThrows(CthrowMath::ERR_MATRIX_DIMS, [&] { trans.setRotation(identity<double>(4)); });
    expectThrows(CthrowMath::ERR_TRANS_INV_MATRIX, [&] { trans.setRotation(M(3, 3, 0.0)); });
}

TEST(CtransPrm3, AHomogeneousMatrixSetsTheTranslation)
{
    M H = identity<double>(4);
    H(0, 3) = 5;
    H(1, 3) = 6;
    H(2, 3) = 7;
    // The fourth column of H overrides the translation (−1, −1, −1) passed to the constructor.
    const Trans made(H, P3(-1, -1, -1));
    expectPoint(P3(5, 6, 7), made.getTranslation(), 0.0);
    expectMatrix(H, made.get4x4Matrix());

    // A 3 x 3 matrix keeps the translation given.
    const Trans kept(diag({ 1, 1, 1 }), P3(-1, -2, -3));
    expectPoint(P3(-1, -2, -3), kept.getTranslation(), 0.0);

    // A failing 4 x 4 matrix leaves its translation and scale behind; the quaternion stays.
    Trans partial;
    // Shearing H gives the second column (0.1, 1, 0), of length sqrt(1.01). That is the y scale
    // left behind when the orthogonality check throws.
    M shear = H;
    shear(0, 1) = 0.1;
    expectThrows(CthrowMath::ERR_MATRIX_NOTORTHOGONAL, [&] { partial.setNewPrm(shear); });
    expectPoint(P3(5, 6, 7), partial.getTranslation(), 0.0);
    EXPECT_NEAR(std::sqrt(1.01), partial.getScale().y, 1e-15);
    expectQuaternion(Q(1, 0, 0, 0), partial.getQuaternion(), 0.0);
}

TEST(CtransPrm3, AReflectionIsTakenButHasNoQuaternion)
{
    Trans trans;
    // The determinant −1 passes the checks, so the matrix is kept. No quaternion describes a
    // reflection, so the quaternion is invalid and the angle NaN.
    trans.setNewPrm(diag({ 1, 1, -1 }));
    expectMatrix(diag({ 1, 1, -1 }), trans.getRot_Matrix());
    expectMatrix(diag({ 1, 1, -1 }), trans.getTrf_Matrix());
    EXPECT_FALSE(trans.getQuaternion().isValid());
    EXPECT_TRUE(std::isnan(trans.getArc()));
    P3 out;
    trans.transform(P3(1, 2, 3), out);
    expectPoint(P3(1, 2, -3), out, 0.0);
}

TEST(CtransPrm3, HalfTurnsTakeTheDiagonalBranches)
{
    struct Tcase
    {
        const char* name;
        M matrix;
        Q expected;
    };
    // Each matrix turns by π, so its trace is −1 and w comes out 0. The vector part must then come
    // from the diagonal, and for the axis (1, 1, 0)/√2 that gives x = y = √0.5.
    const Tcase cases[] = {
        { "about x", diag({ 1, -1, -1 }), Q(0, 1, 0, 0) },
        { "about y", diag({ -1, 1, -1 }), Q(0, 0, 1, 0) },
        { "about z", diag({ -1, -1, 1 }), Q(0, 0, 0, 1) },
        { "about (1, 1, 0)", rows({ { 0, 1, 0 }, { 1, 0, 0 }, { 0, 0, -1 } }),
            Q(0, std::sqrt(0.5), std::sqrt(0.5), 0) },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        Trans trans;
        trans.setRotation(c.matrix);
        expectQuaternion(c.expected, trans.getQuaternion(), 1e-15);
        EXPECT_NEAR(pi, trans.getArc(), 1e-15);
    }
}

TEST(CtransPrm3, QuaternionsSurviveTheirMatrices)
{
    // The fixed seed makes the 50 axes and angles the same on every run.
    std::mt19937 rng(16);
    std::uniform_real_distribution<double> dist(-1, 1);
    for (int k = 0; k < 50; ++k) {
        SCOPED_TRACE(k);
        const Cdirec3<double> axis(dist(rng), dist(rng), dist(rng));
        // Angles stay within ±3.1, below π, so no case is an exact half turn.
        const double angle = 3.1 * dist(rng);
        Trans rotated;
        rotated.setRotation(Q(angle, axis));
        Trans fromMatrix;
        fromMatrix.setRotation(rotated.getRot_Matrix());
        // The matrix gives the quaternion with w >= 0, the one that turns by less than π. Near
        // a half turn its components are divided by a small root, hence the tolerance.
        Q expected = rotated.getQuaternion();
        if (expected.w < 0)
            expected = Q(-expected.w, -expected.x, -expected.y, -expected.z);
        expectQuaternion(expected, fromMatrix.getQuaternion(), 1e-12);
        // The arc read back from the matrix is the size of the turn, |angle|.
        EXPECT_NEAR(std::fabs(angle), fromMatrix.getArc(), 1e-7);
    }
}

// An invalid quaternion used to give a matrix of ones off the diagonal; it now gives NaN, so
// nothing is moved to a plausible-looking wrong place.
TEST(CtransPrm3, AnInvalidQuaternionMovesPointsToNaN)
{
    Trans trans;
    trans.setRotation(Q());
    for (double e : trans.getRot_Matrix())
        EXPECT_TRUE(std::isnan(e));
    P3 out;
    trans.transform(P3(1, 2, 3), out);
    EXPECT_TRUE(std::isnan(out.x));
    EXPECT_TRUE(std::isnan(trans.getArc()));
    // The constructor, unlike setRotation, refuses the invalid quaternion with
    // ERR_MATRIX_NOTORTHOGONAL.
    expectThrows(CthrowMath::ERR_MATRIX_NOTORTHOGONAL, [] { Trans made(Q(), P3(0, 0, 0)); });
}

TEST(CtransPrm3, HomogeneousMatricesDescribeBothDirections)
{
    Trans trans;
    trans.setRotation(Q(1.1, Cdirec3<double>(-1, 0.5, 2)));
    trans.setTranslation(10, -20, 30);
    const M forward = trans.get4x4Matrix();
    const M backward = trans.get4x4reMatrix();
    // The scale is 1 after a quaternion rotation, so the backward matrix inverts the forward one
    // to 1e-14.
    EXPECT_LE(maxAbsDiff(identity<double>(4), backward * forward), 1e-14);
    const P3 p(0.5, 1.5, -2.5);
    P3 moved;
    trans.transform(p, moved);
    // The point is extended to the homogeneous column (x, y, z, 1) so that the matrix also adds
    // the translation.
    const M column = forward * rows({ { p.x }, { p.y }, { p.z }, { 1 } });
    expectPoint(P3(column(0, 0), column(1, 0), column(2, 0)), moved, 1e-14);
    // The functor gives exactly what transform gives.
    const P3 byFunctor = trans.getTransFunktor()(p);
    EXPECT_EQ(moved.x, byFunctor.x);
    EXPECT_EQ(moved.y, byFunctor.y);
    EXPECT_EQ(moved.z, byFunctor.z);

    // The output matrix is reshaped only when it is not 4 x 4 already.
    M out(2, 7, 0.0);
    trans.get4x4reMatrix(out);
    expectMatrix(backward, out);
}

// transform and retransform with the same vector as input and output used to read coordinates
// they had already overwritten.
TEST(CtransPrm3, TheSameVectorMayBeInputAndOutput)
{
    Trans trans;
    trans.setRotation(Q(0.4, Cdirec3<double>(1, 1, 0)));
    trans.setTranslation(1, 2, 3);
    const std::vector<P3> points = { P3(1, 0, 0), P3(0, 1, 0), P3(4, -5, 6) };
    std::vector<P3> expected;
    // The reference results come from separate input and output vectors.
    trans.transform(points, expected);
    std::vector<P3> v = points;
    trans.transform(v, v);
    ASSERT_EQ(points.size(), v.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        expectPoint(expected[i], v[i], 0.0);
    trans.retransform(v, v);
    for (std::size_t i = 0; i < v.size(); ++i)
        expectPoint(points[i], v[i], 1e-14);
    // The single-point overloads may alias as well.
    P3 p = points[2];
    trans.transform(p, p);
    expectPoint(expected[2], p, 0.0);

    // A longer output vector is shrunk to the input's length, not just overwritten at the front.
    std::vector<P3> longer(7, P3(9, 9, 9));
    trans.retransform(expected, longer);
    EXPECT_EQ(points.size(), longer.size());
}

TEST(CtransPrm3, CopiesAreIndependent)
{
    Trans trans;
    trans.setRotation(diag({ 2, 2, 2 }));
    trans.setTranslation(1, 1, 1);
    // The copy must keep scale 2 and translation (1, 1, 1) after the original is reset below.
    const Trans copy(trans);
    trans.setNewPrm(identity<double>(3));
    trans.setTranslation(0, 0, 0);
    expectMatrix(diag({ 2, 2, 2 }), copy.getTrf_Matrix());
    expectPoint(P3(1, 1, 1), copy.getTranslation(), 0.0);
    Trans assigned;
    assigned = copy;
    // Self-assignment must leave the object intact, so scale (2, 2, 2) and the identity rotation
    // remain.
    assigned = assigned;
    expectPoint(P3(2, 2, 2), assigned.getScale(), 0.0);
    expectMatrix(identity<double>(3), assigned.getRot_Matrix());
}

TEST(CtransPrm3, FloatTransformsRotate)
{
    math::CtransPrm3<float> trans;
    // A quarter turn about x takes (0, 1, 0) to (0, 0, 1).
    trans.setRotation(math::Cquaternion<float>(float(pi / 2), Cdirec3<float>(1, 0, 0)));
    math::Cpoint3<float> out;
    trans.transform(math::Cpoint3<float>(0, 1, 0), out);
    EXPECT_NEAR(0.0f, out.x, 1e-7f);
    EXPECT_NEAR(0.0f, out.y, 1e-7f);
    EXPECT_NEAR(1.0f, out.z, 1e-7f);
    math::CtransPrm3<float> fromMatrix;
    fromMatrix.setRotation(trans.getRot_Matrix());
    // The angle is recovered from float matrix entries, hence the wider 1e-3 tolerance.
    EXPECT_NEAR(float(pi / 2), fromMatrix.getArc(), 1e-3f);
}

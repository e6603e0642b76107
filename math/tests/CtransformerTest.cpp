/*
 * Tests the static Ctransformer transforms, which take points from a global frame into a local
 * frame given by a rotation and an origin (transformTo) and back again (transformFrom). The
 * rotation is a quaternion, a 3x3 matrix or a larger matrix read through its upper-left 3x3 block.
 * Points go singly or as vectors, in place or into an output. rotationOf derives the matrix from a
 * quaternion through CtransPrm3, so a tolerance of 0.0 can demand identical bits across the forms.
 */
#include "Ctransformer.h"

#include "CthrowMath.h"
#include "CtransPrm3.h"
#include "testMatrix.h"
#include "testPoint3.h"

#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using math::Cdirec3;
using math::CthrowMath;
using P3 = math::Cpoint3<double>;
using Q = math::Cquaternion<double>;
using M = math::Cmatrix<double>;
using Tf = math::Ctransformer<double>;
using testMatrix::expectThrows;
using testMatrix::identity;
using testPoint3::expectPoint;
using testPoint3::expectPoints;

namespace {

const double pi = std::acos(-1.0);

// Coordinates are uniform in [-100, 100); the caller's generator advances, so successive calls
// give different points.
std::vector<P3> randomPoints(std::mt19937& rng, unsigned count)
{
    std::uniform_real_distribution<double> dist(-100, 100);
    std::vector<P3> points;
    for (unsigned i = 0; i < count; ++i)
        points.emplace_back(dist(rng), dist(rng), dist(rng));
    return points;
}

// The rotation matrix of q, through the transform parameters.
M rotationOf(const Q& q)
{
    math::CtransPrm3<double> trans;
    trans.setRotation(q);
    return trans.getRot_Matrix();
}

} // namespace

TEST(Ctransformer, QuarterTurnsMoveIntoTheFrame)
{
    const P3 origin(1, 1, 0);
    P3 p(2, 1, 5);
    // p minus the origin is (1, 0, 5); the quarter turn about z maps it to (0, 1, 5), and the
    // origin is not added back, so the result is in local coordinates.
    Tf::transformTo(Q(pi / 2, Cdirec3<double>(0, 0, 1)), p, origin);
    expectPoint(P3(0, 1, 5), p, 1e-15);
    // The inverse turns (0, 1, 5) back to (1, 0, 5) and adds the origin, giving (2, 1, 5) again.
    Tf::transformFrom(Q(pi / 2, Cdirec3<double>(0, 0, 1)), p, origin);
    expectPoint(P3(2, 1, 5), p, 1e-15);

    P3 out;
    Tf::transformTo(Q(-pi / 2, Cdirec3<double>(0, 0, 1)), P3(1, 0, 0), out, P3(0, 0, 0));
    expectPoint(P3(0, -1, 0), out, 1e-15);
}

TEST(Ctransformer, FromUndoesToForAnOrthonormalMatrix)
{
    std::mt19937 rng(4111);
    const Q q(2.2, Cdirec3<double>(0.3, -0.4, 0.8));
    const M R = rotationOf(q);
    M homogeneous = identity<double>(4);
    // R fills the upper-left block of the 4x4 identity; the homogeneous form must give exactly
    // what R gives.
    homogeneous.setMatrix(0, 0, R);
    homogeneous(0, 3) = 99; // the fourth column is not read
    const P3 origin(12.5, -7, 3.25);
    const std::vector<P3> points = randomPoints(rng, 20);

    for (const P3& p : points) {
        P3 local;
        P3 back;
        Tf::transformTo(R, p, local, origin);
        Tf::transformFrom(R, local, back, origin);
        expectPoint(p, back, 1e-12);
        P3 viaQuaternion;
        Tf::transformTo(q, p, viaQuaternion, origin);
        expectPoint(local, viaQuaternion, 0.0);
        P3 viaHomogeneous = p;
        Tf::transformTo(homogeneous, viaHomogeneous, origin);
        expectPoint(local, viaHomogeneous, 0.0);
    }

    std::vector<P3> v = points;
    // The quaternion takes the points in and its matrix brings them back, in place over the whole
    // vector: only round-off remains.
    Tf::transformTo(q, v, origin);
    Tf::transformFrom(R, v, origin);
    expectPoints(points, v, 1e-12);
}

TEST(Ctransformer, VectorFormsReplaceWhatTheOutputHeld)
{
    std::mt19937 rng(5);
    const M R = rotationOf(Q(0.9, Cdirec3<double>(1, 1, 1)));
    const P3 origin(1, 2, 3);
    const std::vector<P3> points = randomPoints(rng, 5);
    std::vector<P3> expected = points;
    Tf::transformTo(R, expected, origin);

    // The output starts with nine stale points and must end with exactly the five results, so it
    // is replaced, not appended to.
    std::vector<P3> out(9, P3(7, 7, 7));
    Tf::transformTo(R, points, out, origin);
    expectPoints(expected, out, 0.0);
    out.assign(2, P3(7, 7, 7));
    Tf::transformFrom(R, expected, out, origin);
    expectPoints(points, out, 1e-12);
    Tf::transformTo(R, std::vector<P3>(), out, origin);
    EXPECT_TRUE(out.empty());
}

// The vector-to-vector forms empty the output first; with the input as output they used to
// lose every point.
TEST(Ctransformer, TheSameVectorMayBeInputAndOutput)
{
    std::mt19937 rng(6);
    const Q q(0.3, Cdirec3<double>(0, 1, 0));
    const P3 origin(-4, 0, 4);
    const std::vector<P3> points = randomPoints(rng, 6);
    std::vector<P3> expected;
    Tf::transformTo(q, points, expected, origin);

    std::vector<P3> v = points;
    // Input and output are one vector; the result must still equal the separately computed one bit
    // for bit.
    Tf::transformTo(q, v, v, origin);
    expectPoints(expected, v, 0.0);
    Tf::transformFrom(q, v, v, origin);
    expectPoints(points, v, 1e-12);

    P3 p = points[0];
    Tf::transformTo(rotationOf(q), p, p, origin);
    expectPoint(expected[0], p, 0.0);
}

// The matrix block is read with the matrix's own addressing; a smaller matrix is refused
// instead of being read outside its elements.
TEST(Ctransformer, AMatrixWithoutA3x3BlockThrows)
{
    P3 p(1, 2, 3);
    std::vector<P3> v = { p };
    std::vector<P3> out = { p, p };
    // A 2x2, a 3x2 and a 2x3 matrix: each lacks a full 3x3 block in at least one direction.
    const M small[] = { identity<double>(2), M(3, 2, 1.0), M(2, 3, 1.0) };
    for (const M& A : small) {
        expectThrows(CthrowMath::ERR_MATRIX_DIMS, [&] { Tf::transformTo(A, p, P3(0, 0, 0)); });
        expectThrows(CthrowMath::ERR_MATRIX_DIMS, [&] { Tf::transformFrom(A, v, P3(0, 0, 0)); });
        expectThrows(
            CthrowMath::ERR_MATRIX_DIMS, [&] { Tf::transformFrom(A, v, out, P3(0, 0, 0)); });
    }
    // The throws leave p and the two-element output untouched, so the dimension check comes before
    // anything is written or cleared.
    expectPoint(P3(1, 2, 3), p, 0.0);
    EXPECT_EQ(2u, out.size());
}

TEST(Ctransformer, AnInvalidQuaternionGivesNaN)
{
    P3 p(1, 2, 3);
    // A default-constructed quaternion yields NaN coordinates rather than an exception.
    Tf::transformTo(Q(), p, P3(0, 0, 0));
    EXPECT_TRUE(std::isnan(p.x));
    EXPECT_TRUE(std::isnan(p.z));
}

TEST(Ctransformer, FloatPointsMove)
{
    math::Cpoint3<float> p(1, 0, 0);
    math::Ctransformer<float>::transformTo(
        math::Cquaternion<float>(float(pi / 2), Cdirec3<float>(0, 0, 1)), p,
        math::Cpoint3<float>(0, 0, 0));
    EXPECT_NEAR(0.0f, p.x, 1e-7f);
    EXPECT_NEAR(1.0f, p.y, 1e-7f);
    EXPECT_NEAR(0.0f, p.z, 1e-7f);
}

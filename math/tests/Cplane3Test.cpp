/*
 * Tests math::Cplane3, a plane held as a normal and an offset d such that dot(normal, p) + d is 0
 * for points p on it. The planes are built from three points, oriented by their order, from a
 * point and a normal, or from four coefficients, where only the normal is normalised and d is
 * kept. An invalid plane shows NaN in normal.x, and for the three-point form also in d. pointAt(u,
 * v) maps plane coordinates to space, starting at the plane point nearest the origin and moving
 * along an orthonormal, right-handed frame. Stdout is captured around the three-point constructor
 * because parallel directions print an error text.
 */
#include "Cplane3.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

using P3 = math::Cpoint3<double>;
using D3 = math::Cdirec3<double>;

namespace {
// The exact text expected on stdout when the two directions from p1 are parallel; identical points
// print nothing.
const char* const kCollinearMessage
    = "\n [FEHLER!]: Richtungsvektoren der Ebene linear abhaengig!\n\n";

// One row per point triple; normal and d are checked only for valid planes, otherwise d must be
// NaN, and printed is all of stdout expected during construction.
struct TthreePointCase
{
    const char* name;
    P3 p1, p2, p3;
    bool valid;
    P3 normal; // when valid
    double d;
    std::string printed;
};
} // namespace

TEST(Cplane3, ThroughThreePointsIsOrientedByTheirOrder)
{
    // The expected normals are the normalised cross product (p2 - p1) x (p3 - p1): (1,0,0) x
    // (0,1,0) = (0,0,1), and swapping p2 and p3 flips it; for the lifted plane z = 2, d =
    // -(0,0,1)·(0,0,2) = -2.
    const TthreePointCase cases[] = {
        { "counter-clockwise", P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0), true, P3(0, 0, 1), 0, "" },
        { "clockwise", P3(0, 0, 0), P3(0, 1, 0), P3(1, 0, 0), true, P3(0, 0, -1), 0, "" },
        { "lifted", P3(0, 0, 2), P3(1, 0, 2), P3(0, 1, 2), true, P3(0, 0, 1), -2, "" },
        { "collinear", P3(0, 0, 0), P3(1, 0, 0), P3(2, 0, 0), false, P3(), 0, kCollinearMessage },
        { "antiparallel", P3(0, 0, 0), P3(1, 0, 0), P3(-2, 0, 0), false, P3(), 0,
            kCollinearMessage },
        { "equal points", P3(1, 1, 1), P3(1, 1, 1), P3(1, 1, 1), false, P3(), 0, "" },
        { "two equal points", P3(0, 0, 0), P3(0, 0, 0), P3(0, 1, 0), false, P3(), 0, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        const math::Cplane3<double> plane(c.p1, c.p2, c.p3);
        EXPECT_EQ(c.printed, testing::internal::GetCapturedStdout());
        EXPECT_EQ(c.valid, plane.isValid());
        if (c.valid) {
            // The normal has a direction type; the cast compares it as a point, with exact
            // equality.
            EXPECT_EQ(c.normal, static_cast<P3 const&>(plane.normal));
            EXPECT_DOUBLE_EQ(c.d, plane.d);
        } else {
            EXPECT_TRUE(std::isnan(plane.d));
        }
    }
}

TEST(Cplane3, CollinearPointsGiveAnInvalidNormal)
{
    testing::internal::CaptureStdout();
    // The printed message is captured only to keep it out of the test output.
    const math::Cplane3<double> plane(P3(0, 0, 0), P3(1, 0, 0), P3(2, 0, 0));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::isnan(plane.normal.x));
}

TEST(Cplane3, PointAndNormalGiveMinusNormalDotPoint)
{
    // d is -dot(normal, point): -(0,0,1)·(1,2,3) = -3; for (0,3,4), of length 5, normal.y is 0.6
    // and d = -(0.6*2 + 0.8*3) = -3.6.
    const math::Cplane3<double> plane(P3(1, 2, 3), D3(0, 0, 1));
    EXPECT_EQ(-3.0, plane.d);
    math::Cplane3<double> set;
    set.set(P3(1, 2, 3), D3(0, 3, 4));
    EXPECT_DOUBLE_EQ(0.6, set.normal.y);
    EXPECT_DOUBLE_EQ(-(0.6 * 2 + 0.8 * 3), set.d);
    const math::Cplane3<double> invalid(P3(1, 2, 3), D3(0, 0, 0));
    EXPECT_FALSE(invalid.isValid());
}

TEST(Cplane3, SetFromCoefficientsKeepsD)
{
    math::Cplane3<double> plane;
    // The coefficients (0, 0, 2) are normalised to (0, 0, 1) while d stays 5 instead of being
    // divided by 2.
    plane.set(0, 0, 2, 5);
    EXPECT_EQ(0.0, plane.normal.x);
    EXPECT_EQ(1.0, plane.normal.z);
    EXPECT_EQ(5.0, plane.d);

    // An all-zero normal sets NaN in x only, leaves y and z at 0, and the plane reports invalid.
    plane.set(0, 0, 0, 5);
    EXPECT_TRUE(std::isnan(plane.normal.x));
    EXPECT_EQ(0.0, plane.normal.y);
    EXPECT_EQ(0.0, plane.normal.z);
    EXPECT_FALSE(plane.isValid());
}

TEST(Cplane3, DefaultAndInvalidatedPlanesAreInvalid)
{
    // Default construction gives NaN in normal.x and d for float as well; invalidate() turns a
    // valid plane invalid.
    const math::Cplane3<float> plane;
    EXPECT_TRUE(std::isnan(plane.normal.x));
    EXPECT_TRUE(std::isnan(plane.d));
    math::Cplane3<double> p(D3(0, 0, 1), -3);
    EXPECT_TRUE(p.isValid());
    p.invalidate();
    EXPECT_FALSE(p.isValid());
}

TEST(Cplane3, PointAtUsesTheAxesForAPlaneNormalToZ)
{
    // Normal (0,0,1) with d = -3 is the plane z = 3, and pointAt(u, v) adds u along x and v along
    // y to (0, 0, 3).
    const math::Cplane3<double> plane(D3(0, 0, 1), -3);
    EXPECT_EQ(P3(0, 0, 3), plane.pointAt(0, 0));
    EXPECT_EQ(P3(2, 5, 3), plane.pointAt(2, 5));
}

// Every row of the frame table: the frame is orthonormal, lies in the plane and starts at the
// plane point nearest the origin.
TEST(Cplane3, PointAtSpansAnOrthonormalFrameForEveryNormal)
{
    // Raw, unnormalised normals along each axis with both signs, plus mixed and diagonal
    // directions.
    const P3 normals[] = {
        P3(0, 0, 1),
        P3(1, 2, 3),
        P3(0, 1, 0),
        P3(0.1, 3, 2),
        P3(2, 3, 0.5),
        P3(3, 1, 2),
        P3(1, 0, 0),
        P3(-3, -2, -1),
        P3(0, 1, 1),
        P3(1, 1, 0),
        P3(1, 0, 1),
        P3(1, 1, 1),
        P3(-1, 0, 0),
    };
    for (const P3& raw : normals) {
        SCOPED_TRACE(testing::Message() << raw.x << " " << raw.y << " " << raw.z);
        // The same point for every normal, so only the direction changes the frame.
        const math::Cplane3<double> plane(P3(0.5, -1, 2), D3(raw));
        const P3 o = plane.pointAt(0, 0);
        const P3 e1 = plane.pointAt(1, 0) - o;
        const P3 e2 = plane.pointAt(0, 1) - o;
        // o lies on the plane and is parallel to the normal, so it is the foot of the
        // perpendicular from the origin.
        EXPECT_NEAR(0, math::dot(plane.normal, o) + plane.d, 1e-14);
        EXPECT_NEAR(0, math::cross(plane.normal, o).length(), 1e-14); // o along the normal
        EXPECT_NEAR(1, e1.length(), 1e-14);
        EXPECT_NEAR(1, e2.length(), 1e-14);
        EXPECT_NEAR(0, math::dot(e1, e2), 1e-14);
        EXPECT_NEAR(0, math::dot(plane.normal, e1), 1e-14);
        // e2 = n × e1: the frame is right-handed with the normal.
        EXPECT_NEAR(1, math::dot(math::cross(e1, e2), plane.normal), 1e-14);
        // With orthonormal axes, pointAt(2, -3) lies sqrt(2² + 3²) = sqrt(13) from o.
        const P3 q = plane.pointAt(2, -3);
        EXPECT_NEAR(0, math::dot(plane.normal, q) + plane.d, 1e-14);
        EXPECT_NEAR(std::sqrt(13.0), (q - o).length(), 1e-14);
    }
}

/*
 * Tests CcameraParameter: its defaults, the rotation it builds from ω, φ and κ, ray and projection
 * agreeing with each other, and how c is kept with its reciprocal. mul and composed build a
 * reference rotation, Rx·Ry·Rz, from row-major 3×3 matrices.
 */
#include "cal/CcameraParameter.h"

#include <cmath>
#include <random>

#include <gtest/gtest.h>

namespace {

using Tr = std::array<double, 9>;

// Row-major product: element (i, j) is at index 3i + j, and p starts at zero through {}.
Tr mul(const Tr& a, const Tr& b)
{
    Tr p {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                p[3 * i + j] += a[3 * i + k] * b[3 * k + j];
    return p;
}

// The rotation as the product of turns about x by ω, y by φ and z by κ.
Tr composed(double w, double p, double k)
{
    const Tr rx { 1, 0, 0, 0, std::cos(w), -std::sin(w), 0, std::sin(w), std::cos(w) };
    const Tr ry { std::cos(p), 0, std::sin(p), 0, 1, 0, -std::sin(p), 0, std::cos(p) };
    const Tr rz { std::cos(k), -std::sin(k), 0, std::sin(k), std::cos(k), 0, 0, 0, 1 };
    // Applied to a column vector, the z turn acts first and the x turn last.
    return mul(rx, mul(ry, rz));
}

} // namespace

TEST(CcameraParameter, NewOrientationLooksDownTheAxis)
{
    const CcameraParameter o;
    EXPECT_EQ(o.c(), -1);
    EXPECT_EQ(o.invC(), -1);
    EXPECT_EQ(o.centre().x, 0);
    EXPECT_EQ(o.centre().y, 0);
    EXPECT_EQ(o.centre().z, 0);
    // By default the rotation is the identity, with c = -1.
    EXPECT_EQ(o.rotation(), (Tr { 1, 0, 0, 0, 1, 0, 0, 0, 1 }));
}

TEST(CcameraParameter, BuildsTheRotationFromTheAngles)
{
    CcameraParameter o;
    // A κ of π/2 alone gives rows (0, -1, 0), (1, 0, 0) and (0, 0, 1); the 1e-15 tolerance absorbs
    // cos(π/2) not being exactly zero.
    o.setAngles(0, 0, std::acos(-1.0) / 2);
    const Tr expected { 0, -1, 0, 1, 0, 0, 0, 0, 1 };
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(o.rotation()[k], expected[k], 1e-15) << k;

    const struct
    {
        double w, p, k;
    } angles[] = { { 0.3, 0, 0 }, { 0, -0.7, 0 }, { 0.1, 0.2, 0.3 }, { -2.5, 1.2, 3.0 } };
    for (const auto& a : angles) {
        SCOPED_TRACE(testing::Message() << a.w << ", " << a.p << ", " << a.k);
        o.setAngles(a.w, a.p, a.k);
        const Tr ref = composed(a.w, a.p, a.k);
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(o.rotation()[k], ref[k], 1e-15) << k;
    }
}

TEST(CcameraParameter, ProjectsPointsOfARayBackToItsImagePoint)
{
    std::mt19937 rng(72);
    std::uniform_real_distribution<double> angle(-3, 3), pos(-500, 500), img(-5, 5), t(0.1, 40),
        cDist(-30, -5);
    // Fifty random poses with c between -30 and -5; points on both sides of the centre, including
    // negative s, must project back to the same image point.
    for (int pose = 0; pose < 50; ++pose) {
        CcameraParameter o;
        o.setC(cDist(rng));
        o.setCentre(math::Cpoint3<double>(pos(rng), pos(rng), pos(rng)));
        o.setAngles(angle(rng), angle(rng), angle(rng));
        const double x = img(rng), y = img(rng);
        SCOPED_TRACE(
            testing::Message() << "pose " << pose << ", image point (" << x << ", " << y << ")");
        const math::Cpoint3<double> d = o.rayDirection(x, y);
        const math::Cline3<double> ray = o.ray(x, y);
        // The ray's direction is unit length, but rayDirection's need not be; scaling by s * 100
        // only moves the point along the same line.
        EXPECT_NEAR(ray.direction.length(), 1, 1e-12);
        for (double s : { t(rng), t(rng), -t(rng) }) {
            double px, py;
            o.project(o.centre() + d * s, px, py);
            EXPECT_NEAR(px, x, 1e-9);
            EXPECT_NEAR(py, y, 1e-9);
            o.project(ray.pointAt(s * 100), px, py);
            EXPECT_NEAR(px, x, 1e-9);
            EXPECT_NEAR(py, y, 1e-9);
        }
    }
}

TEST(CcameraParameter, KeepsTheReciprocalOfC)
{
    CcameraParameter o;
    o.setC(-12.5);
    EXPECT_EQ(o.c(), -12.5);
    // -0.08 is compared exactly with the computed 1 / -12.5.
    EXPECT_EQ(o.invC(), -0.08);
    // A zero c is kept as given and gives infinite reciprocals, without an error.
    o.setC(0);
    EXPECT_TRUE(std::isinf(o.invC()));
}

/*
 * Pins the scalar tolerances of geometric::equal (2^-23) and equalT (the type's machine epsilon)
 * and the point comparisons built on them. Both scalar forms accept a difference exactly at their
 * bound, and NaN never compares equal. For float, equalT matches equal. Point equality accepts
 * only differences strictly below the double epsilon.
 */
#include "geometric.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using G = math::geometric<double>;
using Gf = math::geometric<float>;

TEST(geometric, EqualUsesTwoToTheMinus23AndEqualTTheMachineEpsilon)
{
    struct Tcase
    {
        double a;
        double b;
        bool equal;
        bool equalT;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Near 1, 1e-7 is under 2^-23 (about 1.19e-7) while 2e-7 is over it. From 0, 2^-52 passes
    // equalT but 2^-51 does not.
    const Tcase cases[] = {
        { 1.0, 1.0, true, true },
        { 1.0, 1.0 + 1e-7, true, false },
        { 1.0, 1.0 + 2e-7, false, false },
        { 1.0, 1.0 - 1e-7, true, false },
        { 0.0, 0x1p-23, true, false },
        { 0.0, 0x1p-52, true, true },
        { 0.0, 0x1p-51, true, false },
        { nan, 1.0, false, false },
        { nan, nan, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(c.equal, G::equal(c.a, c.b));
        EXPECT_EQ(c.equalT, G::equalT(c.a, c.b));
    }
}

TEST(geometric, FloatEqualTIsEqual)
{
    for (float b : { 1.0f, 1.0f + 0x1p-23f, 1.0f + 0x1p-22f, 1.0f - 0x1p-24f }) {
        SCOPED_TRACE(b);
        EXPECT_EQ(Gf::equal(1.0f, b), Gf::equalT(1.0f, b));
    }
    EXPECT_TRUE(Gf::equal(1.0f, 1.0f + 0x1p-23f));
    EXPECT_FALSE(Gf::equal(1.0f, 1.0f + 0x1p-22f));
}

TEST(geometric, PointEqualityIsStrictWithinTheMachineEpsilon)
{
    // Pins a mended fault: with the bounds p.c ± eps, which round back to p.c for |p.c| >= 2,
    // identical points compared unequal.
    EXPECT_TRUE(G::equal(math::Cpoint3<double>(3, -1e6, 2.5), math::Cpoint3<double>(3, -1e6, 2.5)));
    using P3 = math::Cpoint3<double>;
    EXPECT_TRUE(G::equal(P3(1, 1, 1), P3(1, 1, 1)));
    // One epsilon in a single coordinate is enough to make points unequal.
    EXPECT_FALSE(G::equal(P3(1, 1, 1), P3(1, 1, 1 + 0x1p-52)));
    EXPECT_TRUE(G::equal(P3(0, 0, 0), P3(0, 0x1p-53, 0)));
    // From zero, 2^-53 passes but 2^-52 fails, so point equality is strict at epsilon, unlike
    // scalar equalT.
    EXPECT_FALSE(G::equal(P3(0, 0, 0), P3(0, 0x1p-52, 0)));
    EXPECT_FALSE(G::equal(P3(), P3()));

    using P2 = math::Cpoint2<double>;
    EXPECT_TRUE(G::equal(P2(3, 4), P2(3, 4)));
    EXPECT_FALSE(G::equal(P2(1, 4), P2(1 + 0x1p-52, 4)));
    // The float instance accepts 2^-24, half the float epsilon.
    EXPECT_TRUE(Gf::equal(math::Cpoint2<float>(0, 0), math::Cpoint2<float>(0x1p-24f, 0)));
}

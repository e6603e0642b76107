/*
 * Tests Ccircle2: the centre-and-radius constructor keeps the absolute radius, and the three-point
 * constructor finds the circle through the points, or a NaN centre and radius for collinear or
 * repeated points; invalidate() sets the radius to NaN.
 */
#include "Ccircle2.h"

#include <cmath>

#include <gtest/gtest.h>

using Pd = math::Cpoint2<double>;

TEST(Ccircle2, StoresTheAbsoluteRadius)
{
    const math::Ccircle2<double> c(Pd(1, 1), -3);
    EXPECT_EQ(3.0, c.radius);
    EXPECT_TRUE(c.isValid());
    EXPECT_FALSE(math::Ccircle2<double>().isValid());
}

TEST(Ccircle2, ThroughThreePoints)
{
    struct Tcase
    {
        const char* name;
        Pd p1, p2, p3;
        bool valid;
        Pd center;
        double radius;
    };
    // The offset case lies on the circle of radius 5 around (100, 7): (105, 7), (100, 12) and (95,
    // 7).
    const Tcase cases[] = {
        { "right angle", Pd(0, 0), Pd(2, 0), Pd(0, 2), true, Pd(1, 1), std::sqrt(2.0) },
        { "unit circle", Pd(1, 0), Pd(0, 1), Pd(-1, 0), true, Pd(0, 0), 1 },
        { "offset", Pd(105, 7), Pd(100, 12), Pd(95, 7), true, Pd(100, 7), 5 },
        { "collinear", Pd(0, 0), Pd(1, 1), Pd(2, 2), false, Pd(), 0 },
        { "two equal points", Pd(0, 0), Pd(0, 0), Pd(2, 2), false, Pd(), 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const math::Ccircle2<double> circle(c.p1, c.p2, c.p3);
        EXPECT_EQ(c.valid, circle.isValid());
        if (c.valid) {
            EXPECT_NEAR(c.center.x, circle.center.x, 1e-12);
            EXPECT_NEAR(c.center.y, circle.center.y, 1e-12);
            EXPECT_NEAR(c.radius, circle.radius, 1e-12);
        } else {
            EXPECT_TRUE(std::isnan(circle.center.x));
            EXPECT_TRUE(std::isnan(circle.radius));
        }
    }
}

TEST(Ccircle2, InvalidateMarksTheRadius)
{
    math::Ccircle2<float> c(math::Cpoint2<float>(0, 0), 1);
    c.invalidate();
    EXPECT_TRUE(std::isnan(c.radius));
    EXPECT_FALSE(c.isValid());
}

#include "Ccircle3.h"

#include <cmath>

#include <gtest/gtest.h>

using P3 = math::Cpoint3<double>;

TEST(Ccircle3, StoresTheAbsoluteRadius)
{
    const math::Cplane3<double> plane(math::Cdirec3<double>(0, 0, 1), -1);
    const math::Ccircle3<double> circle(plane, P3(1, 2, 1), -2.0);
    EXPECT_EQ(2.0, circle.radius());
    EXPECT_EQ(P3(1, 2, 1), circle.center());
    EXPECT_EQ(-1.0, circle.plane().d);
    EXPECT_TRUE(circle.isValid());
}

TEST(Ccircle3, DefaultAndInvalidatedCirclesAreInvalid)
{
    const math::Ccircle3<float> none;
    EXPECT_TRUE(std::isnan(none.center().x));
    EXPECT_TRUE(std::isnan(none.plane().normal.x));
    EXPECT_TRUE(std::isnan(none.plane().d));
    EXPECT_FALSE(none.isValid());

    const math::Cplane3<double> plane(math::Cdirec3<double>(0, 0, 1), 0);
    math::Ccircle3<double> circle(plane, P3(0, 0, 0), 1.0);
    circle.invalidate();
    EXPECT_TRUE(std::isnan(circle.radius()));
    EXPECT_FALSE(circle.isValid());
    EXPECT_FALSE(math::Ccircle3<double>(math::Cplane3<double>(), P3(0, 0, 0), 1.0).isValid());
}

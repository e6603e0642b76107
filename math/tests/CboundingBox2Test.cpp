/*
 * Tests CboundingBox2: set() takes the componentwise minimum and maximum of any container of
 * points, getCenter() gives their midpoint, and isInside() checks a point against the box. A NaN
 * coordinate leaves the default NaN box, which is invalid; integer boxes start at zero and are
 * valid.
 */
#include "CboundingBox2.h"

#include <cmath>
#include <limits>
#include <list>
#include <vector>

#include <gtest/gtest.h>

using Pd = math::Cpoint2<double>;

TEST(CboundingBox2, SetGathersMinimaAndMaxima)
{
    math::CboundingBox2<double> box;
    box.set(std::vector<Pd> { Pd(1, 5), Pd(-2, 3), Pd(4, -1) });
    EXPECT_TRUE(box.isValid());
    EXPECT_EQ(Pd(-2, -1), box.min());
    EXPECT_EQ(Pd(4, 5), box.max());
    // The centre of x -2..4 and y -1..5 is (1, 2).
    double x, y;
    box.getCenter(x, y);
    EXPECT_EQ(1.0, x);
    EXPECT_EQ(2.0, y);

    math::CboundingBox2<float> fromList;
    // A std::list of points is read the same way as a vector.
    fromList.set(std::list<math::Cpoint2<float>> { { 1, 1 }, { 3, 2 } });
    EXPECT_EQ(3.0f, fromList.max().x);
    EXPECT_EQ(1.0f, fromList.min().y);
}

TEST(CboundingBox2, ANaNPointLeavesTheDefaultBox)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    math::CboundingBox2<double> box;
    box.set(std::vector<Pd> { Pd(0, 0), Pd(nan, 1), Pd(5, 5) });
    EXPECT_FALSE(box.isValid());
    EXPECT_TRUE(std::isnan(box.min().x));
    EXPECT_TRUE(std::isnan(box.max().x));
    Pd c(0, 0);
    box.getCenter(c);
    EXPECT_TRUE(std::isnan(c.x));
    EXPECT_TRUE(std::isnan(c.y));

    // A NaN in y alone is enough to leave the box invalid.
    box.set(std::vector<Pd> { Pd(0, 0), Pd(1, nan) });
    EXPECT_FALSE(box.isValid());
}

TEST(CboundingBox2, IntegerBoxesAreAlwaysValid)
{
    math::CboundingBox2<int> box;
    box.set(std::vector<math::Cpoint2<int>> {});
    EXPECT_EQ(0, box.min().x);
    EXPECT_EQ(0, box.max().x);
    EXPECT_TRUE(box.isValid());

    box.set(std::vector<math::Cpoint2<int>> { { -3, 0 }, { 0, 1 } });
    math::Cpoint2<int> c;
    // Integer halves are cut toward zero: (-3 + 0) / 2 = -1.5 gives -1, and (0 + 1) / 2 gives 0.
    box.getCenter(c);
    EXPECT_EQ(math::Cpoint2<int>(-1, 0), c);
    EXPECT_TRUE(box.isInside(math::Cpoint2<int>(0, 1)));
    EXPECT_FALSE(box.isInside(math::Cpoint2<int>(1, 1)));
}

TEST(CboundingBox2, IsInsideWidensByTheMachineEpsilon)
{
    math::CboundingBox2<double> box;
    box.set(std::vector<Pd> { Pd(0, 0), Pd(0.25, 0.25) });
    // For double, an overshoot of 1e-16 lies within the epsilon widening, about 2.2e-16, and 1e-15
    // does not; both the upper and the lower sides are checked.
    EXPECT_TRUE(box.isInside(Pd(0.25 + 1e-16, 0.1)));
    EXPECT_FALSE(box.isInside(Pd(0.25 + 1e-15, 0.1)));
    EXPECT_TRUE(box.isInside(Pd(-1e-16, 0)));
    EXPECT_FALSE(box.isInside(Pd(0.1, -1e-15)));

    math::CboundingBox2<float> fbox;
    fbox.set(std::vector<math::Cpoint2<float>> { { 0, 0 }, { 1, 1 } });
    // For float the epsilon is about 1.2e-7, so 1e-7 past the edge still passes and 1e-6 fails.
    EXPECT_TRUE(fbox.isInside(math::Cpoint2<float>(1 + 1e-7f, 0.5f)));
    EXPECT_FALSE(fbox.isInside(math::Cpoint2<float>(1 + 1e-6f, 0.5f)));
}

/*
 * Pins the behaviour of math::equalRel on doubles and floats, and its use inside point equality
 * and default point construction. checkCases runs each pair in both argument orders, so every
 * listed case also checks that the comparison is symmetric. The tolerances are only bracketed by
 * the cases and are never read back from the library.
 */
#include "equalRel.h"

#include "Cpoint2.h"
#include "Cpoint3.h"

#include <limits>

#include <gtest/gtest.h>

namespace {

template <class T> struct TequalCase
{
    T a;
    T b;
    bool equal;
};

template <class T> void checkCases(std::initializer_list<TequalCase<T>> cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(c.equal, math::equalRel(c.a, c.b));
        EXPECT_EQ(c.equal, math::equalRel(c.b, c.a));
    }
}

} // namespace

TEST(equalRel, IsRelativeForLargeAndAbsoluteForSmallDoubles)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Near zero, the cases bound the double tolerance between 2e-11 and 4e-11. Around 1e6 a gap of
    // 1e-5 passes and 1e-4 fails, so there the limit grows with the magnitude. NaN matches
    // nothing, itself included.
    checkCases<double>({
        { 1.0, 1.0, true },
        { 1.0, 1.0 + 1e-12, true },
        { 1.0, 1.0 + 1e-9, false },
        { 0.0, 2e-11, true },
        { 0.0, 4e-11, false },
        { 1e6, 1e6 + 1e-5, true },
        { 1e6, 1e6 + 1e-4, false },
        { -3.0, -3.0 - 1e-11, true },
        { nan, 1.0, false },
        { nan, nan, false },
    });
}

TEST(equalRel, UsesTwoToTheMinusFifteenForFloats)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // For floats, the absolute limit near zero lies between 3e-5 and 4e-5. At 1e6 a gap of 16
    // passes while a gap of 64 fails.
    checkCases<float>({
        { 1.0f, 1.0f, true },
        { 1.0f, 1.0f + 1e-6f, true },
        { 1.0f, 1.0f + 1e-4f, false },
        { 0.0f, 3e-5f, true },
        { 0.0f, 4e-5f, false },
        { 1e6f, 1e6f + 16.0f, true },
        { 1e6f, 1e6f + 64.0f, false },
        { nan, 0.0f, false },
    });
}

TEST(equalRel, IsBehindPointEqualityForFloatingPointButNotForIntegers)
{
    // Floating point coordinates compare through equalRel, so offsets of 1e-12 vanish, while
    // integer points compare exactly.
    EXPECT_EQ(math::Cpoint2<double>(1, 2), math::Cpoint2<double>(1 + 1e-12, 2 - 1e-12));
    EXPECT_NE(math::Cpoint2<double>(1, 2), math::Cpoint2<double>(1, 2 + 1e-9));
    EXPECT_EQ(math::Cpoint3<double>(1, 2, 3), math::Cpoint3<double>(1, 2, 3 + 1e-12));
    EXPECT_EQ(math::Cpoint2<int>(1, 2), math::Cpoint2<int>(1, 2));
    EXPECT_NE(math::Cpoint2<int>(1, 2), math::Cpoint2<int>(1, 3));
}

TEST(Cpoint, DefaultPointIsMarkedInvalidInX)
{
    // A default floating point holds NaN in x, which isValid reports as invalid. Integer points
    // cannot hold NaN and default to zero.
    EXPECT_TRUE(std::isnan(math::Cpoint2<float>().x));
    EXPECT_TRUE(std::isnan(math::Cpoint2<double>().x));
    EXPECT_EQ(0, math::Cpoint2<int>().x);
    EXPECT_TRUE(std::isnan(math::Cpoint3<double>().x));
    EXPECT_FALSE(math::Cpoint3<double>().isValid());
    EXPECT_TRUE(math::Cpoint3<double>(1, 2, 3).isValid());
    const math::Cpoint3<double> p(1, 2, 3);
    EXPECT_EQ(2.0, p[1]);
    EXPECT_EQ(3.0, p[2]);
}

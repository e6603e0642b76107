/*
 * Checks the scalar helpers of cNRB_math: a table of cases run through one function-pointer type,
 * which argument min and max return for equal inputs, and how pythag avoids the overflow and
 * underflow that the direct form suffers.
 */
#include "cNRB_math.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using N = math::cNRB_math<double>;
using Nf = math::cNRB_math<float>;

TEST(cNRB_math, HelpersFollowTheirComparisons)
{
    struct Tcase
    {
        const char* what;
        double (*f)(double const&, double const&);
        double a;
        double b;
        double result;
    };
    // As the rows show, sign(a, b) returns a when b > 0 and -a otherwise, so b = 0 negates.
    // setSignof(a, b) returns |a| with b's sign, with b = 0 counting as positive.
    const Tcase cases[] = {
        { "pythag", &N::pythag, 3, 4, 5 },
        { "pythag", &N::pythag, -4, 3, 5 },
        { "pythag", &N::pythag, 0, 0, 0 },
        { "pythag", &N::pythag, 0, -2, 2 },
        { "absDistance", &N::absDistance, 3, -4, 5 },
        { "calcEuclidDist", &N::calcEuclidDist, 3, 4, 5 },
        { "sign", &N::sign, 3, 0, -3 },
        { "sign", &N::sign, 3, 1, 3 },
        { "sign", &N::sign, -3, -1, 3 },
        { "setSignof", &N::setSignof, 3, 0, 3 },
        { "setSignof", &N::setSignof, 3, -1, -3 },
        { "setSignof", &N::setSignof, -3, 2, 3 },
        { "min", &N::min, 1, 2, 1 },
        { "min", &N::min, 2, 1, 1 },
        { "max", &N::max, 1, 2, 2 },
        { "max", &N::max, 2, 1, 2 },
        { "absmax", &N::absmax, -3, 2, 3 },
        { "absmax", &N::absmax, 1, -2, 2 },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << "(" << c.a << ", " << c.b << ")");
        EXPECT_EQ(c.result, c.f(c.a, c.b));
    }
}

TEST(cNRB_math, EqualValuesGiveTheSecondArgument)
{
    // The zeros of both signs compare equal; the sign bit tells which argument came back.
    EXPECT_TRUE(std::signbit(N::min(0.0, -0.0)));
    EXPECT_FALSE(std::signbit(N::min(-0.0, 0.0)));
    EXPECT_TRUE(std::signbit(N::max(0.0, -0.0)));
    EXPECT_FALSE(std::signbit(Nf::max(-0.0f, 0.0f)));
}

TEST(cNRB_math, PythagScalesWhereTheDirectFormOverflows)
{
    // Squaring directly overflows double here, since 1e400 exceeds about 1.8e308, and underflows
    // to 0 for 9e-400. pythag still returns √2·1e200 and 5e-200, while calcEuclidDist overflows to
    // infinity.
    EXPECT_DOUBLE_EQ(std::sqrt(2.0) * 1e200, N::pythag(1e200, -1e200));
    EXPECT_DOUBLE_EQ(5e-200, N::pythag(3e-200, 4e-200));
    EXPECT_EQ(std::numeric_limits<double>::infinity(), N::calcEuclidDist(1e200, 1e200));
    // In float, 9e60 exceeds about 3.4e38, so pythag must scale here too.
    EXPECT_FLOAT_EQ(5e30f, Nf::pythag(3e30f, 4e30f));
    EXPECT_EQ(5.0f, Nf::absDistance(3.0f, 4.0f));
}

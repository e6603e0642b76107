/*
 * Checks math::geometric::intersect for two 2D lines. It returns whether the lines cross in one
 * point and writes that point only in that case. Parallel, antiparallel and coincident lines give
 * false, with a near-parallel cutoff bracketed by the cases. NaN input passes through as a NaN
 * point.
 */
#include "geometric.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using Pd = math::Cpoint2<double>;
using Dd = math::Cdirec2<double>;
using Ld = math::Cline2<double>;

TEST(geometric, IntersectsTwo2DLines)
{
    struct Tcase
    {
        const char* name;
        Ld l1;
        Ld l2;
        bool meet;
        Pd at;
    };
    // Direction (1, 1e-7) still counts as parallel, while (1, 1e-6) meets. That line drops 2 over
    // 2e6, so it reaches y = 0 at x = −2e6.
    const Tcase cases[] = {
        { "y = 1 and x = 3", Ld(Pd(0, 1), Dd::posX), Ld(Pd(3, 0), Dd::posY), true, Pd(3, 1) },
        { "reversed roles", Ld(Pd(3, 0), Dd::negY), Ld(Pd(0, 1), Dd::posX), true, Pd(3, 1) },
        { "diagonals", Ld(Pd(0, 0), Pd(1, 1)), Ld(Pd(0, 2), Pd(2, 0)), true, Pd(1, 1) },
        { "parallel", Ld(Pd(0, 0), Dd::posX), Ld(Pd(0, 2), Dd::posX), false, Pd() },
        { "antiparallel", Ld(Pd(0, 0), Dd::posX), Ld(Pd(0, 2), Dd::negX), false, Pd() },
        { "same line", Ld(Pd(0, 0), Dd::posX), Ld(Pd(5, 0), Dd::posX), false, Pd() },
        { "within 2^-23", Ld(Pd(0, 0), Dd::posX), Ld(Pd(0, 2), Dd(1, 1e-7)), false, Pd() },
        { "beyond 2^-23", Ld(Pd(0, 0), Dd::posX), Ld(Pd(0, 2), Dd(1, 1e-6)), true, Pd(-2e6, 0) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pd p(-7, -7);
        EXPECT_EQ(c.meet, math::geometric<double>::intersect(c.l1, c.l2, p));
        if (c.meet) {
            // The x tolerance grows with |x| so the far crossing at −2e6 is judged fairly.
            EXPECT_NEAR(c.at.x, p.x, 1e-9 * (1 + std::fabs(c.at.x)));
            EXPECT_NEAR(c.at.y, p.y, 1e-9);
        } else {
            // The sentinel (−7, −7) shows that p stays unwritten when the lines do not meet.
            EXPECT_EQ(Pd(-7, -7), p);
        }
    }
}

TEST(geometric, IntersectionOfNaNLinesReportsANaNPoint)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Pd p(0, 0);
    // NaN input is not rejected: the call still returns true and leaves NaN in x.
    EXPECT_TRUE(
        math::geometric<double>::intersect(Ld(Pd(nan, 0), Dd::posX), Ld(Pd(0, 0), Dd::posY), p));
    EXPECT_TRUE(std::isnan(p.x));

    math::Cpoint2<float> q(0, 0);
    using Lf = math::Cline2<float>;
    EXPECT_TRUE(math::geometric<float>::intersect(
        Lf(math::Cpoint2<float>(0, 1), math::Cdirec2<float>::posX),
        Lf(math::Cpoint2<float>(3, 0), math::Cdirec2<float>::posY), q));
    EXPECT_EQ(math::Cpoint2<float>(3, 1), q);
}

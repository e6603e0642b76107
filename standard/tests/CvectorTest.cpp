/*
 * Checks that Cvector2, Cvector3 and Cvector4 hold only their elements, and that equality compares
 * element by element, so a NaN element makes a vector unequal to itself.
 */
#include "Cvector.h"

#include <gtest/gtest.h>

#include <cmath>

static_assert(sizeof(Cvector3<int>) == 3 * sizeof(int), "no extra fields");
static_assert(sizeof(Cvector4<double>) == 4 * sizeof(double), "no extra fields");
static_assert(sizeof(Cvector2<unsigned char>) == 2, "no extra fields");

TEST(Cvector, ElementsCompareOneByOneAndNanNeverEqual)
{
    const Cvector3<float> a(1.f, 2.f, 3.f);
    Cvector3<float> b = a;
    EXPECT_EQ(a, b);
    b[2] = 4.f;
    EXPECT_NE(a, b);
    const Cvector2<double> n(std::nan(""), 0.0);
    EXPECT_FALSE(n == n);
    const Cvector4<int> c(1, 2, 3, 4);
    EXPECT_EQ(4, c[3]);
}

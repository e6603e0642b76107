#include "CglPointC.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

// Arrays of coloured points and of colours go to OpenGL as vertex and colour arrays: x first,
// the colour right after the coordinates, and colours packed three bytes apart.
TEST(CglPointC, LaysOutCoordinatesThenColourAndPacksColours)
{
    using TpF = CglPointC<float, unsigned char>;
    using TpD = CglPointC<double, unsigned char>;
    EXPECT_EQ(0u, offsetof(TpF, x));
    EXPECT_EQ(3 * sizeof(float), offsetof(TpF, r));
    EXPECT_EQ(offsetof(TpF, r) + 1, offsetof(TpF, g));
    EXPECT_EQ(offsetof(TpF, r) + 2, offsetof(TpF, b));
    EXPECT_EQ(3 * sizeof(double), offsetof(TpD, r));

    const std::vector<Trgb> colours { { 1, 2, 3 }, { 4, 5, 6 } };
    const unsigned char* bytes = &colours[0].r;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(i + 1, bytes[i]);

    const TpF p(1.5f, -2.0f, 0.25f, 10, 20, 30);
    EXPECT_EQ(1.5f, p.x);
    EXPECT_EQ(30, p.b);
    EXPECT_TRUE(std::isnan(TpD().x));
}

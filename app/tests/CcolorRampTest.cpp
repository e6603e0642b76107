/*
 * Checks the colour helpers. valueToRGB maps a value onto a hue ramp: blue at 0, then cyan, green
 * and yellow, and red at 1, with values outside the range clamped to the ends. loadColor picks the
 * colour for the n-th loaded file. Results become 0–255 integer triples, so a mismatch prints
 * readably.
 */
#include "CcolorRamp.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Integer channels let truncated doubles and unsigned char bytes compare alike. operator<< lets
// gtest print a failing triple.
struct Tbytes
{
    int r, g, b;
    bool operator==(const Tbytes& o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream& operator<<(std::ostream& os, const Tbytes& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Tbytes bytesOf(double v)
{
    // Each channel starts at -1, so a channel the call leaves unwritten shows up as -255.
    double rgb[3] = { -1, -1, -1 };
    // valueToRGB must return the same array it was given.
    EXPECT_EQ(CcolorRamp::valueToRGB(v, rgb), rgb);
    // Each channel is scaled by 255 and truncated, not rounded, so 0.39999… becomes 101.
    return { static_cast<int>(rgb[0] * 255.0), static_cast<int>(rgb[1] * 255.0),
        static_cast<int>(rgb[2] * 255.0) };
}

} // namespace

TEST(CcolorRamp, MapsValuesAlongTheHueRamp)
{
    struct Tcase
    {
        double v;
        Tbytes expected;
    };
    const std::vector<Tcase> cases = {
        { -0.3, { 0, 0, 255 } },
        { 0.0, { 0, 0, 255 } },
        // w = 1 − (3.6 − 3) falls just below 0.4 in double precision: 101, not 102.
        { 0.1, { 0, 101, 255 } },
        { 0.25, { 0, 255, 255 } },
        { 0.5, { 0, 255, 0 } },
        { 0.6, { 101, 255, 0 } },
        { 0.75, { 255, 255, 0 } },
        { 1.0, { 255, 0, 0 } },
        { 1.7, { 255, 0, 0 } },
        { std::numeric_limits<double>::infinity(), { 255, 0, 0 } },
        { -std::numeric_limits<double>::infinity(), { 0, 0, 255 } },
        // NaN (a distance over infinite coordinates) is the low end, not an undefined sector.
        { std::numeric_limits<double>::quiet_NaN(), { 0, 0, 255 } },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(bytesOf(c.v), c.expected);
    }
}

TEST(CcolorRamp, LoadColoursCycleInEightStepsOddStepsReversed)
{
    const std::vector<Tbytes> cycle = { { 0, 0, 255 }, { 255, 127, 0 }, { 0, 255, 255 },
        { 127, 255, 0 }, { 0, 255, 0 }, { 0, 255, 127 }, { 255, 255, 0 }, { 0, 127, 255 } };
    // Twenty steps run through the eight-colour table two and a half times, so each colour must
    // come back at n modulo 8.
    for (std::uint32_t n = 0; n < 20; ++n) {
        SCOPED_TRACE(n);
        unsigned char rgb[3];
        loadColor(n, 8, false, rgb);
        EXPECT_EQ((Tbytes { rgb[0], rgb[1], rgb[2] }), cycle[n % 8]);
    }
}

TEST(CcolorRamp, TheFirstFileOfAnEmptySceneIsBlue)
{
    // With the third argument true, every n tried gives blue.
    for (const std::uint32_t n : { 0u, 5u, 6u }) {
        SCOPED_TRACE(n);
        unsigned char rgb[3];
        loadColor(n, 8, true, rgb);
        EXPECT_EQ((Tbytes { rgb[0], rgb[1], rgb[2] }), (Tbytes { 0, 0, 255 }));
    }
}

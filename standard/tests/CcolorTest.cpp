/*
 * Tests Ccolor and CcolorBase. It covers the cached grey flag and the queries that read it, the
 * named colours and the packed unsigned long form. It checks the fixed-point grey, YUV and RGB
 * conversions against exact byte results, including the lossy inverse. It also checks HSV
 * conversion both ways, with hue normalisation and non-finite hues, and conversion to and from
 * float vectors by scaling with 255.
 */
#include "Ccolor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// Compares the channels one at a time, so a failure names the channel that differs.
void expectRgb(const Ccolor& c, int r, int g, int b)
{
    EXPECT_EQ(r, c.r());
    EXPECT_EQ(g, c.g());
    EXPECT_EQ(b, c.b());
}
// Hues are given in radians here, so kPi stands for 180 degrees (cyan).
constexpr float kPi = 3.14159265358979f;
} // namespace

TEST(Ccolor, GrayFlagFollowsConstructorsAndSetters)
{
    EXPECT_TRUE(Ccolor(10, 10, 10).isGrey());
    EXPECT_FALSE(Ccolor(10, 10, 11).isGrey());
    Ccolor red(200, 0, 0);
    EXPECT_EQ(Ccolor(200, 0, 0), red);
    // A channel written through its reference leaves the flag stale, and the queries follow it.
    Ccolor black(0, 0, 0);
    // g() returns a writable reference. Because grey() still reports 0 afterwards, the queries
    // read the cached state rather than recomputing it from the channels.
    black.g() = 255;
    EXPECT_TRUE(black.isBlack());
    EXPECT_EQ(0, black.grey());
    Ccolor white;
    white.setWhite();
    EXPECT_TRUE(white.isWhite());
    // Brightness is compared strictly, so no colour is brighter than itself.
    EXPECT_TRUE(white.isBrighter(Ccolor(CcolorBase::COL_BLACK)));
    EXPECT_FALSE(white.isBrighter(white));
}

TEST(Ccolor, NamedColoursAndPackedForm)
{
    expectRgb(Ccolor(CcolorBase::COL_GRAY), 140, 140, 140);
    expectRgb(Ccolor(CcolorBase::COL_LIGHTBLUE), 95, 95, 255);
    expectRgb(Ccolor(CcolorBase::COL_MAGENTA), 255, 0, 255);
    EXPECT_FALSE(Ccolor(CcolorBase::COL_DARKRED).isGrey());
    Ccolor keep(1, 2, 3);
    // Value 17 names no colour, and set leaves the channels as they were.
    keep.set(static_cast<CcolorBase::enColor>(17));
    expectRgb(keep, 1, 2, 3);
    // Packed as r + g*256 + b*65536: 1 + 512 + 196608 = 197121.
    EXPECT_EQ(197121ul, static_cast<unsigned long>(keep));
}

TEST(Ccolor, GrayYuvAndRgbConversionsUseTheFixedPointConstants)
{
    // Taken alone the three channels give 73 + 145 + 35 = 253, yet white maps to 255. So the
    // result comes from the whole fixed-point sum, not from adding rounded parts.
    EXPECT_EQ(73, CcolorBase::cnvToGrey(255, 0, 0));
    EXPECT_EQ(145, CcolorBase::cnvToGrey(0, 255, 0));
    EXPECT_EQ(35, CcolorBase::cnvToGrey(0, 0, 255));
    EXPECT_EQ(255, CcolorBase::cnvToGrey(255, 255, 255));

    // The inverse is lossy: YUV {73, 92, 219}, made from pure red, comes back as {252, 0, 0}, and
    // YUV {255, 255, 255} clips to {255, 66, 255}.
    struct Case
    {
        bool toYuv;
        unsigned char in[3];
        unsigned char out[3];
    } cases[] = {
        {true, {0, 0, 0}, {0, 128, 128}},
        {true, {255, 0, 0}, {73, 92, 219}},
        {false, {0, 128, 128}, {0, 0, 0}},
        {false, {73, 92, 219}, {252, 0, 0}},
        {false, {255, 255, 255}, {255, 66, 255}},
    };
    for (const Case& c : cases) {
        // Packs the three input bytes into one number, so each failing case can be identified.
        SCOPED_TRACE(int(c.in[0]) * 65536 + c.in[1] * 256 + c.in[2]);
        // The conversions overwrite their three arguments in place, so working copies are taken.
        unsigned char a = c.in[0], b = c.in[1], d = c.in[2];
        if (c.toYuv)
            CcolorBase::cnvToYUV(a, b, d);
        else
            CcolorBase::cnvToRGB(a, b, d);
        EXPECT_EQ(c.out[0], a);
        EXPECT_EQ(c.out[1], b);
        EXPECT_EQ(c.out[2], d);
    }
}

TEST(Ccolor, HsvBothWays)
{
    expectRgb(Ccolor::createFromHSV(0.f, 1.f, 1.f), 255, 0, 0);
    expectRgb(Ccolor::createFromHSV(kPi, 1.f, 1.f), 0, 255, 255);
    // Zero saturation gives grey whatever the hue, and value 0.5 gives 127.5, which is rounded up
    // to 128.
    const Ccolor gray = Ccolor::createFromHSV(1.f, 0.f, 0.5f);
    expectRgb(gray, 128, 128, 128);
    EXPECT_TRUE(gray.isGrey());

    float h, s, v;
    Ccolor(0, 0, 255).toHSV(h, s, v);
    // Blue lies at 240 degrees, which is four times pi/3 (1.0471976 rad).
    EXPECT_FLOAT_EQ(4 * 1.0471976f, h);
    EXPECT_EQ(1.f, s);
    EXPECT_EQ(1.f, v);
    // For a grey, hue and saturation come out as 0 and the value is 128/255.
    Ccolor(128, 128, 128).toHSV(h, s, v);
    EXPECT_EQ(0.f, h);
    EXPECT_EQ(0.f, s);
    EXPECT_FLOAT_EQ(128.f / 255.f, v);
}

// Hues outside one turn are normalised instead of leaving the colour unset.
TEST(Ccolor, HueOutsideOneTurnIsTakenModuloATurn)
{
    // 2 pi is one full turn and gives red again, while 3 pi reduces to pi and gives cyan.
    expectRgb(Ccolor::createFromHSV(2 * kPi, 1.f, 1.f), 255, 0, 0);
    expectRgb(Ccolor::createFromHSV(3 * kPi, 1.f, 1.f), 0, 255, 255);
    // Negative hues round to the nearest whole degree like positive ones: -2 pi is red again
    // and -60 degrees is magenta (300 degrees), not one degree beside them.
    expectRgb(Ccolor::createFromHSV(-2 * kPi, 1.f, 1.f), 255, 0, 0);
    expectRgb(Ccolor::createFromHSV(-kPi / 3, 1.f, 1.f), 255, 0, 255);
    // 5 pi/3 is 300 degrees and must give the same magenta as -pi/3.
    expectRgb(Ccolor::createFromHSV(5 * kPi / 3, 1.f, 1.f), 255, 0, 255);
    // A huge or non-finite hue must not overflow the conversion to whole degrees.
    // (UndefinedBehaviorSanitizer builds check the conversion itself.)
    const Ccolor huge = Ccolor::createFromHSV(3.0e30f, 1.f, 1.f);
    // Whatever 3e30 reduces to, full saturation and value leave one channel at 255 and another at
    // 0.
    EXPECT_EQ(255, std::max({huge.r(), huge.g(), huge.b()}));
    EXPECT_EQ(0, std::min({huge.r(), huge.g(), huge.b()}));
    // A NaN hue still yields a grey at the given value: 0.5 becomes 128.
    const Ccolor nanHue = Ccolor::createFromHSV(std::nanf(""), 1.f, 0.5f);
    expectRgb(nanHue, 128, 128, 128);
    EXPECT_TRUE(nanHue.isGrey());
}

TEST(Ccolor, FloatVectorsConvertByTruncation)
{
    // Float channels are multiplied by 255 and truncated: 0.5 gives 127.5, which becomes 127, and
    // 0.999 gives 254.745, which becomes 254.
    expectRgb(Ccolor(Cvector3<float>(1.0f, 0.5f, 0.999f)), 255, 127, 254);
    // Converting back divides each channel by 255, so 51 becomes 0.2, and the fourth component is
    // 0.
    const Cvector4<float> back = Ccolor(255, 0, 51);
    EXPECT_FLOAT_EQ(0.2f, back[2]);
    EXPECT_EQ(0.f, back[3]);
    Ccolor c(10, 20, 30);
    // std::as_const selects the const toGrey, which returns a grey copy and leaves c unchanged.
    // The non-const call below converts c itself.
    EXPECT_EQ(CcolorBase::cnvToGrey(10, 20, 30), std::as_const(c).toGrey().r());
    EXPECT_FALSE(c.isGrey());
    c.toGrey();
    EXPECT_TRUE(c.isGrey());
}

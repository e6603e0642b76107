/*
 * Tests CpixelImageQuad, which maps pixel positions (column, row) to centred image coordinates in
 * pitch units and back. The grid centre ((columns - 1) / 2, (rows - 1) / 2) maps to the origin, x
 * grows with the column, and y grows against the row unless flip is set. The grid helper sets
 * pitch, size and flip. One test gives the two size setters in the opposite order and expects the
 * same result, and another fixes the values of a default grid.
 */
#include "cal/CpixelImageQuad.h"

#include <gtest/gtest.h>

namespace {

// Pitch, then size, then flip: the setter-order test below reverses the first two.
CpixelImageQuad grid(double columns, double rows, double pitch, bool flip)
{
    CpixelImageQuad g;
    g.setPixelSize(pitch);
    g.setImageSize(Cvector2<double>(columns, rows));
    g.setFlip(flip);
    return g;
}

} // namespace

TEST(CpixelImageQuad, MapsPixelsToImageCoordinates)
{
    const struct
    {
        bool flip;
        double px, py;
        double x, y;
    } cases[] = {
        { false, 319.5, 239.5, 0, 0 }, { false, 0, 0, -3.195, 2.395 },
        { true, 0, 0, -3.195, -2.395 }, { false, 639, 479, 3.195, -2.395 },
        { true, 319.5, 239.5, 0, 0 }, { false, 320.5, 239.5, 0.01, 0 }, // x grows with the column
        { false, 319.5, 240.5, 0, -0.01 }, // y grows against the row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            testing::Message() << "flip " << c.flip << ", pixel (" << c.px << ", " << c.py << ")");
        const CpixelImageQuad g = grid(640, 480, 0.01, c.flip);
        double x = c.px, y = c.py;
        g.pixelToImage(x, y);
        EXPECT_NEAR(x, c.x, 1e-12);
        EXPECT_NEAR(y, c.y, 1e-12);
    }
}

TEST(CpixelImageQuad, ImageToPixelInvertsPixelToImage)
{
    const struct
    {
        double columns, rows, pitch;
        bool flip;
    } grids[] = { { 640, 480, 0.01, false }, { 640, 480, 0.01, true }, { 1024, 768, 0.0047, false },
        { 7, 5, 2.5, true } };
    for (const auto& gd : grids) {
        const CpixelImageQuad g = grid(gd.columns, gd.rows, gd.pitch, gd.flip);
        // Steps of columns/7 and rows/5 run from 10 pixels before the grid to 10 past it, so
        // points outside the image are round-tripped too.
        for (double px = -10; px <= gd.columns + 10; px += gd.columns / 7) {
            for (double py = -10; py <= gd.rows + 10; py += gd.rows / 5) {
                SCOPED_TRACE(testing::Message() << gd.columns << " x " << gd.rows << " flip "
                                                << gd.flip << " at (" << px << ", " << py << ")");
                double x = px, y = py;
                g.pixelToImage(x, y);
                g.imageToPixel(x, y);
                EXPECT_NEAR(x, px, 1e-9);
                EXPECT_NEAR(y, py, 1e-9);
            }
        }
    }
}

// The derived values follow whichever setter comes last.
TEST(CpixelImageQuad, RecomputesDerivedValuesInEitherSetterOrder)
{
    CpixelImageQuad a;
    a.setImageSize(Cvector2<double>(640, 480));
    a.setPixelSize(0.01);
    const CpixelImageQuad b = grid(640, 480, 0.01, false);
    double xa = 0, ya = 0, xb = 0, yb = 0;
    a.pixelToImage(xa, ya);
    b.pixelToImage(xb, yb);
    EXPECT_EQ(xa, xb);
    EXPECT_EQ(ya, yb);
    // Both pitches equal the single pixel size, whichever setter ran first.
    EXPECT_EQ(a.dxp(), 0.01);
    EXPECT_EQ(a.dyp(), 0.01);
}

// A new grid is 0 x 0 with pitch 1: defined values, no uninitialised reads.
TEST(CpixelImageQuad, NewGridIsEmptyWithUnitPitch)
{
    const CpixelImageQuad g;
    EXPECT_EQ(g.xpMax(), 0);
    EXPECT_EQ(g.ypMax(), 0);
    EXPECT_EQ(g.dxp(), 1);
    EXPECT_EQ(g.dyp(), 1);
    EXPECT_FALSE(g.flip());
    double x = 0, y = 0;
    g.pixelToImage(x, y);
    // An empty grid centres at (-0.5, -0.5), so pixel (0, 0) lies half a pitch right and, with y
    // against the row, half a pitch down.
    EXPECT_EQ(x, 0.5);
    EXPECT_EQ(y, -0.5);
    g.imageToPixel(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

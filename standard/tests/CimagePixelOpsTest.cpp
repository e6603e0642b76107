// Resampling, zoom, windows, contrast, mirroring and re-framing of Cimage.
#include "Ccolor.h"
#include "Cimage.h"
#include "imageTestSupport.h"

#include <climits>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

using imageTest::makeGray;
using imageTest::makeImage;
using imageTest::px;
using imageTest::samePixels;

namespace {
// Builds a one-line gray image whose pixel x is values[x], so each resampling case can be checked
// along the horizontal axis.
Cimage rowOf(const std::vector<int>& values)
{
    return makeGray(int(values.size()), 1, [&values](int x, int) { return values[x]; });
}
// The vertical twin of rowOf: pixel y of the one-pixel-wide image is values[y].
Cimage columnOf(const std::vector<int>& values)
{
    return makeGray(1, int(values.size()), [&values](int, int y) { return values[y]; });
}
// Reads channel 0 of row y for exactly width() pixels, so padding bytes after the last pixel of a
// line never reach the vector.
std::vector<int> rowValues(const Cimage& img, int y = 0)
{
    std::vector<int> v;
    for (int x = 0; x < img.width(); ++x)
        v.push_back(px(img, x, y));
    return v;
}
std::vector<int> columnValues(const Cimage& img)
{
    std::vector<int> v;
    for (int y = 0; y < img.height(); ++y)
        v.push_back(px(img, 0, y));
    return v;
}
// Gives each pixel and channel a byte that differs from its neighbours, wrapped into 0..255 by the
// mask; for example (2, 1, 2) gives 14 + 31 + 202 = 247.
int pattern(int x, int y, int c)
{
    return (7 * x + 31 * y + 101 * c) & 0xff;
}
} // namespace

// scaleCnt takes a whole factor: positive values enlarge, values below -1 reduce, and -1, 0 and 1
// leave the size alone.
TEST(CimagePixelOps, ScaleCntZoomsByWholeFactors)
{
    // The 10x7 size makes a reduction by 3 drop a leftover: integer division gives 3x3 blocks for
    // a 3x2 result, and column 9 and row 6 fall away.
    const Cimage src = makeImage(CimgDefs::IMG_RGB, 10, 7, pattern);
    // Factors that keep the size must still give a new representation (operator== compares
    // representations) with the same pixels.
    for (int f : { 1, -1, 0 }) {
        SCOPED_TRACE(f);
        const Cimage copy = src.scaleCnt(f);
        EXPECT_FALSE(copy == src);
        EXPECT_TRUE(samePixels(copy, src));
    }
    // A reduction keeps the top-left pixel of each block, so output (x, y) is source (3x, 3y) on
    // every channel, with no averaging.
    const Cimage small = src.scaleCnt(-3);
    ASSERT_EQ(3, small.width());
    ASSERT_EQ(2, small.height());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(pattern(3 * x, 3 * y, c), px(small, x, y, c));
    // An enlargement repeats each source pixel over a 3x3 block; output (7, 4), for instance, must
    // equal source (2, 1). Channel 1 of every pixel is checked.
    const Cimage big = src.scaleCnt(3);
    ASSERT_EQ(30, big.width());
    ASSERT_EQ(21, big.height());
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(pattern(x / 3, y / 3, 1), px(big, x, y, 1)) << x << "," << y;

    // Results past the buffer limit or reduced to nothing are empty.
    EXPECT_FALSE(src.scaleCnt(1 << 20).valid());
    EXPECT_FALSE(src.scaleCnt(INT_MAX).valid());
    EXPECT_FALSE(src.scaleCnt(INT_MIN).valid());
    // Reducing by 11 takes the 10-pixel width to 10 / 11 = 0, so the result has nothing left and
    // is the empty image.
    EXPECT_FALSE(src.scaleCnt(-11).valid());
    // An empty source gives an empty result even for a factor that would otherwise be usable.
    EXPECT_FALSE(Cimage().scaleCnt(2).valid());
}

// scaleInt picks, for each target pixel, one source pixel at the truncated proportional position,
// without blending.
TEST(CimagePixelOps, ScaleIntTakesNearestSourcePixels)
{
    const Cimage src = makeGray(4, 4, [](int x, int y) { return 10 * y + x; });
    // Halving takes source (2x, 2y); with values 10y + x, output (1, 1) is source (2, 2) = 22.
    const Cimage half = src.scaleInt(2, 2);
    EXPECT_EQ(0, px(half, 0, 0));
    EXPECT_EQ(2, px(half, 1, 0));
    EXPECT_EQ(20, px(half, 0, 1));
    EXPECT_EQ(22, px(half, 1, 1));
    // For 8x6 the source column is x * 4 / 8 = x / 2 and the row is y * 4 / 6, truncated; y = 5
    // gives 20 / 6 = 3.
    const Cimage up = src.scaleInt(8, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(px(src, x / 2, y * 4 / 6), px(up, x, y));
    // Even a target equal to the source size yields a new representation.
    const Cimage same = src.scaleInt(4, 4);
    EXPECT_FALSE(same == src);
    EXPECT_TRUE(samePixels(same, src));
    EXPECT_FALSE(src.scaleInt(0, 4).valid());
    EXPECT_FALSE(src.scaleInt(4, -2).valid());

    // Positions past 65535 pixels do not wrap.
    const Cimage wide = makeGray(70000, 1, [](int x, int) { return x % 251; });
    // From x = 32768 on, the source position 2x lies past 65535, so the latter half of this row
    // checks the wrap-around stated above; values x % 251 keep neighbouring pixels distinct.
    const Cimage halfWide = wide.scaleInt(35000, 1);
    ASSERT_EQ(35000, halfWide.width());
    for (int x = 0; x < 35000; ++x)
        ASSERT_EQ((2 * x) % 251, px(halfWide, x, 0)) << x;
}

// scaleFlt averages the source area each output pixel covers, weighting partly covered pixels by
// the covered fraction.
TEST(CimagePixelOps, ScaleFltAveragesAreas)
{
    // One resampling case: the input values, the target length, and the expected output, applied
    // both as a row and as a column.
    struct Case
    {
        const char* what;
        std::vector<int> in;
        int newN;
        std::vector<int> out;
    };
    // Worked cases: "3:2 blends" gives (0 + 0.5 * 90) / 1.5 = 30 and (0.5 * 90 + 180) / 1.5 = 150;
    // "2:3" gives its middle pixel one third each of 0 and 100, so 50; 0 and 255 average 127.5 and
    // 10 and 21 average 15.5, both rounding up.
    const Case cases[] = {
        { "same size", { 3, 200, 17 }, 3, { 3, 200, 17 } },
        { "2:1 whole", { 10, 20, 0, 255 }, 2, { 15, 128 } },
        { "2:1 half rounds up", { 10, 21 }, 1, { 16 } },
        { "1:2 repeats", { 10, 20, 30 }, 6, { 10, 10, 20, 20, 30, 30 } },
        { "3:2 blends", { 0, 90, 180 }, 2, { 30, 150 } },
        { "2:3 blends", { 0, 100 }, 3, { 0, 50, 100 } },
        { "8:4 exact fit", { 1, 3, 5, 7, 9, 11, 13, 15 }, 4, { 2, 6, 10, 14 } },
        { "2:4 exact fit", { 40, 80 }, 4, { 40, 40, 80, 80 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Cimage row = rowOf(c.in).scaleFlt(c.newN, 1);
        ASSERT_EQ(c.newN, row.width());
        EXPECT_EQ(c.out, rowValues(row));
        const Cimage column = columnOf(c.in).scaleFlt(1, c.newN);
        ASSERT_EQ(c.newN, column.height());
        EXPECT_EQ(c.out, columnValues(column));
    }
}

// Beyond 4096:1 each source pixel counts one unit, so an output pixel averages 4096 of them
// (the reduction never completed a row before).
TEST(CimagePixelOps, ScaleFltBeyond4096To1AveragesTheFirst4096)
{
    // 8193 samples make one output pixel cover more than 8192 source pixels, well past 4096:1.
    std::vector<int> values(8193);
    long sum = 0;
    for (int i = 0; i < 8193; ++i) {
        values[i] = (i * 37) % 256;
        if (i < 4096)
            sum += values[i];
    }
    // Divides the sum of the first 4096 values by 4096 with the shift, rounding halves up by
    // adding 2048 first.
    const int mean = int((sum + 2048) >> 12);
    const Cimage row = rowOf(values).scaleFlt(1, 1);
    ASSERT_EQ(1, row.width());
    EXPECT_EQ(mean, px(row, 0, 0));
    const Cimage column = columnOf(values).scaleFlt(1, 1);
    ASSERT_EQ(1, column.height());
    EXPECT_EQ(mean, px(column, 0, 0));
    // With two outputs each still covers 4096.5 source pixels, so the first one must give the same
    // mean.
    const Cimage two = rowOf(values).scaleFlt(2, 1);
    EXPECT_EQ(mean, px(two, 0, 0));
}

TEST(CimagePixelOps, ScaleFltWorksPerChannelAndRefusesEmptySizes)
{
    // Channel 0 is 100x, channel 1 is 50 + 100y and channel 2 is 255, so averaging the 2x2 to one
    // pixel gives 50, 100 and 255.
    const Cimage src = makeImage(CimgDefs::IMG_RGB, 2, 2,
        [](int x, int y, int c) { return c == 0 ? 100 * x : (c == 1 ? 50 + 100 * y : 255); });
    const Cimage one = src.scaleFlt(1, 1);
    ASSERT_EQ(CimgDefs::IMG_RGB, one.type());
    EXPECT_EQ(50, px(one, 0, 0, 0));
    EXPECT_EQ(100, px(one, 0, 0, 1));
    EXPECT_EQ(255, px(one, 0, 0, 2));
    const Cimage same = src.scaleFlt(2, 2);
    EXPECT_TRUE(samePixels(same, src));
    EXPECT_FALSE(same == src);
    EXPECT_FALSE(src.scaleFlt(0, 1).valid());
    EXPECT_FALSE(src.scaleFlt(1, -1).valid());
    // A 70000x70000 RGB result would pass the buffer limit, so it is refused as empty.
    EXPECT_FALSE(src.scaleFlt(70000, 70000).valid());
    EXPECT_FALSE(Cimage().scaleFlt(1, 1).valid());
}

// rect cuts a window at any position; window pixels that fall outside the source are set to 127.
TEST(CimagePixelOps, RectCutsAndFillsOutsideWith127)
{
    const Cimage src = makeGray(5, 3, [](int x, int y) { return 1 + x + 10 * y; });
    // Of the 4x4 window at (-2, -2), only its bottom-right 2x2 overlaps the 5x3 source, which
    // leaves 12 filled pixels.
    const Cimage r = src.rect(-2, -2, 4, 4);
    ASSERT_EQ(4, r.width());
    int filled = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            if (x >= 2 && y >= 2)
                EXPECT_EQ(px(src, x - 2, y - 2), px(r, x, y));
            else
                filled += px(r, x, y) == 127;
        }
    EXPECT_EQ(12, filled);
    EXPECT_EQ(1, px(r, 2, 2));

    EXPECT_TRUE(samePixels(src, src.rect(0, 0, 5, 3)));
    const Cimage inside = src.rect(1, 1, 2, 1);
    EXPECT_EQ((std::vector<int> { 12, 13 }), rowValues(inside));
    // At (4, 2) only the source's last pixel, 1 + 4 + 20 = 25, lies inside; the rest of both rows
    // is filler.
    const Cimage right = src.rect(4, 2, 3, 2);
    EXPECT_EQ((std::vector<int> { 25, 127, 127 }), rowValues(right));
    EXPECT_EQ((std::vector<int> { 127, 127, 127 }), rowValues(right, 1));
    // A window wholly outside still gives an image full of 127 rather than the empty image.
    const Cimage far = src.rect(100, 100, 2, 2);
    EXPECT_EQ((std::vector<int> { 127, 127 }), rowValues(far));
    EXPECT_FALSE(src.rect(0, 0, 0, 3).valid());
    EXPECT_FALSE(src.rect(0, 0, 3, -1).valid());

    const Cimage rgb = makeImage(CimgDefs::IMG_RGB, 3, 2, pattern);
    const Cimage rr = rgb.rect(1, 1, 2, 1);
    // Window pixel (1, 0) is source (2, 1), so channel 2 shows that every channel of an RGB pixel
    // is carried over.
    EXPECT_EQ(pattern(2, 1, 2), px(rr, 1, 0, 2));
    EXPECT_TRUE(rr.getData().isStd());
}

// contrast maps the darkest input to low and the brightest to high linearly and rounds; the source
// stays untouched.
TEST(CimagePixelOps, ContrastStretchesGrayValues)
{
    struct Case
    {
        const char* what;
        unsigned char high, low;
        std::vector<int> in, out;
    };
    // "full range" spans 50..100, giving a factor of 255 / 50; "ties to even" has a factor of 0.5,
    // so 1 gives 0.5, which rounds to 0, and 3 gives 1.5, which rounds to 2; a flat row has no
    // range and comes out as 0 here.
    const Case cases[] = {
        // The factor is rounded to single precision: 25 x float(5.1) is just below 127.5.
        { "full range", 255, 0, { 50, 100, 75 }, { 0, 255, 127 } },
        { "inverted", 0, 255, { 50, 100, 75 }, { 255, 0, 128 } },
        { "ties to even", 2, 0, { 0, 1, 2, 3, 4 }, { 0, 0, 1, 2, 2 } },
        { "into a band", 200, 100, { 0, 255 }, { 100, 200 } },
        { "uniform", 255, 0, { 42, 42 }, { 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Cimage src = rowOf(c.in);
        EXPECT_EQ(c.out, rowValues(src.contrast(c.high, c.low)));
        EXPECT_EQ(c.in, rowValues(src));
    }
}

TEST(CimagePixelOps, ContrastOfRgbStretchesLuminanceOnly)
{
    // All three channels carry 50 or 100, so the luminance range 50..100 stretches to 0 and 255 on
    // every channel.
    const int grays[] = { 50, 100 };
    const Cimage grayish
        = makeImage(CimgDefs::IMG_RGB, 2, 1, [&grays](int x, int, int) { return grays[x]; });
    const Cimage g = grayish.contrast(255, 0);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(0, px(g, 0, 0, c));
        EXPECT_EQ(255, px(g, 1, 0, c));
    }

    // A coloured pixel keeps its U and V: red goes in as the first value of the conversion.
    const Cimage colour = makeImage(CimgDefs::IMG_RGB, 3, 1, [](int x, int, int c) {
        // Channels are stored blue, green, red, so pixel 2 is red 160, green 90 and blue 40;
        // pixels 0 and 1 are grays that set the range 20..200 this reference uses.
        const int bgr[3][3] = { { 20, 20, 20 }, { 200, 200, 200 }, { 40, 90, 160 } };
        return bgr[x][c];
    });
    const Cimage out = colour.contrast(255, 0);
    // Reference: convert to YUV, stretch only Y by the single-precision factor 255 / 180 and
    // round, then convert back with U and V unchanged.
    unsigned char y = 160, u = 90, v = 40;
    CcolorBase::cnvToYUV(y, u, v);
    const float f = float(255.0 / 180.0);
    unsigned char sy = static_cast<unsigned char>(int(std::nearbyint(double(f) * (y - 20)))),
                  su = u, sv = v;
    CcolorBase::cnvToRGB(sy, su, sv);
    // After cnvToRGB the first variable holds red, so it is compared with channel 2 and the third
    // with channel 0.
    EXPECT_EQ(sy, px(out, 2, 0, 2));
    EXPECT_EQ(su, px(out, 2, 0, 1));
    EXPECT_EQ(sv, px(out, 2, 0, 0));
    EXPECT_EQ(255, px(out, 1, 0, 0));

    // Every pixel is (0, 30, 60), so the luminance range is zero; the result is black, and the
    // last check shows the source kept its 60.
    const Cimage uniform
        = makeImage(CimgDefs::IMG_RGB, 2, 2, [](int, int, int c) { return 30 * c; });
    const Cimage black = uniform.contrast(255, 0);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(0, px(black, 1, 1, c));
    EXPECT_EQ(60, px(uniform, 1, 1, 2));
}

// swap mirrors left-right or top-bottom, or transposes over either diagonal; the diagonal modes
// exchange width and height.
TEST(CimagePixelOps, SwapMirrorsAndTransposes)
{
    struct Case
    {
        CimgDefs::enSwap mode;
        bool transposed;
    };
    const Case cases[]
        = { { CimgDefs::SWAP_LEFT_RIGHT, false }, { CimgDefs::SWAP_TOP_BOTTOM, false },
              { CimgDefs::SWAP_DIAGONAL, true }, { CimgDefs::SWAP_ANTIDIAGONAL, true } };
    for (CimgDefs::enType type : { CimgDefs::IMG_GRAY, CimgDefs::IMG_RGB }) {
        const Cimage src = makeImage(type, 3, 2, pattern);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "type " << type << " mode " << c.mode);
            const Cimage out = src.swap(c.mode);
            ASSERT_EQ(type, out.type());
            ASSERT_EQ(c.transposed ? 2 : 3, out.width());
            ASSERT_EQ(c.transposed ? 3 : 2, out.height());
            for (int y = 0; y < out.height(); ++y)
                for (int x = 0; x < out.width(); ++x) {
                    // These tables are indexed by the mode value, so modes 0..3 must keep this
                    // order; mode 3 maps output (x, y) to source (2 - y, 1 - x).
                    const int sx[] = { 2 - x, x, y, 2 - y };
                    const int sy[] = { y, 1 - y, x, 1 - x };
                    for (int ch = 0; ch < out.bytepp(); ++ch)
                        EXPECT_EQ(px(src, sx[c.mode], sy[c.mode], ch), px(out, x, y, ch));
                }
        }
        // Mode 2: row 0 of the result is column 0 of the source.
        const Cimage t = src.swap(CimgDefs::SWAP_DIAGONAL);
        EXPECT_EQ(px(src, 0, 1), px(t, 1, 0));
        // A mode value outside 0..3 gives the empty image.
        EXPECT_FALSE(src.swap(static_cast<CimgDefs::enSwap>(7)).valid());
    }
}

// resize changes the frame of an image in place: new pixel (x, y) takes old (x + offX, y + offY),
// and pixels with no old counterpart become 0.
TEST(CimagePixelOps, ResizeReframesInPlace)
{
    const int w = 5, h = 3;
    Cimage img = makeGray(w, h, [](int x, int y) { return 1 + x + 10 * y; });
    // The sharer holds the same representation, so it sees the new frame: width 7 with the scan
    // line padded to 8 bytes, as in the geometry test.
    Cimage sharer = img;
    // Offset -1 moves the old columns one step right, leaving new columns 0 and 6 zeroed.
    img.resize(w + 2, h, -1, 0);
    ASSERT_EQ(w + 2, sharer.width());
    EXPECT_EQ(8, sharer.bytepsl());
    EXPECT_EQ(21, sharer.wxh());
    EXPECT_TRUE(sharer.getData().isStd());
    for (int y = 0; y < h; ++y) {
        EXPECT_EQ(0, px(img, 0, y));
        EXPECT_EQ(0, px(img, w + 1, y));
        for (int x = 1; x <= w; ++x)
            EXPECT_EQ(x + 10 * y, px(img, x, y));
    }

    struct Case
    {
        const char* what;
        int newW, newH, offX, offY;
    };
    const Case cases[] = {
        { "shrink with positive offsets", 2, 2, 1, 1 },
        { "shrink moving right and down", 3, 2, -1, -1 },
        { "same size shifted left", 4, 4, 2, 0 },
        { "grow in height only", 4, 6, 0, -2 },
        { "nothing of the old frame", 2, 2, 10, 10 },
    };
    for (CimgDefs::enType type : { CimgDefs::IMG_GRAY, CimgDefs::IMG_RGB }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " type " << type);
            Cimage old = makeImage(type, 4, 4, pattern);
            // Built in the alternative vector: shrinking keeps it, growing moves to the standard.
            Cimage r(type, 4, 4, false);
            // A matching destination receives the pixels into its own alternative buffer, so r
            // starts outside the standard vector.
            old.copy(r);
            r.resize(c.newW, c.newH, c.offX, c.offY);
            ASSERT_EQ(c.newW, r.width());
            ASSERT_EQ(c.newH, r.height());
            // The representation stays in the alternative vector only when neither side grows;
            // "same size shifted left" stays, "grow in height only" moves.
            EXPECT_EQ(c.newW <= 4 && c.newH <= 4, !r.getData().isStd());
            // After every reframe the buffer holds exactly height scan lines, with no leftover
            // bytes.
            EXPECT_EQ(r.bytepsl() * c.newH, r.dim());
            for (int y = 0; y < c.newH; ++y)
                for (int x = 0; x < c.newW; ++x) {
                    const int ox = x + c.offX, oy = y + c.offY;
                    const bool inside = ox >= 0 && ox < 4 && oy >= 0 && oy < 4;
                    for (int ch = 0; ch < r.bytepp(); ++ch)
                        EXPECT_EQ(inside ? pattern(ox, oy, ch) : 0, px(r, x, y, ch));
                }
        }
    }

    Cimage keep = makeGray(3, 3, [](int x, int y) { return x + y; });
    const unsigned char* before = keep.getData().begin();
    // A zero or negative size leaves the image and its buffer as they were; resize returns the
    // image, which lets the calls chain.
    keep.resize(0, 3, 0, 0).resize(3, -1, 0, 0);
    EXPECT_EQ(3, keep.width());
    EXPECT_EQ(before, keep.getData().begin());
    Cimage empty;
    EXPECT_FALSE(empty.resize(3, 3, 0, 0).valid());
}

TEST(CimagePixelOps, ResizeOfAViewLeavesTheOutsideBufferAlone)
{
    // 4 lines of 8 bytes where byte i holds i; the view is 3 pixels wide with a stride of 8.
    unsigned char frame[4 * 8];
    for (int i = 0; i < 32; ++i)
        frame[i] = static_cast<unsigned char>(i);
    Cimage view(CimgDefs::IMG_GRAY, 3, 4, frame, false, 8);
    // The 2x2 frame at (1, 1) starts at byte 1 * 8 + 1 = 9 and is placed in a new buffer, while
    // the caller's bytes stay as they were.
    view.resize(2, 2, 1, 1);
    EXPECT_NE(frame, view.getData().begin());
    EXPECT_EQ((std::vector<int> { 9, 10 }), rowValues(view));
    EXPECT_EQ((std::vector<int> { 17, 18 }), rowValues(view, 1));
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(i, frame[i]);
}

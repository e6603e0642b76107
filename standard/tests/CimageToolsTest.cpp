/*
 * Tests the static functions of CimageTools: windows cut by subImage, nearest-neighbour and
 * bilinear resizing that map corner onto corner, quarter turns and flips. Most functions come in a
 * returning form and a form that writes into a destination; a destination of matching type and
 * size is filled in place and keeps its representation. The last test checks that empty images,
 * type mismatches and destinations sharing or overlapping the source raise CimageThrow before any
 * byte is written.
 */
#include "CimageTools.h"

#include "CimageThrow.h"
#include "imageTestSupport.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

using core::CimageTools;
using imageTest::makeGray;
using imageTest::makeImage;
using imageTest::px;
using imageTest::samePixels;

namespace {
// The offset of 1 makes pixel (0, 0) channel 0 read 1, so copied pixels can be told apart from
// zero fill.
int pattern(int x, int y, int c)
{
    return (1 + 7 * x + 31 * y + 101 * c) & 0xff;
}
Cimage grayPattern(int w, int h)
{
    return makeGray(w, h, [](int x, int y) { return pattern(x, y, 0); });
}
} // namespace

TEST(CimageTools, SubImageCutsWindowsInAnyCornerOrder)
{
    const Cimage src = grayPattern(10, 10);
    // Two corners, the clip flag, and the expected size and source origin of the window.
    struct Case
    {
        const char* what;
        Cvector2<int> p1, p2;
        bool clip;
        int w, h, x0, y0;
    };
    // Corners are inclusive and taken in either order: 8..11 gives 4 pixels, or 2 when clipped to
    // the 10-pixel source; (5, 2) and (1, 7) give x 1..5 and y 2..7, so 5x6; clipping -3..1 by
    // -1..0 leaves 2x1 at the origin.
    const Case cases[] = {
        { "past the corner", { 8, 8 }, { 11, 11 }, false, 4, 4, 8, 8 },
        { "past the corner, clipped", { 8, 8 }, { 11, 11 }, true, 2, 2, 8, 8 },
        { "corners swapped", { 5, 2 }, { 1, 7 }, false, 5, 6, 1, 2 },
        { "ordered", { 1, 2 }, { 5, 7 }, true, 5, 6, 1, 2 },
        { "before the origin, clipped", { -3, -1 }, { 1, 0 }, true, 2, 1, 0, 0 },
        { "single pixel", { 4, 4 }, { 4, 4 }, false, 1, 1, 4, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Cimage out = CimageTools::subImage(src, c.p1, c.p2, c.clip);
        ASSERT_EQ(c.w, out.width());
        ASSERT_EQ(c.h, out.height());
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const int sx = c.x0 + x, sy = c.y0 + y;
                // Unclipped window pixels past the source edge are 0.
                EXPECT_EQ(sx < 10 && sy < 10 ? pattern(sx, sy, 0) : 0, px(out, x, y));
            }
    }
}

TEST(CimageTools, SubImageIntoADestinationZeroesWhatLiesOutside)
{
    const Cimage src = makeImage(CimgDefs::IMG_RGB, 4, 3, pattern);
    struct Case
    {
        int x, y, w, h;
    };
    for (const Case& c : { Case { -1, -1, 3, 3 }, Case { 2, 1, 4, 4 }, Case { 1, 1, 2, 2 },
             Case { -5, 0, 2, 2 }, Case { 0, 3, 2, 1 }, Case { -1, 0, 6, 3 } }) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        // Prefilled with 200 so that any pixel left unwritten would show; pixels outside the
        // source must be 0.
        Cimage dst = makeImage(CimgDefs::IMG_RGB, c.w, c.h, [](int, int, int) { return 200; });
        Cimage sharer = dst;
        CimageTools::subImage(src, Cvector2<int>(c.x, c.y), dst);
        // The window is written into dst's own representation.
        EXPECT_TRUE(dst == sharer);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                for (int ch = 0; ch < 3; ++ch) {
                    const int sx = c.x + x, sy = c.y + y;
                    const bool inside = sx >= 0 && sx < 4 && sy >= 0 && sy < 3;
                    EXPECT_EQ(inside ? pattern(sx, sy, ch) : 0, px(dst, x, y, ch));
                }
    }
}

TEST(CimageTools, ResizeNNMapsCornersOntoCorners)
{
    const Cimage src = grayPattern(3, 3);
    const Cimage out = CimageTools::resizeNN(src, Cvector2<int>(5, 5));
    // Corners map onto corners: target x lies at x * (3 - 1) / (5 - 1) = x / 2 in the source.
    const int taken[] = { 0, 1, 1, 2, 2 }; // positions 0.5 and 1.5 round up
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(pattern(taken[x], taken[y], 0), px(out, x, y));

    // A destination one pixel wide or high samples column or row 0.
    const Cimage column = CimageTools::resizeNN(src, Cvector2<int>(1, 5));
    // A single-row target samples only row 0, just as a single-column target samples column 0.
    const Cimage line = CimageTools::resizeNN(src, Cvector2<int>(5, 1));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(pattern(0, taken[i], 0), px(column, 0, i));
        EXPECT_EQ(pattern(taken[i], 0, 0), px(line, i, 0));
    }

    const Cimage rgb = makeImage(CimgDefs::IMG_RGB, 2, 2, pattern);
    // For 2 to 4 the positions are x / 3, that is 0, 0.33, 0.67 and 1, which round to 0, 0, 1 and
    // 1.
    const Cimage big = CimageTools::resizeNN(rgb, Cvector2<int>(4, 4));
    EXPECT_EQ(pattern(1, 1, 2), px(big, 3, 3, 2));
    EXPECT_EQ(pattern(0, 0, 1), px(big, 1, 1, 1));
    EXPECT_EQ(pattern(1, 0, 0), px(big, 2, 0, 0));
}

TEST(CimageTools, ResizeBilinInterpolatesEveryPixel)
{
    const std::vector<int> values = { 0, 100, 100, 200 };
    const Cimage gray = makeGray(2, 2, [&values](int x, int y) { return values[2 * y + x]; });
    // With corners mapped onto corners the middle samples lie halfway; the centre is (0 + 100 +
    // 100 + 200) / 4 = 100.
    const Cimage out = CimageTools::resizeBilin(gray, Cvector2<int>(3, 3));
    const int expected[3][3] = { { 0, 50, 100 }, { 50, 100, 150 }, { 100, 150, 200 } };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(expected[y][x], px(out, x, y)) << x << "," << y;

    // The same per channel; prefilled bytes show any pixel left unwritten.
    const Cimage rgb = makeImage(CimgDefs::IMG_RGB, 2, 2,
        [&values](int x, int y, int c) { return values[2 * y + x] / (c + 1); });
    // Channel c holds the gray value divided by c + 1, so channel 2 has corners 0, 33, 33 and 66,
    // and channel 1 has 25 halfway between 0 and 50.
    Cimage dst = makeImage(CimgDefs::IMG_RGB, 3, 3, [](int, int, int) { return 77; });
    CimageTools::resizeBilin(rgb, dst);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_NE(77, px(dst, x, y, c)) << x << "," << y << "," << c;
    EXPECT_EQ(100, px(dst, 1, 1, 0));
    EXPECT_EQ(50, px(dst, 1, 1, 1));
    EXPECT_EQ(25, px(dst, 1, 0, 1));
    EXPECT_EQ(66, px(dst, 2, 2, 2));

    // A single-column target interpolates down column 0 only.
    const Cimage column = CimageTools::resizeBilin(gray, Cvector2<int>(1, 3));
    EXPECT_EQ(0, px(column, 0, 0));
    EXPECT_EQ(50, px(column, 0, 1));
    EXPECT_EQ(100, px(column, 0, 2));
    const Cimage line = CimageTools::resizeBilin(gray, Cvector2<int>(3, 1));
    EXPECT_EQ(50, px(line, 1, 0));
}

TEST(CimageTools, RotateTurnsByQuarters)
{
    for (CimgDefs::enType type : { CimgDefs::IMG_GRAY, CimgDefs::IMG_RGB }) {
        SCOPED_TRACE(type);
        const Cimage src = makeImage(type, 3, 2, pattern);
        // A quarter turn maps output (x, y) to source (y, 1 - x), so source (0, 0) ends up at the
        // top right.
        const Cimage r90 = CimageTools::rotate(src, CimageTools::ANGLE_90);
        ASSERT_EQ(2, r90.width());
        ASSERT_EQ(3, r90.height());
        const Cimage r270 = CimageTools::rotate(src, CimageTools::ANGLE_270);
        // An angle value without a name gives the same pixels as 270.
        const Cimage other = CimageTools::rotate(src, static_cast<CimageTools::enAngle>(9));
        EXPECT_TRUE(samePixels(r270, other));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 2; ++x)
                for (int c = 0; c < int(src.bytepp()); ++c) {
                    EXPECT_EQ(px(src, y, 1 - x, c), px(r90, x, y, c));
                    EXPECT_EQ(px(src, 2 - y, x, c), px(r270, x, y, c));
                }
        EXPECT_EQ(px(src, 0, 0), px(r90, 1, 0));
        EXPECT_EQ(px(src, 0, 0), px(r270, 0, 2));
        // A half turn equals a flip on both axes (flags 3).
        EXPECT_TRUE(samePixels(
            CimageTools::rotate(src, CimageTools::ANGLE_180), CimageTools::flip(src, 3)));

        // A matching destination keeps its representation.
        Cimage dst(type, 2, 3, true), sharer = dst;
        // A matching destination is filled in place and keeps its representation.
        CimageTools::rotate(src, dst, CimageTools::ANGLE_90);
        EXPECT_TRUE(dst == sharer);
        EXPECT_TRUE(samePixels(sharer, r90));
    }
}

// Bit 0 of the flags mirrors left-right and bit 1 mirrors top-bottom.
TEST(CimageTools, FlipMirrorsByFlags)
{
    const Cimage src = makeImage(CimgDefs::IMG_RGB, 3, 2, pattern);
    for (int flags = 1; flags <= 3; ++flags) {
        SCOPED_TRACE(flags);
        const Cimage out = CimageTools::flip(src, flags);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                for (int c = 0; c < 3; ++c) {
                    const int sx = flags & 1 ? 2 - x : x, sy = flags & 2 ? 1 - y : y;
                    EXPECT_EQ(pattern(sx, sy, c), px(out, x, y, c));
                }
    }
    Cimage keep = makeImage(CimgDefs::IMG_RGB, 3, 2, [](int, int, int) { return 9; });
    const unsigned char* before = keep.getData().begin();
    // With flags 0 the destination keeps its buffer and its 9s: nothing is written.
    CimageTools::flip(src, keep, 0);
    EXPECT_EQ(before, keep.getData().begin());
    EXPECT_EQ(9, px(keep, 2, 1, 2));
    // The returning form with flags 0 gives a 3-wide image without the source pixels: (0, 0) reads
    // 0, where the pattern would give 1.
    const Cimage none = CimageTools::flip(src, 0);
    EXPECT_EQ(0, px(none, 0, 0, 0));
    EXPECT_EQ(3, none.width());
}

TEST(CimageTools, RefusesUnusableImagesBeforeWriting)
{
    const Cimage gray = grayPattern(3, 2);
    const Cimage rgb = makeImage(CimgDefs::IMG_RGB, 3, 2, pattern);
    unsigned char frame[4 * 8] = {};
    Cimage whole(CimgDefs::IMG_GRAY, 4, 4, frame, false, 8);
    Cimage inner(CimgDefs::IMG_GRAY, 2, 2, frame + 9, false, 8);
    struct Case
    {
        const char* what;
        std::function<void(Cimage&)> call;
        Cimage dst;
        int id;
    };
    // Shares gray's representation, so writing into it would write into gray.
    Cimage shared = gray;
    // Error ids are 24 for an empty image, 25 for identical or overlapping images and 26 for a
    // type mismatch; the type-first case writes into a gray view over rgb's own buffer, so both a
    // mismatch and an overlap apply and 26 wins.
    const Case cases[] = {
        { "flip into itself", [&](Cimage& d) { CimageTools::flip(d, d, 1); }, gray.copy(true), 25 },
        { "flip into a sharer", [&](Cimage& d) { CimageTools::flip(gray, d, 1); }, shared, 25 },
        { "rotate into an overlapping view",
            [&](Cimage& d) { CimageTools::rotate(whole, d, CimageTools::ANGLE_90); }, inner, 25 },
        { "flip of an empty image", [&](Cimage& d) { CimageTools::flip(Cimage(), d, 1); },
            gray.copy(true), 24 },
        { "rotate of an empty image",
            [&](Cimage& d) { CimageTools::rotate(Cimage(), d, CimageTools::ANGLE_90); },
            rgb.copy(true), 24 },
        { "resizeNN into an empty image", [&](Cimage& d) { CimageTools::resizeNN(gray, d); },
            Cimage(), 24 },
        { "resizeNN gray into rgb", [&](Cimage& d) { CimageTools::resizeNN(gray, d); },
            rgb.copy(true), 26 },
        { "resizeBilin rgb into gray", [&](Cimage& d) { CimageTools::resizeBilin(rgb, d); },
            gray.copy(true), 26 },
        { "subImage into a sharer",
            [&](Cimage& d) { CimageTools::subImage(gray, Cvector2<int>(0, 0), d); }, shared, 25 },
        { "type checked before identity", [&](Cimage& d) { CimageTools::resizeNN(rgb, d); },
            Cimage(CimgDefs::IMG_GRAY, 3, 2, rgb.getData().begin(), false, rgb.bytepsl()), 26 },
        { "clipped window off the image",
            [&](Cimage&) {
                // Clipping a window that lies wholly off the image leaves nothing and raises 24.
                CimageTools::subImage(
                    grayPattern(10, 10), Cvector2<int>(20, 20), Cvector2<int>(30, 30), true);
            },
            Cimage(), 24 },
        { "returning form of an empty image",
            [&](Cimage&) { CimageTools::resizeBilin(Cimage(), Cvector2<int>(2, 2)); }, Cimage(),
            24 },
        { "returning form with size 0",
            [&](Cimage&) { CimageTools::resizeNN(gray, Cvector2<int>(0, 2)); }, Cimage(), 24 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cimage dst = c.dst;
        // A snapshot of the destination's pixels, taken to prove afterwards that nothing was
        // written.
        const Cimage before = dst.valid() ? dst.copy(true) : Cimage();
        const unsigned char* where = dst.getData().begin();
        try {
            c.call(dst);
            ADD_FAILURE() << "no exception";
        } catch (const core::CimageThrow& e) {
            EXPECT_EQ(c.id, e.getError());
        }
        // The destination must keep its buffer as well as its bytes when the call throws.
        EXPECT_EQ(where, dst.getData().begin());
        if (dst.valid()) {
            EXPECT_TRUE(samePixels(before, dst));
        }
    }
    // The shared frame behind both views must still be all zero.
    for (unsigned char b : frame)
        EXPECT_EQ(0, b);
}

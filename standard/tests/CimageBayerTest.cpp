#include "CimageBayer.h"

#include "imageTestSupport.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

using imageTest::makeGray;
using imageTest::px;
using M = CimageBayer::enCorrBayer;

namespace {

const M kMethods[]
    = { CimageBayer::CORR_REPLICATE, CimageBayer::CORR_BILINEAR, CimageBayer::CORR_EDGE_DIFF,
          CimageBayer::CORR_LOG_RATIO, CimageBayer::CORR_VNG, CimageBayer::CORR_ADAPTIVE };

/// The black border of each method: rows and columns before and after its interior.
struct Tborder
{
    int before, after;
};
Tborder borderOf(M m)
{
    switch (m) {
    case CimageBayer::CORR_REPLICATE:
        return { 0, 1 };
    case CimageBayer::CORR_BILINEAR:
        return { 1, 1 };
    case CimageBayer::CORR_EDGE_DIFF:
        return { 3, 3 };
    default:
        return { 2, 2 };
    }
}

bool inside(M m, int x, int y, int w, int h)
{
    const Tborder b = borderOf(m);
    return x >= b.before && y >= b.before && x < w - b.after && y < h - b.after;
}

/// Red, green and blue of pixel (x, y).
std::vector<int> rgb(const Cimage& img, int x, int y)
{
    return { px(img, x, y, 2), px(img, x, y, 1), px(img, x, y, 0) };
}

/// A mosaic with distinct samples: (17 x + 29 y + 7 ((x y) mod 5)) mod 256, and 255 at (5, 5).
Cimage testMosaic()
{
    return makeGray(9, 9, [](int x, int y) {
        return x == 5 && y == 5 ? 255 : (17 * x + 29 * y + 7 * ((x * y) % 5)) % 256;
    });
}

/// A sample depending on the site: red, green, blue by the mosaic layout.
Cimage siteMosaic(int w, int h, int r, int g, int b)
{
    return makeGray(w, h, [=](int x, int y) {
        return (x % 2 == 0 && y % 2 == 0) ? r : ((x % 2 == 1 && y % 2 == 1) ? b : g);
    });
}

} // namespace

TEST(CimageBayer, InputsThatGiveNoRgbResult)
{
    const Cimage gray = siteMosaic(4, 4, 200, 100, 50);
    EXPECT_FALSE(
        CimageBayer::convert(Cimage(CimgDefs::IMG_RGB, 4, 4, true), CimageBayer::CORR_BILINEAR)
            .valid());
    EXPECT_FALSE(CimageBayer::convert(Cimage(), CimageBayer::CORR_BILINEAR).valid());
    EXPECT_FALSE(CimageBayer::convert(gray, static_cast<M>(9)).valid());
    EXPECT_FALSE(CimageBayer::convert(gray, static_cast<M>(-1)).valid());

    Cimage dst(CimgDefs::IMG_RGB, 4, 4, true);
    CimageBayer::convert(Cimage(CimgDefs::IMG_RGB, 4, 4, true), dst, CimageBayer::CORR_BILINEAR);
    EXPECT_FALSE(dst.valid());
    dst = Cimage(CimgDefs::IMG_GRAY, 2, 2, true);
    CimageBayer::convert(gray, dst, static_cast<M>(7));
    EXPECT_FALSE(dst.valid());

    const Cimage copy = CimageBayer::convert(gray, CimageBayer::CORR_NONE);
    EXPECT_EQ(CimgDefs::IMG_GRAY, copy.type());
    EXPECT_FALSE(copy == gray);
    EXPECT_TRUE(imageTest::samePixels(copy, gray));
    CimageBayer::convert(gray, dst, CimageBayer::CORR_NONE);
    EXPECT_TRUE(imageTest::samePixels(dst, gray));
    EXPECT_FALSE(dst == gray);
}

TEST(CimageBayer, UniformInputsGiveGrayInsideTheBorders)
{
    struct Case
    {
        M method;
        Cimage src;
        std::vector<int> inner;
    };
    const Case cases[] = {
        { CimageBayer::CORR_REPLICATE, siteMosaic(4, 4, 200, 100, 50), { 200, 100, 50 } },
        { CimageBayer::CORR_BILINEAR, siteMosaic(6, 5, 80, 80, 80), { 80, 80, 80 } },
        { CimageBayer::CORR_EDGE_DIFF, siteMosaic(9, 8, 90, 90, 90), { 90, 90, 90 } },
        { CimageBayer::CORR_LOG_RATIO, siteMosaic(9, 8, 90, 90, 90), { 90, 90, 90 } },
        // Every gradient is 0, which is not below the threshold 0: no direction is selected.
        { CimageBayer::CORR_VNG, siteMosaic(9, 8, 90, 90, 90), { 90, 90, 90 } },
        { CimageBayer::CORR_ADAPTIVE, siteMosaic(9, 8, 90, 90, 90), { 90, 90, 90 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        const Cimage out = CimageBayer::convert(c.src, c.method);
        ASSERT_EQ(CimgDefs::IMG_RGB, out.type());
        ASSERT_EQ(c.src.width(), out.width());
        ASSERT_EQ(c.src.height(), out.height());
        const std::vector<int> black = { 0, 0, 0 };
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                EXPECT_EQ(inside(c.method, x, y, out.width(), out.height()) ? c.inner : black,
                    rgb(out, x, y))
                    << x << "," << y;
    }
}

// Expected pixels of the 9 x 9 test mosaic, worked out from the formulas (rows of the mosaic:
// y = 2: 58 89 120 116 147 143 174 205 201; y = 3: 87 125 128 166 169 172 210 213 251;
// y = 4: 116 161 171 181 191 201 246 0 10; y = 5: 145 162 179 196 213 255 247 8 25).
TEST(CimageBayer, HandComputedPixels)
{
    const Cimage src = testMosaic();
    struct Case
    {
        const char* what;
        M method;
        int x, y;
        std::vector<int> expected; // red, green, blue
    };
    const Case cases[] = {
        // Bilinear. Red (2,2) = 120; green (77+128+89+116)>>2 = 102; blue (53+101+125+166)>>2 = 111.
        { "bilinear red site", CimageBayer::CORR_BILINEAR, 2, 2, { 120, 102, 111 } },
        // Blue (3,3) = 166; green (116+181+128+169)>>2 = 148; red (120+147+171+191)>>2 = 157.
        { "bilinear blue site", CimageBayer::CORR_BILINEAR, 3, 3, { 157, 148, 166 } },
        // Green on a red row (3,2): red (120+147)>>1 = 133, blue (101+166)>>1 = 133.
        { "bilinear green, red row", CimageBayer::CORR_BILINEAR, 3, 2, { 133, 116, 133 } },
        // Green on a blue row (2,3): blue (125+166)>>1 = 145, red (120+171)>>1 = 145.
        { "bilinear green, blue row", CimageBayer::CORR_BILINEAR, 2, 3, { 145, 128, 145 } },
        // Edge difference at (3,3): v = |((101+196)>>1)-166| = 18 = h = |((125+172)>>1)-166|,
        // green (116+181+128+169)>>2 = 148; red 148+((120+147+171+191-102-129-153-191)>>2) = 161.
        { "edge difference v = h", CimageBayer::CORR_EDGE_DIFF, 3, 3, { 161, 148, 166 } },
        // At (5,3): v = |((114+255)>>1)-172| = 12 < h = |((166+213)>>1)-172| = 17, green
        // (143+201)>>1 = 172; red 172+((147+174+191+246-129-174-191-164)>>2) = 197.
        { "edge difference v < h", CimageBayer::CORR_EDGE_DIFF, 5, 3, { 197, 172, 172 } },
        // At (4,4): v = |((147+14)>>1)-191| = 111 > h = |((171+246)>>1)-191| = 17, green
        // (181+201)>>1 = 191; blue 191+((166+172+196+255-148-172-196-166)>>2) = 217.
        { "edge difference v > h", CimageBayer::CORR_EDGE_DIFF, 4, 4, { 191, 191, 217 } },
        // Green (4,5) on a blue row: blue 213+((196+255-196-166)>>1) = 257, clamped to 255; red
        // 213+((191+14-191-124)>>1) = 158.
        { "edge difference clamped", CimageBayer::CORR_EDGE_DIFF, 4, 5, { 158, 213, 255 } },
        // Log ratio at (4,4): v = |169-213| = 44 > h = |181-201| = 20, so
        // green (181+201)>>1 = 191;
        // blue: s = log10(191) + 0.25 (log10(166/148) + log10(172/189) + log10(196/196) +
        // log10(255/230)) = 2.294465, between log10(196) and log10(197): 197.
        { "log ratio table search", CimageBayer::CORR_LOG_RATIO, 4, 4, { 191, 191, 197 } },
        // Variable gradients at (4,4): N 205 E 144 S 408 W 109 NE 70 SE 413 SW 84 NW 244, min 70,
        // max 413, T = trunc(105 + 171.5 + 0.5) = 277; N E W NE SW NW selected, sums Own 1111,
        // Grn 1083, Oth 1097: green trunc(191 - 28/6 + 0.5) = 186, blue trunc(191 - 14/6 + 0.5) = 189.
        { "variable gradients red site", CimageBayer::CORR_VNG, 4, 4, { 191, 186, 189 } },
        // At green (3,4): T = 317, S E N W NE SW selected, sums Row 978, Grn 1060, Col 1066:
        // red trunc(181 - 82/6 + 0.5) = 167, blue trunc(181 + 6/6 + 0.5) = 182.
        { "variable gradients green site", CimageBayer::CORR_VNG, 3, 4, { 167, 181, 182 } },
        // Adaptive at (6,2): costs N 216, E 116, S 216, W 116; the tie goes to E: green
        // (3*205+147+174-201)>>2 = 182 (W would give 165). Blue: d1 468 >= d2 87; green 162 at
        // (7,1) (W wins there among W and S) and 180 at (5,3) do not enclose 182:
        // ((364-162-180)>>2) + ((162+172)>>1) = 5 + 167 = 172.
        { "adaptive tie and P outside", CimageBayer::CORR_ADAPTIVE, 6, 2, { 174, 182, 172 } },
        // At (4,4): W wins with 60, green (3*181+201+191-171)>>2 = 191; blue d1 403 >= d2 88,
        // G = 191 lies between G(5,3) = 180 and G(3,5) = 196: 172 + trunc(24*11/16 + 0.5) = 189.
        { "adaptive P interpolates", CimageBayer::CORR_ADAPTIVE, 4, 4, { 191, 191, 189 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Cimage out = CimageBayer::convert(src, c.method);
        EXPECT_EQ(c.expected, rgb(out, c.x, c.y));
    }
}

TEST(CimageBayer, EverySizeGivesDefinedPixelsAndTheBorders)
{
    struct Case
    {
        int w, h;
        bool black;
    };
    for (M m : kMethods) {
        const int interior = borderOf(m).before + borderOf(m).after + 1;
        for (const Case& c : { Case { 7, 5, false }, Case { 9, 9, false }, Case { 1, 1, true },
                 Case { interior - 1, interior - 1, true }, Case { interior, interior, false } }) {
            SCOPED_TRACE(testing::Message() << "method " << m << " " << c.w << "x" << c.h);
            if (c.w < 1)
                continue;
            const bool black = c.black || c.w < interior || c.h < interior;
            const Cimage src
                = makeGray(c.w, c.h, [](int x, int y) { return (x * 53 + y * 91 + 11) % 256; });
            // A reused destination full of 0xAB shows any pixel the method leaves unwritten.
            Cimage dst = imageTest::makeImage(
                CimgDefs::IMG_RGB, c.w, c.h, [](int, int, int) { return 0xAB; });
            Cimage sharer = dst;
            CimageBayer::convert(src, dst, m);
            EXPECT_TRUE(dst == sharer);
            const Cimage fresh = CimageBayer::convert(src, m);
            bool anyColour = false;
            for (int y = 0; y < c.h; ++y) {
                EXPECT_EQ(0,
                    std::memcmp(dst.getData().begin() + y * dst.bytepsl(),
                        fresh.getData().begin() + y * fresh.bytepsl(),
                        std::size_t(fresh.bytepl())));
                for (int x = 0; x < c.w; ++x) {
                    const bool in = !black && inside(m, x, y, c.w, c.h);
                    const std::vector<int> black = { 0, 0, 0 };
                    if (!in)
                        EXPECT_EQ(black, rgb(fresh, x, y)) << x << "," << y;
                    else
                        anyColour = anyColour || rgb(fresh, x, y) != black;
                }
            }
            EXPECT_EQ(!black, anyColour);
        }
    }
}

TEST(CimageBayer, StridedSourceGivesTheBytesOfItsDeepCopy)
{
    std::vector<unsigned char> frame(9 * 16);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<unsigned char>((i * 37) % 256);
    const Cimage view(CimgDefs::IMG_GRAY, 9, 9, frame.data(), false, 16);
    const Cimage deep = view.copy(true);
    for (M m : kMethods) {
        SCOPED_TRACE(m);
        EXPECT_TRUE(
            imageTest::samePixels(CimageBayer::convert(view, m), CimageBayer::convert(deep, m)));
    }
}

TEST(CimageBayer, DestinationIsReusedOnlyWhenRgbOfTheSameSize)
{
    const Cimage src = testMosaic();
    Cimage dst(CimgDefs::IMG_RGB, 9, 9, true), sharer = dst;
    CimageBayer::convert(src, dst, CimageBayer::CORR_BILINEAR);
    EXPECT_TRUE(dst == sharer);
    EXPECT_EQ((std::vector<int> { 120, 102, 111 }), rgb(sharer, 2, 2));

    Cimage gray(CimgDefs::IMG_GRAY, 9, 9, true), graySharer = gray;
    CimageBayer::convert(src, gray, CimageBayer::CORR_BILINEAR);
    EXPECT_FALSE(gray == graySharer);
    EXPECT_EQ(CimgDefs::IMG_RGB, gray.type());
    EXPECT_EQ(CimgDefs::IMG_GRAY, graySharer.type());
    Cimage small(CimgDefs::IMG_RGB, 8, 9, true);
    CimageBayer::convert(src, small, CimageBayer::CORR_BILINEAR);
    EXPECT_EQ(9, small.width());
}

/*
 * Tests Cimage itself: geometry of images built in the standard vector, the alternative vector or
 * a caller's buffer; refusal of unusable arguments as the empty image; adoption of vectors and
 * owned blocks; shared representations with their reference count, also across threads; deep
 * copies and copies into destinations; gray/RGB conversions, histograms, iterators and the type
 * and error tables. Throughout, operator== asks whether two images share one representation, while
 * samePixels and px from the test support compare contents.
 */
#include "Cimage.h"

#include "CimageThrow.h"
#include "imageTestSupport.h"
#include "memTrackerEntry.h"

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using imageTest::makeGray;
using imageTest::makeImage;
using imageTest::px;

TEST(Cimage, GeometryOfNewAndOutsideBuffers)
{
    // Static so that the 5x3 view with a 12-byte stride has 36 bytes of storage that outlive the
    // cases.
    static unsigned char outside[12 * 3];
    struct Case
    {
        const char* what;
        Cimage img;
        long bytepl, bytepsl, dim, wxh;
        bool subImg;
    };
    // Scan lines are padded to a multiple of 4 bytes: gray 5 gives 5 → 8 and a dim of 16, RGB 5
    // gives 15 → 16, RGB 3 gives 9 → 12, and gray 4 needs no padding; the last constructor
    // argument chooses the standard or alternative vector, as the isStd checks show.
    const Case cases[] = {
        { "gray 5x2", Cimage(CimgDefs::IMG_GRAY, 5, 2, true), 5, 8, 16, 10, true },
        { "rgb 5x2", Cimage(CimgDefs::IMG_RGB, 5, 2, true), 15, 16, 32, 10, false },
        { "gray 4x3", Cimage::createGray(4, 3, false), 4, 4, 12, 12, false },
        { "rgb 3x1", Cimage::createRGB(3, 1, true), 9, 12, 12, 3, true },
        { "gray 5x3 stride 12", Cimage(CimgDefs::IMG_GRAY, 5, 3, outside, false, 12), 5, 12, 36, 15,
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.img.valid());
        EXPECT_EQ(c.bytepl, c.img.bytepl());
        EXPECT_EQ(c.bytepsl, c.img.bytepsl());
        EXPECT_EQ(c.bytepsl, c.img.bytepScLn());
        EXPECT_EQ(c.dim, c.img.dim());
        EXPECT_EQ(c.wxh, c.img.wxh());
        EXPECT_EQ(c.subImg, c.img.isSubImg());
        // The iterator range spans every byte, padding included, so its length equals dim.
        EXPECT_EQ(c.dim, c.img.end() - c.img.begin());
        EXPECT_EQ(c.img.getData().begin(), c.img.begin().get());
        // bitpp counts 8 bits for each byte of a pixel.
        EXPECT_EQ(c.img.bytepp() * 8, c.img.bitpp());
    }
    // The caller's buffer is used in place, not copied.
    EXPECT_EQ(outside, cases[4].img.getData().begin());
    EXPECT_STREQ("CimgGray", cases[0].img.name());
    EXPECT_STREQ("CrgbImg", cases[1].img.name());
    EXPECT_FALSE(cases[2].img.getData().isStd());
    EXPECT_TRUE(cases[0].img.getData().isStd());
    // New pixels start black.
    for (unsigned char b : cases[0].img)
        EXPECT_EQ(0, b);
}

TEST(Cimage, UnusableArgumentsGiveTheEmptyImage)
{
    static unsigned char buffer[64];
    struct Case
    {
        const char* what;
        Cimage img;
    };
    // Each case is refused: type 3 lies past RGB, a stride of 3 is shorter than 5 bytes per line,
    // and the large sizes need 4.9e9, 2.4e9 and 5 lines short of 2^20 * 4096 = 2^32 bytes.
    const Case cases[] = {
        { "type 0", Cimage(CimgDefs::IMG_INVALID, 5, 2, true) },
        { "type 3", Cimage(static_cast<CimgDefs::enType>(3), 5, 2, true) },
        { "width 0", Cimage(CimgDefs::IMG_GRAY, 0, 2, true) },
        { "height -1", Cimage(CimgDefs::IMG_RGB, 5, -1, true) },
        { "size vector -3 x 2", Cimage(CimgDefs::IMG_GRAY, Cvector2<int>(-3, 2), true) },
        { "stride below the pixels", Cimage(CimgDefs::IMG_GRAY, 5, 2, buffer, false, 3) },
        { "null outside buffer", Cimage(CimgDefs::IMG_GRAY, 5, 2, nullptr, false, 0) },
        // The sizes would pass the 32-bit buffer limit (width x bitpp overflowed before).
        { "70000 x 70000 gray", Cimage(CimgDefs::IMG_GRAY, 70000, 70000, true) },
        { "rgb 800000000 x 1", Cimage(CimgDefs::IMG_RGB, 800000000, 1, true) },
        { "gray 2^31 - 1 wide", Cimage(CimgDefs::IMG_GRAY, 2147483647, 1, true) },
        { "stride x height too large",
            Cimage(CimgDefs::IMG_GRAY, 5, 1 << 20, buffer, false, 4096) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A refused image matches the default one in every observable field, including an empty
        // histogram.
        EXPECT_FALSE(c.img.valid());
        EXPECT_EQ(CimgDefs::IMG_INVALID, c.img.type());
        EXPECT_STREQ("", c.img.name());
        EXPECT_EQ(0, c.img.width());
        EXPECT_EQ(0, c.img.height());
        EXPECT_EQ(0, c.img.dim());
        EXPECT_EQ(0, c.img.bytepsl());
        EXPECT_FALSE(c.img.isSubImg());
        EXPECT_TRUE(c.img.getData().empty());
        EXPECT_EQ(nullptr, c.img.begin().get());
        EXPECT_EQ(nullptr, c.img.end().get());
        EXPECT_TRUE(c.img.histogram().empty());
    }
}

// A vector shorter than the picture is refused and keeps its bytes; a longer one is taken whole.
TEST(Cimage, AdoptedVectorsMustHoldThePicture)
{
    struct Case
    {
        std::size_t bytes;
        bool valid;
    };
    // A 5x2 gray image needs 2 scan lines of 8 bytes, so 15 bytes are too few, while 17 are
    // adopted whole and dim reports 17.
    for (const Case& c : { Case { 15, false }, Case { 16, true }, Case { 17, true } }) {
        SCOPED_TRACE(c.bytes);
        CbaseVecN<unsigned char> vec(c.bytes, 9);
        const unsigned char* bytes = vec.data();
        Cimage img = Cimage::createGray(5, 2, vec);
        EXPECT_EQ(c.valid, img.valid());
        if (c.valid) {
            EXPECT_TRUE(vec.empty());
            EXPECT_EQ(long(c.bytes), img.dim());
            EXPECT_EQ(bytes, img.getData().begin()); // taken over, not copied
            EXPECT_EQ(9, px(img, 4, 1));
        } else {
            EXPECT_EQ(c.bytes, vec.size());
            EXPECT_EQ(bytes, vec.data());
        }
    }
    // A 5x2 RGB image needs 2 lines of 16 bytes, exactly the 32 given.
    CbaseVecN<unsigned char> rgb(32, 1);
    Cimage img(CimgDefs::IMG_RGB, Cvector2<int>(5, 2), rgb);
    EXPECT_EQ(CimgDefs::IMG_RGB, img.type());
    EXPECT_TRUE(rgb.empty());
}

TEST(Cimage, OwnedOutsideBufferIsFreedWithTheLastSharer)
{
    // A block from the tracked allocator; passing true to createGray hands its ownership to the
    // image.
    auto* block = static_cast<unsigned char*>(core_memTracker_malloc(8 * 2, true));
    std::memset(block, 3, 16);
    Cimage b;
    {
        Cimage a = Cimage::createGray(5, 2, block, true);
        // b joins as a sharer before a goes out of scope, so the block must survive until b lets
        // go.
        b = a;
    }
    // Still alive through b; the sanitizer build reports a leak or a double free otherwise.
    EXPECT_EQ(3, px(b, 4, 1));
    b = Cimage();
    // A refused buffer stays the caller's.
    auto* refused = static_cast<unsigned char*>(core_memTracker_malloc(4, true));
    // A zero width is refused, and the block stays the caller's to free.
    EXPECT_FALSE(Cimage(CimgDefs::IMG_GRAY, 0, 1, refused, true, 0).valid());
    core_memTracker_free(refused);
}

TEST(Cimage, CopiesShareOneRepresentation)
{
    // Default images hold no representation: they never compare equal, and their count is 0 even
    // though unique() is true.
    Cimage e1, e2;
    EXPECT_FALSE(e1 == e2);
    EXPECT_TRUE(e1 != e2);
    EXPECT_TRUE(e1.unique());
    EXPECT_EQ(0, e1.useCount());

    Cimage a = makeGray(5, 2, [](int x, int y) { return x + 10 * y; });
    EXPECT_TRUE(a.unique());
    Cimage b(a);
    EXPECT_EQ(2, a.useCount());
    EXPECT_EQ(2, b.useCount());
    EXPECT_FALSE(a.unique());
    EXPECT_TRUE(a == b);
    // Writing through a's buffer shows in b because both point at one buffer.
    a.getData().begin()[1] = 77;
    EXPECT_EQ(77, px(b, 1, 0));

    Cimage deep = a.copy(true);
    EXPECT_FALSE(deep == a);
    EXPECT_TRUE(deep.unique());
    EXPECT_TRUE(imageTest::samePixels(a, deep));
    EXPECT_NE(a.getData().begin(), deep.getData().begin());

    Cimage c;
    c = a;
    c = c; // self-assignment keeps the count
    // a, b and c share one representation, so the count is 3; dropping c brings it back to 2.
    EXPECT_EQ(3, a.useCount());
    c = Cimage();
    EXPECT_EQ(2, a.useCount());
    // The move hands over b's reference, so the count stays 2.
    Cimage moved(std::move(b));
    EXPECT_EQ(2, a.useCount());
    EXPECT_TRUE(moved == a);
}

TEST(Cimage, DeepCopyOfAViewIsPacked)
{
    unsigned char frame[4 * 16];
    for (int i = 0; i < 64; ++i)
        frame[i] = static_cast<unsigned char>(i);
    // A view of 5 pixels per line inside 16-byte lines.
    Cimage view(CimgDefs::IMG_GRAY, 5, 4, frame, false, 16);
    // The copy is repacked to the normal 8-byte scan line and lives in the standard vector.
    Cimage deep = view.copy(false);
    EXPECT_EQ(8, deep.bytepsl());
    EXPECT_EQ(32, deep.dim());
    EXPECT_TRUE(deep.getData().isStd());
    EXPECT_TRUE(imageTest::samePixels(view, deep));
    EXPECT_EQ(33, px(deep, 1, 2)); // frame[2 * 16 + 1]
}

TEST(Cimage, CopyIntoAMatchingDestinationWritesForEverySharer)
{
    const Cimage src = makeGray(5, 2, [](int x, int y) { return 1 + x + 5 * y; });
    Cimage b(CimgDefs::IMG_GRAY, 5, 2, true);
    Cimage c = b;
    // Same type and size: the pixels go into b's buffer, so c, which shares it, sees them.
    src.copy(b);
    EXPECT_TRUE(b == c);
    EXPECT_TRUE(imageTest::samePixels(src, c));

    // A view with a longer scan line is copied line by line.
    unsigned char frame[2 * 12] = {};
    // Only the 5 pixel bytes of each 12-byte line are written: frame[16] receives 1 + 4 + 5 = 10,
    // while frame[5] in the first line's gap stays 0.
    Cimage view(CimgDefs::IMG_GRAY, 5, 2, frame, false, 12);
    src.copy(view);
    EXPECT_EQ(10, frame[12 + 4]);
    EXPECT_EQ(0, frame[5]);

    Cimage rgb(CimgDefs::IMG_RGB, 5, 2, true);
    Cimage rgbSharer = rgb;
    // A type mismatch gives rgb a new gray representation, and the old sharer keeps its zeroed RGB
    // pixels.
    src.copy(rgb);
    EXPECT_FALSE(rgb == rgbSharer);
    EXPECT_EQ(CimgDefs::IMG_GRAY, rgb.type());
    EXPECT_EQ(CimgDefs::IMG_RGB, rgbSharer.type());
    EXPECT_EQ(0, px(rgbSharer, 4, 1, 2));

    Cimage other(CimgDefs::IMG_GRAY, 4, 2, true);
    // A size mismatch is handled in the same way: the destination is replaced by a 5-wide copy.
    src.copy(other);
    EXPECT_EQ(5, other.width());

    // An empty source empties the destination, while c keeps the former representation.
    Cimage().copy(b);
    EXPECT_FALSE(b.valid());
    EXPECT_TRUE(c.valid());
}

// Eight threads each take and drop 200000 references; the count must come back to exactly 1.
TEST(Cimage, CountIsExactUnderConcurrentCopies)
{
    const Cimage img(CimgDefs::IMG_RGB, 7, 3, true);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&img] {
            for (int i = 0; i < 100000; ++i) {
                Cimage copy(img);
                Cimage other;
                other = copy;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(1, img.useCount());
}

TEST(Cimage, GrayAndRgbConversions)
{
    struct Case
    {
        unsigned char b, g, r, gray;
    };
    // The gray value follows (573 b + 2335 g + 1188 r) >> 12: pure red gives 302940 >> 12 = 73,
    // green 145, blue 35; the weights sum to 4096, so white stays 255.
    const Case cases[]
        = { { 0, 0, 255, 73 }, { 0, 255, 0, 145 }, { 255, 0, 0, 35 }, { 255, 255, 255, 255 } };
    const Cimage rgb = makeImage(CimgDefs::IMG_RGB, 4, 1, [&cases](int x, int, int c) {
        const Case& k = cases[x];
        return c == 0 ? k.b : (c == 1 ? k.g : k.r);
    });
    const Cimage gray = rgb.toGray();
    ASSERT_EQ(CimgDefs::IMG_GRAY, gray.type());
    for (int x = 0; x < 4; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(cases[x].gray, px(gray, x, 0));
    }
    // Converting to the type an image already has returns the same representation.
    EXPECT_TRUE(rgb.toRGB() == rgb);
    EXPECT_TRUE(gray.toGray() == gray);

    const Cimage back = gray.toRGB();
    ASSERT_EQ(CimgDefs::IMG_RGB, back.type());
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(73, px(back, 0, 0, c));

    // Into matching destinations: the destination's representation is kept.
    Cimage g(CimgDefs::IMG_GRAY, 4, 1, true), gSharer = g;
    // A destination of matching type and size is written in place, which its sharer sees.
    rgb.toGray(g);
    EXPECT_TRUE(g == gSharer);
    EXPECT_EQ(145, px(gSharer, 1, 0));
    Cimage c3(CimgDefs::IMG_RGB, 4, 1, true), c3Sharer = c3;
    // Gray 35 of pixel 2 is repeated into all three channels.
    gray.toRGB(c3);
    EXPECT_TRUE(c3 == c3Sharer);
    EXPECT_EQ(35, px(c3Sharer, 2, 0, 1));
    rgb.toRGB(c3);
    EXPECT_TRUE(c3 == c3Sharer);
    EXPECT_EQ(255, px(c3Sharer, 0, 0, 2));

    // Otherwise a new representation: a deep copy for gray to gray.
    Cimage d;
    // An empty destination gets a new representation, a deep copy of the gray source.
    gray.toGray(d);
    EXPECT_FALSE(d == gray);
    EXPECT_TRUE(imageTest::samePixels(d, gray));
    Cimage wrongSize(CimgDefs::IMG_RGB, 3, 1, true), keep = wrongSize;
    // A destination of the wrong size is replaced, and its former sharer keeps the 3-wide image.
    gray.toRGB(wrongSize);
    EXPECT_EQ(4, wrongSize.width());
    EXPECT_EQ(3, keep.width());
    Cimage().toGray(d);
    EXPECT_FALSE(d.valid());
    Cimage().toRGB(wrongSize);
    EXPECT_FALSE(wrongSize.valid());
}

TEST(Cimage, HistogramsCountVisiblePixels)
{
    // Gray 5 wide has 3 padding bytes per line, which makeImage sets to 0xEE.
    const Cimage gray
        = makeGray(5, 2, [](int x, int y) { return y == 1 && x == 4 ? 255 : 7 * (x & 1); });
    // Row 0 is 0, 7, 0, 7, 0 and row 1 is 0, 7, 0, 7, 255, giving 5 zeros, four 7s and one 255.
    const CbaseVecN<long> h = gray.histogram();
    ASSERT_EQ(256u, h.size());
    EXPECT_TRUE(h.isMarked());
    EXPECT_EQ(5, h[0]);
    EXPECT_EQ(4, h[7]);
    EXPECT_EQ(1, h[255]);
    EXPECT_EQ(0, h[0xEE]);
    // For a gray image the channel histograms equal the gray one.
    EXPECT_EQ(h, gray.histogramR());
    EXPECT_EQ(h, gray.histogramB());

    const Cimage small = makeGray(2, 2, [](int x, int y) {
        return std::vector<int> { 0, 0, 7, 255 }[2 * y + x];
    });
    const CbaseVecN<long> hs = small.histogram();
    EXPECT_EQ(2, hs[0]);
    EXPECT_EQ(1, hs[7]);
    EXPECT_EQ(1, hs[255]);

    // Channel 0 holds blue 10 + x, channel 1 green 20, channel 2 red 255 for pixel 0 and 30
    // otherwise.
    const Cimage rgb = makeImage(CimgDefs::IMG_RGB, 3, 1, [](int x, int, int c) {
        return c == 0 ? 10 + x : (c == 1 ? 20 : (x == 0 ? 255 : 30)); // blue, green, red
    });
    const CbaseVecN<long> r = rgb.histogramR(), g = rgb.histogramG(), b = rgb.histogramB();
    EXPECT_EQ(1, r[255]);
    EXPECT_EQ(2, r[30]);
    EXPECT_EQ(3, g[20]);
    EXPECT_EQ(1, b[10]);
    EXPECT_EQ(1, b[12]);
    const CbaseVecN<long> gy = rgb.histogram();
    // The gray histogram of an RGB image uses the conversion weights; pixel 0 gives 355370 >> 12 =
    // 86.
    EXPECT_EQ(1, gy[(573 * 10 + 2335 * 20 + 1188 * 255) >> 12]);
    EXPECT_EQ(2, gy[(573 * 11 + 2335 * 20 + 1188 * 30) >> 12]); // pixels 1 and 2 give 21
}

TEST(Cimage, IteratorsWalkTheBuffer)
{
    // Width 4 has no padding, so range-for fills all 8 bytes with 0..7.
    Cimage img(CimgDefs::IMG_GRAY, 4, 2, true);
    unsigned char v = 0;
    for (unsigned char& b : img)
        b = v++;
    const Cimage& cimg = img;
    Cimage::const_iterator it = cimg.begin();
    EXPECT_EQ(3, it[3]);
    EXPECT_EQ(7, *(cimg.end() - 1));
    EXPECT_EQ(8, cimg.end() - it);
    ++it;
    EXPECT_EQ(1, *it);
    EXPECT_TRUE(it > cimg.begin());
    // A mutable iterator converts to a const_iterator that compares equal to the const begin.
    Cimage::const_iterator fromMutable = img.begin();
    EXPECT_TRUE(fromMutable == cimg.begin());
}

TEST(Cimage, TypeNamesAndErrorTable)
{
    // The type table holds one name for each enType value 0..2.
    EXPECT_EQ(3u, CimgDefs::prType.size());
    EXPECT_EQ("invalid", CimgDefs::prType.getString(0));
    EXPECT_EQ("gray", CimgDefs::prType.getString(1));
    EXPECT_EQ("rgb", CimgDefs::prType.getString(2));

    struct Case
    {
        int id;
        const char* key;
        const char* text;
    };
    // Each error id maps to its table key and its message text.
    const Case cases[] = {
        { 24, "CimageThrow::ERR_IMAGE_INVALID", "Das Bild ist ungültig." },
        { 25, "CimageThrow::ERR_IMAGES_IDENTICAL", "Ein- und Ausgabebild sind identisch." },
        { 26, "CimageThrow::ERR_IMAGE_TYPE_MISMATCH",
            "Der Typ (Graustufen/RGB) der übergebenen Bilder ist nicht gleich." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        try {
            CORE_THROW(core::CimageThrow(c.id, std::c_empty));
        } catch (const CthrowBase& e) {
            // Caught through the base class, the object must still be a CimageThrow.
            EXPECT_NE(nullptr, dynamic_cast<const core::CimageThrow*>(&e));
            EXPECT_EQ(c.id, e.getError());
            EXPECT_STREQ(c.key, e.id2tab(c.id).key);
            EXPECT_EQ(c.text, std::string(e.what()));
        }
    }
}

TEST(CimgDefs, PixelAccessorsUseBlueGreenRedOrder)
{
    // Pixels are stored blue, green, red, so byte 0 is blue and byte 2 is red.
    unsigned char p[3] = { 1, 2, 3 };
    EXPECT_EQ(3, CimgDefs::red(p));
    EXPECT_EQ(2, CimgDefs::green(p));
    EXPECT_EQ(1, CimgDefs::blue(p));
    CimgDefs::red(p, 30);
    CimgDefs::blue(p, 10);
    // rg gives a reference to the green byte, so it can be assigned; rr and rb only read.
    CimgDefs::rg(p) = 20;
    EXPECT_EQ(10, p[0]);
    EXPECT_EQ(20, p[1]);
    EXPECT_EQ(30, CimgDefs::rr(p));
    EXPECT_EQ(10, CimgDefs::rb(p));
}

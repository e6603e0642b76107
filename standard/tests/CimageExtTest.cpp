/*
 * Checks the CimageExt helpers through their results. splitImage cuts an image into strips across
 * its width (SPLIT_HORIZONTAL) or down its height (SPLIT_VERTICAL), either by a strip count or by
 * a list of sizes, and mergeImage joins strips back in list order. The round-trip tests rely on
 * merge undoing split, including for views whose scan line is longer than their picture. Unusable
 * input is expected to give an empty vector or an invalid image, never a partial result. The last
 * two tests feed xpmReadImg arrays of text lines (header, colour definitions, pixel rows) and
 * check colours, the reported transparent colour and each rejected form.
 */
#include "CimageExt.h"

#include "imageTestSupport.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using imageTest::makeImage;
using imageTest::px;
using imageTest::samePixels;

namespace {
// Varies with column, row and channel, so a pixel taken from the wrong place shows; for x 6, y 2,
// channel 0 it gives (3 + 30 + 74) & 0xff = 107.
int pattern(int x, int y, int c)
{
    return (3 + 5 * x + 37 * y + 71 * c) & 0xff;
}
// Collects strip widths in order so a whole split can be compared against one expected vector.
std::vector<int> widths(const CbaseVecN<Cimage>& strips)
{
    std::vector<int> w;
    for (const Cimage& s : strips)
        w.push_back(s.width());
    return w;
}
std::vector<int> heights(const CbaseVecN<Cimage>& strips)
{
    std::vector<int> h;
    for (const Cimage& s : strips)
        h.push_back(s.height());
    return h;
}
} // namespace

// Ten columns in three strips give 10 / 3 = 3 each, and the last strip takes the leftover column:
// 3, 3, 4. Four rows in three give 1, 1, 2. Every strip keeps the full extent of the other
// dimension.
TEST(CimageExt, SplitIntoEqualStripsGivesTheRemainderToTheLast)
{
    const Cimage src = makeImage(CimgDefs::IMG_GRAY, 10, 4, pattern);
    const CbaseVecN<Cimage> h = CimageExt::splitImage(src, CimageExt::SPLIT_HORIZONTAL, 3);
    EXPECT_TRUE(h.isMarked());
    EXPECT_EQ((std::vector<int> { 3, 3, 4 }), widths(h));
    EXPECT_EQ((std::vector<int> { 4, 4, 4 }), heights(h));
    // The third strip starts at source column 3 + 3 = 6, so its column 0 is source column 6.
    EXPECT_EQ(pattern(6, 2, 0), px(h[2], 0, 2));
    const CbaseVecN<Cimage> v = CimageExt::splitImage(src, CimageExt::SPLIT_VERTICAL, 3);
    EXPECT_EQ((std::vector<int> { 1, 1, 2 }), heights(v));
    EXPECT_EQ((std::vector<int> { 10, 10, 10 }), widths(v));
    // The third vertical strip starts at row 1 + 1 = 2, so its row 1 is source row 3.
    EXPECT_EQ(pattern(9, 3, 0), px(v[2], 9, 1));
}

TEST(CimageExt, SplitAndMergeRoundTrip)
{
    for (CimgDefs::enType type : { CimgDefs::IMG_GRAY, CimgDefs::IMG_RGB }) {
        SCOPED_TRACE(type);
        const Cimage src = makeImage(type, 10, 5, pattern);
        const CbaseVecN<Cimage> h
            = CimageExt::splitImage(src, CimageExt::SPLIT_HORIZONTAL, CbaseVecN<long> { 2, 5, 3 });
        EXPECT_EQ((std::vector<int> { 2, 5, 3 }), widths(h));
        const Cimage joined = CimageExt::mergeImage(h, CimageExt::SPLIT_HORIZONTAL);
        EXPECT_TRUE(samePixels(src, joined));
        const CbaseVecN<Cimage> v
            = CimageExt::splitImage(src, CimageExt::SPLIT_VERTICAL, CbaseVecN<long> { 2, 3 });
        EXPECT_TRUE(samePixels(src, CimageExt::mergeImage(v, CimageExt::SPLIT_VERTICAL)));
        // Sizes that add up to less than the extent give just those strips.
        EXPECT_EQ((std::vector<int> { 4 }),
            widths(CimageExt::splitImage(src, CimageExt::SPLIT_HORIZONTAL, CbaseVecN<long> { 4 })));
    }
}

TEST(CimageExt, MergeVerticalPutsTheFirstOnTop)
{
    // Constant images show which input each merged row came from: rows 0 and 1 must hold 1 and
    // rows 2 and 3 must hold 2.
    const Cimage top = makeImage(CimgDefs::IMG_RGB, 3, 2, [](int, int, int) { return 1; });
    const Cimage bottom = makeImage(CimgDefs::IMG_RGB, 3, 2, [](int, int, int) { return 2; });
    const Cimage m
        = CimageExt::mergeImage(CbaseVecN<Cimage> { top, bottom }, CimageExt::SPLIT_VERTICAL);
    ASSERT_EQ(3, m.width());
    ASSERT_EQ(4, m.height());
    EXPECT_EQ(1, px(m, 2, 1, 2));
    EXPECT_EQ(2, px(m, 0, 2, 0));
    // A direction value outside the two enumerators gives an invalid image instead of a merge.
    EXPECT_FALSE(CimageExt::mergeImage(
        CbaseVecN<Cimage> { top, bottom }, static_cast<CimageExt::enSpltDir>(7))
                     .valid());
}

// A view has a longer scan line than its strips: split and merge copy it line by line.
TEST(CimageExt, StridedSourceSplitsLikeItsDeepCopy)
{
    // Six lines of 32 bytes, each byte being i * 7 truncated to 8 bits, so neighbouring bytes
    // differ.
    std::vector<unsigned char> frame(6 * 32);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<unsigned char>(i * 7);
    // The view shows 5 RGB pixels (15 bytes) of each 32-byte line, so 17 bytes per line lie
    // outside the picture and must reach no strip or merge.
    const Cimage view(CimgDefs::IMG_RGB, 5, 6, frame.data(), false, 32);
    const Cimage deep = view.copy(true);
    for (CimageExt::enSpltDir dir : { CimageExt::SPLIT_HORIZONTAL, CimageExt::SPLIT_VERTICAL }) {
        SCOPED_TRACE(dir);
        // Two strips are 2 and 3 columns across, or 3 and 3 rows down; each must match the strip
        // cut from the deep copy.
        const CbaseVecN<Cimage> a = CimageExt::splitImage(view, dir, 2);
        const CbaseVecN<Cimage> b = CimageExt::splitImage(deep, dir, 2);
        ASSERT_EQ(2u, a.size());
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_TRUE(samePixels(a[i], b[i]));
        // Merging a single strip, whether the full-size rect of the view or the view itself, must
        // give the deep copy's pixels.
        EXPECT_TRUE(samePixels(
            deep, CimageExt::mergeImage(CbaseVecN<Cimage> { view.rect(0, 0, 5, 6) }, dir)));
        EXPECT_TRUE(samePixels(deep, CimageExt::mergeImage(CbaseVecN<Cimage> { view }, dir)));
    }
}

TEST(CimageExt, UnusableSplitsAndMergesGiveEmptyResults)
{
    const Cimage src = makeImage(CimgDefs::IMG_GRAY, 10, 4, pattern);
    const Cimage rgb = makeImage(CimgDefs::IMG_RGB, 10, 4, pattern);
    const Cimage shorter = makeImage(CimgDefs::IMG_GRAY, 10, 3, pattern);
    const auto H = CimageExt::SPLIT_HORIZONTAL;
    // Counts below 1 and counts above the extent give no strips. Exactly 10 on a width of 10 gives
    // ten one-column strips, while 5 rows from a height of 4 fails.
    EXPECT_TRUE(CimageExt::splitImage(src, H, 0).empty());
    EXPECT_TRUE(CimageExt::splitImage(src, H, -2).empty());
    EXPECT_TRUE(CimageExt::splitImage(src, H, 11).empty());
    EXPECT_EQ(10u, CimageExt::splitImage(src, H, 10).size());
    EXPECT_TRUE(CimageExt::splitImage(src, CimageExt::SPLIT_VERTICAL, 5).empty());
    // Size lists fail when they overrun the extent (5 + 6 = 11 > 10), hold a zero or negative
    // size, or are empty.
    EXPECT_TRUE(CimageExt::splitImage(src, H, CbaseVecN<long> { 5, 6 }).empty());
    EXPECT_TRUE(CimageExt::splitImage(src, H, CbaseVecN<long> { 5, 0, 2 }).empty());
    EXPECT_TRUE(CimageExt::splitImage(src, H, CbaseVecN<long> { -1, 3 }).empty());
    EXPECT_TRUE(CimageExt::splitImage(src, H, CbaseVecN<long> {}).empty());
    EXPECT_TRUE(CimageExt::splitImage(src, static_cast<CimageExt::enSpltDir>(2), 2).empty());
    EXPECT_TRUE(CimageExt::splitImage(Cimage(), H, 1).empty());

    // Merging needs a nonempty list of valid images of one type that agree in the shared
    // dimension. That is height when joining side by side and width when stacking, so heights 4
    // and 3 stack but widths 10 and 9 do not.
    EXPECT_FALSE(CimageExt::mergeImage(CbaseVecN<Cimage> {}, H).valid());
    EXPECT_FALSE(CimageExt::mergeImage(CbaseVecN<Cimage> { src, rgb }, H).valid());
    EXPECT_FALSE(CimageExt::mergeImage(CbaseVecN<Cimage> { src, shorter }, H).valid());
    EXPECT_FALSE(CimageExt::mergeImage(CbaseVecN<Cimage> { src, Cimage() }, H).valid());
    EXPECT_TRUE(CimageExt::mergeImage(CbaseVecN<Cimage> { src, shorter }, CimageExt::SPLIT_VERTICAL)
                    .valid());
    const Cimage narrow = makeImage(CimgDefs::IMG_GRAY, 9, 4, pattern);
    EXPECT_FALSE(CimageExt::mergeImage(CbaseVecN<Cimage> { src, narrow }, CimageExt::SPLIT_VERTICAL)
                     .valid());
}

// The header "2 1 2 1" declares width 2, height 1, two colours and one character per pixel. "None"
// in each tested spelling marks the transparent colour.
TEST(CimageExt, XpmSampleGivesColoursAndTransparency)
{
    for (const char* none : { "None", "NONE", "none" }) {
        SCOPED_TRACE(none);
        const std::string noneLine = std::string("b c ") + none;
        const char* lines[] = { "2 1 2 1", "a c #FF0000", noneLine.c_str(), "ab" };
        long transparent = 0;
        const Cimage img = CimageExt::xpmReadImg(lines, transparent);
        ASSERT_EQ(CimgDefs::IMG_RGB, img.type());
        ASSERT_EQ(2, img.width());
        ASSERT_EQ(1, img.height());
        // Bytes come in blue, green, red order, so #FF0000 gives 0, 0, 255. The transparent pixel
        // is written as 254, 254, 254 and reported as 0xFEFEFE = 16711422.
        const unsigned char expected[6] = { 0, 0, 255, 254, 254, 254 };
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(expected[i], img.getData().begin()[i]);
        EXPECT_EQ(16711422, transparent);
    }
    // The header "1 2 1 2" declares one colour with two-character keys, yet key xy is defined
    // twice. Context g4 and mixed-case hex digits are accepted, and with no None colour
    // transparent comes back as -1.
    const char* opaque[] = { "1 2 1 2", "xy g4 #0a0B0c", "xy c #FFFFFF", "xy", "xy" };
    long transparent = 0;
    const Cimage img = CimageExt::xpmReadImg(opaque, transparent);
    ASSERT_TRUE(img.valid());
    EXPECT_EQ(-1, transparent);
    EXPECT_EQ(0x0a, px(img, 0, 1, 2)); // the first definition wins
    // Channel 0 holds the last hex pair, 0x0c, as blue.
    EXPECT_EQ(0x0c, px(img, 0, 0, 0));
}

TEST(CimageExt, XpmDataThatFailsACheckGivesTheEmptyImage)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> lines;
        bool valid;
    };
    const Case cases[] = {
        { "context x", { "2 1 2 1", "a x #FF0000", "b c None", "ab" }, false },
        { "three-number header", { "2 1 2", "a c #FF0000", "b c None", "ab" }, false },
        { "300 colours", { "2 1 300 1", "a c #FF0000", "b c None", "ab" }, false },
        { "16 characters per pixel", { "1 1 0 16", "0123456789abcdef" }, false },
        { "0 characters per pixel", { "1 1 0 0", "" }, false },
        { "width 0", { "0 1 1 1", "a c #FF0000", "" }, false },
        { "negative height", { "1 -1 1 1", "a c #FF0000" }, false },
        { "key of the wrong length", { "2 1 2 1", "aa c #FF0000", "b c None", "ab" }, false },
        { "colour name", { "2 1 2 1", "a c red", "b c None", "ab" }, false },
        { "nine hex digits", { "1 1 1 1", "a c #123456789", "a" }, false },
        { "hex with a tail", { "1 1 1 1", "a c #12G", "a" }, false },
        { "no digits", { "1 1 1 1", "a c #", "a" }, false },
        { "two words", { "1 1 1 1", "a c", "a" }, false },
        { "short pixel line", { "3 1 2 1", "a c #FF0000", "b c None", "ab" }, false },
        { "unknown pixel key", { "2 1 2 1", "a c #FF0000", "b c None", "ac" }, false },
        { "null colour line", { "2 1 2 1", "a c #FF0000" }, false },
        { "null pixel line", { "2 2 2 1", "a c #FF0000", "b c None", "ab" }, false },
        { "number too large", { "99999999999 1 0 3" }, false },
        { "image past the size limit", { "70000 70000 0 3" }, false },
        { "3 characters per pixel", { "4 3 1 3", "abc m #102030" }, true },
        { "2 characters per pixel", { "2 1 2 2", "aa c #010203", "bb m #040506", "bbaa" }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<const char*> lines = c.lines;
        // xpmReadImg reads a null-terminated array, so the null colour line and null pixel line
        // cases end before the lines their headers ask for.
        lines.push_back(nullptr);
        const Cimage img = CimageExt::xpmReadImg(lines.data());
        EXPECT_EQ(c.valid, img.valid());
    }
    // No pixel lines follow this header, yet the test expects a valid 4 x 3 image with every byte
    // 0.
    const char* black[] = { "4 3 1 3", "abc m #102030", nullptr };
    const Cimage img = CimageExt::xpmReadImg(black);
    ASSERT_EQ(4, img.width());
    ASSERT_EQ(3, img.height());
    for (unsigned char b : img)
        EXPECT_EQ(0, b);
    // With two characters per pixel, "bbaa" holds pixel bb and then pixel aa, so pixel 0 has red 4
    // and pixel 1 has blue 3.
    const char* two[] = { "2 1 2 2", "aa c #010203", "bb m #040506", "bbaa", nullptr };
    const Cimage img2 = CimageExt::xpmReadImg(two);
    EXPECT_EQ(4, px(img2, 0, 0, 2));
    EXPECT_EQ(3, px(img2, 1, 0, 0));
    long transparent = 0;
    // A null array gives an invalid image and still sets transparent to -1.
    EXPECT_FALSE(CimageExt::xpmReadImg(nullptr, transparent).valid());
    EXPECT_EQ(-1, transparent);
}

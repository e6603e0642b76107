// The built-in raw format: the size guess, its reader and writer.
#include "Cimage.h"
#include "imageFormatsBuiltin.h"
#include "imageTestSupport.h"
#include "pluginMemory.h"
#include "testFiles.h"

#include <filesystem>

#include <gtest/gtest.h>

// rawGuess maps a byte count to width, height and bytes per pixel, from a table of known sizes or
// from aspect ratios. At 3:2, 96 = 12 x 8 and 150 = 15 x 10, and 180000 = 300 x 200 x 3. 48 fits
// no 3:2 size, but 4:3 gives 8 x 6. 1001, 0 and 7 match nothing.
TEST(CimageFrmtLib_RAW, GuessesSizesFromTheTableAndTheRatios)
{
    struct Case
    {
        std::uint64_t bytes;
        bool found;
        std::int32_t w, h, bpp;
    };
    const Case cases[] = {
        { 307200, true, 640, 480, 1 },
        { 921600, true, 640, 480, 3 },
        { 3964464, true, 1288, 1026, 3 },
        { 96, true, 12, 8, 1 },
        { 150, true, 15, 10, 1 },
        { 180000, true, 300, 200, 3 },
        { 48, true, 8, 6, 1 }, // 4:3 after 3:2 fails
        { 1001, false, 0, 0, 0 },
        { 0, false, 0, 0, 0 },
        { 7, false, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::int32_t w = 0, h = 0, bpp = 0;
        EXPECT_EQ(c.found, core::rawGuess(c.bytes, w, h, bpp));
        // Outputs are checked only on success, the only case where the guess is expected to set
        // them.
        if (c.found) {
            EXPECT_EQ(c.w, w);
            EXPECT_EQ(c.h, h);
            EXPECT_EQ(c.bpp, bpp);
        }
    }
}

TEST(CimageFrmtLib_RAW, ReadsFilesByTheirSize)
{
    testFiles::CtempDir dir;
    struct Case
    {
        std::size_t bytes;
        int status;
        std::int32_t w, h, bpp;
    };
    // rawLoad goes by the file size alone, and the guessed size must also fill the padded scan
    // lines it builds.
    for (const Case& c :
        { Case { 307200, IMGAPI_OK, 640, 480, 1 }, Case { 921600, IMGAPI_OK, 640, 480, 3 },
            Case { 96, IMGAPI_OK, 12, 8, 1 }, Case { 180000, IMGAPI_OK, 300, 200, 3 },
            // 15 x 10 gray needs scan lines of 16 bytes: 160 bytes.
            Case { 150, IMGAPI_ERR_DATAFORMAT, 0, 0, 0 },
            Case { 1001, IMGAPI_ERR_DATAFORMAT, 0, 0, 0 } }) {
        SCOPED_TRACE(c.bytes);
        const std::string file = dir.file("in.raw");
        testFiles::writeBytes(file, testFiles::pattern(c.bytes, 3));
        TimageData rec {};
        ASSERT_EQ(c.status, core::rawLoad(&core::pluginMemMgr(), file.c_str(), &rec));
        // A failing load leaves rec.data null, so there is nothing to free or wrap.
        if (c.status != IMGAPI_OK) {
            EXPECT_EQ(nullptr, rec.data);
            continue;
        }
        EXPECT_EQ(c.w, rec.width);
        EXPECT_EQ(c.h, rec.height);
        EXPECT_EQ(c.bpp, rec.bytesPerPixel);
        // The image takes the loaded buffer over. Its dim() must equal the file size, since the
        // line lengths here (640, 1920, 12 and 900 bytes) are already multiples of 4.
        const Cimage img(c.bpp == 1 ? CimgDefs::IMG_GRAY : CimgDefs::IMG_RGB, rec.width, rec.height,
            rec.data, true, rec.bytesPerLine);
        EXPECT_EQ(long(c.bytes), img.dim());
    }
    // A file that cannot be opened gives IMGAPI_ERR_SYSTEM rather than a format error.
    TimageData rec {};
    EXPECT_EQ(IMGAPI_ERR_SYSTEM,
        core::rawLoad(&core::pluginMemMgr(), dir.file("missing.raw").c_str(), &rec));
}

TEST(CimageFrmtLib_RAW, WritesOnlySizesTheGuessRecognises)
{
    testFiles::CtempDir dir;
    for (CimgDefs::enType type : { CimgDefs::IMG_GRAY, CimgDefs::IMG_RGB }) {
        SCOPED_TRACE(type);
        // 12 x 8 makes 96 bytes in gray and 288 in RGB. rawGuess maps both back to 12 x 8, so the
        // round trip must reproduce every pixel.
        const Cimage src
            = imageTest::makeImage(type, 12, 8, [](int x, int y, int c) { return x * 9 + y + c; });
        TimageData rec {};
        rec.width = src.width();
        rec.height = src.height();
        rec.bytesPerLine = std::int32_t(src.bytepsl());
        rec.bytesPerPixel = std::int32_t(src.bytepp());
        rec.data = src.getData().begin();
        const std::string file = dir.file("out.raw");
        ASSERT_EQ(IMGAPI_OK, core::rawSave(&core::pluginMemMgr(), file.c_str(), &rec, 0));
        TimageData back {};
        ASSERT_EQ(IMGAPI_OK, core::rawLoad(&core::pluginMemMgr(), file.c_str(), &back));
        const Cimage img(type, back.width, back.height, back.data, true, back.bytesPerLine);
        EXPECT_TRUE(imageTest::samePixels(src, img));
    }
    // 7 x 5 gray with 8-byte scan lines makes 40 bytes, which no guess matches, so rawSave refuses
    // it and must not create the file.
    const Cimage odd(CimgDefs::IMG_GRAY, 7, 5, true); // 40 bytes: no guess
    TimageData rec {};
    rec.width = 7;
    rec.height = 5;
    rec.bytesPerLine = 8;
    rec.bytesPerPixel = 1;
    rec.data = odd.getData().begin();
    const std::string file = dir.file("odd.raw");
    EXPECT_EQ(IMGAPI_ERR_DATAFORMAT, core::rawSave(&core::pluginMemMgr(), file.c_str(), &rec, 0));
    EXPECT_FALSE(std::filesystem::exists(file));
}

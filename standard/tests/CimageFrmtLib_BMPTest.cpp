// The built-in BMP format's reader and writer, on files built byte by byte in the tests.
#include "Cimage.h"
#include "bmpTestFiles.h"
#include "imageFormatsBuiltin.h"
#include "imageTestSupport.h"
#include "pluginMemory.h"
#include "testFiles.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

using bmpTest::bmpFile;
using bmpTest::Bytes;
using bmpTest::put16;
using bmpTest::put32;
using bmpTest::rampPalette;

namespace {

/// Decodes `file`; the result image takes the buffer over (empty for a failing status).
int decode(const Bytes& file, Cimage& img)
{
    TimageData rec {};
    const int status = core::bmpDecode(file.data(), file.size(), &core::pluginMemMgr(), &rec);
    img = Cimage();
    if (status == IMGAPI_OK) {
        const auto type = rec.bytesPerPixel == 1 ? CimgDefs::IMG_GRAY : CimgDefs::IMG_RGB;
        img = Cimage(type, rec.width, rec.height, rec.data, true, rec.bytesPerLine);
    }
    return status;
}

TimageData recordOf(const Cimage& img)
{
    TimageData rec {};
    rec.width = img.width();
    rec.height = img.height();
    rec.bytesPerLine = std::int32_t(img.bytepsl());
    rec.bytesPerPixel = std::int32_t(img.bytepp());
    rec.data = img.getData().begin();
    return rec;
}

} // namespace

TEST(CimageFrmtLib_BMP, WritesTheLayoutOfTheTable)
{
    const Cimage gray = imageTest::makeGray(100, 10, [](int x, int y) { return x + y; });
    CbaseVecN<unsigned char> out;
    ASSERT_TRUE(core::bmpEncode(recordOf(gray), out));
    Bytes rows;
    for (int y = 9; y >= 0; --y)
        for (int x = 0; x < 100; ++x)
            rows.push_back(static_cast<unsigned char>(x + y));
    Bytes expected = bmpFile(100, 10, 8, 0, rampPalette(), rows);
    EXPECT_EQ(2078u, out.size());
    EXPECT_EQ(expected, Bytes(out.begin(), out.end()));
    EXPECT_EQ(1078u, std::uint32_t(out[10]) | std::uint32_t(out[11]) << 8);

    const Cimage rgb = imageTest::makeImage(
        CimgDefs::IMG_RGB, 3, 2, [](int x, int y, int c) { return 10 * y + 3 * x + c; });
    ASSERT_TRUE(core::bmpEncode(recordOf(rgb), out));
    Bytes rgbRows;
    for (int y = 1; y >= 0; --y) {
        const unsigned char* row = rgb.getData().begin() + y * 12;
        rgbRows.insert(rgbRows.end(), row, row + 12); // padding bytes as the image holds them
    }
    EXPECT_EQ(78u, out.size());
    EXPECT_EQ(bmpFile(3, 2, 24, 0, Bytes(), rgbRows), Bytes(out.begin(), out.end()));
}

TEST(CimageFrmtLib_BMP, RoundTripsThroughFiles)
{
    testFiles::CtempDir dir;
    for (CimgDefs::enType type : { CimgDefs::IMG_GRAY, CimgDefs::IMG_RGB })
        for (int w : { 1, 3, 4, 5 }) {
            SCOPED_TRACE(testing::Message() << "type " << type << " width " << w);
            const Cimage src = imageTest::makeImage(
                type, w, 3, [](int x, int y, int c) { return (31 * x + 17 * y + 101 * c) & 0xff; });
            const std::string file = dir.file("round.bmp");
            TimageData rec = recordOf(src);
            ASSERT_EQ(IMGAPI_OK, core::bmpSave(&core::pluginMemMgr(), file.c_str(), &rec, 0));
            TimageData back {};
            ASSERT_EQ(IMGAPI_OK, core::bmpLoad(&core::pluginMemMgr(), file.c_str(), &back));
            const Cimage img(type, back.width, back.height, back.data, true, back.bytesPerLine);
            EXPECT_TRUE(imageTest::samePixels(src, img));
        }
}

TEST(CimageFrmtLib_BMP, ReadsPalettesRleOneBitAndLongHeaders)
{
    // A palette that is not the ramp gives RGB with the palette's colours.
    Bytes palette = rampPalette();
    palette[4 * 7 + 0] = 1; // entry 7: blue 1, green 2, red 3
    palette[4 * 7 + 1] = 2;
    palette[4 * 7 + 2] = 3;
    Cimage img;
    ASSERT_EQ(IMGAPI_OK, decode(bmpFile(2, 1, 8, 0, palette, Bytes { 7, 9, 0, 0 }), img));
    ASSERT_EQ(CimgDefs::IMG_RGB, img.type());
    EXPECT_EQ(3, imageTest::px(img, 0, 0, 2));
    EXPECT_EQ(1, imageTest::px(img, 0, 0, 0));
    EXPECT_EQ(9, imageTest::px(img, 1, 0, 1));

    // RLE8 on 6 x 3, written from the bottom row up: a run, an odd literal (with its pad byte),
    // end of line, an even literal, a run, end of line, a delta of 2 right and 0 up, a run, end.
    const Bytes rle
        = { 3, 50, 0, 3, 1, 2, 3, 0, 0, 0, 0, 4, 4, 5, 6, 7, 2, 8, 0, 0, 0, 2, 2, 0, 2, 9, 0, 1 };
    ASSERT_EQ(IMGAPI_OK, decode(bmpFile(6, 3, 8, 1, rampPalette(), rle), img));
    ASSERT_EQ(CimgDefs::IMG_GRAY, img.type());
    const int expected[3][6]
        = { { 0, 0, 9, 9, 0, 0 }, { 4, 5, 6, 7, 8, 8 }, { 50, 50, 50, 1, 2, 3 } };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(expected[y][x], imageTest::px(img, x, y)) << x << "," << y;

    // One bit per pixel: set bits read as 255; rows of 4 bytes, bottom-up.
    ASSERT_EQ(IMGAPI_OK,
        decode(
            bmpFile(10, 2, 1, 0, Bytes(8, 0), Bytes { 0x80, 0x40, 0, 0, 0x01, 0xC0, 0, 0 }), img));
    EXPECT_EQ(255, imageTest::px(img, 0, 1));
    EXPECT_EQ(255, imageTest::px(img, 9, 1));
    EXPECT_EQ(0, imageTest::px(img, 1, 1));
    EXPECT_EQ(255, imageTest::px(img, 7, 0));
    EXPECT_EQ(255, imageTest::px(img, 8, 0));
    EXPECT_EQ(255, imageTest::px(img, 9, 0));

    // A 124-byte header reads like its 40-byte twin: the palette follows the whole header.
    Cimage twin;
    ASSERT_EQ(IMGAPI_OK, decode(bmpFile(2, 1, 8, 0, palette, Bytes { 7, 9, 0, 0 }, 124), twin));
    ASSERT_EQ(IMGAPI_OK, decode(bmpFile(2, 1, 8, 0, palette, Bytes { 7, 9, 0, 0 }), img));
    EXPECT_TRUE(imageTest::samePixels(img, twin));

    // A large RLE8 picture held in a few bytes.
    const Bytes sparse = { 255, 1, 255, 2, 0, 2, 10, 100, 20, 3, 0, 1 };
    ASSERT_EQ(IMGAPI_OK, decode(bmpFile(2000, 2000, 8, 1, rampPalette(), sparse), img));
    EXPECT_EQ(2000, img.width());
    EXPECT_EQ(2, imageTest::px(img, 300, 1999));
    EXPECT_EQ(3, imageTest::px(img, 530, 1899));
}

// Runs and literals that ended inside a row's padding were refused as if they left the picture.
TEST(CimageFrmtLib_BMP, RleCodesMayReachIntoTheRowPadding)
{
    // 30 x 2: rows of 32 bytes. The bottom row is a run of 30 and a run of 2 that pads it; the
    // top row moves 3 right by a delta, then a literal of 29 ends at byte 32, and an end of line
    // follows.
    Bytes rle = { 30, 7, 2, 99, 0, 0, 0, 2, 3, 0, 0, 29 };
    for (int i = 0; i < 29; ++i)
        rle.push_back(static_cast<unsigned char>(100 + i));
    rle.push_back(0); // pad byte of the odd literal
    const Bytes tail = { 0, 0, 0, 1 };
    rle.insert(rle.end(), tail.begin(), tail.end());
    // A literal of 4 from byte 28 and a delta to the end of the padding, on a picture of 30 x 1.
    const Bytes literal = { 28, 5, 0, 4, 1, 2, 3, 4, 0, 1 };
    const Bytes delta = { 28, 5, 0, 2, 4, 0, 0, 1 };

    Cimage img;
    ASSERT_EQ(IMGAPI_OK, decode(bmpFile(30, 2, 8, 1, rampPalette(), rle), img));
    ASSERT_EQ(CimgDefs::IMG_GRAY, img.type());
    ASSERT_EQ(30, img.width());
    ASSERT_EQ(32, img.bytepsl());
    for (int x = 0; x < 30; ++x) {
        EXPECT_EQ(7, imageTest::px(img, x, 1)) << x;
        EXPECT_EQ(x < 3 ? 0 : 100 + x - 3, imageTest::px(img, x, 0)) << x;
    }
    // Nothing was written into the padding.
    const unsigned char* bytes = img.getData().begin();
    for (int y = 0; y < 2; ++y)
        for (int x = 30; x < 32; ++x)
            EXPECT_EQ(0, bytes[y * 32 + x]) << x << "," << y;

    ASSERT_EQ(IMGAPI_OK, decode(bmpFile(30, 1, 8, 1, rampPalette(), literal), img));
    EXPECT_EQ(5, imageTest::px(img, 27, 0));
    EXPECT_EQ(1, imageTest::px(img, 28, 0));
    EXPECT_EQ(2, imageTest::px(img, 29, 0));
    EXPECT_EQ(0, img.getData().begin()[30]);
    EXPECT_EQ(0, img.getData().begin()[31]);
    ASSERT_EQ(IMGAPI_OK, decode(bmpFile(30, 1, 8, 1, rampPalette(), delta), img));
    EXPECT_EQ(5, imageTest::px(img, 27, 0));
    EXPECT_EQ(0, imageTest::px(img, 28, 0));
}

TEST(CimageFrmtLib_BMP, UnreadableAndHostileFilesGiveStatus3)
{
    const Bytes rgbRows(12 * 2, 5);
    struct Case
    {
        const char* what;
        Bytes file;
    };
    Bytes offsetPast = bmpFile(3, 2, 24, 0, Bytes(), rgbRows);
    offsetPast[10] = 0xff;
    offsetPast[11] = 0xff;
    Bytes paletteCut = bmpFile(4, 1, 8, 0, Bytes(100, 0), Bytes(4, 0));
    Bytes badSignature = bmpFile(3, 2, 24, 0, Bytes(), rgbRows);
    badSignature[0] = 'X';
    const Case cases[] = {
        { "4 bits", bmpFile(8, 1, 4, 0, Bytes(64, 0), Bytes(4, 0)) },
        { "16 bits", bmpFile(2, 1, 16, 0, Bytes(), Bytes(4, 0)) },
        { "32 bits", bmpFile(1, 1, 32, 0, Bytes(), Bytes(4, 0)) },
        { "RLE4", bmpFile(8, 1, 4, 2, Bytes(64, 0), Bytes { 0, 1 }) },
        { "8 bits, compression 3", bmpFile(4, 1, 8, 3, rampPalette(), Bytes(4, 0)) },
        { "top-down", bmpFile(3, -2, 24, 0, Bytes(), rgbRows) },
        { "width 0", bmpFile(0, 2, 24, 0, Bytes(), rgbRows) },
        { "header size 20", bmpFile(3, 2, 24, 0, Bytes(), rgbRows, 20) },
        { "signature", badSignature },
        { "shorter than the headers", Bytes(40, 'B') },
        { "pixel offset past the end", offsetPast },
        { "palette past the end", paletteCut },
        { "100000 x 100000 in 2 KB", bmpFile(100000, 100000, 24, 0, Bytes(), Bytes(2000, 0)) },
        { "truncated rows", bmpFile(3, 3, 24, 0, Bytes(), rgbRows) },
        { "1-bit rows past the end", bmpFile(40, 3, 1, 0, Bytes(8, 0), Bytes(8, 0)) },
        { "RLE8 run past the row", bmpFile(4, 2, 8, 1, rampPalette(), Bytes { 3, 1, 2, 1, 0, 1 }) },
        { "RLE8 literal past the row",
            bmpFile(4, 2, 8, 1, rampPalette(), Bytes { 0, 5, 1, 2, 3, 4, 5, 0, 0, 1 }) },
        { "RLE8 literal past the file", bmpFile(4, 2, 8, 1, rampPalette(), Bytes { 0, 4, 1, 2 }) },
        { "RLE8 delta outside",
            bmpFile(4, 2, 8, 1, rampPalette(), Bytes { 0, 2, 0, 2, 1, 1, 0, 1 }) },
        { "RLE8 delta past the right edge",
            bmpFile(4, 2, 8, 1, rampPalette(), Bytes { 0, 2, 5, 0, 0, 1 }) },
        { "RLE8 run past the padded row",
            bmpFile(30, 1, 8, 1, rampPalette(), Bytes { 30, 1, 3, 1, 0, 1 }) },
        { "RLE8 literal past the padded row",
            bmpFile(30, 1, 8, 1, rampPalette(), Bytes { 29, 1, 0, 4, 1, 2, 3, 4, 0, 1 }) },
        { "RLE8 delta past the padded row",
            bmpFile(30, 1, 8, 1, rampPalette(), Bytes { 0, 2, 33, 0, 0, 1 }) },
        { "RLE8 rows above the top",
            bmpFile(2, 1, 8, 1, rampPalette(), Bytes { 0, 0, 1, 1, 0, 1 }) },
        { "RLE8 without an end", bmpFile(4, 2, 8, 1, rampPalette(), Bytes { 2, 1, 2, 1 }) },
        { "RLE8 100000 x 100000", bmpFile(100000, 100000, 8, 1, rampPalette(), Bytes { 0, 1 }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cimage img;
        EXPECT_EQ(IMGAPI_ERR_DATAFORMAT, decode(c.file, img));
        EXPECT_FALSE(img.valid());
    }
}

TEST(CimageFrmtLib_BMP, FailedWritesKeepTheSystemsReasonAndTheOldFile)
{
    testFiles::CtempDir dir;
    const Cimage gray = imageTest::makeGray(4, 2, [](int x, int) { return x; });
    TimageData rec = recordOf(gray);
    const std::string missing = dir.file("no/such/dir/out.bmp");
    errno = 0;
    EXPECT_EQ(IMGAPI_ERR_SYSTEM, core::bmpSave(&core::pluginMemMgr(), missing.c_str(), &rec, 0));
    EXPECT_EQ(ENOENT, errno);
    rec.bytesPerPixel = 2;
    const std::string kept = dir.file("kept.bmp");
    testFiles::writeBytes(kept, Bytes { 1, 2, 3 });
    EXPECT_EQ(IMGAPI_ERR_SYSTEM, core::bmpSave(&core::pluginMemMgr(), kept.c_str(), &rec, 0));
    EXPECT_EQ(EINVAL, errno);
    EXPECT_EQ((Bytes { 1, 2, 3 }), testFiles::readBytes(kept));
}

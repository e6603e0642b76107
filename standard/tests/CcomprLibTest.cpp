// One compression plug-in: binding by type, levels, kinds of input, round trips, statuses,
// unusable image results and the one DeinitDLL per constructed object.
#include "CcomprLib.h"

#include "Cimage.h"
#include "CmemTracker.h"
#include "CthrowComprLib.h"
#include "CthrowSystem.h"
#include "imageTestSupport.h"
#include "testFiles.h"
#include "testSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

using Bytes = CbaseVecN<unsigned char>;
using testFiles::expectThrow;

namespace {

// The standard-path fixture plug-ins; each test loads them by file name.
const std::string comprDir = std::string(TEST_PLUGIN_DIR) + "/compr/std/";

using TlastFn = void (*)(int*, const void**);

/// The last level and output block the plug-in saw.
void last(const CcomprLib& lib, int& level, const void*& block)
{
    // Looks up comprFixtureLast, an extra export of the fixture plug-ins, by name and casts it to
    // TlastFn.
    auto fn = reinterpret_cast<TlastFn>(lib.getProcAddress("comprFixtureLast"));
    fn(&level, &block);
}

Cimage pattern(CimgDefs::enType type, int w, int h)
{
    // Pixel values follow a fixed formula masked to 0..127, so every (x, y, channel) is
    // predictable and round trips can be compared pixel by pixel.
    return imageTest::makeImage(
        type, w, h, [](int x, int y, int c) { return (37 * x + 11 * y + 71 * c + 1) & 0x7f; });
}

/// A compressed image as the fixtures write it, with a decompression mode.
Bytes imageBlock(const Cimage& img, unsigned char mode)
{
    // The header is marker 0xC6, the mode byte, the bytes per pixel and a zero byte. Width and
    // height follow as two 32-bit ints in host byte order.
    Bytes b { 0xC6, mode, static_cast<unsigned char>(img.bytepp()), 0 };
    const std::int32_t size[2] = { img.width(), img.height() };
    const unsigned char* p = reinterpret_cast<const unsigned char*>(size);
    b.insert(b.end(), p, p + 8);
    // Rows are copied without their line padding: bytepl bytes from each row, with rows starting
    // bytepsl bytes apart.
    for (int y = 0; y < img.height(); ++y) {
        const unsigned char* row = img.getData().begin() + y * img.bytepsl();
        b.insert(b.end(), row, row + img.bytepl());
    }
    return b;
}

} // namespace

TEST(CcomprLib, BindsThePairTheTypeNeeds)
{
    // The rle fixture reports type DATA and implements both binary and image data. img handles
    // images only, and noimg handles binary data only.
    const CcomprLib rle(comprDir + "compr_rle.so");
    EXPECT_EQ("RLE", rle.name());
    EXPECT_EQ("1.0", rle.version());
    EXPECT_EQ("RLE data (*.std_rle)", rle.filter());
    EXPECT_EQ(COMPR_TYPE_DATA, rle.type());
    EXPECT_TRUE(rle.implBinaryData());
    EXPECT_TRUE(rle.implImageData());
    EXPECT_TRUE(rle.isValid());

    const CcomprLib img(comprDir + "compr_img.so");
    EXPECT_EQ(COMPR_TYPE_IMAGE, img.type());
    EXPECT_FALSE(img.implBinaryData());
    EXPECT_TRUE(img.implImageData());

    CcomprLib noimg(comprDir + "compr_noimg.so");
    EXPECT_TRUE(noimg.implBinaryData());
    EXPECT_FALSE(noimg.implImageData());
    EXPECT_FALSE(noimg.isInternal());
    // The internal flag survives copy construction.
    noimg.setInternal();
    EXPECT_TRUE(CcomprLib(noimg).isInternal());
}

TEST(CcomprLib, LevelsAndKindsOfInput)
{
    const CcomprLib rle(comprDir + "compr_rle.so");
    const CcomprLib img(comprDir + "compr_img.so");
    const CcomprLib noimg(comprDir + "compr_noimg.so");
    Bytes out;
    int level = 0;
    const void* block = nullptr;
    // Levels above 9 or below -1 raise a plain CthrowBase (not the compression subclass) with
    // ERR_ARG, named after the plug-in.
    for (int bad : { 10, -2 }) {
        SCOPED_TRACE(bad);
        try {
            rle.compress(Bytes { 1, 2 }, out, bad);
            ADD_FAILURE() << "nothing was thrown";
        } catch (const CthrowBase& ex) {
            EXPECT_EQ(typeid(CthrowBase), typeid(ex));
            EXPECT_EQ(CthrowBase::ERR_ARG, ex.getError());
            EXPECT_EQ("RLE", ex.getName());
        }
    }
    struct Case
    {
        int given, seen;
    };
    // For binary data, -1 reaches the plug-in as the default 5, while 0 and 9 pass through
    // unchanged.
    for (const Case& c : { Case { -1, 5 }, Case { 0, 0 }, Case { 9, 9 } }) {
        SCOPED_TRACE(c.given);
        rle.compress(Bytes { 1, 2 }, out, c.given);
        last(rle, level, block);
        EXPECT_EQ(c.seen, level);
    }
    // Images take -1 as 5 as well, and no range check.
    rle.compress(pattern(CimgDefs::IMG_GRAY, 3, 2), out, -1);
    last(rle, level, block);
    EXPECT_EQ(5, level);
    // For images, 12 reaches the plug-in unchanged.
    rle.compress(pattern(CimgDefs::IMG_GRAY, 3, 2), out, 12);
    last(rle, level, block);
    EXPECT_EQ(12, level);

    // An image-only plug-in refuses binary data in both directions with ERR_PLUGINTYPE, and a
    // plug-in without image support refuses images with ERR_IMGNOTIMPL.
    expectThrow<CthrowComprLib>(
        [&] { img.compress(Bytes { 1 }, out, 0); }, CthrowComprLib::ERR_PLUGINTYPE);
    expectThrow<CthrowComprLib>(
        [&] { img.decompress(Bytes { 1 }, out); }, CthrowComprLib::ERR_PLUGINTYPE);
    Cimage image;
    expectThrow<CthrowComprLib>([&] { noimg.compress(pattern(CimgDefs::IMG_GRAY, 2, 2), out, 0); },
        CthrowComprLib::ERR_IMGNOTIMPL);
    expectThrow<CthrowComprLib>(
        [&] { noimg.decompress(Bytes { 1 }, image); }, CthrowComprLib::ERR_IMGNOTIMPL);

    // Empty inputs.
    out = Bytes { 9, 9 };
    // Empty input yields an empty result, which replaces the prefilled {9, 9}.
    EXPECT_TRUE(rle.compress(Bytes(), out, 0).empty());
    out = Bytes { 9, 9 };
    EXPECT_TRUE(rle.decompress(Bytes(), out).empty());
    out = Bytes { 9, 9 };
    EXPECT_TRUE(img.compress(Cimage(), out, 0).empty());
    image = pattern(CimgDefs::IMG_GRAY, 2, 2);
    // Decompressing nothing into an existing image leaves it invalid.
    EXPECT_FALSE(img.decompress(Bytes(), image).valid());
}

TEST(CcomprLib, RoundTripsAndImagesTakeTheBlockOver)
{
    const CcomprLib rle(comprDir + "compr_rle.so");
    const CcomprLib img(comprDir + "compr_img.so");
    const Bytes data { 0, 1, 2, 250, 99, 7 };
    Bytes packed, back;
    rle.compress(data, packed, 3);
    // The rle fixture adds one byte to its input, so six bytes pack into seven.
    EXPECT_EQ(data.size() + 1, packed.size());
    rle.decompress(packed, back);
    EXPECT_EQ(data, back);

    int level = 0;
    const void* block = nullptr;
    // Each plug-in round-trips grey and RGB images. The decompressed image uses the plug-in's
    // output block as its pixel data, which the matching pointers show.
    for (const CcomprLib* lib : { &rle, &img })
        for (CimgDefs::enType type : { CimgDefs::IMG_GRAY, CimgDefs::IMG_RGB }) {
            SCOPED_TRACE(testing::Message() << lib->name() << " " << type);
            const Cimage src = pattern(type, 5, 3);
            lib->compress(src, packed, 1);
            Cimage result;
            lib->decompress(packed, result);
            EXPECT_TRUE(imageTest::samePixels(src, result));
            last(*lib, level, block);
            EXPECT_EQ(block, result.getData().begin());
        }
}

TEST(CcomprLib, StatusesRaiseTheirErrors)
{
    const CcomprLib rle(comprDir + "compr_rle.so");
    Bytes out;
    // A first byte of 0xE1 on compress raises a system error. On decompress, 0xE2 to 0xE6 map to
    // ERR_STREAM + (status - 2), so 0xE4 gives ERR_STREAM + 2.
    expectThrow<CthrowSystem>(
        [&] { rle.compress(Bytes { 0xE1 }, out, 0); }, CthrowSystem::ERR_sysSystem);
    for (int status = 2; status <= 6; ++status) {
        SCOPED_TRACE(status);
        const unsigned char first = static_cast<unsigned char>(0xE0 + status);
        try {
            rle.decompress(Bytes { first, 1 }, out);
            ADD_FAILURE() << "nothing was thrown";
        } catch (const CthrowComprLib& ex) {
            EXPECT_EQ(CthrowComprLib::ERR_STREAM + status - 2, ex.getError());
            EXPECT_EQ("RLE", ex.getName());
        }
    }
    // 0xE0 and 0xE7 are not failures: compress succeeds with four bytes of output.
    for (unsigned char first : { 0xE0, 0xE7 }) {
        SCOPED_TRACE(int(first));
        out.clear();
        rle.compress(Bytes { first }, out, 0);
        EXPECT_EQ(4u, out.size());
    }
    // A size without a block.
    expectThrow<CthrowComprLib>(
        [&] { rle.compress(Bytes { 0xD0 }, out, 0); }, CthrowComprLib::ERR_DATA, "");
    // Image statuses map the same way.
    Cimage image;
    // By the same mapping, status 4 gives ERR_STREAM + 2, which this test expects to equal
    // ERR_MEMORY.
    expectThrow<CthrowComprLib>(
        [&] { rle.decompress(Bytes { 0xE4 }, image); }, CthrowComprLib::ERR_MEMORY);
}

TEST(CcomprLib, UnusableImageResults)
{
    const CcomprLib rle(comprDir + "compr_rle.so");
    const Cimage src = pattern(CimgDefs::IMG_RGB, 5, 3);
    Cimage out = src;
    // Mode 1 yields an invalid image and mode 2 raises ERR_DATA. Mode 3 gives rows 4 bytes longer
    // that still hold the same pixels.
    EXPECT_FALSE(rle.decompress(imageBlock(src, 1), out).valid());
    expectThrow<CthrowComprLib>(
        [&] { rle.decompress(imageBlock(src, 2), out); }, CthrowComprLib::ERR_DATA);
    rle.decompress(imageBlock(src, 3), out);
    EXPECT_EQ(src.bytepsl() + 4, out.bytepsl());
    EXPECT_TRUE(imageTest::samePixels(src, out));
}

namespace {

// Runs failing decompressions twice under the memory tracker; exits 1 when the second round
// left a block behind.
[[noreturn]] void failedCallsUnderTheTracker()
{
    // Each round feeds failing binary and image inputs and swallows the exceptions. Only the
    // second round is compared, so allocations made once on first use do not count.
    const CcomprLib rle(comprDir + "compr_rle.so");
    const Cimage src = pattern(CimgDefs::IMG_RGB, 5, 3);
    const Bytes bad[] = { Bytes { 0xE2 }, Bytes { 0xE3 }, Bytes { 0xE6 } };
    const Bytes images[] = { imageBlock(src, 1), imageBlock(src, 2), Bytes { 0xE5 } };
    core::CmemTracker& tracker = core::globalMemTracker();
    tracker.setDumpOutput(0);
    tracker.init(false);
    for (int round = 0; round < 2; ++round) {
        const std::size_t before = tracker.trackedCount();
        {
            Bytes out;
            Cimage image;
            for (const Bytes& in : bad) {
                try {
                    rle.decompress(in, out);
                } catch (const CthrowBase&) {
                }
            }
            for (const Bytes& in : images) {
                try {
                    rle.decompress(in, image);
                } catch (const CthrowBase&) {
                }
            }
        }
        if (round == 1 && tracker.trackedCount() != before)
            std::exit(1);
    }
    std::exit(0);
}

} // namespace

TEST(CcomprLibDeathTest, FailedCallsFreeTheReturnedBlocks)
{
    // Runs in a child process, so the tracker set-up does not reach this test process.
    EXPECT_EXIT(failedCallsUnderTheTracker(), ::testing::ExitedWithCode(0), "");
}

TEST(CcomprLib, DeinitRunsOncePerConstructedObject)
{
    testFiles::CtempDir dir;
    const std::string calls = dir.file("calls.txt");
    testSupport::CscopedEnv env("TALVOR_COMPR_CALLS", calls);
    // Three release orders of the objects. In every order, deinit low must appear once, and only
    // after the last object holding the low library is gone.
    const std::vector<int> orders[] = { { 0, 1, 2 }, { 2, 0, 1 }, { 1, 2, 0 } };
    for (const auto& order : orders) {
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
        // Clears the log so that each order starts from an empty file.
        std::remove(calls.c_str());
        {
            std::vector<std::unique_ptr<CcomprLib>> copies;
            copies.push_back(std::make_unique<CcomprLib>(comprDir + "compr_low.so"));
            // The copy logs no second init for the library it was copied from.
            copies.push_back(std::make_unique<CcomprLib>(*copies[0]));
            copies.push_back(std::make_unique<CcomprLib>(comprDir + "compr_noimg.so"));
            *copies[2] = *copies[1]; // the NOIMG object is replaced: its DeinitDLL runs now
            EXPECT_EQ((std::vector<std::string> { "init low", "init noimg", "deinit noimg" }),
                testFiles::readLines(calls));
            // Until the last object goes, the log still has three lines: neither the copy nor the
            // assigned-over object runs an early deinit.
            for (int i : order) {
                copies[i].reset();
                if (i != order.back()) {
                    EXPECT_EQ(3u, testFiles::readLines(calls).size());
                }
            }
        }
        EXPECT_EQ(
            (std::vector<std::string> { "init low", "init noimg", "deinit noimg", "deinit low" }),
            testFiles::readLines(calls));
    }
    std::remove(calls.c_str());
    {
        // Two objects built separately from the same file each log their own init and deinit.
        const CcomprLib a(comprDir + "compr_low.so");
        const CcomprLib b(comprDir + "compr_low.so");
    }
    EXPECT_EQ((std::vector<std::string> { "init low", "init low", "deinit low", "deinit low" }),
        testFiles::readLines(calls));
}

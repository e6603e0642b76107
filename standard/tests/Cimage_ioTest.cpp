// Image files through the format registry: lookups, the built-in formats, plug-ins and their
// statuses, unusable results, failed writes and concurrent use.
#include "Cimage_io.h"

#include "CmemTracker.h"
#include "CthrowImageFrmtLib.h"
#include "CthrowSystem.h"
#include "CthrowdynamicLibrary.h"
#include "Ctools.h"
#include "bmpTestFiles.h"
#include "imageRegistry.h"
#include "imageTestSupport.h"
#include "testFiles.h"
#include "testLogRecorder.h"
#include "testSupport.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

using bmpTest::bmpFile;
using bmpTest::Bytes;
using testFiles::expectThrow;

namespace {

// Plug-in directory scanned by the tests that call initialize; each of those tests holds a
// TpluginsForgotten so its plug-ins do not leak into later tests.
const std::string formatDir = std::string(TEST_PLUGIN_DIR) + "/imageformats";

Cimage pattern(CimgDefs::enType type, int w, int h, int seed = 0)
{
    // Each byte depends on position, channel and seed, so shifted or swapped pixels show up in
    // samePixels; e.g. x 2, y 3, channel 1, seed 0 gives 62 + 51 + 101 = 214.
    return imageTest::makeImage(type, w, h,
        [seed](int x, int y, int c) { return (31 * x + 17 * y + 101 * c + seed) & 0xff; });
}

/// A view of `w` x `h` pixels at (1, 1) of a larger picture held in `buffer`, `stride` bytes
/// per scan line.
Cimage view(CimgDefs::enType type, int w, int h, long stride, std::vector<unsigned char>& buffer)
{
    // Only gray and RGB are passed in; every type other than gray is taken as 3 bytes per pixel.
    const int bpp = type == CimgDefs::IMG_GRAY ? 1 : 3;
    // Two more rows than the view needs, one above and one below, so the view's last scan line
    // stays inside the buffer even with its one-pixel offset.
    buffer.resize(std::size_t(stride) * std::size_t(h + 2));
    // Varying bytes (3, 10, 17, ...) around and inside the view, so reading the padding or the
    // wrong row changes the compared pixels.
    for (std::size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = static_cast<unsigned char>(i * 7 + 3);
    // The image points into `buffer`, one row and one pixel in, so `buffer` must stay alive and
    // unmoved while the view is used.
    return Cimage(type, w, h, buffer.data() + stride + bpp, false, stride);
}

/// Forgets, when a test ends, the plug-ins it registered: every test finds the registry with the
/// built-in formats alone, also when the program runs its tests again in one process.
struct TpluginsForgotten
{
    TpluginsForgotten() = default;
    TpluginsForgotten(const TpluginsForgotten&) = delete;
    TpluginsForgotten& operator=(const TpluginsForgotten&) = delete;
    // Runs when the test's scope ends, also after a failed assertion returns early, so the next
    // test starts from the built-in formats.
    ~TpluginsForgotten() { core::resetImageRegistry(); }
};

// Counts only LN_MESSAGE entries of the given type whose text contains `part`, so a short part
// such as "DLL:" counts every entry that holds it.
std::size_t countEntries(const TlogRecorder& log, ClogDefs::enLogType type, const std::string& part)
{
    std::size_t n = 0;
    for (const auto& e : log.entries)
        if (e.code == ClogDefs::LN_MESSAGE && e.type == type
            && e.text.find(part) != std::string::npos)
            ++n;
    return n;
}

} // namespace

TEST(Cimage_io, LookupsUseTheLowerCasedExtension)
{
    testFiles::CtempDir dir;
    const Cimage img = pattern(CimgDefs::IMG_GRAY, 4, 3);
    // The extension is matched case-insensitively: ".BMP" selects the bitmap writer, whose files
    // start with the bytes 'B' 'M'.
    Cimage_io::write(dir.file("out.BMP"), img);
    const Bytes bytes = testFiles::readBytes(dir.file("out.BMP"));
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ('B', bytes[0]);
    EXPECT_EQ('M', bytes[1]);
    EXPECT_TRUE(imageTest::samePixels(img, Cimage_io::read(dir.file("out.BMP"))));

    // A name without an extension is refused with ERR_ARGEXTNAME, on writing and on reading alike.
    expectThrow<CthrowImageFrmtLib>(
        [&] { Cimage_io::write(dir.file("out"), img); }, CthrowImageFrmtLib::ERR_ARGEXTNAME);
    expectThrow<CthrowImageFrmtLib>(
        [&] { Cimage_io::read(dir.file("out")); }, CthrowImageFrmtLib::ERR_ARGEXTNAME);
    // An unknown extension raises ERR_EXTNOTFOUND with the extension as the caller wrote it, upper
    // case kept, as ".XyZ" shows.
    expectThrow<CthrowImageFrmtLib>([&] { Cimage_io::write(dir.file("out.xyz"), img); },
        CthrowImageFrmtLib::ERR_EXTNOTFOUND, ".xyz");
    expectThrow<CthrowImageFrmtLib>(
        [&] { Cimage_io::read(dir.file("out.XyZ")); }, CthrowImageFrmtLib::ERR_EXTNOTFOUND, ".XyZ");

    // An empty image writes nothing, but its extension must still be known.
    Cimage_io::write(dir.file("empty.bmp"), Cimage());
    EXPECT_FALSE(std::filesystem::exists(dir.file("empty.bmp")));
    expectThrow<CthrowImageFrmtLib>([&] { Cimage_io::write(dir.file("empty.xyz"), Cimage()); },
        CthrowImageFrmtLib::ERR_EXTNOTFOUND, ".xyz");
}

TEST(Cimage_io, BuiltInFormatsAreListedByExtension)
{
    // Each format gives its filter text and its pattern, each followed by '|', and one more '|'
    // closes the list.
    EXPECT_EQ("Windows Bitmap (*.bmp)|*.bmp|raw (*.raw)|*.raw||", Cimage_io::getPluginsFilter());
    // Starting with three entries shows that getPlugins replaces the vector's contents rather than
    // appending to them.
    std::vector<Cimage_io::Tformat> formats(3);
    Cimage_io::getPlugins(formats);
    ASSERT_EQ(2u, formats.size());
    EXPECT_EQ("BMP", formats[0].name);
    EXPECT_EQ("Windows Bitmap (*.bmp)", formats[0].filter);
    EXPECT_EQ(".bmp", formats[0].ext);
    EXPECT_EQ("RAW", formats[1].name);
    EXPECT_EQ("raw (*.raw)", formats[1].filter);
    EXPECT_EQ(".raw", formats[1].ext);
}

TEST(Cimage_io, BmpRoundTripsIncludingViews)
{
    testFiles::CtempDir dir;
    for (CimgDefs::enType type : { CimgDefs::IMG_GRAY, CimgDefs::IMG_RGB })
        for (int w : { 1, 3, 4, 5 }) {
            SCOPED_TRACE(testing::Message() << "type " << type << " width " << w);
            const Cimage src = pattern(type, w, 3, w);
            const std::string file = dir.file("round.bmp");
            Cimage_io::write(file, src);
            const Cimage back = Cimage_io::read(file);
            EXPECT_EQ(type, back.type());
            EXPECT_TRUE(imageTest::samePixels(src, back));
        }
    // Views whose stride differs from the padded BMP scan line; the expected size shows the file
    // holds padded rows, not the view's stride.
    struct Case
    {
        const char* what;
        CimgDefs::enType type;
        int w;
        long stride;
        std::size_t fileSize;
    };
    // 1078 is the 54-byte header plus a 1024-byte palette for gray; gray 5 pads to 8 bytes, RGB 5
    // (15 bytes) to 16 and RGB 2 (6 bytes) to 8, times 4 rows.
    const Case cases[] = {
        { "gray 5 x 4, stride 16", CimgDefs::IMG_GRAY, 5, 16, 1078 + 8 * 4 },
        // No room for another pixel, yet a scan line no format expects: still a deep copy.
        { "RGB 5 x 4, stride 17", CimgDefs::IMG_RGB, 5, 17, 54 + 16 * 4 },
        { "RGB 2 x 4, stride 40", CimgDefs::IMG_RGB, 2, 40, 54 + 8 * 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> buffer;
        const Cimage src = view(c.type, c.w, 4, c.stride, buffer);
        ASSERT_TRUE(src.valid());
        const std::string file = dir.file("view.bmp");
        Cimage_io::write(file, src);
        // The file size is the same whatever the stride (16, 17 or 40), so only the view's pixels
        // reach the file.
        EXPECT_EQ(c.fileSize, std::filesystem::file_size(file));
        EXPECT_TRUE(imageTest::samePixels(src, Cimage_io::read(file)));
    }
}

TEST(Cimage_io, RawRoundTripsInRecognisedSizes)
{
    testFiles::CtempDir dir;
    struct Case
    {
        CimgDefs::enType type;
        int w, h;
    };
    // Each of these sizes reads back as the same type, so the reader finds width, height and type
    // from the file size alone.
    const Case cases[] = { { CimgDefs::IMG_GRAY, 12, 8 }, { CimgDefs::IMG_RGB, 12, 8 },
        { CimgDefs::IMG_GRAY, 640, 480 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.w << " x " << c.h);
        const Cimage src = pattern(c.type, c.w, c.h);
        const std::string file = dir.file("round.raw");
        Cimage_io::write(file, src);
        const Cimage back = Cimage_io::read(file);
        EXPECT_EQ(c.type, back.type());
        EXPECT_TRUE(imageTest::samePixels(src, back));
    }
    std::vector<unsigned char> buffer;
    const Cimage src = view(CimgDefs::IMG_GRAY, 12, 8, 16, buffer);
    Cimage_io::write(dir.file("view.raw"), src);
    // 12 x 8 gray gives 96 bytes: raw files hold only the pixels, without a header and without the
    // view's 4 padding bytes per line.
    EXPECT_EQ(96u, std::filesystem::file_size(dir.file("view.raw")));
    EXPECT_TRUE(imageTest::samePixels(src, Cimage_io::read(dir.file("view.raw"))));
}

TEST(Cimage_io, RawSizesTheGuessRefusesRaise29)
{
    testFiles::CtempDir dir;
    // Neither 150 nor 1001 bytes is a recognised size, so reading them raises ERR_DATAFRMT.
    for (std::size_t size : { std::size_t(150), std::size_t(1001) }) {
        SCOPED_TRACE(size);
        testFiles::writeBytes(dir.file("odd.raw"), Bytes(size, 7));
        expectThrow<CthrowImageFrmtLib>(
            [&] { Cimage_io::read(dir.file("odd.raw")); }, CthrowImageFrmtLib::ERR_DATAFRMT);
    }
    // A 7 x 5 gray image (35 bytes) is refused before the file is created, as the missing file
    // afterwards shows.
    expectThrow<CthrowImageFrmtLib>(
        [&] { Cimage_io::write(dir.file("small.raw"), pattern(CimgDefs::IMG_GRAY, 7, 5)); },
        CthrowImageFrmtLib::ERR_DATAFRMT);
    EXPECT_FALSE(std::filesystem::exists(dir.file("small.raw")));
}

TEST(Cimage_io, BmpFilesTheReaderRefusesRaise29)
{
    testFiles::CtempDir dir;
    struct Case
    {
        const char* what;
        Bytes file;
    };
    // Each file is refused with ERR_DATAFRMT: 4, 16 and 32 bits per pixel, RLE4 compression, a
    // negative height, and a header claiming 100000 x 100000 pixels over only 2000 pixel bytes.
    const Case cases[] = {
        { "4 bits", bmpFile(8, 1, 4, 0, Bytes(64, 0), Bytes(4, 0)) },
        { "16 bits", bmpFile(2, 1, 16, 0, Bytes(), Bytes(4, 0)) },
        { "32 bits", bmpFile(1, 1, 32, 0, Bytes(), Bytes(4, 0)) },
        { "RLE4", bmpFile(8, 1, 4, 2, Bytes(64, 0), Bytes { 0, 1 }) },
        { "top-down", bmpFile(1, -2, 24, 0, Bytes(), Bytes(8, 0)) },
        { "100000 x 100000 in 2 KB", bmpFile(100000, 100000, 24, 0, Bytes(), Bytes(2000, 0)) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testFiles::writeBytes(dir.file("bad.bmp"), c.file);
        expectThrow<CthrowImageFrmtLib>(
            [&] { Cimage_io::read(dir.file("bad.bmp")); }, CthrowImageFrmtLib::ERR_DATAFRMT);
    }
}

TEST(Cimage_io, PluginsRegisterAndRoundTripPixelsAndTexts)
{
    const TpluginsForgotten forget;
    // Created before the scan so that it records the messages initialize writes.
    TlogRecorder log;
    Cimage_io::initialize(formatDir);
    std::vector<Cimage_io::Tformat> formats;
    Cimage_io::getPlugins(formats);
    std::string exts;
    for (const auto& f : formats)
        exts += f.ext + " ";
    // Six plug-ins join the two built-in formats, and the list comes sorted by extension.
    EXPECT_EQ(".big .bmp .bp2 .lng .raw .shl .tst .tsu ", exts);
    EXPECT_EQ("Huge request (*.big)|*.big|Windows Bitmap (*.bmp)|*.bmp|Two bytes per pixel "
              "(*.bp2)|*.bp2|Long lines (*.lng)|*.lng|raw (*.raw)|*.raw|Short lines "
              "(*.shl)|*.shl|Test image (*.tst)|*.tst|Test image twin (*.tsu)|*.tsu||",
        Cimage_io::getPluginsFilter());
    // The twin keeps its extension under the name of the first "TST".
    EXPECT_EQ("TST", formats[7].name);

    const std::string first = formatDir + "/imgfmt_a_tst.so";
    const std::string twin = formatDir + "/imgfmt_b_tsu.so";
    // The clash of the two "TST" names is reported once, naming the newly inserted library and
    // then the one already registered.
    EXPECT_EQ(
        1u, countEntries(log, ClogDefs::LT_WARNING, "DLL: TST inserted: " + twin + " -- " + first));
    EXPECT_EQ(1u, countEntries(log, ClogDefs::LT_WARNING, "DLL:"));
    // The NOFILTER plug-in is refused with an error and is missing from the lists above;
    // imgfmt_none gives no message at all.
    EXPECT_EQ(1u, countEntries(log, ClogDefs::LT_ERROR, "DLL NOFILTER: Filterstring is invalid!"));
    EXPECT_EQ(0u, countEntries(log, ClogDefs::LT_ERROR, "imgfmt_none"));
    // Only the clash warning and the filter error are logged.
    EXPECT_EQ(2u, log.entries.size());

    testFiles::CtempDir dir;
    // text2 is empty, text3 has 199 characters (200 are refused by the write test below) and text4
    // is not plain ASCII.
    const Cimage_io::Tinfo info { "eins", "zwei", "", std::string(199, 'v'), "fünf" };
    for (CimgDefs::enType type : { CimgDefs::IMG_GRAY, CimgDefs::IMG_RGB }) {
        SCOPED_TRACE(type);
        const Cimage src = pattern(type, 7, 5, 3);
        // "PIC.TST" reaches the ".tst" plug-in, because the lower-cased extension is used for the
        // lookup.
        Cimage_io::write(dir.file("PIC.TST"), src, info, 0);
        Cimage_io::Tinfo back;
        const Cimage img = Cimage_io::read(dir.file("PIC.TST"), back);
        EXPECT_TRUE(imageTest::samePixels(src, img));
        EXPECT_EQ(info.text0, back.text0);
        EXPECT_EQ(info.text1, back.text1);
        EXPECT_EQ(info.text2, back.text2);
        EXPECT_EQ(info.text3, back.text3);
        EXPECT_EQ(info.text4, back.text4);
    }
    // Reading a built-in format in between replaces the cached plug-in; it loads again after.
    Cimage_io::write(dir.file("pic.bmp"), pattern(CimgDefs::IMG_GRAY, 3, 3));
    EXPECT_TRUE(Cimage_io::read(dir.file("pic.bmp")).valid());
    EXPECT_TRUE(Cimage_io::read(dir.file("PIC.TST")).valid());
}

// Each plug-in found again meets its name and its extension in the maps: two Warnings.
TEST(Cimage_io, ASecondScanWarnsForEveryPluginAgain)
{
    const TpluginsForgotten forget;
    // The first scan runs before the recorder exists, so only the second scan's messages are
    // counted.
    Cimage_io::initialize(formatDir);
    TlogRecorder log;
    Cimage_io::initialize(formatDir);
    const char* plugins[] = { "imgfmt_a_tst", "imgfmt_b_tsu", "imgfmt_bpp2", "imgfmt_huge",
        "imgfmt_long", "imgfmt_short" };
    for (const char* name : plugins) {
        SCOPED_TRACE(name);
        const std::string path = formatDir + "/" + name + ".so";
        // Each library found again is warned about twice, each time naming its own path after "
        // inserted: ".
        EXPECT_EQ(2u, countEntries(log, ClogDefs::LT_WARNING, " inserted: " + path + " -- "));
    }
    // Six plug-ins times two warnings gives 12; half of them concern extensions.
    EXPECT_EQ(12u, countEntries(log, ClogDefs::LT_WARNING, "DLL: "));
    EXPECT_EQ(6u, countEntries(log, ClogDefs::LT_WARNING, "DLL: Extension "));
    // On the second scan the twin meets its own earlier ".tsu" entry, so both paths in the warning
    // are the same library.
    EXPECT_EQ(1u,
        countEntries(log, ClogDefs::LT_WARNING,
            "DLL: Extension .tsu inserted: " + formatDir + "/imgfmt_b_tsu.so -- " + formatDir
                + "/imgfmt_b_tsu.so"));
    std::vector<Cimage_io::Tformat> formats;
    Cimage_io::getPlugins(formats);
    // Scanning twice adds no formats: still six plug-ins and two built-ins.
    EXPECT_EQ(8u, formats.size());
}

TEST(Cimage_io, ARelativeDirectoryIsResolvedWhenTheScanStarts)
{
    const TpluginsForgotten forget;
    const std::string cwd = Ctools::fsGetCWD();
    // The working directory is restored before any read, so the ".tst" plug-in is still found only
    // because the scan resolved "imageformats" at its start.
    ASSERT_TRUE(Ctools::fsChngCWD(std::string(TEST_PLUGIN_DIR)));
    Cimage_io::initialize("imageformats");
    ASSERT_TRUE(Ctools::fsChngCWD(cwd));
    testFiles::CtempDir dir;
    const Cimage src = pattern(CimgDefs::IMG_GRAY, 4, 4);
    Cimage_io::write(dir.file("rel.tst"), src);
    EXPECT_TRUE(imageTest::samePixels(src, Cimage_io::read(dir.file("rel.tst"))));
}

TEST(Cimage_io, StatusesAndUnusablePicturesRaiseAndFreeTheBuffer)
{
    const TpluginsForgotten forget;
    Cimage_io::initialize(formatDir);
    testFiles::CtempDir dir;
    const Cimage src = pattern(CimgDefs::IMG_RGB, 6, 4, 9);
    Cimage_io::write(dir.file("good.tst"), src);
    // Copies the good file under a new name; the test plug-in's status for a call follows the
    // name, as the status number in each name shows.
    auto copyAs = [&](const std::string& name) {
        std::filesystem::copy_file(dir.file("good.tst"), dir.file(name),
            std::filesystem::copy_options::overwrite_existing);
        return dir.file(name);
    };

    // Forced statuses; the format returned its buffer each time.
    expectThrow<CthrowSystem>(
        [&] { Cimage_io::read(copyAs("a_status1.tst")); }, CthrowSystem::ERR_sysSystem);
    try {
        Cimage_io::read(copyAs("b_status1.tst"));
    } catch (const CthrowSystem& ex) {
        // Comparing with the system text for EACCES shows that status 1 raises CthrowSystem
        // carrying that error's message.
        errno = EACCES;
        EXPECT_EQ(CthrowSystem::sysErrorStr(), ex.getEEI());
    }
    // Status 2 becomes ERR_FILETYPE, status 3 ERR_DATAFRMT, and status 7 still returns the pixels.
    expectThrow<CthrowImageFrmtLib>(
        [&] { Cimage_io::read(copyAs("c_status2.tst")); }, CthrowImageFrmtLib::ERR_FILETYPE);
    expectThrow<CthrowImageFrmtLib>(
        [&] { Cimage_io::read(copyAs("d_status3.tst")); }, CthrowImageFrmtLib::ERR_DATAFRMT);
    EXPECT_TRUE(imageTest::samePixels(src, Cimage_io::read(copyAs("e_status7.tst"))));
    // Save's statuses map the same way.
    expectThrow<CthrowImageFrmtLib>([&] { Cimage_io::write(dir.file("f_status2.tst"), src); },
        CthrowImageFrmtLib::ERR_FILETYPE);
    expectThrow<CthrowSystem>(
        [&] { Cimage_io::write(dir.file("g_status1.tst"), src); }, CthrowSystem::ERR_sysSystem);

    // A missing file read through a failing Load.
    expectThrow<CthrowImageFrmtLib>([&] { Cimage_io::read(dir.file("missing.tst")); },
        CthrowBase::ERR_FILELOAD, dir.file("missing.tst"));

    // Unusable pictures: 2 bytes per pixel gives the empty image, a short scan line 29, a long
    // one the same pixels as a view.
    for (const char* ext : { ".bp2", ".shl", ".lng" })
        Cimage_io::write(dir.file(std::string("pic") + ext), src);
    // text0 is preset so that the check below shows a read giving an invalid image leaves the
    // caller's texts unchanged.
    Cimage_io::Tinfo info { "keep", "", "", "", "" };
    EXPECT_FALSE(Cimage_io::read(dir.file("pic.bp2"), info).valid());
    EXPECT_EQ("keep", info.text0);
    expectThrow<CthrowImageFrmtLib>(
        [&] { Cimage_io::read(dir.file("pic.shl")); }, CthrowImageFrmtLib::ERR_DATAFRMT);
    const Cimage wide = Cimage_io::read(dir.file("pic.lng"));
    // The ".lng" plug-in returns 4 more bytes per scan line than the source has, and the pixels
    // still compare equal.
    EXPECT_EQ(src.bytepsl() + 4, wide.bytepsl());
    EXPECT_TRUE(imageTest::samePixels(src, wide));
}

TEST(Cimage_io, AFailedAllocationOfAPluginRaisesAfterTheCall)
{
    const TpluginsForgotten forget;
    Cimage_io::initialize(formatDir);
    testFiles::CtempDir dir;
    const Cimage src = pattern(CimgDefs::IMG_GRAY, 4, 4);
    Cimage_io::write(dir.file("pic.big"), src);
    // The ".big" plug-in asks for 2 to the 62nd power bytes; the error carries that number,
    // 4611686018427387904, as text.
    expectThrow<CthrowBase>([&] { Cimage_io::read(dir.file("pic.big")); }, CthrowBase::ERR_MALLOC,
        std::to_string(std::uint64_t(1) << 62));
    // The process goes on, and the next call of the thread is not blamed for the old failure.
    Cimage_io::write(dir.file("pic.tst"), src);
    EXPECT_TRUE(imageTest::samePixels(src, Cimage_io::read(dir.file("pic.tst"))));
}

TEST(Cimage_io, LongTextsAreRefusedBeforeAnyFileIsTouched)
{
    testFiles::CtempDir dir;
    const Cimage src = pattern(CimgDefs::IMG_GRAY, 4, 4);
    Cimage_io::Tinfo info;
    // 200 characters, one more than the 199 that round-tripped through the test plug-in.
    info.text2 = std::string(200, 'x');
    try {
        Cimage_io::write(dir.file("long.bmp"), src, info, 0);
        ADD_FAILURE() << "nothing was thrown";
    } catch (const CthrowBase& ex) {
        // typeid makes sure the exception is exactly CthrowBase, not a type derived from it.
        EXPECT_EQ(typeid(CthrowBase), typeid(ex));
        EXPECT_EQ(CthrowBase::ERR_ARG, ex.getError());
        EXPECT_NE(std::string::npos, ex.getEEI().find("text2")) << ex.getEEI();
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("long.bmp")));
    // Even for an extension nobody knows: the texts are checked first.
    expectThrow<CthrowBase>(
        [&] { Cimage_io::write(dir.file("long.xyz"), src, info, 0); }, CthrowBase::ERR_ARG);
}

namespace {

// Ends with '/' so that only paths inside the directory match, not a sibling whose name starts the
// same.
std::string s_lockedDir;

// Refuses every file inside s_lockedDir, as a directory the user may not write to.
int openRefusedInLockedDir(const char* path, int flags, mode_t mode)
{
    // rfind from position 0 matches only at the start, which makes this a prefix test.
    if (std::string(path).rfind(s_lockedDir, 0) == 0) {
        errno = EACCES;
        return -1;
    }
    // Paths outside the locked directory are opened as usual.
    return platform::defaultSysCalls().open(path, flags, mode);
}

} // namespace

TEST(Cimage_io, AWriteIntoAnUnwritableDirectoryRaisesAndKeepsTheOldFile)
{
    testFiles::CtempDir dir;
    s_lockedDir = dir.path().string() + "/";
    const Cimage src = pattern(CimgDefs::IMG_GRAY, 12, 8);
    for (const char* name : { "old.bmp", "old.raw" }) {
        SCOPED_TRACE(name);
        testFiles::writeBytes(dir.file(name), Bytes { 1, 2, 3 });
        {
            testSupport::CsysCallsRestore restore;
            platform::sysCalls().open = &openRefusedInLockedDir;
            try {
                Cimage_io::write(dir.file(name), src);
                ADD_FAILURE() << "nothing was thrown";
            } catch (const CthrowSystem& ex) {
                errno = EACCES;
                EXPECT_EQ(CthrowSystem::sysErrorStr(), ex.getEEI());
            }
        }
        // With every open in the directory refused, the earlier three bytes are still there after
        // a failed BMP or raw write.
        EXPECT_EQ((Bytes { 1, 2, 3 }), testFiles::readBytes(dir.file(name)));
    }
}

namespace {

// Reads files that fail in every way twice under the memory tracker: 0 when the second round
// left no block behind.
int failedReadsUnderTheTracker()
{
    testFiles::CtempDir dir;
    // Runs in the death test's child process, which exits afterwards, so no TpluginsForgotten is
    // needed here.
    Cimage_io::initialize(formatDir);
    Cimage_io::write(dir.file("good.tst"), pattern(CimgDefs::IMG_RGB, 6, 4));
    // Statuses 1 to 3 raise, ".bp2" yields an invalid image and ".shl" raises ERR_DATAFRMT: every
    // failing read path at once.
    const char* const names[]
        = { "s_status1.tst", "s_status2.tst", "s_status3.tst", "p.bp2", "p.shl" };
    for (const char* name : names)
        std::filesystem::copy_file(dir.file("good.tst"), dir.file(name));
    core::CmemTracker& tracker = core::globalMemTracker();
    tracker.setDumpOutput(0);
    tracker.init(false);
    // The first round warms up: the cached formats and the exception machinery allocate once.
    int result = 0;
    // Only round 1 is judged: any block still tracked after the reads there counts as a leak of a
    // failed read.
    for (int round = 0; round < 2; ++round) {
        const std::size_t before = tracker.trackedCount();
        for (const char* name : names) {
            try {
                Cimage_io::read(dir.file(name));
            } catch (const CthrowBase&) {
            }
        }
        if (round == 1 && tracker.trackedCount() != before)
            result = 1;
    }
    return result;
}

} // namespace

TEST(Cimage_ioDeathTest, FailedReadsFreeTheReturnedBuffers)
{
    // The child's exit code is the helper's result; the empty pattern accepts any output on
    // stderr.
    EXPECT_EXIT(std::exit(failedReadsUnderTheTracker()), ::testing::ExitedWithCode(0), "");
}

TEST(Cimage_io, ThreadsReadWhileAnotherScans)
{
    const TpluginsForgotten forget;
    testFiles::CtempDir dir;
    const Cimage bmp = pattern(CimgDefs::IMG_RGB, 13, 7, 1);
    const Cimage raw = pattern(CimgDefs::IMG_GRAY, 12, 8, 2);
    Cimage_io::write(dir.file("a.bmp"), bmp);
    Cimage_io::write(dir.file("a.raw"), raw);
    std::atomic<int> wrong { 0 };
    std::atomic<bool> readersDone { false };
    auto reader = [&](bool bmpFirst) {
        for (int i = 0; i < 200; ++i) {
            // The two readers start on opposite files: at i = 0 the first reads a.bmp while the
            // second reads a.raw, so both formats are read at the same time.
            const bool useBmp = (i % 2 == 0) == bmpFirst;
            const Cimage img = Cimage_io::read(dir.file(useBmp ? "a.bmp" : "a.raw"));
            if (!imageTest::samePixels(useBmp ? bmp : raw, img))
                ++wrong;
        }
    };
    std::thread scanner([&] {
        int scans = 0;
        // Keeps scanning while the readers run and at least three times, so the reads overlap the
        // rescans.
        while (!readersDone || scans < 3) {
            Cimage_io::initialize(formatDir);
            ++scans;
        }
    });
    std::thread first(reader, true);
    std::thread second(reader, false);
    first.join();
    second.join();
    // Set only after both readers have joined, so the scanner keeps running for their whole
    // duration.
    readersDone = true;
    scanner.join();
    EXPECT_EQ(0, wrong.load());
    std::vector<Cimage_io::Tformat> formats;
    Cimage_io::getPlugins(formats);
    // The concurrent rescans leave the same eight formats as a single scan.
    EXPECT_EQ(8u, formats.size());
}

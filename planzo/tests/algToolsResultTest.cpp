// Result archives and result folders of calculated graphs (data and input images; writing
// result images needs a ".tif" image format).

#include "CalgDataImage.h"
#include "CalgDataPrimitive.h"
#include "CalgDataVecImage.h"
#include "CalgData_io.h"
#include "CalgGraph.h"
#include "Cimage_io.h"
#include "Ctools.h"
#include "algTestNodes.h"
#include "algTools.h"
#include "algZip.h"
#include "platform/PfileSystem.h"
#include "testFiles.h"
#include "testLogRecorder.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <zip.h>

#include <gtest/gtest.h>

namespace {

// Reads the file as raw bytes; a file that cannot be opened yields "".
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Lists all entry names of a zip archive with libzip. An archive that cannot be opened yields an
// empty set, so expectations fail instead of crashing. zip_discard closes the archive without
// writing any change back.
std::set<std::string> entryNames(const std::string& archive)
{
    std::set<std::string> names;
    int code = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &code);
    if (!za)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        names.insert(zip_get_name(za, zip_uint64_t(i), 0));
    zip_discard(za);
    return names;
}

// Plain names of the folder's direct entries. std::filesystem throws if the folder does not exist.
std::set<std::string> filesIn(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// Texts of the message entries of one log type, in the order recorded.
std::vector<std::string> messages(const TlogRecorder& log, ClogDefs::enLogType type)
{
    std::vector<std::string> texts;
    for (const auto& e : log.entries) {
        if (e.code == ClogDefs::LN_MESSAGE && e.type == type)
            texts.push_back(e.text);
    }
    return texts;
}

/// A source node of two number inputs and a stored input image, and a result node with two
/// number results: in_00.xml, in_01.xml, in_02.bmp, out_00.xml, out_01.xml.
struct TresultGraph
{
    explicit TresultGraph(const std::string& imageFile)
    {
        // Two number sources and one result, plus a third source holding an image with imageFile
        // as its stored path. The inputs therefore number 00, 01 and 02.
        auto* source = new algTest::TtestNode("source", 2, 1);
        source->addSourceData(new alg::CalgDataImage(Cimage(), imageFile));
        auto* result = new algTest::TtestNode("result", 1, 2);
        graph.addNode(source);
        graph.addNode(result);
        graph.connect(source, 0, result, 0);
        // Source slot 0 is replaced by a primitive holding 2.5.
        source->setSourceData(0, [] {
            auto* v = alg::CalgDataPrimitive<double>::create();
            v->setValue(2.5);
            return v;
        }());
        // Set directly, without a calculation, so out_01 carries the known value 0.75.
        static_cast<alg::CalgDataPrimitive<double>&>(result->resultSlot(1).data()).setValue(0.75);
    }
    alg::CalgGraph graph;
};

} // namespace

TEST(algToolsResult, ArchiveHoldsInputsAndResultsFlat)
{
    testFiles::CtempDir dir;
    std::ofstream(dir.file("picture.bmp")) << "BM-bytes";
    TresultGraph g(dir.file("picture.bmp"));
    const std::string archive = dir.file("result.zip");
    // With all three flags true, the archive holds the inputs and results side by side, with no
    // folders inside it.
    alg::writeResult(archive, g.graph, true, true, true);
    EXPECT_EQ((std::set<std::string> {
                  "in_00.xml", "in_01.xml", "in_02.bmp", "out_00.xml", "out_01.xml" }),
        entryNames(archive));

    // unzip extracts into the working folder, so the test changes into x and back before checking
    // the files.
    std::filesystem::create_directory(dir.file("x"));
    const std::string old = Ctools::fsGetCWD();
    ASSERT_TRUE(Ctools::fsChngCWD(dir.file("x")));
    unzip(archive);
    ASSERT_TRUE(Ctools::fsChngCWD(old));
    EXPECT_EQ(entryNames(archive), filesIn(dir.file("x")));
    // The input image is stored as the file's own bytes, not re-encoded.
    EXPECT_EQ("BM-bytes", readText(dir.file("x/in_02.bmp")));
    alg::CalgDataContainer back;
    alg::CalgData_io::read_xml(dir.file("x/out_01.xml"), back);
    const auto* node = g.graph.resultNodes()[0];
    EXPECT_EQ(
        static_cast<const alg::CalgDataPrimitive<double>&>(node->resultSlot(1).data()).value(),
        static_cast<const alg::CalgDataPrimitive<double>&>(back.data()).value());
}

TEST(algToolsResult, OverwriteReplacesAndOtherwiseTheArchiveStays)
{
    testFiles::CtempDir dir;
    // An empty image path makes the image input unarchivable.
    TresultGraph g("");
    const std::string archive = dir.file("r.zip");
    TlogRecorder log;
    alg::writeResult(archive, g.graph, false, true, true);
    // The image input without a stored path is reported and writes nothing.
    EXPECT_EQ(std::vector<std::string> { "Pfad eines Eingabebildes wurde nicht gesetzt. Kann "
                                         "nicht ins Ergebnis archiviert werden." },
        messages(log, ClogDefs::LT_WARNING));
    // Four entries: the two number inputs and the two results, without the image.
    EXPECT_EQ(4u, entryNames(archive).size());
    // With the third flag false the inputs are left out. With the second true the existing archive
    // is replaced.
    alg::writeResult(archive, g.graph, false, true, false);
    EXPECT_EQ((std::set<std::string> { "out_00.xml", "out_01.xml" }), entryNames(archive));

    const std::string before = readText(archive);
    log.entries.clear();
    // With the second flag false, the existing archive stays byte for byte and one warning names
    // it.
    alg::writeResult(archive, g.graph, true, false, true);
    EXPECT_EQ(before, readText(archive));
    EXPECT_EQ(
        std::vector<std::string> { archive + " existiert bereits und wird nicht überschrieben." },
        messages(log, ClogDefs::LT_WARNING));
}

TEST(algToolsResult, RelativeNamesFollowTheCallersFolderAndDotDotFails)
{
    testFiles::CtempDir dir;
    TresultGraph g("");
    std::filesystem::create_directories(dir.file("work/keep"));
    std::ofstream(dir.file("work/keep/file")) << "x";
    const std::string old = Ctools::fsGetCWD();
    ASSERT_TRUE(Ctools::fsChngCWD(dir.file("work")));
    TlogRecorder log;
    // A relative name is resolved against the working folder. ".." names a folder, so that write
    // fails.
    alg::writeResult("rel.zip", g.graph, false, true, false);
    alg::writeResult("..", g.graph, false, true, false);
    const std::string after = Ctools::fsGetCWD();
    ASSERT_TRUE(Ctools::fsChngCWD(old));
    // Strips a trailing slash that fsGetCWD may add, to show that neither call changed the working
    // folder.
    EXPECT_EQ(dir.file("work"), after.back() == '/' ? after.substr(0, after.size() - 1) : after);
    EXPECT_EQ(2u, entryNames(dir.file("work/rel.zip")).size());
    // ".." names a folder: the archive fails with its Error, and nothing is deleted.
    const auto errors = messages(log, ClogDefs::LT_ERROR);
    ASSERT_EQ(1u, errors.size());
    // find returning 0 means the error text starts with this prefix and the absolute folder path.
    EXPECT_EQ(0u, errors[0].find("Fehler beim Schreiben von " + dir.path().string())) << errors[0];
    EXPECT_EQ("x", readText(dir.file("work/keep/file")));
}

TEST(algToolsResult, FolderVariantSkipsExistingFiles)
{
    testFiles::CtempDir dir;
    TresultGraph g("");
    TlogRecorder log;
    // Arguments are folder, prefix, graph and overwrite flag. Only the results are written, named
    // prefix_out_NN.
    alg::writeResult(dir.path().string(), "run", g.graph, false);
    EXPECT_EQ((std::set<std::string> { "run_out_00.xml", "run_out_01.xml" }),
        filesIn(dir.path().string()));
    // With overwrite false, the altered file is kept and each existing file gives one warning, two
    // in all.
    std::ofstream(dir.file("run_out_00.xml"), std::ios::trunc) << "alt";
    alg::writeResult(dir.path().string(), "run", g.graph, false);
    EXPECT_EQ("alt", readText(dir.file("run_out_00.xml")));
    const auto warnings = messages(log, ClogDefs::LT_WARNING);
    ASSERT_EQ(2u, warnings.size());
    EXPECT_EQ(
        dir.file("run_out_00.xml") + " existiert bereits. Wird nicht überschrieben.", warnings[0]);
    alg::writeResult(dir.path().string(), "run", g.graph, true);
    EXPECT_NE("alt", readText(dir.file("run_out_00.xml")));
    // A folder that does not exist: each data file is a Warning.
    log.entries.clear();
    // A missing folder gives one warning per data file rather than an error.
    alg::writeResult(dir.file("none"), "run", g.graph, true);
    EXPECT_EQ(2u, messages(log, ClogDefs::LT_WARNING).size());
}

// The working folders of archive runs are new, private folders.
TEST(algToolsResult, PrivateFoldersAreNewAndOwnerOnly)
{
    testFiles::CtempDir dir;
    // The folder is given with and without a trailing slash. Both calls must make distinct new
    // folders whose names start with the prefix.
    const std::string a = platform::makePrivateDirectory(dir.path().string(), "run_");
    const std::string b = platform::makePrivateDirectory(dir.path().string() + "/", "run_");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(0u, Ctools::fsFileFromName(a).find("run_"));
    namespace fs = std::filesystem;
    EXPECT_TRUE(fs::is_directory(a));
    // Only the owner's read, write and execute bits may be set.
    EXPECT_EQ(fs::perms::owner_all, fs::status(a).permissions() & fs::perms::all);
    // A parent folder that does not exist yields "".
    EXPECT_EQ("", platform::makePrivateDirectory(dir.file("missing"), "run_"));
}

TEST(algToolsResult, ImagesGoInAsCopiesAndOutAsTiff)
{
    // Loads the image formats, which writing the ".tif" results needs.
    Cimage_io::initialize(ALG_IMAGE_FORMAT_DIR);
    testFiles::CtempDir dir;
    std::ofstream(dir.file("left.png")) << "left";
    std::ofstream(dir.file("right.jpeg")) << "right";
    auto* source = new algTest::TtestNode("source", 0, 1);
    source->addSourceData(new alg::CalgDataImage(Cimage(), dir.file("left.png")));
    source->addSourceData(new alg::CalgDataImage(Cimage(), dir.file("right.jpeg")));
    // An image list without stored paths gives one warning (the plural text) and no input entry,
    // so index 02 is absent among the inputs.
    source->addSourceData(new alg::CalgDataVecImage); // no stored paths: a Warning
    auto* result = new algTest::TtestNode("result", 1, 0);
    Cimage gray(CimgDefs::IMG_GRAY, 3, 2, true);
    result->addResultData(new alg::CalgDataImage(gray, ""));
    result->addResultData(alg::CalgDataPrimitive<double>::create());
    auto* list = new alg::CalgDataVecImage;
    list->images().push_back(Cimage(CimgDefs::IMG_RGB, 2, 2, true));
    list->images().push_back(gray);
    result->addResultData(list);
    alg::CalgGraph graph;
    graph.addNode(source);
    graph.addNode(result);
    graph.connect(source, 0, result, 0);

    TlogRecorder log;
    const std::string archive = dir.file("images.zip");
    alg::writeResult(archive, graph, true, true, true);
    // Inputs keep their own extensions. Result images become .tif, and a list result gets one file
    // per image with a three-digit index.
    EXPECT_EQ((std::set<std::string> { "in_00.png", "in_01.jpeg", "out_00.tif", "out_01.xml",
                  "out_02_000.tif", "out_02_001.tif" }),
        entryNames(archive));
    EXPECT_EQ(std::vector<std::string> { "Pfad der Eingabebilder wurde nicht gesetzt. Kann nicht "
                                         "ins Ergebnis archiviert werden." },
        messages(log, ClogDefs::LT_WARNING));

    // The folder variant names its files after the prefix.
    alg::writeResult(dir.file(""), "cam", graph, false);
    for (const char* name : { "cam_out_00.tif", "cam_out_01.xml", "cam_out_02_000.tif" })
        EXPECT_TRUE(std::filesystem::exists(dir.file(name))) << name;
    // A TIFF file in little-endian byte order starts with "II*".
    EXPECT_EQ(0u, readText(dir.file("cam_out_00.tif")).find("II*"));
}

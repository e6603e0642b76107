/*
 * Tests for the file name item, which reads and writes like a string item but also carries a
 * filter string, a list of named file types and a path. The constructor used decides the types.
 * Without extras there is one unnamed "*" type, a CfileExt argument gives that single type, and a
 * filter string gives the filter with no types. appendTokenFileName splits its patterns at blanks.
 * extSet sets the filter along with one unnamed type. setFileExt replaces the types and addFileExt
 * appends one. A clone keeps standard value, path, filter and types.
 */
#include "CpropItemFileName.h"

#include "Cproperty.h"
#include "propTestSupport.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Builds a string vector from literals so that pattern lists can be compared with EXPECT_EQ.
std::vector<std::string> words(std::initializer_list<const char*> list)
{
    return std::vector<std::string>(list.begin(), list.end());
}

} // namespace

TEST(CpropItemFileName, ReadsAndWritesLikeAStringItem)
{
    Cproperty set(nullptr);
    std::string file = "/data/scan 1.txt";
    CpropItemFileName* item = set.appendTokenFileName("file", file);
    EXPECT_STREQ("CpropItemFileName", item->clName());
    EXPECT_EQ(0ul, item->clType());
    EXPECT_EQ("file=[/data/scan 1.txt]", propTest::written(*item));
    propTest::readAll(*item, "[/tmp/other.dat]");
    EXPECT_EQ("/tmp/other.dat", file);
    // A name without brackets is refused with 33 and the file name stays.
    EXPECT_EQ(33, propTest::errorOf([&] { propTest::readAll(*item, "/tmp/x"); }).first);
    EXPECT_EQ("/tmp/other.dat", file);
    item->setStdValue();
    EXPECT_EQ("/data/scan 1.txt", file);
}

TEST(CpropItemFileName, ConstructorsSetTheFileTypes)
{
    Cproperty set(nullptr);
    std::string file = "a.txt";

    CpropItemFileName all("f", set, file);
    ASSERT_EQ(1u, all.getFileExt().size());
    EXPECT_EQ("", all.getFileExt()[0].name);
    EXPECT_EQ(words({ "*" }), all.getFileExt()[0].patterns);
    EXPECT_EQ("", all.extGetFilterStr());
    EXPECT_EQ("", all.pthGet());

    CpropItemFileName one("f", set, file, CpropItemFileName::CfileExt { "Text", { "*.txt" } });
    ASSERT_EQ(1u, one.getFileExt().size());
    EXPECT_EQ("Text", one.getFileExt()[0].name);

    // The filter constructor sets the filter but no types. The standard value is the file name at
    // construction, "a.txt".
    CpropItemFileName filtered("f", set, file, "*.txt *.dat", "");
    EXPECT_TRUE(filtered.getFileExt().empty());
    EXPECT_EQ("*.txt *.dat", filtered.extGetFilterStr());
    file = "b.txt";
    filtered.setStdValue();
    EXPECT_EQ("a.txt", file);

    // The double blank between the patterns yields exactly two patterns and no empty one.
    CpropItemFileName* declared = set.appendTokenFileName("g", file, "Scans", "*.asc  *.xyz");
    ASSERT_EQ(1u, declared->getFileExt().size());
    EXPECT_EQ("Scans", declared->getFileExt()[0].name);
    EXPECT_EQ(words({ "*.asc", "*.xyz" }), declared->getFileExt()[0].patterns);
}

TEST(CpropItemFileName, FiltersAndTypesAreSetFromBlankSeparatedPatterns)
{
    Cproperty set(nullptr);
    std::string file;
    CpropItemFileName item("f", set, file);

    item.extSet("*.txt *.dat");
    EXPECT_EQ("*.txt *.dat", item.extGetFilterStr());
    ASSERT_EQ(1u, item.getFileExt().size());
    EXPECT_EQ("", item.getFileExt()[0].name);
    EXPECT_EQ(words({ "*.txt", "*.dat" }), item.getFileExt()[0].patterns);

    // setFileExt replaces the unnamed type that extSet made, addFileExt appends a second, and
    // neither changes the filter string.
    item.setFileExt("Bilder", "*.bmp");
    item.addFileExt("Rohdaten", "*.raw *.bin");
    ASSERT_EQ(2u, item.getFileExt().size());
    EXPECT_EQ("Bilder", item.getFileExt()[0].name);
    EXPECT_EQ(words({ "*.raw", "*.bin" }), item.getFileExt()[1].patterns);
    EXPECT_EQ("*.txt *.dat", item.extGetFilterStr());

    item.pthSet("/home/user/scans");
    EXPECT_EQ("/home/user/scans", item.pthGet());
}

// A clone is the same item: standard value, path, filter and file types included.
TEST(CpropItemFileName, CloneKeepsStandardValuePathFilterAndTypes)
{
    Cproperty set(nullptr);
    std::string file = "first.txt";
    CpropItemFileName item("f", set, file, "*.txt", "");
    item.addFileExt("Text", "*.txt");
    item.pthSet("/data");
    item.visible(false);
    file = "second.txt";

    std::unique_ptr<CpropItem> clone(item.clone());
    auto* copy = dynamic_cast<CpropItemFileName*>(clone.get());
    ASSERT_NE(nullptr, copy);
    // The original was hidden, yet the clone reports itself visible.
    EXPECT_TRUE(copy->visible());
    EXPECT_EQ("/data", copy->pthGet());
    EXPECT_EQ("*.txt", copy->extGetFilterStr());
    ASSERT_EQ(1u, copy->getFileExt().size());
    EXPECT_EQ("Text", copy->getFileExt()[0].name);
    copy->setStdValue();
    // The standard value is the name at construction, "first.txt", not the current "second.txt".
    EXPECT_EQ("first.txt", file);
}

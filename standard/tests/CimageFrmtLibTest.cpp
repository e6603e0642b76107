// Image formats: extensions from filter texts, the built-in formats and binding plug-ins.
#include "CimageFrmtLib.h"

#include "CthrowdynamicLibrary.h"
#include "testFiles.h"
#include "testLogRecorder.h"

#include <gtest/gtest.h>

namespace {

const std::string formatDir = std::string(TEST_PLUGIN_DIR) + "/imageformats/";

} // namespace

// The extension runs from the dot after the first "(*" up to the first ')'. It is empty when no
// ')' follows the pattern or when there is no pattern, and any later pattern is ignored.
TEST(CimageFrmtLib, ExtensionRunsFromTheDotOfTheFirstPatternToTheFirstParenthesis)
{
    struct Case
    {
        const char* filter;
        const char* ext;
    };
    const Case cases[] = {
        { "Windows Bitmap (*.bmp)", ".bmp" },
        { "raw (*.raw)", ".raw" },
        { "Two (*.ab) and (*.cd)", ".ab" },
        { "(*.)", "." },
        { "no pattern", "" },
        { "open (*.bmp", "" },
        { "closed first ) (*.bmp)", "" },
        { "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(c.ext, CimageFrmtLib::extensionOfFilter(c.filter));
    }
}

// Built-in formats load no library file yet report themselves valid, with a fixed name, filter,
// extension and version.
TEST(CimageFrmtLib, BuiltInFormatsLoadNoFileAndTheirCopiesAreNotBuiltIn)
{
    const CimageFrmtLib_BMP bmp;
    const CimageFrmtLib_RAW raw;
    EXPECT_TRUE(bmp.builtIn());
    EXPECT_EQ("BMP", bmp.name());
    EXPECT_EQ("Windows Bitmap (*.bmp)", bmp.filter());
    EXPECT_EQ(".bmp", bmp.extension());
    EXPECT_STREQ("1234", bmp.GetVersion(0));
    EXPECT_EQ(0, bmp.GetType(0));
    EXPECT_EQ("RAW", raw.name());
    EXPECT_EQ("raw (*.raw)", raw.filter());
    EXPECT_EQ(".raw", raw.extension());
    EXPECT_STREQ("1234", raw.GetVersion(0));
    EXPECT_FALSE(bmp.isLoaded());
    EXPECT_TRUE(bmp.isValid());

    // A copy is not marked built-in but keeps the same Save and Load function pointers.
    const CimageFrmtLib copy(bmp);
    EXPECT_FALSE(copy.builtIn());
    EXPECT_EQ(".bmp", copy.extension());
    EXPECT_EQ(bmp.Save, copy.Save);
    EXPECT_EQ(bmp.Load, copy.Load);
}

TEST(CimageFrmtLib, PluginsBindTheSixFunctionsAndCopiesShareTheLibrary)
{
    // A default-constructed format has no functions bound; it receives the plug-in's by assignment
    // inside the block.
    CimageFrmtLib copy;
    EXPECT_EQ(nullptr, copy.Load);
    {
        const CimageFrmtLib lib(formatDir + "imgfmt_a_tst.so");
        EXPECT_FALSE(lib.builtIn());
        EXPECT_TRUE(lib.isLoaded());
        EXPECT_EQ("TST", lib.name());
        EXPECT_EQ(".tst", lib.extension());
        EXPECT_STREQ("1.0", lib.GetVersion(0));
        copy = lib;
    }
    // The copy keeps the library loaded after the original went.
    EXPECT_TRUE(copy.isLoaded());
    EXPECT_EQ("Test image (*.tst)", copy.filter());
}

TEST(CimageFrmtLib, ALibraryWithoutTheFunctionsFailsToBind)
{
    // A plug-in lacking the expected functions makes the constructor throw ERR_funNOTFOUND.
    testFiles::expectThrow<CthrowdynamicLibrary>(
        [] { CimageFrmtLib lib(formatDir + "imgfmt_none.so"); },
        CthrowdynamicLibrary::ERR_funNOTFOUND);
}

TEST(CimageFrmtLib, AFilterWithoutExtensionLogsTheError)
{
    // The recorder collects log entries made while it lives. A plug-in whose filter yields no
    // extension must produce exactly one error at level 400, whose text names the plug-in.
    TlogRecorder log;
    const CimageFrmtLib lib(formatDir + "imgfmt_nofilter.so");
    EXPECT_EQ("", lib.extension());
    ASSERT_EQ(1u, log.entries.size());
    EXPECT_EQ(ClogDefs::LT_ERROR, log.entries[0].type);
    EXPECT_EQ(400, log.entries[0].level);
    EXPECT_EQ("DLL NOFILTER: Filterstring is invalid!", log.entries[0].text);
}

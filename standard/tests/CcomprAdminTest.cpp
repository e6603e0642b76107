// The registry of compression plug-ins. It is created once per process, so every directory and
// configuration setting runs in a child process (a death test that exits with the number of
// its failures).
#include "CcomprAdmin.h"

#include "CthrowComprLib.h"
#include "Ctools.h"
#include "testFiles.h"
#include "testLogRecorder.h"
#include "testSupport.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

using testSupport::CscopedEnv;

namespace {

// The fixture plug-ins live here: std holds the standard-path libraries and dvp the development
// tree, whose libraries sit in its Dll subdirectory.
const std::string pluginRoot = std::string(TEST_PLUGIN_DIR) + "/compr";

/// A death test's directory. The re-executed child runs the test body again, so it takes the
/// parent's directory from the environment instead of making (and, ending through exit,
/// leaving behind) one of its own.
class CsharedDir
{
public:
    // In the parent the variable is unset, so a temporary directory is made and published through
    // the environment. The re-executed child finds the variable and uses that path without owning
    // it.
    CsharedDir()
    {
        if (const char* dir = std::getenv(s_variable)) {
            m_path = dir;
            return;
        }
        m_own = std::make_unique<testFiles::CtempDir>();
        m_path = m_own->path().string();
        m_env = std::make_unique<CscopedEnv>(s_variable, m_path);
    }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    // The environment variable that carries the parent's directory into the child.
    static constexpr const char* s_variable = "TALVOR_COMPR_TEST_DIR";
    std::string m_path;
    // Set only in the process that made the directory, so a child removes nothing.
    std::unique_ptr<testFiles::CtempDir> m_own;
    // Exists only together with m_own, and is declared after it, so it is destroyed before the
    // directory.
    std::unique_ptr<CscopedEnv> m_env;
};

// EXPECT_EXIT judges the child only by its exit code, so any failure recorded inside the child
// becomes code 1. std::exit also runs the exit-time destructors, which the first test needs in
// order to see the plug-ins de-initialised.
[[noreturn]] void exitWithResult()
{
    std::exit(::testing::Test::HasFailure() ? 1 : 0);
}

// Reads the whole file into one string; if the file cannot be opened, the result is empty.
std::string readText(const std::string& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(CcomprAdminDeathTest, StandardPathWinsOverTheDevelopmentPath)
{
    // Made in the parent, so the calls log written by the child is still there for the checks
    // after EXPECT_EXIT.
    const CsharedDir dir;
    const std::string calls = dir.file("calls.txt");
    // The first getLib creates the registry, so isValid only turns true after it. Both paths hold
    // an RLE plug-in: the standard one wins, and the development one is initialised, reported with
    // a level-300 warning and de-initialised. getPlugins replaces the one-element vector with the
    // four registered formats.
    EXPECT_EXIT(
        {
            CscopedEnv std("LOAD_LIBRARY_PATH", pluginRoot + "/std");
            CscopedEnv dvp("PATH_DEVELOP", pluginRoot + "/dvp");
            CscopedEnv log("TALVOR_COMPR_CALLS", calls);
            TlogRecorder recorder;
            EXPECT_FALSE(CcomprAdmin::isValid());
            CcomprLib* rle = CcomprAdmin::getLib("rle", true);
            EXPECT_TRUE(CcomprAdmin::isValid());
            EXPECT_TRUE(rle != nullptr && rle->fileName() == pluginRoot + "/std/compr_rle.so");
            EXPECT_EQ(pluginRoot + "/std", CcomprAdmin::getPathDLLstd());
            EXPECT_EQ(pluginRoot + "/dvp/Dll", CcomprAdmin::getPathDLLdvp());
            EXPECT_EQ(1u, recorder.entries.size());
            for (const auto& entry : recorder.entries) {
                // The single log entry is a warning naming the rejected development library and
                // the standard library that already supplies RLE.
                EXPECT_EQ(ClogDefs::LT_WARNING, entry.type);
                EXPECT_EQ(300, entry.level);
                EXPECT_EQ(pluginRoot + "/dvp/Dll/compr_rle_dvp.so (RLE) bereits geladen durch: "
                        + pluginRoot + "/std/compr_rle.so",
                    entry.text);
            }
            const std::vector<std::string> seen = testFiles::readLines(calls);
            EXPECT_EQ(1, std::count(seen.begin(), seen.end(), "init dvp_rle"));
            EXPECT_EQ(1, std::count(seen.begin(), seen.end(), "deinit dvp_rle"));
            EXPECT_EQ(0, std::count(seen.begin(), seen.end(), "deinit std_rle"));

            EXPECT_EQ(nullptr, CcomprAdmin::getLib("low", false));
            EXPECT_EQ(nullptr, CcomprAdmin::getLib("zip", false));
            try {
                // With the throw flag set, a missing type raises ERR_NOTFOUND instead of returning
                // null. The message gives the requested name in upper case and lists both search
                // paths.
                CcomprAdmin::getLib("zip", true);
                ADD_FAILURE() << "nothing was thrown";
            } catch (const CthrowComprLib& ex) {
                EXPECT_EQ(CthrowComprLib::ERR_NOTFOUND, ex.getError());
                const std::string text = ex.getErrStr(false);
                EXPECT_EQ("Lib for type 'ZIP' not found!\n(Check also lib path '" + pluginRoot
                        + "/std' und '" + pluginRoot + "/dvp/Dll' in config file!)",
                    text);
            }

            std::vector<CcomprAdmin::Tformat> formats(1);
            CcomprAdmin::getPlugins(formats);
            std::string listed;
            for (const auto& f : formats)
                listed += f.name + ":" + std::to_string(f.type) + " ";
            EXPECT_EQ("IMG:1 NOIMG:0 RLE:0 low:0 ", listed);
            EXPECT_EQ("*.so", CcomprAdmin::extDLL());
            exitWithResult();
        },
        ::testing::ExitedWithCode(0), "");
    // The registry's plug-ins were de-initialised at exit.
    const std::vector<std::string> seen = testFiles::readLines(calls);
    // Once the child has gone, the log shows the standard RLE initialised once and de-initialised
    // once, the latter only at process exit.
    EXPECT_EQ(1, std::count(seen.begin(), seen.end(), "deinit std_rle"));
    EXPECT_EQ(1, std::count(seen.begin(), seen.end(), "init std_rle"));
}

TEST(CcomprAdminDeathTest, TheWorkingDirectoryIsNeverScanned)
{
    // With both path variables unset, a working directory full of plug-ins still yields nothing:
    // no library, an empty plug-in list and an empty standard path.
    EXPECT_EXIT(
        {
            CscopedEnv std("LOAD_LIBRARY_PATH", nullptr);
            CscopedEnv dvp("PATH_DEVELOP", nullptr);
            EXPECT_TRUE(Ctools::fsChngCWD(pluginRoot + "/std"));
            try {
                CcomprAdmin::getLib("rle", true);
                ADD_FAILURE() << "nothing was thrown";
            } catch (const CthrowComprLib& ex) {
                EXPECT_EQ(CthrowComprLib::ERR_NOTFOUND, ex.getError());
            }
            std::vector<CcomprAdmin::Tformat> formats;
            CcomprAdmin::getPlugins(formats);
            EXPECT_TRUE(formats.empty());
            EXPECT_EQ("", CcomprAdmin::getPathDLLstd());
            exitWithResult();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(CcomprAdminDeathTest, ARelativePathIsTakenFromTheWorkingDirectoryAtCreation)
{
    // chckValid builds the registry while the working directory is the plug-in root, so the
    // relative "std" resolves there, and img is still found after moving to /.
    EXPECT_EXIT(
        {
            CscopedEnv std("LOAD_LIBRARY_PATH", "std");
            CscopedEnv dvp("PATH_DEVELOP", nullptr);
            EXPECT_TRUE(Ctools::fsChngCWD(pluginRoot));
            CcomprAdmin::chckValid();
            EXPECT_TRUE(Ctools::fsChngCWD("/"));
            EXPECT_NE(nullptr, CcomprAdmin::getLib("img", true));
            exitWithResult();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(CcomprAdminDeathTest, TheConfigurationMovesTheDevelopmentPathAndIsWrittenBack)
{
    // The config file sits in the shared directory, so the parent can read what the child wrote
    // back.
    const CsharedDir dir;
    const std::string config = dir.file("config.ini");
    {
        std::ofstream out(config);
        // The development path is the bracketed value of path in section CompressionCconfig, and
        // the unrelated [other] section must survive the write-back.
        out << "[other]\nx=1\n\n[CompressionCconfig]\npath=[" << pluginRoot << "/dvp/Dll]\n";
    }
    // The configured path takes precedence over PATH_DEVELOP (/nowhere). Assigning through the
    // reference returned by getPathDLLdvp changes the stored path, and that value is written to
    // the file by the time the child exits.
    EXPECT_EXIT(
        {
            CscopedEnv std("LOAD_LIBRARY_PATH", nullptr);
            CscopedEnv dvp("PATH_DEVELOP", "/nowhere");
            Cproperty::setConfigFile(config);
            EXPECT_EQ(pluginRoot + "/dvp/Dll", CcomprAdmin::getPathDLLdvp());
            CcomprLib* rle = CcomprAdmin::getLib("RLE", false);
            EXPECT_TRUE(
                rle != nullptr && rle->fileName() == pluginRoot + "/dvp/Dll/compr_rle_dvp.so");
            CcomprAdmin::getPathDLLdvp() = "/moved/Dll";
            exitWithResult();
        },
        ::testing::ExitedWithCode(0), "");
    // Read after the child has exited: the [other] section is kept and the path holds the moved
    // value.
    const std::string text = readText(config);
    EXPECT_NE(std::string::npos, text.find("[other]\nx=1\n")) << text;
    EXPECT_NE(std::string::npos, text.find("[CompressionCconfig]\npath=[/moved/Dll]\n")) << text;
}

TEST(CcomprAdminDeathTest, AnUnreadableConfigurationKeepsTheDefaults)
{
    const CsharedDir dir;
    // The file is cut off inside its first element, so it cannot be read as XML.
    const std::string config = dir.file("config.xml");
    {
        std::ofstream out(config);
        out << "<config><CompressionCconfig path=\"/x\"";
    }
    // With an unreadable configuration the development path falls back to PATH_DEVELOP plus /Dll,
    // and two warnings are logged.
    EXPECT_EXIT(
        {
            CscopedEnv std("LOAD_LIBRARY_PATH", nullptr);
            CscopedEnv dvp("PATH_DEVELOP", pluginRoot + "/dvp");
            Cproperty::setConfigFile(config);
            TlogRecorder recorder;
            CcomprAdmin::chckValid();
            EXPECT_EQ(pluginRoot + "/dvp/Dll", CcomprAdmin::getPathDLLdvp());
            // The XML reader logs its own Error; then the two Warnings.
            std::vector<std::string> warnings;
            for (const auto& entry : recorder.entries)
                if (entry.type == ClogDefs::LT_WARNING)
                    warnings.push_back(entry.text);
            EXPECT_EQ(2u, warnings.size());
            if (warnings.size() == 2) {
                // The first warning comes from reading the XML, the second is the registry's
                // notice that it falls back to the default paths.
                EXPECT_NE(std::string::npos, warnings[0].find("XML")) << warnings[0];
                EXPECT_EQ("CompressionCconfig: Default paths will be used!", warnings[1]);
            }
            Cproperty::setConfigFile(std::string()); // no write-back of the unread file
            exitWithResult();
        },
        ::testing::ExitedWithCode(0), "");
}

/*
 * Checks the library's version tag: its text form, the fields CversionInfo parses from it, and
 * that the built library file holds the same tag exactly once, also as CmoduleInfo reads it.
 */
#include "algVersion.h"

#include "CmoduleInfo.h"
#include "CversionInfo.h"
#include "testFiles.h"

#include <regex>
#include <string>

#include <gtest/gtest.h>

TEST(algVersion, TheTagNamesTheLibraryAndItsVersion)
{
    const std::string tag = alg::getVersionString();
    // The date is a three-letter month, a day padded with a blank or a digit, and a four-digit
    // year.
    EXPECT_TRUE(std::regex_match(tag,
        std::regex("\\$VER: planzo 0\\.15\\.0\\.1 \\([A-Z][a-z]{2} [ 123][0-9] [0-9]{4}\\) "
                   "Berechnung von 2D-Algorithmen\\.")))
        << tag;
    const CversionInfo version(tag);
    ASSERT_TRUE(version.isValid());
    EXPECT_EQ("planzo", version.getName());
    EXPECT_EQ(0, version.getMajor());
    EXPECT_EQ(15, version.getMinor());
    EXPECT_EQ(0, version.getRevision());
    EXPECT_EQ(1, version.getBuild());
    EXPECT_EQ("Berechnung von 2D-Algorithmen.", version.getComment());
}

TEST(algVersion, TheLibraryFileCarriesTheSameTagOnce)
{
    const std::vector<unsigned char> bytes = testFiles::readBytes(PLANZO_LIBRARY_FILE);
    ASSERT_FALSE(bytes.empty());
    const std::string file(bytes.begin(), bytes.end());
    const std::string marker = CversionInfo::getVerId();
    const std::size_t first = file.find(marker);
    ASSERT_NE(std::string::npos, first);
    EXPECT_EQ(std::string::npos, file.find(marker, first + 1));
    // The text from the marker up to the first NUL byte must equal the whole tag.
    EXPECT_EQ(alg::getVersionString(), std::string(file.c_str() + first));

    const CmoduleInfo module(PLANZO_LIBRARY_FILE, "");
    EXPECT_TRUE(module.getVersion().isEqual(CversionInfo(alg::getVersionString())));
}

#include "platform/PmoduleLoader.h"

#include "moduleFixtures.h"

#include <string>

#include <gtest/gtest.h>

using fixtures::isMapped;

namespace {

// A copy of the library "libfixture_neighbour.so" in `dir` whose soname is `soname` (of the
// same length), so that keeping it loaded touches no library the other tests load.
std::string neighbourCopy(const testFiles::CtempDir& dir, const std::string& soname)
{
    return fixtures::copyPlugin(dir, "libfixture_neighbour.so", [&](fixtures::Tbytes& bytes) {
        const std::string from = "libfixture_neighbour.so";
        for (std::size_t at = fixtures::find(bytes, from); at < bytes.size();
             at = fixtures::find(bytes, from))
            std::copy(
                soname.begin(), soname.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    });
}

} // namespace

// The GL tests keep the OpenGL driver loaded past the driver's own unload this way, so that
// the leak check at exit can name the driver's frames.
TEST(PmoduleLoader, KeptLibraryStaysMappedAfterItsLastClose)
{
    // Each row loads a library no other row has loaded (its own folder and soname): a library
    // an earlier row kept would stay mapped whatever the row's own keep did.
    struct Tcase
    {
        const char* what;
        const char* soname; // of the same length as the fixture's own
        bool keep;
        bool bySoname;
    };
    const Tcase cases[] = {
        { "not kept", "libfixture_keep_me_0.so", false, false },
        { "kept by its path", "libfixture_keep_me_1.so", true, false },
        { "kept by its soname", "libfixture_keep_me_2.so", true, true },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.what);
        const testFiles::CtempDir dir;
        const std::string file = neighbourCopy(dir, c.soname);
        ASSERT_FALSE(isMapped(file));
        platform::TloadError error;
        platform::TmoduleHandle* module = platform::moduleOpen(file, "", {}, error);
        ASSERT_NE(nullptr, module) << error.text;
        if (c.keep) {
            EXPECT_TRUE(platform::moduleKeepLoaded(c.bySoname ? std::string(c.soname) : file));
        }
        EXPECT_TRUE(platform::moduleClose(module));
        EXPECT_EQ(c.keep, isMapped(file));
    }
}

TEST(PmoduleLoader, KeepsNothingThatIsNotLoaded)
{
    const std::string file = fixtures::plugin("fixture_twin_a.so");
    EXPECT_FALSE(platform::moduleKeepLoaded(file));
    EXPECT_FALSE(platform::moduleKeepLoaded("fixture_twin_a.so"));
    EXPECT_FALSE(platform::moduleKeepLoaded(""));
    EXPECT_FALSE(isMapped(file));
}

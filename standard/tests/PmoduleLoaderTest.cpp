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
    const testFiles::CtempDir dir;
    const std::string soname = "libfixture_keep_me_1.so";
    const std::string file = neighbourCopy(dir, soname);
    struct Tcase
    {
        const char* what;
        std::string keepName; // "" : not kept
    };
    const Tcase cases[] = {
        { "not kept", "" },
        { "kept by its path", file },
        { "kept by its soname", soname },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.what);
        platform::TloadError error;
        platform::TmoduleHandle* module = platform::moduleOpen(file, "", {}, error);
        ASSERT_NE(nullptr, module) << error.text;
        if (!c.keepName.empty()) {
            EXPECT_TRUE(platform::moduleKeepLoaded(c.keepName));
        }
        EXPECT_TRUE(platform::moduleClose(module));
        EXPECT_EQ(!c.keepName.empty(), isMapped(file));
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

/*
 * Tests the extension loader without an OpenGL context. Each test builds a Tdriver, which installs
 * through setGLExtensionSource one lambda that returns its extension string and another that
 * resolves entry-point names. The test then calls initGLExtension or initGLExtensions and checks
 * the loaded flags, the stored entry points and the names the loader asked for. The source stays
 * installed until the driver is destroyed, which installs an empty source, so each test keeps its
 * Tdriver alive while it calls the loader.
 */
#include "glExtensions.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The address handed back for every name not in `missing`; the tests compare stored entry points
// with it to tell resolved ones from null ones.
void fakeEntry()
{
}

// An injected driver: the extension string it offers, the names it has no entry point for, and
// the names it was asked for.
struct Tdriver
{
    // Read again on every request through the lambda, so a test may set it after the driver is
    // built.
    std::string extensions;
    // Names that resolve to null; changing it between loads changes which entry points fail on the
    // next load.
    std::set<std::string> missing;
    // Every lookup in call order, repeats included; tests clear it to count the requests of a
    // single load.
    std::vector<std::string> asked;

    // Both lambdas capture this, so the loader reads and writes this object's fields for as long
    // as the source is installed.
    Tdriver()
    {
        setGLExtensionSource({ [this]() { return extensions.c_str(); },
            [this](const char* name) -> TglProc {
                // Recorded before the missing check, so names that resolve to null are counted as
                // asked too.
                asked.emplace_back(name);
                return missing.count(name) ? nullptr : &fakeEntry;
            } });
    }
    ~Tdriver() { setGLExtensionSource({}); }
};

} // namespace

TEST(glExtensions, IsGLExtensionInListMatchesWholeNamesOnly)
{
    const struct
    {
        const char* list;
        const char* name;
        bool found;
    } cases[] = {
        { "GL_ARB_shadow_ambient", "GL_ARB_shadow", false },
        { "GL_ARB_shadow_ambient GL_ARB_shadow", "GL_ARB_shadow", true },
        { "GL_ARB_shadow GL_X", "GL_ARB_shadow", true },
        { "XGL_ARB_shadow", "GL_ARB_shadow", false },
        { "a  b", "b", true },
        { "a b ", "b", true },
        { "", "a", false },
        { "a b", "", false },
        { "a b", "a b", false }, // a name with a space is never found
        { nullptr, "a", false },
        { "a", nullptr, false },
    };
    // Each case checks whole-token matching: "GL_ARB_shadow" is not found in
    // "GL_ARB_shadow_ambient", but it is found once it appears as a separate token. A null list or
    // null name gives false.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
            << (c.list ? c.list : "null") << " / " << (c.name ? c.name : "null"));
        EXPECT_EQ(isGLExtensionInList(c.list, c.name), c.found);
    }
}

TEST(glExtensions, APrefixOfAnOfferedNameIsNotLoaded)
{
    Tdriver driver;
    driver.extensions = "GL_ARB_shadow_ambient";
    // The offered string only holds a longer name that starts with the requested one, so the
    // request fails and no flag is set.
    EXPECT_FALSE(initGLExtension("GL_ARB_shadow"));
    EXPECT_FALSE(isGLExtensionLoaded("GL_ARB_shadow"));
    EXPECT_TRUE(initGLExtension("GL_ARB_shadow_ambient"));
    EXPECT_TRUE(isGLExtensionLoaded("GL_ARB_shadow_ambient"));
}

TEST(glExtensions, SeveralSpacesBetweenNamesWorkLikeOne)
{
    Tdriver driver;
    driver.extensions = "GL_ARB_multisample GL_EXT_bgra GL_EXT_abgr";
    // Leading, trailing and repeated spaces are skipped. Of the three names, only
    // GL_ARB_multisample asks for an entry point; the two EXT names load without any lookup.
    EXPECT_TRUE(initGLExtensions("  GL_ARB_multisample   GL_EXT_bgra GL_EXT_abgr  "));
    EXPECT_EQ(driver.asked, std::vector<std::string> { "glSampleCoverageARB" });
    EXPECT_TRUE(isGLExtensionLoaded("GL_EXT_bgra"));
    EXPECT_TRUE(isGLExtensionLoaded("GL_EXT_abgr"));
    // An empty list holds nothing that can fail, so it succeeds, while a null list fails.
    EXPECT_TRUE(initGLExtensions(""));
    EXPECT_FALSE(initGLExtensions(nullptr));
}

TEST(glExtensions, UnknownAndMissingNamesFailButTheOthersLoad)
{
    Tdriver driver;
    driver.extensions = "GL_EXT_stencil_wrap GL_MESA_whatever GL_arb_shadow";
    // The overall result is false because GL_MESA_whatever is not known to the loader and
    // GL_ARB_depth_texture is not offered. GL_EXT_stencil_wrap still loads.
    EXPECT_FALSE(initGLExtensions("GL_MESA_whatever GL_EXT_stencil_wrap GL_ARB_depth_texture"));
    EXPECT_TRUE(isGLExtensionLoaded("GL_EXT_stencil_wrap"));
    EXPECT_FALSE(isGLExtensionLoaded("GL_ARB_depth_texture"));
    EXPECT_FALSE(initGLExtension(nullptr));
    EXPECT_FALSE(initGLExtension("GL_arb_shadow")); // names compare case-sensitively
}

TEST(glExtensions, ANullEntryPointLeavesTheFlagAndKeepsTheOtherPointers)
{
    Tdriver driver;
    driver.extensions = "GL_ARB_transpose_matrix";
    driver.missing = { "glLoadTransposeMatrixdARB" };
    EXPECT_FALSE(initGLExtension("GL_ARB_transpose_matrix"));
    // The loader keeps fetching after the first null, so all four transpose-matrix entry points
    // are stored, including the null one.
    EXPECT_EQ(driver.asked.size(), 4u); // every entry point is still fetched
    EXPECT_FALSE(isGLExtensionLoaded("GL_ARB_transpose_matrix"));
    EXPECT_EQ(glExtensionEntryPoint("glLoadTransposeMatrixfARB"), &fakeEntry);
    EXPECT_EQ(glExtensionEntryPoint("glLoadTransposeMatrixdARB"), nullptr);
    EXPECT_EQ(glExtensionEntryPoint("glMultTransposeMatrixdARB"), &fakeEntry);
    // A later complete load sets the flag; a failing one after it does not reset it.
    driver.missing.clear();
    EXPECT_TRUE(initGLExtension("GL_ARB_transpose_matrix"));
    driver.missing = { "glMultTransposeMatrixfARB" };
    // This load fails on a different entry point. The flag keeps its earlier true value, but the
    // stored pointer is overwritten with the new null.
    EXPECT_FALSE(initGLExtension("GL_ARB_transpose_matrix"));
    EXPECT_TRUE(isGLExtensionLoaded("GL_ARB_transpose_matrix"));
    EXPECT_EQ(glExtensionEntryPoint("glMultTransposeMatrixfARB"), nullptr);
}

TEST(glExtensions, SharedProgramEntryPointsHaveOnePointerAndCountsFollowTheTable)
{
    Tdriver driver;
    driver.extensions = "GL_ARB_vertex_program GL_ARB_fragment_program GL_ATI_vertex_streams "
                        "GL_EXT_texture3D GL_ARB_vertex_shader";
    const struct
    {
        const char* name;
        std::size_t entries;
    } cases[] = { { "GL_ARB_vertex_program", 62 }, { "GL_ARB_fragment_program", 19 },
        { "GL_ATI_vertex_streams", 37 }, { "GL_EXT_texture3D", 3 }, { "GL_ARB_vertex_shader", 3 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver.asked.clear();
        EXPECT_TRUE(initGLExtension(c.name));
        // The counts are the number of entry points the loader asks for per extension, so a change
        // to the loader's table shows up here.
        EXPECT_EQ(driver.asked.size(), c.entries);
    }
    // glIsProgramARB belongs to both program extensions and has one stored pointer, so a failed
    // fragment-program load also clears the one the vertex program loaded.
    driver.missing = { "glIsProgramARB" };
    EXPECT_FALSE(initGLExtension("GL_ARB_fragment_program"));
    EXPECT_EQ(glExtensionEntryPoint("glIsProgramARB"), nullptr); // the vertex program's too
}

TEST(glExtensions, WglExtensionsNeverLoad)
{
    Tdriver driver;
    driver.extensions = "WGL_ARB_extensions_string WGL_EXT_extensions_string WGL_EXT_swap_control";
    for (const char* name :
        { "WGL_ARB_extensions_string", "WGL_EXT_extensions_string", "WGL_EXT_swap_control" }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(initGLExtension(name));
        EXPECT_FALSE(isGLExtensionLoaded(name));
    }
    // WGL names fail before any lookup, so no entry point is ever requested for them.
    EXPECT_TRUE(driver.asked.empty());
    EXPECT_EQ(glExtensionEntryPoint("wglGetExtensionsStringEXT"), nullptr);
}

TEST(glExtensions, TheViewsRequestListsReturnFalse)
{
    Tdriver driver;
    // Every known name offered; the lists still hold names that are not known.
    driver.extensions = std::string(kGLExtensionRequestArb) + " " + kGLExtensionRequestExt;
    EXPECT_FALSE(initGLExtensions(kGLExtensionRequestArb));
    EXPECT_FALSE(initGLExtensions(kGLExtensionRequestExt));
    // Both lists return false overall, yet their known and offered names still load.
    EXPECT_TRUE(isGLExtensionLoaded("GL_ARB_vertex_buffer_object"));
    EXPECT_TRUE(isGLExtensionLoaded("GL_EXT_blend_color"));
}

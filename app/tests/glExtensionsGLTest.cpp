#include "glExtensions.h"
#include "glTestSupport.h"

#include <gtest/gtest.h>

// Mesa's own extension string and entry points: the view's two request lists run without harm
// and return false (they name extensions that are not known).
TEST(glExtensionsGL, TheViewsRequestListsRunOnMesa)
{
    TglWindow w;
    EXPECT_FALSE(initGLExtensions(kGLExtensionRequestArb));
    EXPECT_FALSE(initGLExtensions(kGLExtensionRequestExt));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Mesa offers the buffer objects in a compatibility context: loaded with real entry points.
    const char* offered = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(offered, nullptr);
    if (isGLExtensionInList(offered, "GL_ARB_vertex_buffer_object")) {
        EXPECT_TRUE(isGLExtensionLoaded("GL_ARB_vertex_buffer_object"));
        EXPECT_NE(glExtensionEntryPoint("glBindBufferARB"), nullptr);
    }
}

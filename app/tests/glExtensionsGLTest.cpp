#include "glExtensions.h"
#include "glTestSupport.h"

#include <gtest/gtest.h>

// Mesa's own extension string and entry points: the view's two request lists run without harm
// and return false (they name extensions that are not known).
TEST(glExtensionsGL, TheViewsRequestListsRunOnMesa)
{
    TglWindow w;
    EXPECT_FALSE(initGLExtensions(
        "GL_ARB_vertex_buffer_object GL_ARB_occlusion_query GL_ARB_multitexture "
        "GL_ARB_transpose_matrix GL_ARB_multisample GL_ARB_texture_env_add GL_ARB_texture_cube_map "
        "GL_ARB_texture_compression GL_ARB_texture_border_clamp GL_ARB_point_parameters "
        "GL_ARB_vertex_blend GL_ARB_texture_env_combine GL_ARB_texture_env_crossbar "
        "GL_ARB_texture_env_dot3 GL_ARB_texture_mirrored_repeat GL_ARB_depth_texture "
        "GL_ARB_shadow GL_ARB_shadow_ambient GL_ARB_window_pos GL_ARB_vertex_program "
        "GL_ARB_fragment_program GL_ARB_point_sprite "
        "GL_ARB_fragment_shader_FlagGL_ARB_vertex_shader_Flag GL_ARB_shader_objects_Flag"));
    EXPECT_FALSE(initGLExtensions(
        "GL_EXT_vertex_array GL_EXT_compiled_vertex_array GL_EXT_texture_object GL_EXT_fog_coord "
        "GL_EXT_secondary_color GL_EXT_draw_range_elements GL_EXT_texture3D "
        "GL_EXT_point_parameters GL_EXT_vertex_shader GL_EXT_blend_minmax "
        "GL_EXT_blend_func_subtract GL_EXT_blend_color GL_EXT_texture_rectangle"));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Mesa offers the buffer objects in a compatibility context: loaded with real entry points.
    const char* offered = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(offered, nullptr);
    if (isGLExtensionInList(offered, "GL_ARB_vertex_buffer_object")) {
        EXPECT_TRUE(isGLExtensionLoaded("GL_ARB_vertex_buffer_object"));
        EXPECT_NE(glExtensionEntryPoint("glBindBufferARB"), nullptr);
    }
}

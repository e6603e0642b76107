/*
 * Loads OpenGL extensions by name from a compiled table in which each known extension lists its
 * entry-point names. initGLExtension checks the name against the context's extension string, then
 * looks up every entry point, marking the extension loaded only if all resolve. Results live in
 * file-level arrays indexed like the table, which isGLExtensionLoaded and glExtensionEntryPoint
 * read. setGLExtensionSource can replace both the extension string and the lookup; without it, the
 * current GL context is queried.
 */
#include "glExtensions.h"

#include "glExtensionTable.h"
#include "memTrackerEntry.h"

#include <GL/gl.h>
#include <QOpenGLContext>
#include <cstring>
#include <string_view>
#include <utility>

const char* const kGLExtensionRequestArb
    = "GL_ARB_vertex_buffer_object GL_ARB_occlusion_query GL_ARB_multitexture "
      "GL_ARB_transpose_matrix GL_ARB_multisample GL_ARB_texture_env_add GL_ARB_texture_cube_map "
      "GL_ARB_texture_compression GL_ARB_texture_border_clamp GL_ARB_point_parameters "
      "GL_ARB_vertex_blend GL_ARB_texture_env_combine GL_ARB_texture_env_crossbar "
      "GL_ARB_texture_env_dot3 GL_ARB_texture_mirrored_repeat GL_ARB_depth_texture GL_ARB_shadow "
      "GL_ARB_shadow_ambient GL_ARB_window_pos GL_ARB_vertex_program GL_ARB_fragment_program "
      "GL_ARB_point_sprite GL_ARB_fragment_shader_FlagGL_ARB_vertex_shader_Flag "
      "GL_ARB_shader_objects_Flag";
const char* const kGLExtensionRequestExt
    = "GL_EXT_vertex_array GL_EXT_compiled_vertex_array GL_EXT_texture_object GL_EXT_fog_coord "
      "GL_EXT_secondary_color GL_EXT_draw_range_elements GL_EXT_texture3D GL_EXT_point_parameters "
      "GL_EXT_vertex_shader GL_EXT_blend_minmax GL_EXT_blend_func_subtract GL_EXT_blend_color "
      "GL_EXT_texture_rectangle";

namespace {

using namespace glExtensionTable;

constexpr std::size_t kExtensionCount = sizeof kExtensions / sizeof kExtensions[0];
constexpr std::size_t kEntryCount = sizeof kEntryNames / sizeof kEntryNames[0];

// Static arrays start zeroed: no extension is marked loaded and no entry point is found until
// initGLExtension fills them.
bool s_flags[kExtensionCount];
TglProc s_entries[kEntryCount];
TglExtensionSource s_source;

// The source's callback if one is set, otherwise GL_EXTENSIONS of the current context.
const char* contextExtensions()
{
    if (s_source.extensions)
        return s_source.extensions();
    return reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
}

// Without a source callback and without a current Qt context, every lookup yields null.
TglProc lookup(const char* name)
{
    if (s_source.lookup)
        return s_source.lookup(name);
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? context->getProcAddress(name) : nullptr;
}

// Linear search giving the index used for both kExtensions and s_flags, or −1 for an unknown name.
int findExtension(std::string_view name)
{
    for (std::size_t i = 0; i < kExtensionCount; ++i)
        if (name == kExtensions[i].name)
            return static_cast<int>(i);
    return -1;
}

} // namespace

// Whole-word match in a space-separated list. "GL_EXT_texture" is not found in "GL_EXT_texture3D
// GL_EXT_fog_coord": the hit at 0 is followed by '3', so the search resumes one character later.
// Empty names or names with a space never match.
bool isGLExtensionInList(const char* list, const char* name)
{
    if (!list || !name)
        return false;
    const std::string_view text(list);
    const std::string_view wanted(name);
    if (wanted.empty() || wanted.find(' ') != std::string_view::npos)
        return false;
    for (std::size_t at = text.find(wanted); at != std::string_view::npos;
         at = text.find(wanted, at + 1)) {
        const std::size_t end = at + wanted.size();
        if ((at == 0 || text[at - 1] == ' ') && (end == text.size() || text[end] == ' '))
            return true;
    }
    return false;
}

bool initGLExtension(const char* name)
{
    const char* glList = contextExtensions();
    if (!name)
        return false;
    const int index = findExtension(name);
    if (index < 0)
        return false;
    const Textension& ext = kExtensions[index];
    const std::string_view extName(ext.name);
    // There is no WGL: wglGetExtensionsStringARB and wglGetExtensionsStringEXT count as not
    // found (the latter is stored as such), so there is no WGL extension string either and
    // every WGL extension fails.
    if (extName == "WGL_EXT_extensions_string")
        s_entries[kEntryIndex[ext.first]] = nullptr;
    if (extName.substr(0, 4) == "WGL_")
        return false;
    if (!isGLExtensionInList(glList, name))
        return false;
    bool complete = true;
    // Each looked-up pointer is stored even when another entry fails, so glExtensionEntryPoint can
    // return a found entry of an extension not marked loaded.
    for (std::size_t k = 0; k < ext.count; ++k) {
        const std::uint16_t entry = kEntryIndex[ext.first + k];
        s_entries[entry] = lookup(kEntryNames[entry]);
        complete = complete && s_entries[entry] != nullptr;
    }
    if (!complete)
        return false;
    s_flags[index] = true;
    return true;
}

bool initGLExtensions(const char* list)
{
    if (!list)
        return false;
    const std::size_t length = std::strlen(list);
    // Tokens are cut in place with '\0', so the const list is copied first.
    char* copy = static_cast<char*>(core_memTracker_malloc(length + 1, false));
    if (!copy)
        return false;
    std::memcpy(copy, list, length + 1);
    bool all = true;
    // Split at spaces, skipping the empty tokens between consecutive spaces.
    char* token = copy;
    char* const end = copy + length;
    while (token < end) {
        char* stop
            = static_cast<char*>(std::memchr(token, ' ', static_cast<std::size_t>(end - token)));
        if (!stop)
            stop = end;
        *stop = '\0';
        // Every token is tried even after one fails; the result is false if any failed.
        if (stop > token && !initGLExtension(token))
            all = false;
        // For "A  B", the token after A starts at the second space, where stop equals token, so it
        // is skipped.
        token = stop + 1;
    }
    core_memTracker_free(copy);
    return all;
}

bool isGLExtensionLoaded(const char* name)
{
    const int index = name ? findExtension(name) : -1;
    return index >= 0 && s_flags[index];
}

// Exact-name linear search; an entry not yet looked up, or not found, yields null.
TglProc glExtensionEntryPoint(const char* name)
{
    if (!name)
        return nullptr;
    for (std::size_t i = 0; i < kEntryCount; ++i)
        if (std::strcmp(kEntryNames[i], name) == 0)
            return s_entries[i];
    return nullptr;
}

void setGLExtensionSource(TglExtensionSource source)
{
    // Replacing the source does not clear flags or entries set earlier.
    s_source = std::move(source);
}

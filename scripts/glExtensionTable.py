#!/usr/bin/env python3
"""Writes app/source/glExtensionTable.h: the OpenGL and WGL extensions the view's extension
loader knows, in their fixed order, with the entry points each one's load fetches.

The GL entry points are read from the Khronos header glext.h (Debian's libgl-dev,
/usr/include/GL/glext.h); the WGL ones, which that header lacks, are listed here. Run it again
only when the list of known extensions changes:
    scripts/glExtensionTable.py /usr/include/GL/glext.h > app/source/glExtensionTable.h
"""
import re
import sys

# name, number of entry points
KNOWN = """GL_ARB_window_pos 16, GL_ARB_multisample 1, GL_ARB_multitexture 34,
GL_ARB_texture_compression 7, GL_ARB_vertex_blend 10, GL_ARB_vertex_buffer_object 11,
GL_ARB_transpose_matrix 4, GL_ARB_vertex_program 62, GL_ARB_fragment_program 19,
GL_ARB_depth_texture 0, GL_ARB_shadow 0, GL_ARB_shadow_ambient 0, GL_ARB_texture_border_clamp 0,
GL_ARB_texture_cube_map 0, GL_ARB_texture_env_add 0, GL_ARB_texture_env_combine 0,
GL_ARB_texture_env_crossbar 0, GL_ARB_texture_env_dot3 0, GL_ARB_point_sprite 0,
GL_EXT_vertex_array 9, GL_EXT_compiled_vertex_array 2, GL_EXT_texture_object 6,
GL_EXT_fog_coord 5, GL_EXT_secondary_color 17, GL_EXT_draw_range_elements 1,
GL_EXT_multi_draw_arrays 2, GL_EXT_texture3D 3, GL_EXT_point_parameters 2,
GL_ARB_point_parameters 2, GL_EXT_vertex_shader 42, GL_EXT_blend_minmax 1,
GL_EXT_blend_func_separate 1, GL_EXT_abgr 0, GL_EXT_bgra 0, GL_EXT_blend_subtract 0,
GL_EXT_clip_volume_hint 0, GL_EXT_packed_pixels 0, GL_EXT_rescale_normal 0,
GL_EXT_separate_specular_color 0, GL_EXT_texture_env_add 0, GL_EXT_texture_env_combine 0,
GL_EXT_texture_env_dot3 0, GL_EXT_texture_filter_anisotropic 0, GL_EXT_stencil_wrap 0,
GL_EXT_blend_color 1, GL_ATI_envmap_bumpmap 4, GL_ATI_fragment_shader 14,
GL_ATI_vertex_array_object 12, GL_ATI_element_array 3, GL_ATI_vertex_attrib_array_object 3,
GL_ATI_pn_triangles 2, GL_ATI_vertex_streams 37, GL_ATI_separate_stencil 2,
GL_ATI_draw_buffers 1, GL_ATI_texture_mirror_once 0, GL_ATI_texture_float 0,
GL_ATI_texture_env_combine3 0, GL_NV_texgen_reflection 0, GL_NV_blend_square 0,
GL_NV_point_sprite 2, GL_ARB_occlusion_query 8, GL_NV_occlusion_query 7,
GL_HP_occlusion_test 0, GL_S3_s3tc 0, GL_SGIS_generate_mipmap 0,
GL_SGIS_texture_border_clamp 0, GL_SGIS_texture_lod 0, GL_WIN_swap_hint 1,
WGL_ARB_extensions_string 0, WGL_EXT_extensions_string 1, WGL_EXT_swap_control 2,
WGL_ARB_pixel_format 3, WGL_ARB_make_current_read 2, WGL_ARB_pbuffer 5,
WGL_ARB_render_texture 3, WGL_ARB_multisample 0, GL_ARB_shader_objects 39,
GL_ARB_vertex_shader 3, GL_ARB_fragment_shader 0, WGL_ATI_pixel_format_float 0"""

# Entry points that glext.h does not give for an extension, or gives differently.
OWN = {
    "GL_WIN_swap_hint": ["glAddSwapHintRectWIN"],
    "WGL_EXT_extensions_string": ["wglGetExtensionsStringEXT"],
    "WGL_EXT_swap_control": ["wglSwapIntervalEXT", "wglGetSwapIntervalEXT"],
    "WGL_ARB_pixel_format": ["wglGetPixelFormatAttribivARB", "wglGetPixelFormatAttribfvARB",
                             "wglChoosePixelFormatARB"],
    "WGL_ARB_make_current_read": ["wglMakeContextCurrentARB", "wglGetCurrentReadDCARB"],
    "WGL_ARB_pbuffer": ["wglCreatePbufferARB", "wglGetPbufferDCARB", "wglReleasePbufferDCARB",
                        "wglDestroyPbufferARB", "wglQueryPbufferARB"],
    "WGL_ARB_render_texture": ["wglBindTexImageARB", "wglReleaseTexImageARB",
                               "wglSetPbufferAttribARB"],
    "GL_EXT_texture3D": ["glTexImage3DEXT", "glTexSubImage3DEXT", "glCopyTexSubImage3DEXT"],
}
PROGRAM = ["glProgramStringARB", "glBindProgramARB", "glDeleteProgramsARB", "glGenProgramsARB",
           "glProgramEnvParameter4dARB", "glProgramEnvParameter4dvARB",
           "glProgramEnvParameter4fARB", "glProgramEnvParameter4fvARB",
           "glProgramLocalParameter4dARB", "glProgramLocalParameter4dvARB",
           "glProgramLocalParameter4fARB", "glProgramLocalParameter4fvARB",
           "glGetProgramEnvParameterdvARB", "glGetProgramEnvParameterfvARB",
           "glGetProgramLocalParameterdvARB", "glGetProgramLocalParameterfvARB",
           "glGetProgramivARB", "glGetProgramStringARB", "glIsProgramARB"]


def from_header(header, name):
    m = re.search(r"#ifndef %s\n#define %s 1\n(.*?)#endif /\* %s \*/" % (name, name, name),
                  header, re.S)
    if not m:
        return []
    p = re.search(r"#ifdef GL_GLEXT_PROTOTYPES\n(.*?)#endif", m.group(1), re.S)
    return re.findall(r"APIENTRY (gl\w+)\s*\(", p.group(1)) if p else []


def entry_points(header, name):
    if name in OWN:
        return OWN[name]
    if name == "GL_ARB_fragment_program":
        return PROGRAM
    fns = from_header(header, name)
    if name == "GL_ARB_vertex_program":
        # The header declares the program entry points it shares with the fragment program
        # once; the vertex program fetches them too.
        return [f for f in fns if f not in PROGRAM] + PROGRAM if len(fns) < 62 else fns
    if name == "GL_ATI_vertex_streams":
        # Streams of 2, 3 and 4 components only.
        return [f for f in fns if not f.startswith("glVertexStream1")]
    return fns


def main():
    header = open(sys.argv[1]).read()
    names, entries, records = [], {}, []
    for item in KNOWN.replace("\n", " ").split(","):
        ext, count = item.split()
        fns = [] if int(count) == 0 else entry_points(header, ext)
        if len(fns) != int(count):
            sys.exit("%s: %d entry points instead of %s" % (ext, len(fns), count))
        idx = []
        for f in fns:
            if f not in entries:
                entries[f] = len(names)
                names.append(f)
            idx.append(entries[f])
        records.append((ext, idx))
    out = ["#pragma once", "",
           "// Generated by scripts/glExtensionTable.py from glext.h; do not edit.", "",
           "#include <cstdint>", "", "namespace glExtensionTable {", "",
           "// Every entry point once; an entry point of two extensions has one pointer.",
           "constexpr const char* kEntryNames[] = {"]
    out += ['    "%s",' % n for n in names]
    out += ["};", "", "// The entry points of each extension, as indices into kEntryNames.",
            "constexpr std::uint16_t kEntryIndex[] = {"]
    flat = []
    for ext, idx in records:
        flat += idx
    for i in range(0, len(flat), 12):
        out.append("    " + ", ".join(str(v) for v in flat[i:i + 12]) + ",")
    out += ["};", "", "struct Textension", "{", "    const char* name;",
            "    std::uint16_t first; // into kEntryIndex", "    std::uint16_t count;", "};", "",
            "constexpr Textension kExtensions[] = {"]
    pos = 0
    for ext, idx in records:
        out.append('    { "%s", %d, %d },' % (ext, pos, len(idx)))
        pos += len(idx)
    out += ["};", "", "} // namespace glExtensionTable", ""]
    print("\n".join(out), end="")


main()

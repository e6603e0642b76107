#pragma once

#include <functional>

/// Loading of OpenGL extensions: for a requested extension the loader tests whether the current
/// context offers it and fetches its entry points into process-wide pointers; on success it sets
/// the extension's process-wide flag (never reset). The loader knows a fixed set of 80 OpenGL and
/// WGL extensions; nothing in the workbench uses what it loads, so it only has to run without
/// harm on any driver. Failures are reported only through the false results.
///
/// There is no WGL here: its two extension-string entry points count as not found (they are
/// never looked up, since a GL dispatch library may hand out a stub for any name), so every
/// "WGL_" extension loads false. Entry points come from the current context's lookup (Qt's
/// `QOpenGLContext::getProcAddress`).
///
/// GUI thread only; flags and pointers are plain process-wide variables without a lock.

/// The two lists the OpenGL view requests when it sets its context up. Both name extensions
/// that are not known, so loading either returns false on every driver.
extern const char* const kGLExtensionRequestArb;
extern const char* const kGLExtensionRequestExt;

/// An entry point as the lookup returns it.
using TglProc = void (*)();

/// Loads every extension named in `list` (names separated by spaces; runs of spaces count as
/// one). True when every name loaded; false when one did not (the others are loaded all the
/// same) or when the copy of the list cannot be allocated. Needs a current OpenGL context.
bool initGLExtensions(const char* list);

/// Loads one extension by its exact, case-sensitive name. False for a null name, a name that is
/// not a known extension, an extension the context does not offer, or a missing entry point
/// (every entry point is still fetched and stored; the flag then stays as it was). Needs a
/// current OpenGL context.
bool initGLExtension(const char* name);

/// True when `name` occurs in the space-separated `list` as a whole name. An empty name or one
/// that holds a space is never found.
bool isGLExtensionInList(const char* list, const char* name);

/// True once the extension has been loaded successfully; false for unknown names.
bool isGLExtensionLoaded(const char* name);

/// The stored pointer of an entry point (null before its first fetch, for a failed fetch and for
/// unknown names).
TglProc glExtensionEntryPoint(const char* name);

/// Where the loader reads the context's extension string and looks entry points up. The default
/// (both empty) is `glGetString(GL_EXTENSIONS)` and the current Qt context's `getProcAddress`;
/// tests set their own, since drivers offer different extensions. An empty member keeps the
/// default for that member.
struct TglExtensionSource
{
    std::function<const char*()> extensions;
    std::function<TglProc(const char*)> lookup;
};
void setGLExtensionSource(TglExtensionSource source);

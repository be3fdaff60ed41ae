// The OpenGL entry points the renderer and the UI draw with. On the desktop libepoxy loads them
// (desktop GL 3.3 core or OpenGL ES 3.0, whichever context we got); in the browser they are WebGL 2,
// which is OpenGL ES 3.0 through emscripten's GLES3 headers, so there is nothing to load.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine {

// True for a desktop OpenGL context, false for OpenGL ES / WebGL (shaders pick their header by it).
inline bool GlIsDesktop() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return epoxy_is_desktop_gl();
#endif
}

// How many times the drawing context has come back after the browser took it away (a phone does
// for background tabs and low memory; always 0 on the desktop). Every GL object made before the
// latest return is gone: whoever keeps GL objects makes them again when this moves.
unsigned GlContextEpoch();

// The context's version times ten (30 for OpenGL ES 3.0 / WebGL 2).
inline int GlVersion() {
#ifdef __EMSCRIPTEN__
    return 30;
#else
    return epoxy_gl_version();
#endif
}

}  // namespace engine

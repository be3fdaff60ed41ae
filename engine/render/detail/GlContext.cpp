#include "engine/render/detail/GlContext.h"

#include <SDL2/SDL.h>
#include <stb_image.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <epoxy/egl.h>
#endif

#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"
#include "engine/render/Renderer.h"

namespace engine::detail {

namespace {
// Room kept free around a fitted window for the window manager's frame.
constexpr int WINDOW_TITLE_ROOM = 48;
constexpr int WINDOW_SIDE_ROOM = 16;
#ifdef __EMSCRIPTEN__
// The page's visibility as the page tells it (web/page/). A hidden page draws no frames, so a hide
// is also kept until the first frame after it has been shown: the game sees that the player looked
// away even when the page was shown again before any frame ran.
bool g_pageHidden = false;
bool g_hiddenSinceLastFrame = false;
bool g_contextLost = false;
#endif
unsigned g_contextEpoch = 0;
}  // namespace

bool GlContext::Create(bool headless, int width, int height, const std::string& title, std::string& why,
                       const WindowSetup& setup) {
    // Remembered before any attempt because DrawableSize reports these for contexts without a
    // visible window. CreateSdl overwrites them when it shrinks the window to the display.
    width_ = width;
    height_ = height;
    if (!headless) {
        if (CreateSdl(false, width, height, title, why, setup)) return true;
        why += "; ";
    }
    // SDL's offscreen driver only when SDL's video isn't already running another driver.
    const char* running = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    // A window attempt that started SDL's video and failed has shut it down again, so nothing is
    // running here and the offscreen driver can still be chosen. If the application had started
    // video with another driver, this step is skipped and EGL is next.
    if (!running || std::strcmp(running, "offscreen") == 0) {
        if (CreateSdl(true, width, height, title, why, setup)) return true;
        why += "; ";
    }
    return CreateEgl(why);
}

bool GlContext::CreateSdl(bool offscreen, int width, int height, const std::string& title, std::string& why,
                          const WindowSetup& setup) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why += std::string(offscreen ? "offscreen video: " : "video: ") + SDL_GetError();
            if (offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
            return false;
        }
        ownsVideo_ = true;
    }
#ifdef __EMSCRIPTEN__
    // The browser's canvas: WebGL 2 is OpenGL ES 3.0, drawn at the device's pixels (SDL follows the
    // page's devicePixelRatio, which the page holds at 2 at most: a phone's 3x pixels cost too much).
    // The pointer's positions come in CSS pixels and are scaled to the drawn ones, as on a HiDPI desktop.
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const int firstAttempt = 1;
#else
    const Uint32 flags = SDL_WINDOW_OPENGL | (offscreen ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    const int firstAttempt = 0;
#endif
    // A window goes where the desktop has room: within the display's usable area (without panels),
    // leaving room for the window manager's frame.
    int x = static_cast<int>(SDL_WINDOWPOS_CENTERED), y = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    SDL_Rect usable{};
    if (!offscreen && setup.fitToDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
        usable.h > 0) {
        Renderer::FitWindowToArea(width, height, usable.w - 2 * WINDOW_SIDE_ROOM,
                                  usable.h - WINDOW_TITLE_ROOM - WINDOW_SIDE_ROOM);
        // Centred in the area: whether the window manager puts its title bar above this position or
        // at it, the frame stays on the screen.
        x = usable.x + (usable.w - width) / 2;
        y = usable.y + (usable.h - height) / 2;
        width_ = width;
        height_ = height;
    }
    // Desktop 3.3 core first, then OpenGL ES 3.0 (the shaders are written for both).
    for (int attempt = firstAttempt; attempt < 2 && !sdlContext_; ++attempt) {
        bool es = attempt == 1;
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // silhouettes of covered meshes
        window_ = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
        if (!window_) {
            why += std::string(offscreen ? "offscreen window: " : "window: ") + SDL_GetError();
            break;
        }
        sdlContext_ = SDL_GL_CreateContext(window_);
        if (!sdlContext_) {
            why += std::string(es ? "GLES 3.0 context: " : "GL 3.3 context: ") + SDL_GetError() + "; ";
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            continue;
        }
        es_ = es;
    }
    if (!sdlContext_) {
        if (ownsVideo_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            ownsVideo_ = false;
        }
        if (offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        return false;
    }
    SDL_GL_MakeCurrent(window_, sdlContext_);
    kind_ = offscreen ? ContextKind::SdlOffscreen : ContextKind::Window;
    if (!offscreen) {
        if (setup.minWidth > 0 && setup.minHeight > 0) SDL_SetWindowMinimumSize(window_, setup.minWidth, setup.minHeight);
        if (!setup.iconPath.empty()) SetIcon(setup.iconPath);
        SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
        if (setup.fullscreen) SetFullscreen(true);
    }
    return true;
}

void GlContext::SetIcon(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb_image deliver RGBA whatever the file holds, which matches the 32-bit
    // format and the row pitch of w * 4 below.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!pixels) {
        Log::Warning("The window icon {0} couldn't be read", path);
        return;
    }
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
    // The surface only borrows these pixels, so they are freed after it.
    stbi_image_free(pixels);
}

// Makes a context with no window or surface behind it, so drawing has to go to a framebuffer
// object. Desktop GL 3.3 core is tried first, then GLES 3.0.
bool GlContext::CreateEgl(std::string& why) {
#ifdef __EMSCRIPTEN__
    why += "no EGL in the browser";
    return false;
#else
    EGLDisplay dpy = EGL_NO_DISPLAY;
    if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
        dpy = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY) {
        why += "EGL: no surfaceless display";
        return false;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(dpy, &major, &minor)) {
        why += "EGL: initialisation failed";
        return false;
    }
    EGLContext ctx = EGL_NO_CONTEXT;
    for (int attempt = 0; attempt < 2 && ctx == EGL_NO_CONTEXT; ++attempt) {
        bool es = attempt == 1;
        // Selects which API eglCreateContext creates a context for, so it must come before that
        // call on each pass.
        eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API);
        const EGLint cfgAttr[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                  es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT, EGL_NONE};
        EGLConfig cfg;
        EGLint n = 0;
        if (!eglChooseConfig(dpy, cfgAttr, &cfg, 1, &n) || n < 1) continue;
        const EGLint glAttr[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        const EGLint esAttr[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        ctx = eglCreateContext(dpy, cfg, EGL_NO_CONTEXT, es ? esAttr : glAttr);
        if (ctx != EGL_NO_CONTEXT) es_ = es;
    }
    // Covers both failures: no context from either attempt, or one that couldn't be made current
    // and is destroyed here. The members are assigned only after this point, so Destroy never sees
    // a half-made context.
    if (ctx == EGL_NO_CONTEXT || !eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
        if (ctx != EGL_NO_CONTEXT) eglDestroyContext(dpy, ctx);
        eglTerminate(dpy);
        why += "EGL: no context";
        return false;
    }
    eglDisplay_ = dpy;
    eglContext_ = ctx;
    kind_ = ContextKind::EglSurfaceless;
    return true;
#endif
}

// Releases in reverse order of creation: context, window, then the video subsystem if it was
// started here. The members are reset afterwards, so a second call, such as the destructor's after
// an explicit one, finds nothing to release.
void GlContext::Destroy() {
    if (sdlContext_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(sdlContext_));
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
#ifndef __EMSCRIPTEN__
    if (eglContext_) {
        // EGL puts off destroying a context that is still current, so it is unbound first.
        eglMakeCurrent(eglDisplay_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(eglDisplay_, eglContext_);
        eglTerminate(eglDisplay_);
    }
#endif
    sdlContext_ = nullptr;
    window_ = nullptr;
    ownsVideo_ = false;
    eglContext_ = eglDisplay_ = nullptr;
    kind_ = ContextKind::None;
}

void GlContext::MakeCurrent() {
    if (sdlContext_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(sdlContext_));
#ifndef __EMSCRIPTEN__
    else if (eglContext_) eglMakeCurrent(eglDisplay_, EGL_NO_SURFACE, EGL_NO_SURFACE, eglContext_);
#endif
}

void GlContext::Swap() {
    if (kind_ == ContextKind::Window) SDL_GL_SwapWindow(window_);
#ifdef __EMSCRIPTEN__
    g_hiddenSinceLastFrame = g_pageHidden;
#endif
}

void GlContext::DrawableSize(int& w, int& h) const {
    w = width_;
    h = height_;
    // On a high-DPI display the drawable has more pixels than the window has points: 800x600 at a
    // scale of 2 gives 1600x1200.
    if (kind_ == ContextKind::Window && window_) SDL_GL_GetDrawableSize(window_, &w, &h);
}

std::string GlContext::RendererName() const {
    if (kind_ == ContextKind::None) return "";
#ifdef __EMSCRIPTEN__
    // WebGL names every driver "WebKit WebGL"; the debug-renderer extension tells the real one.
    char name[256] = {};
    EM_ASM({
        var gl = typeof GLctx !== 'undefined' ? GLctx : null;
        var ext = gl && gl.getExtension('WEBGL_debug_renderer_info');
        if (ext) stringToUTF8(String(gl.getParameter(ext.UNMASKED_RENDERER_WEBGL)), $0, $1);
    }, name, static_cast<int>(sizeof name));
    // Stays empty when the extension is unavailable, and the plain GL_RENDERER string is used
    // instead.
    if (name[0]) return name;
#endif
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return r ? r : "";
}

void GlContext::SetSwapInterval(int interval) {
#ifdef __EMSCRIPTEN__
    // In the browser a swap interval is the frame loop's timing (emscripten's EGL sets it), which
    // BrowserLoop.cpp owns: a deterministic run goes unpaced, a played one at the game's rate.
    (void)interval;
#else
    if (kind_ == ContextKind::Window) SDL_GL_SetSwapInterval(interval);
#endif
}

bool GlContext::SetFullscreen(bool on) {
    if (kind_ != ContextKind::Window) return false;
    const bool was = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    // Taken only on the change from windowed to fullscreen. A repeated request while already
    // fullscreen would otherwise replace the remembered size with the desktop's.
    if (on && !was) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    return SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

// While fullscreen, this gives the size saved before the switch; otherwise it asks SDL, so a
// resize by the user is included.
void GlContext::WindowedSize(int& w, int& h) const {
    w = windowedW_;
    h = windowedH_;
    if (kind_ != ContextKind::Window || !window_) return;
    if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP)) SDL_GetWindowSize(window_, &w, &h);
}

void GlContext::StartNewEpoch() { ++g_contextEpoch; }

bool GlContext::PollLost() {
#ifdef __EMSCRIPTEN__
    if (kind_ != ContextKind::Window) return false;
    const bool lost = EM_ASM_INT({ return typeof GLctx !== 'undefined' && GLctx && GLctx.isContextLost() ? 1 : 0; }) != 0;
    if (lost && !g_contextLost) Log::Warning("The browser took the drawing context away; nothing is drawn until it is back");
    if (!lost && g_contextLost) {
        StartNewEpoch();
        Log::Info("The drawing context is back; the game's meshes, textures and shaders are made again");
    }
    g_contextLost = lost;
    return lost;
#else
    return false;
#endif
}

bool GlContext::HasInputFocus() const {
    if (kind_ != ContextKind::Window || !window_) return true;
#ifdef __EMSCRIPTEN__
    if (g_pageHidden || g_hiddenSinceLastFrame) return false;
#endif
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

}  // namespace engine::detail

namespace engine {
unsigned GlContextEpoch() { return detail::g_contextEpoch; }
}  // namespace engine

#ifdef __EMSCRIPTEN__
// Called by the page on visibilitychange, pagehide and pageshow.
extern "C" EMSCRIPTEN_KEEPALIVE void wirebuild_page_visibility(int visible) {
    engine::detail::g_pageHidden = visible == 0;
    if (!visible) engine::detail::g_hiddenSinceLastFrame = true;
}
#endif

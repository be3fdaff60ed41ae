// Where the renderer's OpenGL context comes from: an SDL window, SDL's offscreen driver (an EGL
// pbuffer on Mesa) or, when SDL's video is already running another driver, EGL without a surface.
// In the browser the window is the page's canvas and the context WebGL 2.
#pragma once

#include <string>

struct SDL_Window;

namespace engine::detail {

enum class ContextKind { None, Window, SdlOffscreen, EglSurfaceless };

// How a real window is made (offscreen contexts ignore it).
struct WindowSetup {
    bool fitToDisplay = false;  // shrink the size (keeping its shape) until it fits the usable area
    int minWidth = 0, minHeight = 0;
    std::string iconPath;       // a PNG for the window's icon ("": none)
    bool fullscreen = false;
};

class GlContext {
public:
    GlContext() = default;
    ~GlContext() { Destroy(); }
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Tries a window (unless headless), then offscreen. False, with the reasons in `why`, when no
    // context could be made.
    bool Create(bool headless, int width, int height, const std::string& title, std::string& why,
                const WindowSetup& setup = {});
    void Destroy();

    ContextKind Kind() const { return kind_; }
    bool IsEs() const { return es_; }
    // The driver's name (GL_RENDERER; in the browser the one WebGL keeps behind "WebKit WebGL"),
    // empty without a context.
    std::string RendererName() const;
    void MakeCurrent();
    void Swap();
    // The drawable's size; for offscreen contexts the size asked for.
    void DrawableSize(int& w, int& h) const;
    void SetSwapInterval(int interval);
    bool SetFullscreen(bool on);
    // The window's size in points while it is not fullscreen (what to remember between runs).
    void WindowedSize(int& w, int& h) const;
    SDL_Window* Window() const { return window_; }
    // Whether the context is lost now (the browser took it back; never on the desktop). The first
    // call that finds it back starts a new epoch (GlContextEpoch): nothing may be drawn while it
    // is lost, and its GL objects are made again once it is back.
    bool PollLost();
    // Starts a new epoch as a context given back does (PollLost in the browser); a desktop context
    // is never lost, so tests call this to take the same path.
    static void StartNewEpoch();
    // Whether the window has the keyboard focus (in the browser: the page is the one in front);
    // true for an offscreen context.
    bool HasInputFocus() const;

private:
    bool CreateSdl(bool offscreen, int width, int height, const std::string& title, std::string& why,
                   const WindowSetup& setup);
    void SetIcon(const std::string& path);
    bool CreateEgl(std::string& why);

    ContextKind kind_ = ContextKind::None;
    bool es_ = false;
    bool ownsVideo_ = false;
    SDL_Window* window_ = nullptr;
    void* sdlContext_ = nullptr;
    void* eglDisplay_ = nullptr;
    void* eglContext_ = nullptr;
    int width_ = 0, height_ = 0;
    int windowedW_ = 0, windowedH_ = 0;  // the window's size before it went fullscreen
};

}  // namespace engine::detail

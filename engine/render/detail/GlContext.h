// Where the renderer's OpenGL context comes from: an SDL window, SDL's offscreen driver (an EGL
// pbuffer on Mesa) or, when SDL's video is already running another driver, EGL without a surface.
#pragma once

#include <string>

struct SDL_Window;

namespace engine::detail {

enum class ContextKind { None, Window, SdlOffscreen, EglSurfaceless };

class GlContext {
public:
    GlContext() = default;
    ~GlContext() { Destroy(); }
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Tries a window (unless headless), then offscreen. False, with the reasons in `why`, when no
    // context could be made.
    bool Create(bool headless, int width, int height, const std::string& title, std::string& why);
    void Destroy();

    ContextKind Kind() const { return kind_; }
    bool IsEs() const { return es_; }
    void MakeCurrent();
    void Swap();
    // The drawable's size; for offscreen contexts the size asked for.
    void DrawableSize(int& w, int& h) const;
    void SetSwapInterval(int interval);
    bool SetFullscreen(bool on);
    SDL_Window* Window() const { return window_; }

private:
    bool CreateSdl(bool offscreen, int width, int height, const std::string& title, std::string& why);
    bool CreateEgl(std::string& why);

    ContextKind kind_ = ContextKind::None;
    bool es_ = false;
    bool ownsVideo_ = false;
    SDL_Window* window_ = nullptr;
    void* sdlContext_ = nullptr;
    void* eglDisplay_ = nullptr;
    void* eglContext_ = nullptr;
    int width_ = 0, height_ = 0;
};

}  // namespace engine::detail

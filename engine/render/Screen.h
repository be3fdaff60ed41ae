// The size of what is drawn, in pixels (the window's drawable or the offscreen target). The
// renderer updates it every frame; without one it stays at the size last set (720 x 1280 at start).
#pragma once

namespace engine {

class Screen {
public:
    static int Width() { return width_; }
    static int Height() { return height_; }
    static void SetSize(int width, int height) {
        if (width > 0) width_ = width;
        if (height > 0) height_ = height;
    }

private:
    static inline int width_ = 720;
    static inline int height_ = 1280;
};

}  // namespace engine

/*
 * Builds textures from encoded pictures, raw bytes or a single colour, and keeps the pixels on the
 * CPU. Every route ends in SetPixels, which keeps size and byte count in agreement and raises the
 * version. The renderer compares that version with its uploaded copy to decide whether to upload
 * again.
 */
#include "engine/render/Texture.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/detail/PictureDecode.h"

namespace engine {

Texture::Texture(int width, int height, std::vector<uint8_t> rgba) { SetPixels(width, height, std::move(rgba)); }

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    // A mismatch, such as 2x2 with 12 bytes instead of 16, becomes one magenta pixel. The texture
    // thus has at least one pixel, which GetPixel's clamping and indexing rely on.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        Log::Error("Texture {0}: {1}x{2} pixels need {3} bytes, got {4}", Name(), width, height,
                   size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4, rgba.size());
        width = height = 1;
        rgba = {255, 0, 255, 255};
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    ++version_;
}

Color Texture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

std::shared_ptr<Texture> Texture::FromPngBytes(const uint8_t* bytes, size_t size, const std::string& name) {
    return FromPngBytes(bytes, size, name, ReadLimits::Current().picture);
}

std::shared_ptr<Texture> Texture::FromPngBytes(const uint8_t* bytes, size_t size, const std::string& name,
                                               const PictureLimits& limits) {
    if (!bytes || size == 0) {
        Log::Error("Texture {0} couldn't be decoded: no picture data", name);
        return nullptr;
    }
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    std::string problem;
    if (!detail::DecodePicture(bytes, size, limits, w, h, px, problem)) {
        Log::Error("Texture {0} couldn't be decoded: {1}", name, problem);
        return nullptr;
    }
    auto t = std::make_shared<Texture>(w, h, std::move(px));
    t->SetName(name);
    return t;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba, const std::string& name) {
    // The name is set after construction, so a size error logged by the constructor can't show it.
    auto t = std::make_shared<Texture>(width, height, std::move(rgba));
    t->SetName(name);
    return t;
}

std::shared_ptr<Texture> Texture::SolidColor(Color c) {
    // Clamping first keeps the value within a byte, and adding 0.5 rounds to nearest: 0.5 gives
    // 127.5 + 0.5 = 128.
    auto b = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return std::make_shared<Texture>(1, 1, std::vector<uint8_t>{b(c.r), b(c.g), b(c.b), b(c.a)});
}

std::shared_ptr<Texture> Texture::Placeholder() {
    static std::shared_ptr<Texture> shared = [] {
        const int n = 8;
        std::vector<uint8_t> px(n * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Cells are 4x4 pixels: (5, 2) gives 1 + 0, odd, so black; (5, 6) gives 1 + 1,
                // even, so magenta.
                bool magenta = ((x / 4) + (y / 4)) % 2 == 0;
                uint8_t* p = &px[size_t(y * n + x) * 4];
                p[0] = magenta ? 255 : 0;
                p[1] = 0;
                p[2] = magenta ? 255 : 0;
                p[3] = 255;
            }
        auto t = std::make_shared<Texture>(n, n, std::move(px));
        t->SetName("MissingTexture");
        t->filterMode = FilterMode::Point;
        return t;
    }();
    return shared;
}

}  // namespace engine

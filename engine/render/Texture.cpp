#include "engine/render/Texture.h"

#include <png.h>
#include <stb_image.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Decodes straight into the texture's own buffer (PNG through libpng), so a picture's pixels exist
// once while it loads; other formats go through stb_image and one copy.
bool DecodeInto(const uint8_t* bytes, size_t size, int w, int h, std::vector<uint8_t>& px, std::string& problem) {
    static constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(bytes, PNG_SIGNATURE, 8) == 0) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes, size)) {
            problem = image.message;
            return false;
        }
        image.format = PNG_FORMAT_RGBA;
        if (int(image.width) != w || int(image.height) != h) {
            png_image_free(&image);
            problem = "the picture's header disagrees with itself";
            return false;
        }
        px.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) {
            problem = image.message;
            png_image_free(&image);
            return false;
        }
        return true;
    }
    int dw = 0, dh = 0, dn = 0;
    stbi_uc* data = stbi_load_from_memory(bytes, static_cast<int>(size), &dw, &dh, &dn, 4);
    if (!data) {
        problem = stbi_failure_reason();
        return false;
    }
    if (dw != w || dh != h) {
        stbi_image_free(data);
        problem = "the picture's header disagrees with itself";
        return false;
    }
    px.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba) { SetPixels(width, height, std::move(rgba)); }

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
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
    if (!bytes || size == 0 || size > size_t(INT32_MAX)) {
        Log::Error("Texture {0} couldn't be decoded: no picture data", name);
        return nullptr;
    }
    // The header first: a small file may declare a picture of gigabytes.
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &n)) {
        Log::Error("Texture {0} couldn't be decoded: {1}", name, stbi_failure_reason());
        return nullptr;
    }
    if (w <= 0 || h <= 0 || w > limits.maxSide || h > limits.maxSide || uint64_t(w) * uint64_t(h) > limits.maxPixels) {
        Log::Error("Texture {0} couldn't be decoded: it declares {1}x{2} pixels, more than the limit of {3}x{3} "
                   "({4} pixels)", name, w, h, limits.maxSide, limits.maxPixels);
        return nullptr;
    }
    std::vector<uint8_t> px;
    std::string problem;
    if (!DecodeInto(bytes, size, w, h, px, problem)) {
        Log::Error("Texture {0} couldn't be decoded: {1}", name, problem);
        return nullptr;
    }
    auto t = std::make_shared<Texture>(w, h, std::move(px));
    t->SetName(name);
    return t;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba, const std::string& name) {
    auto t = std::make_shared<Texture>(width, height, std::move(rgba));
    t->SetName(name);
    return t;
}

std::shared_ptr<Texture> Texture::SolidColor(Color c) {
    auto b = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return std::make_shared<Texture>(1, 1, std::vector<uint8_t>{b(c.r), b(c.g), b(c.b), b(c.a)});
}

std::shared_ptr<Texture> Texture::Placeholder() {
    static std::shared_ptr<Texture> shared = [] {
        const int n = 8;
        std::vector<uint8_t> px(n * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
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

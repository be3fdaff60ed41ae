// RGBA8 textures. Rows are stored top row first (as pictures are read); the renderer flips them
// for OpenGL.
//
// Factories the asset store can call:
//   Texture::FromPngBytes(bytes, size, name)  PNG or JPEG bytes; none (and one error) when they
//                                              don't decode or are larger than the picture limits
//   Texture::FromPixels(w, h, rgba, name)      raw RGBA8, w * h * 4 bytes
//   Texture::SolidColor(c)                     a 1x1 texture
//   Texture::Placeholder()                     what a missing texture draws as: a loud magenta and
//                                              black checker, shared
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/ReadLimits.h"
#include "engine/scene/Asset.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

class Texture : public Asset {
public:
    Texture(int width, int height, std::vector<uint8_t> rgba);

    // Pictures larger than the limits (ReadLimits::Current() by default) are refused from their
    // header, before any pixel is decoded.
    static std::shared_ptr<Texture> FromPngBytes(const uint8_t* bytes, size_t size, const std::string& name);
    static std::shared_ptr<Texture> FromPngBytes(const uint8_t* bytes, size_t size, const std::string& name,
                                                 const PictureLimits& limits);
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                               const std::string& name = {});
    static std::shared_ptr<Texture> SolidColor(Color c);
    static std::shared_ptr<Texture> Placeholder();

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    // Top-left origin; clamped to the picture.
    Color GetPixel(int x, int y) const;
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);

    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;

    uint64_t Version() const { return version_; }
    mutable std::shared_ptr<void> gpuData;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

}  // namespace engine

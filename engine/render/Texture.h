// RGBA8 textures. Rows are stored top row first (as pictures are read); the renderer flips them
// for OpenGL.
//
// Factories the asset store can call:
//   Texture::FromPngBytes(bytes, size, name)  PNG or JPEG bytes; none (and one error) when they
//                                              don't decode or are larger than the picture limits
//   Texture::FromPictureBytes(...)             the same, kept no larger than a side the caller
//                                              needs and inside the decoded-picture budget
//
// Every texture's pixels count toward HeldBytes(), the decoded bytes alive in the run.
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
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Pictures larger than the limits (ReadLimits::Current() by default) are refused from their
    // header, before any pixel is decoded. Like FromPictureBytes without a side bound.
    static std::shared_ptr<Texture> FromPngBytes(const uint8_t* bytes, size_t size, const std::string& name);
    static std::shared_ptr<Texture> FromPngBytes(const uint8_t* bytes, size_t size, const std::string& name,
                                                 const PictureLimits& limits);
    // Decodes, then at once scales down to at most `maxSide` pixels on the longer side (0: no
    // bound), then to what fits the decoded-picture budget (`limits.decodedBudgetBytes` over
    // HeldBytes()). Over the budget even at 16 pixels a side it answers the placeholder.
    static std::shared_ptr<Texture> FromPictureBytes(const uint8_t* bytes, size_t size, const std::string& name,
                                                     int maxSide, const PictureLimits& limits);
    // Bytes of pixels held by all textures alive now.
    static uint64_t HeldBytes();
    // `rgba` of w x h scaled down by averaging to fit `side` x `side` (aspect kept); `w`, `h` updated.
    static void ShrinkToSide(int& w, int& h, std::vector<uint8_t>& rgba, int side);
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

/*
 * Builds RGBA8 textures from raw pixels, a plain colour or encoded picture bytes, and keeps one
 * running total of the pixel bytes that live textures hold. Picture loading checks that total
 * against a budget before decoding and again after it, and answers a shortage with a smaller
 * picture or the shared placeholder. Pixels are stored through SetPixels, which together with the
 * destructor keeps the total right.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"
#include "engine/render/detail/PictureDecode.h"

namespace engine {

namespace {

// Pixels may be decoded on the asset store's worker threads.
std::atomic<uint64_t> heldBytes{0};

constexpr int SMALLEST_BUDGET_SIDE = 16;

double Megabytes(uint64_t bytes) { return double(bytes) / double(1u << 20); }

}  // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba) { SetPixels(width, height, std::move(rgba)); }

Texture::~Texture() { heldBytes -= pixels_.size(); }

uint64_t Texture::HeldBytes() { return heldBytes.load(); }

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    // The sides are widened before multiplying so the product can't overflow int. Bad input
    // becomes one magenta pixel, which keeps pixels_ at exactly width x height x 4 bytes and never
    // empty; GetPixel's clamping relies on that.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        Log::Error("Texture {0}: {1}x{2} pixels need {3} bytes, got {4}", Name(), width, height,
                   size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4, rgba.size());
        width = height = 1;
        rgba = {255, 0, 255, 255};
    }
    width_ = width;
    height_ = height;
    // The old size must leave the total before the move below replaces the pixels.
    heldBytes -= pixels_.size();
    pixels_ = std::move(rgba);
    heldBytes += pixels_.size();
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
    return FromPictureBytes(bytes, size, name, 0, limits);
}

// Box filter: each output pixel averages the block of source pixels it covers. With 5x3 and side 2
// the result is 2x1, its pixels averaging columns 0-1 and 2-4 over all three rows. A side of 0 or
// less means no limit.
void Texture::ShrinkToSide(int& w, int& h, std::vector<uint8_t>& rgba, int side) {
    if (side <= 0 || (w <= side && h <= side)) return;
    const int longer = std::max(w, h);
    const int nw = std::max(1, int(int64_t(w) * side / longer));
    const int nh = std::max(1, int(int64_t(h) * side / longer));
    std::vector<uint8_t> out(size_t(nw) * size_t(nh) * 4);
    for (int y = 0; y < nh; ++y) {
        const int y0 = int(int64_t(y) * h / nh), y1 = std::max(y0 + 1, int(int64_t(y + 1) * h / nh));
        for (int x = 0; x < nw; ++x) {
            const int x0 = int(int64_t(x) * w / nw), x1 = std::max(x0 + 1, int(int64_t(x + 1) * w / nw));
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const uint8_t* p = &rgba[(size_t(sy) * size_t(w) + size_t(x0)) * 4];
                for (int sx = x0; sx < x1; ++sx, p += 4)
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
            }
            const uint64_t n = uint64_t(x1 - x0) * uint64_t(y1 - y0);
            uint8_t* q = &out[(size_t(y) * size_t(nw) + size_t(x)) * 4];
            // Adding n / 2 rounds to nearest: a sum of 7 over 4 pixels gives 2, not 1.
            for (int c = 0; c < 4; ++c) q[c] = uint8_t((sum[c] + n / 2) / n);
        }
    }
    w = nw;
    h = nh;
    rgba = std::move(out);
}

std::shared_ptr<Texture> Texture::FromPictureBytes(const uint8_t* bytes, size_t size, const std::string& name,
                                                   int maxSide, const PictureLimits& limits) {
    const uint64_t budget = limits.decodedBudgetBytes;
    const uint64_t smallest = uint64_t(SMALLEST_BUDGET_SIDE) * SMALLEST_BUDGET_SIDE * 4;
    // A load needs room for 16 x 16 x 4 = 1024 bytes to start. This comes first, so a full budget
    // costs no decoding, and even missing data then yields the placeholder instead of null.
    if (HeldBytes() + smallest > budget) {
        Log::Warning("Texture {0} is drawn as a placeholder: the decoded pictures already hold {1:.1f} MB of "
                     "the budget of {2:.1f} MB", name, Megabytes(HeldBytes()), Megabytes(budget));
        return Placeholder();
    }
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
    ShrinkToSide(w, h, px, maxSide);
    // Other threads may have filled the budget during decoding; the min keeps the unsigned
    // subtraction from wrapping.
    const uint64_t room = budget - std::min(budget, HeldBytes());
    if (px.size() > room) {
        // The fit is tested on a full square, so a wide picture may end smaller than it must. With
        // 100000 bytes left, 512x256 goes through side 256 (262144 bytes) to 128 (65536) and is
        // kept at 128x64.
        int side = std::max(w, h);
        const int fullW = w, fullH = h;
        while (side > SMALLEST_BUDGET_SIDE && uint64_t(side) * uint64_t(side) * 4 > room) side /= 2;
        // True only if the total grew since the first check, which had ensured room for the
        // smallest square.
        if (uint64_t(side) * uint64_t(side) * 4 > room) {
            Log::Warning("Texture {0} is drawn as a placeholder: its {1}x{2} pixels don't fit the {3:.1f} MB left "
                         "of the decoded-picture budget of {4:.1f} MB", name, w, h, Megabytes(room), Megabytes(budget));
            return Placeholder();
        }
        ShrinkToSide(w, h, px, side);
        Log::Warning("Texture {0} is kept at {1}x{2} instead of {3}x{4}: only {5:.1f} MB are left of the "
                     "decoded-picture budget of {6:.1f} MB", name, w, h, fullW, fullH, Megabytes(room),
                     Megabytes(budget));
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
    // Made on the first call and then shared, so a change to it shows wherever it is used.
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

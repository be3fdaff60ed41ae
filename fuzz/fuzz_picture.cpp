// Fuzzes the picture decoder (PNG and JPEG bytes). The fuzzer's own limit is 512 x 512 so every
// input decodes quickly; the shipped limit is the same code with larger numbers.
#include <cstdint>
#include <cstdlib>

#include "FuzzRoundTrip.h"
#include "engine/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::Quiet();
    engine::PictureLimits limits;
    limits.maxSide = 512;
    limits.maxPixels = 512 * 512;
    auto t = engine::Texture::FromPngBytes(data, size, "fuzz.png", limits);
    if (!t) return 0;
    if (t->Width() < 1 || t->Height() < 1 || t->Width() > limits.maxSide || t->Height() > limits.maxSide ||
        t->Pixels().size() != size_t(t->Width()) * size_t(t->Height()) * 4)
        std::abort();
    t->GetPixel(0, 0);
    t->GetPixel(t->Width() - 1, t->Height() - 1);
    return 0;
}

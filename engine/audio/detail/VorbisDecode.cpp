#include "engine/audio/detail/VorbisDecode.h"

#include <algorithm>

// The library is linked; only its declarations are wanted here.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine::detail {

bool DecodeVorbis(const uint8_t* bytes, size_t size, double maxSeconds, double maxSamples, std::vector<float>& pcm,
                  int& channels, int& rate, std::string* error) {
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes, static_cast<int>(size), &err, nullptr);
    if (!v) {
        if (error) *error = "not a readable Ogg Vorbis file (stb_vorbis error " + std::to_string(err) + ")";
        return false;
    }
    stb_vorbis_info info = stb_vorbis_get_info(v);
    channels = info.channels;
    rate = static_cast<int>(info.sample_rate);
    pcm.clear();
    if (channels < 1 || channels > 8 || rate <= 0) {
        stb_vorbis_close(v);
        if (error) *error = "unsupported Ogg Vorbis channel layout";
        return false;
    }
    const double maxFrames = maxSeconds * rate;
    std::vector<float> chunk(4096 * static_cast<size_t>(channels));
    for (;;) {
        int n = stb_vorbis_get_samples_float_interleaved(v, channels, chunk.data(), static_cast<int>(chunk.size()));
        if (n <= 0) break;
        pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(n) * channels);
        if (static_cast<double>(pcm.size() / channels) > maxFrames || static_cast<double>(pcm.size()) > maxSamples) {
            stb_vorbis_close(v);
            pcm.clear();
            if (error) error->clear();
            return false;
        }
    }
    stb_vorbis_close(v);
    return true;
}

}  // namespace engine::detail

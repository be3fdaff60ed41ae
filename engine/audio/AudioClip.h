// A decoded sound: interleaved stereo float samples at the mixer's rate, whatever the source file
// held (WAV through SDL, Ogg Vorbis through libvorbisfile). Immutable once made; shared by sources.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ReadLimits.h"
#include "engine/scene/Asset.h"

namespace engine {

inline constexpr int AUDIO_SAMPLE_RATE = 48000;
inline constexpr int AUDIO_CHANNELS = 2;

class AudioClip : public Asset {
public:
    // Stereo frames at AUDIO_SAMPLE_RATE (left, right, left, right ...).
    explicit AudioClip(std::vector<float> interleavedStereo);

    int64_t Frames() const { return static_cast<int64_t>(samples_.size() / AUDIO_CHANNELS); }
    float Length() const { return static_cast<float>(Frames()) / AUDIO_SAMPLE_RATE; }  // seconds
    const std::vector<float>& Samples() const { return samples_; }

    // Converts samples of any channel count and rate (interleaved) to the mixer's format.
    static std::shared_ptr<AudioClip> FromSamples(const float* samples, int64_t frames, int channels, int rate);

    // Decodes a whole file held in memory. `extension` picks the decoder ("wav", "ogg", any case);
    // none with `error` set when the bytes are not a sound the decoders accept.
    // Sounds longer than the audio limits (ReadLimits::Current() by default) are refused.
    static std::shared_ptr<AudioClip> Decode(const uint8_t* bytes, size_t size, std::string_view extension,
                                             std::string* error = nullptr);
    static std::shared_ptr<AudioClip> Decode(const uint8_t* bytes, size_t size, std::string_view extension,
                                             std::string* error, const AudioLimits& limits);
    // Reads and decodes a file; the decoder comes from the file's extension. Logs one error and
    // gives none when the file is missing or undecodable.
    static std::shared_ptr<AudioClip> LoadFile(const std::string& path);

private:
    std::vector<float> samples_;
};

}  // namespace engine

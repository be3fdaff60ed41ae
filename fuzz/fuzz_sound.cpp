// Fuzzes the WAV and Ogg Vorbis decoders: the first byte picks the decoder, the rest is the file.
// The fuzzer's own length limit is 5 seconds so every input decodes quickly.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzRoundTrip.h"
#include "engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::Quiet();
    if (size < 1) return 0;
    engine::AudioLimits limits;
    limits.maxSeconds = 5;
    std::string error;
    auto clip = engine::AudioClip::Decode(data + 1, size - 1, (data[0] & 1) ? "ogg" : "wav", &error, limits);
    if (!clip) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    if (clip->Samples().size() % engine::AUDIO_CHANNELS != 0 || clip->Length() > limits.maxSeconds + 0.01f) std::abort();
    return 0;
}

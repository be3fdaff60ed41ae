/*
 * Turns sound files and raw samples into clips of interleaved stereo floats at the mixer's rate.
 * Decode checks the size and picks the WAV or Ogg path by extension; both refuse sounds over the
 * budget, then go through Convert, where SDL changes sample format and channel count and Resample
 * changes the rate. Failures come back as null with a message in the optional error string, which
 * LoadFile and FromSamples write to the log.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/detail/VorbisDecode.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// A sound longer than the limit is refused, and so is one whose source samples alone would take
// more memory than the decoded sound may (many channels at a high rate), so a broken header or a
// hostile file never asks for gigabytes.
struct AudioBudget {
    double maxSeconds;
    // Counts single samples over all channels. A 10 second limit allows 10 * 48000 * 2 = 960000,
    // which an 8-channel source at 48000 Hz uses up after 2.5 seconds.
    double maxSourceSamples;
    explicit AudioBudget(const AudioLimits& l)
        : maxSeconds(l.maxSeconds), maxSourceSamples(l.maxSeconds * AUDIO_SAMPLE_RATE * AUDIO_CHANNELS) {}
    std::string TooLong() const { return fmt::format("the sound is longer than the limit of {0} seconds", maxSeconds); }
};

// Brings an extension to the form Decode compares with: ".WAV" and "wav" both give "wav". The cast
// to unsigned char matters because tolower is undefined for negative values.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!out.empty() && out[0] == '.') out.erase(0, 1);
    return out;
}

// Stereo float frames at `rate` -> the mixer rate, by linear interpolation (sounds are short and
// mostly recorded at the mixer's or a related rate).
std::vector<float> Resample(const std::vector<float>& in, int rate) {
    const int64_t frames = static_cast<int64_t>(in.size() / AUDIO_CHANNELS);
    if (rate == AUDIO_SAMPLE_RATE || frames == 0) return in;
    // Rounded to the nearest frame: 44100 frames at 44100 Hz give 48000. A very short sound at a
    // high rate can round to no frames at all.
    const int64_t outFrames = (frames * AUDIO_SAMPLE_RATE + rate / 2) / rate;
    std::vector<float> out(static_cast<size_t>(outFrames) * AUDIO_CHANNELS);
    const double step = static_cast<double>(rate) / AUDIO_SAMPLE_RATE;
    for (int64_t i = 0; i < outFrames; ++i) {
        double at = i * step;
        int64_t a = std::min<int64_t>(static_cast<int64_t>(at), frames - 1);
        // The last frame has no successor, so it is blended with itself. With 3 frames at 24000 Hz
        // the step is 0.5 and output frame 5 reads position 2.5, where a and b are both 2.
        int64_t b = std::min<int64_t>(a + 1, frames - 1);
        float t = static_cast<float>(at - static_cast<double>(a));
        for (int c = 0; c < AUDIO_CHANNELS; ++c)
            out[i * AUDIO_CHANNELS + c] = in[a * AUDIO_CHANNELS + c] * (1 - t) + in[b * AUDIO_CHANNELS + c] * t;
    }
    return out;
}

// Any sample format and channel layout SDL understands -> float stereo (SDL), then the rate (ours).
bool Convert(SDL_AudioFormat format, int channels, int rate, const void* data, size_t bytes,
             std::vector<float>& out, std::string* error) {
    if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000) {
        if (error) *error = "unsupported channel count or sample rate";
        return false;
    }
    SDL_AudioCVT cvt;
    // The same rate goes in as source and target, so SDL leaves the rate alone. The result is 1
    // when a conversion is needed, 0 when the data already fits and negative on error.
    int built = SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), rate, AUDIO_F32SYS, AUDIO_CHANNELS, rate);
    if (built < 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // SDL converts in place and the data may grow up to len_mult times on the way, so the buffer
    // is sized for that. The spare 16 bytes keep it non-empty when there is no input.
    std::vector<Uint8> work(bytes * static_cast<size_t>(std::max(1, cvt.len_mult)) + 16);
    if (bytes) std::memcpy(work.data(), data, bytes);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(bytes);
    if (built == 1 && SDL_ConvertAudio(&cvt) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // Without a conversion len_cvt holds no result, and the copied input is already the output.
    size_t produced = built == 1 ? static_cast<size_t>(cvt.len_cvt) : bytes;
    std::vector<float> stereo(produced / sizeof(float));
    if (!stereo.empty()) std::memcpy(stereo.data(), work.data(), stereo.size() * sizeof(float));
    // A trailing half frame is cut, since Resample reads whole stereo frames.
    stereo.resize(stereo.size() - stereo.size() % AUDIO_CHANNELS);
    out = Resample(stereo, rate);
    return true;
}

// SDL sizes its buffers from the chunk lengths a WAV file declares, so a few bytes claiming gigabytes
// would reserve gigabytes: every chunk must fit in the bytes that are there before SDL sees them.
bool ChunksFit(const uint8_t* bytes, size_t size, std::string* error) {
    auto le32 = [&](size_t at) {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24;
    };
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        if (error) *error = "not a readable WAV file (no RIFF WAVE header)";
        return false;
    }
    for (size_t at = 12; at + 8 <= size;) {
        const uint64_t length = le32(at + 4);
        // The loop condition guarantees at + 8 <= size, so the subtraction can't wrap. In a
        // 44-byte file, a chunk at offset 12 may declare at most 24 bytes.
        if (length > size - at - 8) {
            if (error) *error = "not a readable WAV file (a chunk is longer than the file)";
            return false;
        }
        // RIFF pads chunks to an even length: one of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + static_cast<size_t>(length) + (length & 1);
    }
    return true;
}

std::shared_ptr<AudioClip> DecodeWav(const uint8_t* bytes, size_t size, const AudioBudget& budget, std::string* error) {
    if (!ChunksFit(bytes, size, error)) return nullptr;
    // SDL reads straight from the caller's memory without copying it. The cast to int holds
    // because Decode refuses anything above 1 GiB.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    SDL_AudioSpec wav{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // The 1 makes SDL close the reader itself, on failure too. From here on buf belongs to this
    // function, and every way out has to free it.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &wav, &buf, &len)) {
        if (error) *error = std::string("not a readable WAV file (") + SDL_GetError() + ")";
        return nullptr;
    }
    const int sampleBytes = SDL_AUDIO_BITSIZE(wav.format) / 8;
    const int frameBytes = sampleBytes * wav.channels;
    if (frameBytes <= 0 || wav.freq <= 0) {
        SDL_FreeWAV(buf);
        if (error) *error = "unsupported channel count or sample rate";
        return nullptr;
    }
    // The first test limits duration, the second memory. For 16-bit stereo at 44100 Hz, 1764000
    // bytes are 441000 frames, exactly 10 seconds, and 882000 samples; a 10 second limit accepts
    // both.
    if (double(len / frameBytes) > budget.maxSeconds * wav.freq || double(len / sampleBytes) > budget.maxSourceSamples) {
        SDL_FreeWAV(buf);
        if (error) *error = budget.TooLong();
        return nullptr;
    }
    std::vector<float> out;
    bool ok = Convert(wav.format, wav.channels, wav.freq, buf, len, out, error);
    SDL_FreeWAV(buf);
    return ok ? std::make_shared<AudioClip>(std::move(out)) : nullptr;
}

std::shared_ptr<AudioClip> DecodeOgg(const uint8_t* bytes, size_t size, const AudioBudget& budget, std::string* error) {
    std::vector<float> pcm;
    int channels = 0, rate = 0;
    if (!detail::DecodeVorbis(bytes, size, budget.maxSeconds, budget.maxSourceSamples, pcm, channels, rate, error)) {
        // A failure without a message is reported as a sound over the limit.
        if (error && error->empty()) *error = budget.TooLong();
        return nullptr;
    }
    std::vector<float> out;
    if (!Convert(AUDIO_F32SYS, channels, rate, pcm.data(), pcm.size() * sizeof(float), out, error)) return nullptr;
    return std::make_shared<AudioClip>(std::move(out));
}

}  // namespace

AudioClip::AudioClip(std::vector<float> interleavedStereo) : samples_(std::move(interleavedStereo)) {
    // Drops an unpaired last sample, 5 floats becoming 4, so that Frames() * AUDIO_CHANNELS is
    // always the number of samples held.
    samples_.resize(samples_.size() - samples_.size() % AUDIO_CHANNELS);
}

// No frames, or a negative count, gives an empty clip rather than null, and the sample pointer is
// not read. Null means the conversion failed.
std::shared_ptr<AudioClip> AudioClip::FromSamples(const float* samples, int64_t frames, int channels, int rate) {
    std::vector<float> out;
    if (frames <= 0) return std::make_shared<AudioClip>(std::move(out));
    std::string error;
    if (!Convert(AUDIO_F32SYS, channels, rate, samples, static_cast<size_t>(frames) * channels * sizeof(float), out,
                 &error)) {
        Log::Error("[Audio] Samples couldn't be converted: {0}", error);
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(out));
}

std::shared_ptr<AudioClip> AudioClip::Decode(const uint8_t* bytes, size_t size, std::string_view extension,
                                             std::string* error) {
    return Decode(bytes, size, extension, error, ReadLimits::Current().audio);
}

std::shared_ptr<AudioClip> AudioClip::Decode(const uint8_t* bytes, size_t size, std::string_view extension,
                                             std::string* error, const AudioLimits& limits) {
    // Exactly 1 GiB still passes. The limit applies to the encoded file; the decoded length is
    // checked later against the budget.
    if (!bytes || size == 0 || size > (size_t(1) << 30)) {
        if (error) *error = "empty or oversized sound file";
        return nullptr;
    }
    std::string ext = Lower(extension);
    const AudioBudget budget(limits);
    if (ext == "wav") return DecodeWav(bytes, size, budget, error);
    if (ext == "ogg") return DecodeOgg(bytes, size, budget, error);
    if (error) *error = "unknown sound format '" + ext + "'";
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("[Audio] The sound file {0} couldn't be opened", path);
        return nullptr;
    }
    // An empty file gives no bytes, which Decode refuses, so it ends in the same log line as a
    // broken one.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto clip = Decode(bytes.data(), bytes.size(), std::filesystem::path(path).extension().string(), &error);
    if (!clip) Log::Error("[Audio] The sound file {0} couldn't be read: {1}", path, error);
    return clip;
}

}  // namespace engine

/*
 * Checks that WAV and Ogg Vorbis bytes decode to stereo clips at the mixer's rate, and that bad or
 * overlong input is refused with a reason. MakeWav builds its input in memory with a fixed header
 * layout, so a test can spoil one field by its offset; the Ogg tone comes from the source tree.
 * Most tests pass such bytes to AudioClip::Decode and check length, level and pitch, or the error
 * text. The last one writes them into a temporary asset tree and loads them by path, with the
 * store created first, then the engine, then the loads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// A 16-bit PCM WAV file in memory.
std::vector<uint8_t> MakeWav(const std::vector<int16_t>& samples, int channels, int rate) {
    std::vector<uint8_t> b;
    // Low byte first whatever the host's order: 0x01020304 goes out as 04 03 02 01.
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
    auto put16 = [&](uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
    // Copies exactly four characters, so the string's terminating zero stays out of the file.
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    // Samples are interleaved and counted over all channels, two bytes each.
    uint32_t data = uint32_t(samples.size() * 2);
    // The header is 44 bytes and the RIFF size leaves out the first 8, hence 36 + data. This order
    // puts the sample rate at offset 24 and the data size at offset 40, which the broken-file
    // cases overwrite.
    tag("RIFF"); put32(36 + data); tag("WAVE"); tag("fmt "); put32(16); put16(1); put16(uint16_t(channels));
    put32(uint32_t(rate)); put32(uint32_t(rate * channels * 2)); put16(uint16_t(channels * 2)); put16(16);
    tag("data"); put32(data);
    for (int16_t s : samples) put16(uint16_t(s));
    return b;
}

// A file that can't be opened gives an empty vector, not an exception.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(AudioClipTest, WavOfAnyRateAndLayoutBecomesStereoAtTheMixerRate) {
    struct Case {
        int channels, rate;
    } cases[] = {{1, 22050}, {2, 44100}, {1, 48000}, {2, 8000}};
    for (const Case& c : cases) {
        const int frames = c.rate / 4;  // 0.25 s of a constant level
        // 8192 / 32768 = 0.25, the level expected back below.
        std::vector<int16_t> pcm(size_t(frames) * c.channels, 8192);
        auto bytes = MakeWav(pcm, c.channels, c.rate);
        std::string error;
        // The format name is passed here in upper case without a dot, and further down as ".ogg"
        // and "wav", so the spellings are covered too.
        auto clip = AudioClip::Decode(bytes.data(), bytes.size(), "WAV", &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_NEAR(clip->Length(), 0.25f, 0.005f) << c.channels << "ch " << c.rate;
        // The middle of the clip keeps the level on both channels (edges may ring after resampling).
        int64_t mid = clip->Frames() / 2;
        EXPECT_NEAR(clip->Samples()[mid * 2], 0.25f, 0.01f);
        EXPECT_NEAR(clip->Samples()[mid * 2 + 1], 0.25f, 0.01f);
    }
}

TEST(AudioClipTest, OggVorbisDecodes) {
    // tone440.ogg: 0.25 s of a 440 Hz sine at half level, mono 22050 Hz, made with oggenc.
    auto bytes = ReadFile(std::string(WIREBUILD_SOURCE_DIR) + "/tests/engine/audio/data/tone440.ogg");
    ASSERT_FALSE(bytes.empty());
    std::string error;
    auto clip = AudioClip::Decode(bytes.data(), bytes.size(), ".ogg", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_NEAR(clip->Length(), 0.25f, 0.01f);
    float peak = 0;
    int crossings = 0;
    const auto& s = clip->Samples();
    // Starts at 1 because each step looks back one frame for a sign change. Index i * 2 is the
    // left channel of the interleaved pair.
    for (int64_t i = 1; i < clip->Frames(); ++i) {
        peak = std::max(peak, std::fabs(s[i * 2]));
        if ((s[(i - 1) * 2] < 0) != (s[i * 2] < 0)) ++crossings;
    }
    EXPECT_NEAR(peak, 0.5f, 0.08f);
    // A sine crosses zero twice per period, so 440 Hz over 0.25 s gives 220 crossings. A wrong
    // rate conversion would shift this count.
    EXPECT_NEAR(crossings, 2 * 440 * 0.25, 12) << "still a 440 Hz tone";
}

TEST(AudioClipTest, BrokenFilesAreRefusedWithAReason) {
    auto wav = MakeWav(std::vector<int16_t>(1000, 100), 1, 22050);
    // 30 bytes end inside the fmt chunk, before any data chunk.
    std::vector<uint8_t> truncated(wav.begin(), wav.begin() + 30);
    std::vector<uint8_t> garbage(5000);
    // A formula instead of random bytes, so the input is the same on every run.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 7919u >> 3);
    auto badRate = wav;
    std::memset(badRate.data() + 24, 0, 4);  // sample rate 0
    auto claimsGigabytes = wav;  // 2000 bytes of samples whose chunk says 4 GB
    // Read low byte first this is 0xFFFF0000, just under 4 GB.
    const uint8_t huge[4] = {0x00, 0x00, 0xFF, 0xFF};
    std::memcpy(claimsGigabytes.data() + 40, huge, 4);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* ext;
    } cases[] = {
        {"empty", {}, "wav"},           {"truncated header", truncated, "wav"},
        {"garbage as wav", garbage, "wav"}, {"garbage as ogg", garbage, "ogg"},
        {"wav bytes as ogg", wav, "ogg"}, {"zero sample rate", badRate, "wav"},
        {"unknown format", wav, "mp3"},  {"a data chunk longer than the file", claimsGigabytes, "wav"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = AudioClip::Decode(c.bytes.data(), c.bytes.size(), c.ext, &error);
        EXPECT_FALSE(clip) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // Longer than the limit, or more source samples than the decoded sound may hold (a high rate
    // with many channels): refused before anything is converted.
    AudioLimits limits;
    limits.maxSeconds = 0.5;
    auto second = MakeWav(std::vector<int16_t>(22050, 100), 1, 22050);
    // 153600 source samples, while 0.5 s of stereo at 48000 Hz holds only 48000. The duration
    // alone would pass.
    auto crowded = MakeWav(std::vector<int16_t>(8 * 19200, 100), 8, 48000);  // 0.4 s, 8 channels
    for (const auto* bytes : {&second, &crowded}) {
        std::string error;
        EXPECT_FALSE(AudioClip::Decode(bytes->data(), bytes->size(), "wav", &error, limits));
        EXPECT_EQ(error, "the sound is longer than the limit of 0.5 seconds");
    }
    auto ogg = ReadFile(std::string(WIREBUILD_SOURCE_DIR) + "/tests/engine/audio/data/tone440.ogg");
    // The tone lasts 0.25 s, so the limit must hold for Ogg input as well.
    limits.maxSeconds = 0.1;
    std::string error;
    EXPECT_FALSE(AudioClip::Decode(ogg.data(), ogg.size(), "ogg", &error, limits));
    EXPECT_EQ(error, "the sound is longer than the limit of 0.1 seconds");

    ScopedLogCapture log;
    EXPECT_FALSE(AudioClip::LoadFile("/nonexistent/sound.wav"));
    EXPECT_EQ(log->Count(LogLevel::Error), 1);
}

#include <filesystem>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioEngine.h"

TEST(AudioClipTest, ClipsLoadByPathThroughTheAssetStore) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's directories.
    const fs::path root = fs::temp_directory_path() / ("wb-audio-assets-" + std::to_string(::getpid()));
    fs::create_directories(root / "Resources/Audios/Sound");
    auto wav = MakeWav(std::vector<int16_t>(4800, 16384), 1, 48000);
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded.
    std::ofstream(root / "Resources/Audios/Sound/win.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    fs::copy_file(std::string(WIREBUILD_SOURCE_DIR) + "/tests/engine/audio/data/tone440.ogg",
                  root / "Resources/Audios/Sound/tone.ogg");
    std::ofstream(root / "Resources/Audios/Sound/broken.wav") << "RIFF nonsense";
    {
        AssetSettings settings;
        settings.workerThreads = 0;
        AssetStore store((root / "Resources").string(), (root / "data").string(), settings);
        AudioEngine audio;  // registers the clip loaders with the store
        // Paths are relative to Resources and have no extension: "win" finds a .wav, "tone" below
        // an .ogg.
        auto win = store.Load<AudioClip>("Audios/Sound/win");
        ASSERT_TRUE(win);
        EXPECT_NEAR(win->Length(), 0.1f, 1e-4);
        EXPECT_EQ(win->Path(), "Audios/Sound/win");
        EXPECT_TRUE(store.Load<AudioClip>("Audios/Sound/tone"));
        EXPECT_FALSE(store.Load<AudioClip>("Audios/Sound/missing"));
        // Capture starts after the missing-path load, so only the broken clip's messages are
        // counted.
        ScopedLogCapture log;
        EXPECT_FALSE(store.Load<AudioClip>("Audios/Sound/broken"));
        EXPECT_EQ(log->Count(LogLevel::Error), 1) << "a broken clip is reported once";
    }
    // Runs after the inner scope has destroyed the store and the engine.
    fs::remove_all(root);
}

/*
 * Checks mixer gains, voice playback and file output by feeding in clips of constant level, so a
 * peak or a sample can be predicted by multiplying a few numbers. The mixer test needs no engine;
 * the others create an AudioEngine and AudioSource components in a World. Time moves only when a
 * test calls Mix, or World::Step with the engine added as a system, so sounds end after a known
 * number of frames and not by the wall clock. The headless test goes one step further and reads
 * the written WAV back through ReadWav.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// A clip of `seconds` at a constant level on both channels (exact through the mixer).
std::shared_ptr<AudioClip> Level(float seconds, float level) {
    // Rounding to the nearest frame keeps float error from dropping one: 0.1f gives 4800 frames at
    // 48000 Hz, stored as 9600 interleaved values.
    std::vector<float> s(size_t(std::lround(seconds * AUDIO_SAMPLE_RATE)) * 2, level);
    return std::make_shared<AudioClip>(std::move(s));
}

struct PcmFile {
    int channels = 0, rate = 0;
    std::vector<int16_t> samples;
};

// Reads fields at fixed offsets of a plain 44-byte header and does not search for chunks, so it
// suits only files laid out that way. A missing or short file gives zero channels and no samples,
// which the caller's first assertion catches.
PcmFile ReadWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    PcmFile f;
    if (b.size() < 44) return f;
    auto u16 = [&](size_t o) { return uint16_t(b[o] | b[o + 1] << 8); };
    // The top byte is widened to unsigned before the shift, because moving a set high bit into a
    // signed int's sign bit is not portable.
    auto u32 = [&](size_t o) { return uint32_t(b[o] | b[o + 1] << 8 | b[o + 2] << 16 | uint32_t(b[o + 3]) << 24); };
    f.channels = u16(22);
    f.rate = int(u32(24));
    uint32_t data = u32(40);
    // Stops at the declared data size or the end of the bytes, whichever comes first, and takes
    // whole 16-bit samples only.
    for (size_t i = 0; i + 1 < data && 44 + i + 1 < b.size(); i += 2) f.samples.push_back(int16_t(u16(44 + i)));
    return f;
}

}  // namespace

TEST(AudioMixerTest, DecibelsMapToGainAndGroupsMultiply) {
    struct Case {
        float db, gain;
    } cases[] = {{0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {-59.9f, 0.00101f}, {-60, 0}, {-80, 0}, {6.0206f, 2}};
    for (const Case& c : cases) EXPECT_NEAR(DecibelsToGain(c.db), c.gain, 1e-4) << c.db;
    EXPECT_EQ(DecibelsToGain(std::nanf("")), 0.0f);

    auto m = AudioMixer::CreateDefault();
    // Starts at a value other than the expected 0, so the check fails if GetFloat leaves it
    // untouched.
    float db = 1;
    ASSERT_TRUE(m->GetFloat("MusicVol", db));
    EXPECT_EQ(db, 0);
    EXPECT_TRUE(m->SetFloat("MusicVol", -6.0206f));
    EXPECT_TRUE(m->SetFloat("Master", -6.0206f));
    // Half from the group times half from Master makes 0.25; SoundVol, still at 0 dB, gets
    // Master's half alone.
    EXPECT_NEAR(m->GroupGain(m->FindGroup("MusicVol")), 0.25f, 1e-4);
    EXPECT_NEAR(m->GroupGain(m->FindGroup("Master/SoundVol")), 0.5f, 1e-4);
    EXPECT_TRUE(m->SetFloat("SoundVol", 100));
    m->GetFloat("SoundVol", db);
    EXPECT_EQ(db, AUDIO_MAX_DB);
    EXPECT_FALSE(m->SetFloat("NoSuchParameter", 0));

    auto found = m->FindMatchingGroups("Master/MusicVol");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->name, "MusicVol");
    EXPECT_EQ(m->FindMatchingGroups("SoundVol").size(), 1u);
    EXPECT_TRUE(m->FindMatchingGroups("Vol").empty()) << "whole path segments only";
    EXPECT_TRUE(m->FindMatchingGroups("Master/Nothing").empty());
}

TEST(AudioEngineTest, PlayingIsDecidedByTheEngineClock) {
    World world;
    AudioEngine audio;
    SceneObject* o = world.CreateObject("speaker");
    auto* src = o->AddComponent<AudioSource>();
    src->clip = Level(0.1f, 0.1f);  // 4800 frames
    src->Play();
    EXPECT_TRUE(src->IsPlaying()) << "playing from the call on, before any mixing";
    std::vector<bool> playing;
    for (int f = 0; f < 8; ++f) {
        audio.Mix(1.0 / 60.0);  // 800 frames
        playing.push_back(src->IsPlaying());
    }
    // 4800 frames = 6 mixes of 800.
    std::vector<bool> expected = {true, true, true, true, true, false, false, false};
    EXPECT_EQ(playing, expected);

    // Looping keeps it going; Stop and disabling end it.
    src->loop = true;
    src->Play();
    // 20 mixes are 16000 frames: three rounds of 4800 and 1600 over, about 0.033 s into the clip.
    // A multiple of six mixes would land on the loop point, where the check for a time above 0
    // could fail.
    for (int f = 0; f < 20; ++f) audio.Mix(1.0 / 60.0);
    EXPECT_TRUE(src->IsPlaying());
    EXPECT_GT(src->Time(), 0.0f);
    EXPECT_LT(src->Time(), 0.1f);
    src->Stop();
    EXPECT_FALSE(src->IsPlaying());
    src->Play();
    o->SetActive(false);
    EXPECT_FALSE(src->IsPlaying());
}

TEST(AudioEngineTest, OneShotsLayerOverThePlayingClipAndGroupsScaleThem) {
    World world;
    AudioEngine audio;
    auto* src = world.CreateObject("ui")->AddComponent<AudioSource>();
    src->outputAudioMixerGroup = "SoundVol";
    auto clip = Level(0.05f, 0.2f);
    src->PlayOneShot(clip);
    src->PlayOneShot(clip);
    // The three mixes here take 0.03 s of a 0.05 s clip, so both one-shots are still running when
    // the last check asks. The group's level is changed between mixes and must reach voices that
    // have already started.
    audio.Mix(0.01);
    EXPECT_NEAR(audio.LastPeak(), 0.4f, 1e-5) << "two one-shots add up";
    audio.MainMixer()->SetFloat("SoundVol", -6.0206f);
    audio.Mix(0.01);
    EXPECT_NEAR(audio.LastPeak(), 0.2f, 1e-4);
    audio.MainMixer()->SetFloat("SoundVol", -60);
    audio.Mix(0.01);
    EXPECT_EQ(audio.LastPeak(), 0.0f) << "-60 dB is silent";
    EXPECT_TRUE(src->IsPlaying()) << "silent sounds still run their course";

    ScopedLogCapture log;
    auto* stray = world.CreateObject("stray")->AddComponent<AudioSource>();
    stray->outputAudioMixerGroup = "Nowhere";
    stray->clip = clip;
    stray->Play();
    stray->Play();
    EXPECT_EQ(log->Count(LogLevel::Warning), 1) << "an unknown group is reported once and plays into Master";
    EXPECT_TRUE(stray->IsPlaying());
}

TEST(AudioEngineTest, PausedVoicesHoldTheirPlaceWhileNewOnesPlay) {
    World world;
    AudioEngine audio;
    auto* music = world.CreateObject("music")->AddComponent<AudioSource>();
    music->clip = Level(0.1f, 0.1f);
    music->Play();
    audio.Mix(0.02);
    const float before = music->Time();
    audio.PauseVoices();
    auto* click = world.CreateObject("click")->AddComponent<AudioSource>();
    click->clip = Level(0.05f, 0.3f);
    click->Play();
    audio.Mix(0.02);
    EXPECT_NEAR(audio.LastPeak(), 0.3f, 1e-5) << "only the sound started during the pause is heard";
    // With the mix before it this makes 0.22 s, longer than the click's 0.05 s and the 0.08 s the
    // music has left.
    for (int f = 0; f < 10; ++f) audio.Mix(0.02);
    EXPECT_TRUE(music->IsPlaying()) << "held, not ended, though its length went by";
    EXPECT_EQ(music->Time(), before);
    EXPECT_FALSE(click->IsPlaying());
    audio.ResumeVoices();
    audio.Mix(0.02);
    EXPECT_NEAR(audio.LastPeak(), 0.1f, 1e-5);
    EXPECT_NEAR(music->Time(), before + 0.02f, 1e-4) << "going on from where it stood";
}

TEST(AudioEngineTest, HeadlessRunWritesWhatWasHeardAtTheRightGainAndTime) {
    const std::string path = (std::filesystem::temp_directory_path() / "wb-audio-out-test.wav").string();
    const int fps = 50;
    // The inner scope destroys the engine before the file is read back.
    const int startFrame = 10;  // the sound starts at 10 / 50 = 0.2 s
    {
        World world;
        AudioOptions options;
        options.outFile = path;
        AudioEngine audio(options);
        world.AddSystem(&audio);
        audio.MainMixer()->SetFloat("SoundVol", -6.0206f);
        auto* src = world.CreateObject("speaker")->AddComponent<AudioSource>();
        src->outputAudioMixerGroup = "SoundVol";
        src->clip = Level(0.1f, 0.5f);
        for (int f = 1; f <= 30; ++f) {
            world.Step(1.0 / fps);
            // Play comes after step 10 has been mixed, so the sound begins with step 11, at frame
            // 10 * 960 = 9600.
            if (f == startFrame) src->Play();
        }
        // The world was given a pointer to the engine, which is destroyed first as the later
        // local, so it is taken out beforehand.
        world.RemoveSystem(&audio);
    }
    PcmFile wav = ReadWav(path);
    ASSERT_EQ(wav.channels, 2);
    ASSERT_EQ(wav.rate, AUDIO_SAMPLE_RATE);
    ASSERT_EQ(wav.samples.size(), size_t(30 * AUDIO_SAMPLE_RATE / fps * 2));
    const size_t start = size_t(startFrame * AUDIO_SAMPLE_RATE / fps), length = AUDIO_SAMPLE_RATE / 10;
    // Clip level 0.5 times group gain 0.5 is 0.25, or 8192 after rounding; the comparison allows a
    // difference of 1 for another way of rounding.
    const int16_t expected = int16_t(std::lround(0.25 * 32767));
    // Mismatches are counted so that a shifted sound gives one failure and not thousands.
    int wrong = 0;
    for (size_t frame = 0; frame < wav.samples.size() / 2; ++frame) {
        int16_t want = frame >= start && frame < start + length ? expected : 0;
        for (int ch = 0; ch < 2; ++ch)
            if (std::abs(wav.samples[frame * 2 + ch] - want) > 1) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "silence, then the clip at half level from 0.2 s for 0.1 s, then silence";
    std::filesystem::remove(path);
}

TEST(AudioEngineTest, DeviceOutputWorksOnTheDummyDriverAndClonesCopySettings) {
    World world;
    AudioOptions options;
    options.openDevice = true;
    AudioEngine audio(options);
    auto* src = world.CreateObject("music")->AddComponent<AudioSource>();
    src->clip = Level(0.2f, 0.1f);
    src->volume = 0.5f;
    src->loop = true;
    src->outputAudioMixerGroup = "MusicVol";
    src->Play();
    for (int i = 0; i < 5; ++i) audio.Mix(0.02);  // fine with or without a device
    EXPECT_TRUE(src->IsPlaying());
    // Cloned while the source is playing, so that the last check means something.
    SceneObject* copy = world.Clone(src->Owner());
    auto* copied = copy->GetComponent<AudioSource>();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->clip, src->clip);
    EXPECT_EQ(copied->volume, 0.5f);
    EXPECT_TRUE(copied->loop);
    EXPECT_EQ(copied->outputAudioMixerGroup, "MusicVol");
    EXPECT_FALSE(copied->IsPlaying()) << "a copy does not inherit what plays";
}

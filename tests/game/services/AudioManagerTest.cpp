/*
 * Runs an audio manager in a small world with a real asset store and audio engine, on sound files
 * that the fixture writes to a temporary folder. Sounds are started through the manager or an
 * effect component, clips are looked up by name in a shared pool, and the results are read back
 * from voice counts, playing flags and mixer levels. Time moves only when a test calls Frame, at
 * 0.02 s a step, so whether a clip has ended follows from the number of frames and the clip's
 * length. The fixture registers both services before it creates the manager and removes them again
 * before they are destroyed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "game/core/EventManager.h"
#include "game/services/AudioManager.h"
#include "game/services/AudioResourcePool.h"
#include "game/services/SoundEffect.h"
#include "game/services/SystemSoundEffect.h"

using namespace Quillon::Game;
namespace fs = std::filesystem;

namespace {

// Writes a mono 16-bit PCM file at 48 kHz with a constant sample value. The length is what the
// tests rely on: 0.1 s gives 4800 frames and 9600 data bytes, and the RIFF size field is 36 more
// than that.
void WriteWav(const fs::path& p, double seconds) {
    const int rate = 48000;
    uint32_t frames = uint32_t(seconds * rate), data = frames * 2;
    std::vector<uint8_t> b;
    // WAV fields are little-endian, so the low byte goes out first whatever the byte order of the
    // machine.
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
    auto put16 = [&](uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF"); put32(36 + data); tag("WAVE"); tag("fmt "); put32(16); put16(1); put16(1); put32(rate);
    put32(rate * 2); put16(2); put16(16); tag("data"); put32(data);
    for (uint32_t i = 0; i < frames; ++i) put16(8000);
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// A world with the audio and asset services, sound files on disk and an audio manager laid out as
// its asset would be: three players under the manager, five channels.
class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("wb-audio-manager-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        WriteWav(root_ / "Resources/Audios/Sound/short.wav", 0.1);
        WriteWav(root_ / "Resources/Audios/Sound/long.wav", 0.5);
        WriteWav(root_ / "Resources/Audios/Sound/music.wav", 2.0);
        engine::AssetSettings settings;
        settings.workerThreads = 0;
        store_ = std::make_unique<engine::AssetStore>((root_ / "Resources").string(), (root_ / "data").string(), settings);
        audio_ = std::make_unique<engine::AudioEngine>();
        // The world gets plain pointers while the fixture keeps ownership, which is why TearDown
        // has to take the systems out again.
        world_.AddSystem(store_.get());
        world_.AddSystem(audio_.get());

        engine::SceneObject* o = world_.CreateObject("AudioManager");
        auto player = [&](const char* name, const char* group, bool loop) {
            auto* s = world_.CreateObject(name, &o->GetTransform())->AddComponent<engine::AudioSource>();
            s->outputAudioMixerGroup = group;
            s->loop = loop;
            return s;
        };
        manager_ = o->AddComponent<AudioManager>();
        manager_->musicPlayer = player("Music", "MusicVol", true);
        manager_->soundPlayer = player("Sound", "SoundVol", false);
        manager_->uiSoundPlayer = player("UI", "SoundVol", false);
        manager_->maxSoundChannels = 5;
        // The players and the channel count are set after AddComponent has returned, so one step
        // runs here to let the manager start with them before a test body looks at its channels.
        Frame();
    }
    void TearDown() override {
        // store_ and audio_ are declared after world_ and so are destroyed before it. Left
        // registered, they would leave the world holding dangling pointers.
        world_.RemoveSystem(audio_.get());
        world_.RemoveSystem(store_.get());
        fs::remove_all(root_);
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) world_.Step(0.02);
    }
    float Db(const char* parameter) {
        // 99 lies outside the -60 to 0 dB range used here, so a parameter the mixer doesn't know
        // shows up as a failed comparison.
        float db = 99;
        manager_->audioMixer->GetFloat(parameter, db);
        return db;
    }

    fs::path root_;
    engine::World world_;
    std::unique_ptr<engine::AssetStore> store_;
    std::unique_ptr<engine::AudioEngine> audio_;
    AudioManager* manager_ = nullptr;
};

}  // namespace

TEST_F(AudioManagerTest, VolumeEventsSetTheMixerInDecibels) {
    struct Case {
        // The volume is clamped to 0..1 and then mapped linearly onto -60..0 dB: 0.5 gives -30,
        // 1.7 counts as 1 and gives 0, and -0.2 counts as 0 and gives -60.
        float volume, db;
    } cases[] = {{1.0f, 0}, {0.0f, -60}, {0.5f, -30}, {1.7f, 0}, {-0.2f, -60}};
    for (const Case& c : cases) {
        EventManager::Notify(QnEventType::SOUND_CHANGED, c.volume);
        EventManager::Notify(QnEventType::MUSIC_CHANGED, c.volume);
        EXPECT_FLOAT_EQ(Db("SoundVol"), c.db) << c.volume;
        EXPECT_FLOAT_EQ(Db("MusicVol"), c.db) << c.volume;
        EXPECT_FLOAT_EQ(manager_->soundVol, c.db);
    }
    EXPECT_EQ(manager_->musicAudioMixerGroup, "Master/MusicVol");
    EXPECT_EQ(manager_->soundAudioMixerGroup, "Master/SoundVol");
}

TEST_F(AudioManagerTest, ChannelsAreCopiesAndABusyChannelDropsTheNewSound) {
    ASSERT_EQ(manager_->soundChannels.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        engine::AudioSource* ch = manager_->soundChannels[i];
        ASSERT_TRUE(ch);
        EXPECT_EQ(ch->Name(), "Sound_" + std::to_string(i));
        EXPECT_EQ(ch->GetTransform().Parent(), &manager_->GetTransform());
        EXPECT_EQ(ch->outputAudioMixerGroup, "SoundVol") << "a copy keeps the player's routing";
    }
    const char* clips[5] = {"Sound/long", "Sound/long", "Sound/short", "Sound/long", "Sound/long"};
    // Channel 2 gets the only short clip, so it is the one that falls silent first while the 0.5 s
    // clips still hold the others.
    for (int i = 0; i < 5; ++i) manager_->PlaySoundChannel(clips[i], i);
    int voices = audio_->ActiveVoiceCount();
    EXPECT_EQ(voices, 5);
    // Without an index the manager looks for a free channel; with one it tries that channel alone.
    // 5 is one past the last valid index.
    manager_->PlaySoundChannel("Sound/short");
    manager_->PlaySoundChannel("Sound/short", 3);
    manager_->PlaySoundChannel("Sound/short", 5);
    manager_->PlaySoundChannel("Sound/short", -1);
    EXPECT_EQ(audio_->ActiveVoiceCount(), voices) << "all busy or out of range: nothing more plays";

    Frame(6);  // 0.12 s: the short sound on channel 2 is over
    ASSERT_FALSE(manager_->soundChannels[2]->IsPlaying());
    manager_->soundChannels[0]->Stop();  // channel 0 is free too now, but later in order of ending
    // Channels 0 and 2 are both free now. The call without an index takes 0, and the next such
    // call takes 2.
    manager_->PlaySoundChannel("Sound/short");
    EXPECT_TRUE(manager_->soundChannels[0]->IsPlaying()) << "the first free channel in index order";
    EXPECT_FALSE(manager_->soundChannels[2]->IsPlaying());
    manager_->PlaySoundChannel("Sound/short");
    EXPECT_TRUE(manager_->soundChannels[2]->IsPlaying());
    manager_->PlaySoundChannel("Sound/long", 3);
    EXPECT_EQ(audio_->ActiveVoiceCount(), 5) << "channel 3 is still busy";
}

TEST_F(AudioManagerTest, ClipsAreCachedByNameIncludingMissingOnes) {
    AudioResourcePool* pool = AudioResourcePool::Instance();
    AudioResourcePool::Clip first, second;
    // The callback has already run when Create returns, so first and second can be read straight
    // away.
    pool->Create("Sound/short", nullptr, [&](auto c) { first = c; });
    pool->Create("Sound/short", nullptr, [&](auto c) { second = c; });
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(pool->Has("Sound/short"));
    // Callers leave out the Audios/ folder; the pool puts it in front of the name to form its key.
    EXPECT_TRUE(pool->dictClips.count("Audios/Sound/short"));

    engine::ScopedLogCapture log;
    manager_->PlaySound("Sound/nothing");
    EXPECT_EQ(audio_->ActiveVoiceCount(), 0) << "a missing clip plays nothing";
    EXPECT_TRUE(log->Entries().empty()) << "and logs nothing";
    EXPECT_TRUE(pool->Has("Sound/nothing"));
    // The file exists from here on, yet the name stays silent because the pool keeps the failed
    // lookup as an entry.
    WriteWav(root_ / "Resources/Audios/Sound/nothing.wav", 0.1);
    manager_->PlaySound("Sound/nothing");
    EXPECT_EQ(audio_->ActiveVoiceCount(), 0) << "the miss is cached";

    // Get on a name that isn't cached logs one error but still loads and returns the clip. The
    // second Get finds it in the cache, so the error count stays at 1.
    EXPECT_TRUE(pool->Get("Sound/long"));
    EXPECT_TRUE(pool->Get("Sound/long"));
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log->Contains("'Audios/Sound/long' key is not exists."));

    // Release drops the remembered misses together with the clips, so the file written above is
    // found at last.
    pool->Release();
    EXPECT_FALSE(pool->Has("Sound/nothing"));
    manager_->PlaySound("Sound/nothing");
    EXPECT_EQ(audio_->ActiveVoiceCount(), 1) << "after Release the name is looked up again";

    bool ready = false;
    AudioResourcePool::Clip later;
    pool->CreateAsync("Sound/music", [&] { ready = true; }, [&](auto c) { later = c; });
    // The limit of five frames makes a load that never completes fail the test instead of hanging
    // it.
    for (int i = 0; i < 5 && !later; ++i) Frame();
    EXPECT_TRUE(ready);
    ASSERT_TRUE(later);
    EXPECT_TRUE(pool->Has("Sound/music"));
}

TEST_F(AudioManagerTest, UiAndSoundPlayersLayerOneShots) {
    manager_->PlayUISound("Sound/long");
    manager_->PlayUISound("Sound/long");
    manager_->PlaySound("Sound/long");
    manager_->PlaySound("Sound/short");
    EXPECT_EQ(audio_->ActiveVoiceCount(), 4);
    EXPECT_TRUE(manager_->IsUISoundPlaying());
    manager_->PlayUISoundToClip(AudioResourcePool::Instance()->Get("Sound/short"));
    // Two of the four voices belonged to the UI player. They give way to one, and the two on the
    // sound player go on, which makes 3.
    EXPECT_EQ(audio_->ActiveVoiceCount(), 3) << "the UI player was stopped and plays the one clip";
    manager_->StopUISound();
    EXPECT_FALSE(manager_->IsUISoundPlaying());
}

TEST_F(AudioManagerTest, FadesRunByTheFixedStepAndAFinishedFadeOutStopsTheMusic) {
    manager_->SetMusicVolume(1);
    manager_->PlayMusic("Sound/music");
    ASSERT_TRUE(manager_->musicPlayer->IsPlaying());
    manager_->FadeOutMusic();
    // 0.02 / 0.5 per frame: the fade takes 25 frames, whatever the time scale.
    engine::Time::SetTimeScale(0);
    // 12 frames of 0.04 give a progress of 0.48, which puts the level at -28.8 dB.
    Frame(12);
    EXPECT_NEAR(manager_->fadeMusicTime, 0.48f, 1e-4);
    EXPECT_NEAR(Db("MusicVol"), -60 * 0.48f, 1e-3);
    Frame(13);
    // The time scale is static state and would otherwise carry over into later tests.
    engine::Time::SetTimeScale(1);
    EXPECT_EQ(manager_->fadeMusic, 0);
    EXPECT_FALSE(manager_->musicPlayer->IsPlaying());
    EXPECT_FALSE(manager_->musicPlayer->clip);
    // A finished fade-out puts the mixer back to the set volume, or the next track would start
    // inaudible.
    EXPECT_FLOAT_EQ(Db("MusicVol"), manager_->musicVol);

    manager_->PlayMusic("Sound/music");
    manager_->FadeInMusic();
    Frame(1);
    // After one frame the progress is 0.04, so the level is -57.6 dB.
    EXPECT_NEAR(Db("MusicVol"), -60 + 60 * 0.04f, 1e-3) << "a fade-in rises from -60 dB";
    // Stopping in the middle of a fade must also cancel the fade, so that no later frame goes on
    // changing the level.
    manager_->StopMusic();
    EXPECT_EQ(manager_->fadeMusic, 0);
    EXPECT_FALSE(manager_->musicPlayer->IsPlaying());
}

TEST_F(AudioManagerTest, SoundEffectStopsAfterItsClipAndSystemSoundPlaysLater) {
    engine::SceneObject* o = world_.CreateObject("effect");
    // The source has to be there before the effect is added, because the effect takes the one it
    // finds on its object.
    o->AddComponent<engine::AudioSource>();
    auto* effect = o->AddComponent<SoundEffect>();
    ASSERT_TRUE(effect->audioSource) << "takes the source of its own object";
    effect->autoPlay = true;
    effect->Init("Sound/short");
    // Init takes the delay from the clip's length, and that delay is what times the stop.
    EXPECT_FLOAT_EQ(effect->delayTime, 0.1f);
    EXPECT_TRUE(effect->audioSource->IsPlaying());
    effect->audioSource->SetLoop(true);  // would sound forever without the timed stop
    Frame(6);
    EXPECT_FALSE(effect->audioSource->IsPlaying());
    effect->Init("");
    EXPECT_FALSE(effect->audioSource->IsPlaying());

    effect->Init("Sound/long");
    // This source belongs to the effect and is none of the manager's own players or channels, yet
    // StopAll reaches it.
    manager_->StopAll();
    EXPECT_FALSE(effect->audioSource->IsPlaying());

    auto* bang = world_.CreateObject("bang")->AddComponent<SystemSoundEffect>();
    bang->audioPath = "Sound/short";
    bang->audioChannel = 4;
    bang->delayTime = 0.1f;
    bang->Play();
    // 3 frames are 0.06 s, short of the 0.1 s delay; after 3 more the total is 0.12 s and the
    // sound has started.
    Frame(3);
    EXPECT_FALSE(manager_->soundChannels[4]->IsPlaying());
    Frame(3);
    EXPECT_TRUE(manager_->soundChannels[4]->IsPlaying());
    // 0.2 s lets the 0.1 s clip run out, so channel 4 is silent before the cancelled playback is
    // tried.
    Frame(10);
    bang->Play();
    bang->Owner().SetActive(false);  // cancels the pending playback
    Frame(10);
    EXPECT_FALSE(manager_->soundChannels[4]->IsPlaying());
}

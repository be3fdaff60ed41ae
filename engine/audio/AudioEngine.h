// The audio service: our own mixer. Voices advance with the engine's clock (the world's unscaled
// frame time, mixed at the start of each frame), never with a sound card's, so a headless run needs
// no device and whether a sound "is playing" is decided by frames alone and repeats exactly.
//
// What was mixed goes to SDL's audio device when one is open (a windowed run; SDL's dummy driver
// works too) and to a WAV file when one is named (--audio-out). Losing the device mid-run closes it
// with one message; mixing goes on.
//
// A sound started during frame k (at game clock t) is heard from sample t * AUDIO_SAMPLE_RATE of the
// output: the mix done at the start of frame k + 1 covers frame k + 1's time step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/InstanceId.h"
#include "engine/scene/World.h"

namespace engine {

class AssetStore;

struct AudioOptions {
    bool openDevice = false;  // play through SDL's audio device
    std::string outFile;      // write the mix as a WAV file ("": none)
    int maxVoices = 128;      // voices beyond this are refused (one warning)
};

class AudioEngine : public System {
public:
    explicit AudioEngine(AudioOptions options = {});
    ~AudioEngine() override;
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // The live audio service (the last one created), or none.
    static AudioEngine* Current();

    void BeginFrame() override;
    // Advances every voice by `seconds` and sends the mix to the outputs (tests call it directly).
    void Mix(double seconds);

    const std::shared_ptr<AudioMixer>& MainMixer() const { return mixer_; }
    void SetMainMixer(std::shared_ptr<AudioMixer> mixer);

    // ------------------------------------------------------------ voices (used by AudioSource)
    // Starts a voice for `source` in `group` (a mixer group index). 0 when refused.
    uint32_t StartVoice(InstanceId source, std::shared_ptr<AudioClip> clip, float volume, bool loop, int group);
    void StopVoice(uint32_t voice);
    void StopVoices(InstanceId source);
    bool IsVoiceActive(uint32_t voice) const;
    bool HasVoices(InstanceId source) const;
    // Seconds played of a voice; 0 when it is not active.
    double VoiceTime(uint32_t voice) const;
    void SetVoicesVolume(InstanceId source, float volume);
    void SetVoiceLoop(uint32_t voice, bool loop);
    int ActiveVoiceCount() const { return static_cast<int>(voices_.size()); }
    // Holds every voice playing now where it is (a paused game); voices started later play as
    // usual (the pause card's own clicks). ResumeVoices lets the held ones go on from there.
    void PauseVoices();
    void ResumeVoices();
    bool VoicesPaused() const { return voicesPaused_; }

    // ------------------------------------------------------------ outputs
    bool DeviceOpen() const { return device_ != 0; }
    int64_t MixedFrames() const { return mixedFrames_; }
    // Peak absolute sample of the last Mix (before clipping), for tests and meters.
    float LastPeak() const { return lastPeak_; }

private:
    struct Voice {
        uint32_t id;
        InstanceId source;
        std::shared_ptr<AudioClip> clip;
        int64_t position;  // frames
        float volume;
        bool loop;
        int group;
        bool held = false;  // paused: neither mixed nor advanced
    };
    void OpenDevice();
    void RegisterLoadersOnce();
    void CloseDevice(const char* why);

    AudioOptions options_;
    std::shared_ptr<AudioMixer> mixer_;
    std::vector<Voice> voices_;
    uint32_t nextVoice_ = 1;
    bool warnedVoices_ = false;
    bool voicesPaused_ = false;
    double carry_ = 0;  // fraction of a frame not mixed yet
    int64_t mixedFrames_ = 0;
    float lastPeak_ = 0;
    std::vector<float> buffer_;
    uint32_t device_ = 0;
    bool sdlAudio_ = false;
    struct Writer;
    std::unique_ptr<Writer> writer_;
    AudioEngine* previous_ = nullptr;
};

}  // namespace engine

// A component that plays sound clips through the audio service into a mixer group.
//   Play()          starts `clip` from the beginning (replacing what Play started before)
//   PlayOneShot(c)  plays `c` once over whatever already plays on this source
//   Stop()          stops everything this source plays
//   IsPlaying()     anything of this source still sounds (decided by the engine's clock)
// Disabling or destroying the source stops it. A copy of a source (cloning its object) copies the
// settings, not what is playing.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;         // linear, read when a sound starts; SetVolume changes sounding ones
    bool loop = false;
    bool playOnAwake = false;    // Play() each time the source becomes active and enabled
    bool mute = false;
    std::string outputAudioMixerGroup;  // group name or path in the main mixer ("SoundVol"); "": Master

    void Play();
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    void Stop();
    bool IsPlaying() const;
    // Seconds into the clip that Play() started; 0 when it is not playing.
    float Time() const;
    void SetVolume(float v);
    void SetLoop(bool l);

    static void Reflect(TypeBuilder<AudioSource>& t) {
        t.Field("clip", &AudioSource::clip)
            .Field("volume", &AudioSource::volume)
            .Field("loop", &AudioSource::loop)
            .Field("playOnAwake", &AudioSource::playOnAwake)
            .Field("mute", &AudioSource::mute)
            .Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int ResolveGroup() const;
    uint32_t mainVoice_ = 0;
    mutable std::string warnedGroup_;
};

}  // namespace engine

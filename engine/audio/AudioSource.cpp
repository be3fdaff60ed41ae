/*
 * Turns the component's settings into voices of the current audio engine, started under the
 * component's instance id. mainVoice_ remembers the voice Play began, so replacing it, looping it
 * and reading its time leave one-shots alone, while Stop, IsPlaying and SetVolume go by the
 * instance id. With no current engine nothing sounds, but the setters still store their values.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"

namespace engine {

int AudioSource::ResolveGroup() const {
    AudioEngine* audio = AudioEngine::Current();
    if (!audio || outputAudioMixerGroup.empty()) return 0;
    int g = audio->MainMixer()->FindGroup(outputAudioMixerGroup);
    if (g < 0) {
        // The last unknown name is remembered, so a source that plays repeatedly warns once per
        // name; switching to a different unknown name warns again.
        if (warnedGroup_ != outputAudioMixerGroup)
            Log::Warning("[Audio] {0} plays into the unknown mixer group '{1}'; it goes to Master", Name(),
                         outputAudioMixerGroup);
        warnedGroup_ = outputAudioMixerGroup;
        return 0;
    }
    return g;
}

void AudioSource::Play() {
    AudioEngine* audio = AudioEngine::Current();
    if (!audio) return;
    // The old voice ends before the clip is checked, so Play with no clip silences what Play
    // started earlier.
    if (mainVoice_) audio->StopVoice(mainVoice_);
    mainVoice_ = 0;
    if (!clip) return;
    mainVoice_ = audio->StartVoice(GetInstanceId(), clip, mute ? 0.0f : volume, loop, ResolveGroup());
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    AudioEngine* audio = AudioEngine::Current();
    if (!audio || !oneShot) return;
    audio->StartVoice(GetInstanceId(), oneShot, mute ? 0.0f : volume * volumeScale, false, ResolveGroup());
}

void AudioSource::Stop() {
    if (AudioEngine* audio = AudioEngine::Current()) audio->StopVoices(GetInstanceId());
    mainVoice_ = 0;
}

bool AudioSource::IsPlaying() const {
    AudioEngine* audio = AudioEngine::Current();
    return audio && audio->HasVoices(GetInstanceId());
}

float AudioSource::Time() const {
    AudioEngine* audio = AudioEngine::Current();
    return audio ? static_cast<float>(audio->VoiceTime(mainVoice_)) : 0.0f;
}

void AudioSource::SetVolume(float v) {
    volume = v;
    if (AudioEngine* audio = AudioEngine::Current()) audio->SetVoicesVolume(GetInstanceId(), mute ? 0.0f : v);
}

void AudioSource::SetLoop(bool l) {
    loop = l;
    // Only the sound Play() started follows the flag; one-shots never loop.
    if (AudioEngine* audio = AudioEngine::Current(); audio && mainVoice_) audio->SetVoiceLoop(mainVoice_, l);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine

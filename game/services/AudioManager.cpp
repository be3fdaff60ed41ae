// Sections: lifetime, players, channels, music and fades, volumes.
#include "game/services/AudioManager.h"

#include <algorithm>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "game/services/AudioResourcePool.h"
#include "game/services/SoundEffect.h"

namespace Quillon::Game {

namespace {
// The bottom of the level scale, where fade-ins start and fade-outs end. The `60.0f` in the two
// volume setters is its counterpart: change one without the other and volume 1 no longer gives 0
// dB.
constexpr float SILENT_DB = -60.0f;
}

// ---------------------------------------------------------------- lifetime

void AudioManager::OnCreate() {
    MonoBehaviorSingleton::OnCreate();
    // Without an audio service the mixer stays null. SetMixer then does nothing, while musicVol
    // and soundVol still keep the requested levels.
    if (!audioMixer)
        if (engine::AudioEngine* audio = engine::AudioEngine::Current()) audioMixer = audio->MainMixer();
}

void AudioManager::OnEnable() {
    EventManager::AddListener(QnEventType::SOUND_CHANGED, EventListener::Bind(this, &AudioManager::OnSoundChanged));
    EventManager::AddListener(QnEventType::MUSIC_CHANGED, EventListener::Bind(this, &AudioManager::OnMusicChanged));
}

void AudioManager::OnDestroy() {
    EventManager::RemoveListener(QnEventType::SOUND_CHANGED, EventListener::Bind(this, &AudioManager::OnSoundChanged));
    EventManager::RemoveListener(QnEventType::MUSIC_CHANGED, EventListener::Bind(this, &AudioManager::OnMusicChanged));
    MonoBehaviorSingleton::OnDestroy();
}

void AudioManager::OnStart() {
    if (audioMixer) {
        // Searches for "Master/MusicVol" and keeps the first match; with no match the stored path
        // stays as it was.
        auto music = audioMixer->FindMatchingGroups(fmt::format("{0}/{1}", MasterExposed, MusicVolExposed));
        if (!music.empty()) musicAudioMixerGroup = music.front()->path;
        auto sound = audioMixer->FindMatchingGroups(fmt::format("{0}/{1}", MasterExposed, SoundVolExposed));
        if (!sound.empty()) soundAudioMixerGroup = sound.front()->path;
    }
    // The channel array is built once; later changes of maxSoundChannels do not touch it.
    soundChannels.clear();
    if (!soundPlayer) {
        if (maxSoundChannels > 0) engine::Log::Error("[AudioManager] No sound player is set; the sound channels stay empty");
        return;
    }
    for (int i = 0; i < maxSoundChannels; ++i) {
        // The copies hang under the manager's transform. A player named "Sound" gives "Sound_0",
        // "Sound_1" and so on, each switched on explicitly so that it does not depend on the state
        // of the player's own object.
        engine::SceneObject* copy = Owner().GetWorld().Clone(soundPlayer->Owner(), &GetTransform());
        copy->SetName(soundPlayer->Name() + "_" + std::to_string(i));
        copy->SetActive(true);
        soundChannels.push_back(copy->GetComponent<engine::AudioSource>());
    }
}

// ---------------------------------------------------------------- players

void AudioManager::PlayUISound(const std::string& name) {
    // Create runs the callback before it returns, so capturing `this` needs no lifetime check. A
    // first use loads the clip within this call; a name with no clip arrives as null and is
    // dropped by the other overload.
    AudioResourcePool::Instance()->Create(name, nullptr, [this](Clip clip) { PlayUISound(clip); });
}

void AudioManager::PlayUISound(const Clip& clip) {
    if (uiSoundPlayer && clip) uiSoundPlayer->PlayOneShot(clip);
}

// Puts the clip into the source itself instead of mixing in a one-shot, so it replaces what the UI
// player had.
void AudioManager::PlayUISoundToClip(const Clip& clip) {
    if (!uiSoundPlayer) return;
    if (uiSoundPlayer->IsPlaying()) uiSoundPlayer->Stop();
    uiSoundPlayer->clip = clip;
    uiSoundPlayer->Play();
}

bool AudioManager::IsUISoundPlaying() const { return uiSoundPlayer && uiSoundPlayer->IsPlaying(); }

void AudioManager::StopUISound() {
    if (uiSoundPlayer && uiSoundPlayer->IsPlaying()) uiSoundPlayer->Stop();
}

void AudioManager::PlaySound(const std::string& name) {
    AudioResourcePool::Instance()->Create(name, nullptr, [this](Clip clip) { PlaySound(clip); });
}

void AudioManager::PlaySound(const Clip& clip) {
    if (soundPlayer && clip) soundPlayer->PlayOneShot(clip);
}

// ---------------------------------------------------------------- channels

void AudioManager::PlayOnChannel(int channel, const std::string& name) {
    // The index is not checked here: both callers pass an existing channel that they found idle.
    engine::AudioSource* source = soundChannels[channel];
    AudioResourcePool::Instance()->Create(name, nullptr, [source](Clip clip) {
        if (source && clip) source->PlayOneShot(clip);
    });
}

void AudioManager::PlaySoundChannel(const std::string& name, int channel) {
    if (channel < 0 || channel >= static_cast<int>(soundChannels.size()) || !soundChannels[channel]) return;
    if (soundChannels[channel]->IsPlaying()) return;  // busy: the new sound is dropped
    PlayOnChannel(channel, name);
}

void AudioManager::PlaySoundChannel(const std::string& name) {
    // The lowest idle channel wins. With two channels and 0 busy the sound goes to 1; with both
    // busy it is dropped before any clip is loaded.
    for (int i = 0; i < static_cast<int>(soundChannels.size()); ++i)
        if (soundChannels[i] && !soundChannels[i]->IsPlaying()) {
            PlayOnChannel(i, name);
            return;
        }
}

// ---------------------------------------------------------------- music and fades

void AudioManager::PlayMusic(const std::string& name) {
    AudioResourcePool::Instance()->Create(name, nullptr, [this](Clip clip) { PlayMusic(clip); });
}

void AudioManager::PlayMusic(const Clip& clip) {
    // This also cancels a running fade, so FadeInMusic has to be called after PlayMusic, not
    // before. The level is then put back to musicVol, because a cancelled fade leaves the mixer
    // wherever it had got to.
    StopMusic();
    SetMixer(MusicVolExposed, musicVol);
    if (!musicPlayer) return;
    musicPlayer->clip = clip;
    musicPlayer->Play();
}

void AudioManager::StopMusic() {
    fadeMusic = 0;
    fadeMusicTime = 0;
    if (!musicPlayer) return;
    if (musicPlayer->IsPlaying()) musicPlayer->Stop();
    musicPlayer->clip = nullptr;
}

void AudioManager::FadeOutMusic() {
    fadeMusic = -1;
    fadeMusicTime = 0;
    SetMixer(MusicVolExposed, musicVol);
}

void AudioManager::FadeInMusic() {
    // Starts no music and leaves the mixer alone; the level drops towards -60 dB at the next
    // OnUpdate and climbs from there.
    fadeMusic = 1;
    fadeMusicTime = 0;
}

void AudioManager::Reset() {
    fadeMusic = 0;
    fadeMusicTime = 0;
    if (audioMixer) SetMixer(MusicVolExposed, musicVol);
}

void AudioManager::OnUpdate() {
    if (fadeMusic == 0) return;
    // The same amount every frame, whatever the frame rate or the time scale.
    float step = engine::Time::FixedDeltaTime();
    // Despite its name, fadeOutMusicTimeSpeed is a duration and serves both directions: with a
    // step of 0.02 and the value 0.5, progress grows by 0.04 a frame and the fade takes about 25
    // frames. Zero or less finishes it in one frame.
    fadeMusicTime += fadeOutMusicTimeSpeed > 0 ? step / fadeOutMusicTimeSpeed : 1.0f;
    float level = fadeMusic < 0 ? engine::Mathf::Lerp(musicVol, SILENT_DB, fadeMusicTime)
                                : engine::Mathf::Lerp(SILENT_DB, musicVol, fadeMusicTime);
    if (fadeMusicTime < 1) {
        SetMixer(MusicVolExposed, level);
        return;
    }
    // The music stops before the level returns to musicVol; the other way round, the faded track
    // would jump back to full level. Restoring the level lets the next music be heard.
    if (fadeMusic < 0) StopMusic();
    fadeMusic = 0;
    SetMixer(MusicVolExposed, musicVol);
}

void AudioManager::StopAll() {
    // Reaches the SoundEffect components only; the music, UI and sound players and the channels
    // are not stopped here.
    for (SoundEffect* e : Owner().GetWorld().FindAll<SoundEffect>()) e->Stop();
}

// ---------------------------------------------------------------- volumes

void AudioManager::SetMixer(const char* parameter, float db) {
    if (audioMixer) audioMixer->SetFloat(parameter, db);
}

void AudioManager::SetMusicVolume(float volume) {
    volume = engine::Mathf::Clamp01(volume);
    // Linear in decibels: 0 gives -60, 0.5 gives -30 and 1 gives 0. A fade in progress picks up
    // the new musicVol at its next step.
    musicVol = SILENT_DB + 60.0f * volume;
    SetMixer(MusicVolExposed, musicVol);
}

void AudioManager::SetSoundVolume(float volume) {
    volume = engine::Mathf::Clamp01(volume);
    soundVol = SILENT_DB + 60.0f * volume;
    SetMixer(SoundVolExposed, soundVol);
}

void AudioManager::OnSoundChanged(const QnEventPayload& payload) { SetSoundVolume(PayloadFloat(payload)); }

void AudioManager::OnMusicChanged(const QnEventPayload& payload) { SetMusicVolume(PayloadFloat(payload)); }

}  // namespace Quillon::Game

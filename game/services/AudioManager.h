// Every sound of the game goes through here, by four kinds of output:
//   - the UI player (button sounds), one-shots mixed over each other;
//   - the sound player (game sounds), one-shots mixed over each other;
//   - `maxSoundChannels` sound channels (copies of the sound player made before the first frame)
//     for sounds that must not pile up: a busy channel drops the new sound;
//   - the music player, with fade-in and fade-out.
// Volumes are levels in decibels on the mixer parameters "MusicVol" and "SoundVol" (0 dB full,
// -60 dB silent), set from the linear volumes that SOUND_CHANGED and MUSIC_CHANGED carry.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "game/core/EventManager.h"
#include "game/core/MonoBehaviorSingleton.h"

namespace Quillon::Game {

class AudioManager : public Quillon::Library::MonoBehaviorSingleton<AudioManager> {
public:
    using Clip = std::shared_ptr<engine::AudioClip>;

    static constexpr const char* MasterExposed = "Master";
    static constexpr const char* MusicVolExposed = "MusicVol";
    static constexpr const char* SoundVolExposed = "SoundVol";

    // The mixer; when the asset sets none, the audio service's main mixer.
    std::shared_ptr<engine::AudioMixer> audioMixer;
    engine::AudioSource* musicPlayer = nullptr;
    engine::AudioSource* soundPlayer = nullptr;
    engine::AudioSource* uiSoundPlayer = nullptr;
    // Paths of the two groups in the mixer, found again before the first frame ("" while unknown).
    std::string musicAudioMixerGroup, soundAudioMixerGroup;
    float musicVol = 1, soundVol = 1;  // dB
    int fadeMusic = 0;                 // -1 fading out, 0 none, 1 fading in
    float fadeMusicTime = 0;           // 0..1
    float fadeOutMusicTimeSpeed = 0.5f;
    int maxSoundChannels = 1;
    std::vector<engine::AudioSource*> soundChannels;

    void PlayUISound(const std::string& name);
    void PlayUISound(const Clip& clip);
    void PlayUISoundToClip(const Clip& clip);
    bool IsUISoundPlaying() const;
    void StopUISound();
    void PlaySound(const std::string& name);
    void PlaySound(const Clip& clip);
    void PlaySoundChannel(const std::string& name, int channel);
    void PlaySoundChannel(const std::string& name);
    void PlayMusic(const std::string& name);
    void PlayMusic(const Clip& clip);
    void StopMusic();
    void FadeOutMusic();
    void FadeInMusic();
    void Reset();
    void StopAll();
    void SetMusicVolume(float volume);
    void SetSoundVolume(float volume);

    static void Reflect(engine::TypeBuilder<AudioManager>& t) {
        t.Field("musicPlayer", &AudioManager::musicPlayer)
            .Field("soundPlayer", &AudioManager::soundPlayer)
            .Field("uiSoundPlayer", &AudioManager::uiSoundPlayer)
            .Field("fadeOutMusicTimeSpeed", &AudioManager::fadeOutMusicTimeSpeed)
            .Field("maxSoundChannels", &AudioManager::maxSoundChannels);
    }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void OnSoundChanged(const QnEventPayload& payload);
    void OnMusicChanged(const QnEventPayload& payload);
    void SetMixer(const char* parameter, float db);
    void PlayOnChannel(int channel, const std::string& name);
};

}  // namespace Quillon::Game

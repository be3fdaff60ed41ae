// Plays one named sound from a scene object and stops it once the clip's length has passed in game
// time (so a time scale of 0 holds it).
#pragma once

#include <string>

#include "game/services/AudioDebug.h"

namespace Quillon::Game {

class SoundEffect : public AudioDebug {
public:
    engine::AudioSource* audioSource = nullptr;
    bool autoPlay = false;   // play as soon as a clip is set
    float delayTime = 0;     // the clip length of the last Init, seconds

    // An empty name or a name with no clip stops the effect.
    void Init(const std::string& soundName);
    void Play();
    void Stop();

    static void Reflect(engine::TypeBuilder<SoundEffect>& t) {
        t.Base<AudioDebug>()
            .Field("audioSource", &SoundEffect::audioSource)
            .Field("autoPlay", &SoundEffect::autoPlay)
            .Field("delayTime", &SoundEffect::delayTime);
    }

protected:
    void OnCreate() override;
    void OnDisable() override;

private:
    engine::Routine StopLater(float seconds);
    engine::RoutineHandle pendingStop_;
};

}  // namespace Quillon::Game

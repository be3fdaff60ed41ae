// Plays a named sound on one of the audio manager's channels `delayTime` seconds of game time after
// Play() (the fireworks' bangs). Deactivating it cancels a pending playback.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace Quillon::Game {

class SystemSoundEffect : public engine::Component {
public:
    std::string audioPath;  // sound name ("Sound/Fireworks01")
    int audioChannel = 0;
    float delayTime = 0;

    void Play();

    static void Reflect(engine::TypeBuilder<SystemSoundEffect>& t) {
        t.Field("audioPath", &SystemSoundEffect::audioPath)
            .Field("audioChannel", &SystemSoundEffect::audioChannel)
            .Field("delayTime", &SystemSoundEffect::delayTime);
    }

protected:
    void OnDisable() override;

private:
    engine::Routine PlayLater();
    engine::RoutineHandle pending_;
};

}  // namespace Quillon::Game

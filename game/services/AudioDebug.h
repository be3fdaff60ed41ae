// Base of the components that play sound from a scene object. Takes the audio source of its own
// object when none is set. With the static switch `showGizmos` on, it shows where the sound sits
// with a cyan ring (30 segments, 0.1 wide, no shadows) around its vertical axis.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace Quillon::Game {

class CircleDrawer;

class AudioDebug : public engine::Component {
public:
    static inline bool showGizmos = false;

    static void Reflect(engine::TypeBuilder<AudioDebug>& t) {}

protected:
    void OnCreate() override;
    void OnStart() override;

    engine::AudioSource* privateAudioSource = nullptr;
    CircleDrawer* circleDrawer = nullptr;
};

}  // namespace Quillon::Game

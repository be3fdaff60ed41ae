// Makes a caption breathe: its scale swings gently around 1 and its colour's alpha with it, in
// real time, so a "tap to start" hint draws the eye without moving out of place.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

class TapHintPulse : public engine::Component {
public:
    float period = 1.2f;       // seconds per swing
    float scaleAmount = 0.08f; // scale goes 1 - amount .. 1 + amount
    float minAlpha = 0.65f;    // alpha at the small end of the swing

    static void Reflect(engine::TypeBuilder<TapHintPulse>& t);

    // The scale at `seconds` into the swing (1 + amount at a quarter period).
    float ScaleAt(float seconds) const;

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    float startedAt_ = 0.0f;
};

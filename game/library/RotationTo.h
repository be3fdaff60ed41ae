// Turns its target from the local rotation it had at set-up to the Euler angles `toAngle`, one run
// taking 1 / timeSpeed seconds; with `loop` it swings back and forth without resting at the turns.
#pragma once

#include "engine/core/Quaternion.h"
#include "game/library/TransformAnimation.h"

namespace Quillon::Library {

class RotationTo : public TransformAnimation {
public:
    engine::SceneObject* target = nullptr;  // its own object when unset
    engine::Vector3 toAngle;                // Euler degrees
    AnimationCurve curveSpeed = DefaultCurve();
    float timeSpeed = 1.0f;
    bool loop = false;
    bool timeupDisableScript = false;

    engine::Quaternion start;  // local rotations; swapped at every turn of a loop
    engine::Quaternion to;
    float time = 0;
    bool isTimeup = false;
    bool hasInit = false;

    static void Reflect(engine::TypeBuilder<RotationTo>& t) {
        t.Base<TransformAnimation>()
            .Field("target", &RotationTo::target)
            .Field("toAngle", &RotationTo::toAngle)
            .Field("curveSpeed", &RotationTo::curveSpeed)
            .Field("timeSpeed", &RotationTo::timeSpeed)
            .Field("loop", &RotationTo::loop)
            .Field("timeupDisableScript", &RotationTo::timeupDisableScript);
    }

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void Init();
    engine::SceneObject* Target() { return Alive(target, seenTarget_); }
    SeenObject seenTarget_;
};

}  // namespace Quillon::Library

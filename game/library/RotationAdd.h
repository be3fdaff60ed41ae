// Turns its target by `addAngle` (Euler degrees) from wherever it stands when enabled, one run
// taking 1 / timeSpeed seconds. Enabling it again adds the angle once more from the rotation
// reached. It does not loop.
#pragma once

#include "engine/core/Quaternion.h"
#include "game/library/TransformAnimation.h"

namespace Quillon::Library {

class RotationAdd : public TransformAnimation {
public:
    engine::SceneObject* target = nullptr;  // its own object when unset
    engine::Vector3 addAngle;               // Euler degrees
    AnimationCurve curveSpeed = DefaultCurve();
    float timeSpeed = 1.0f;
    bool timeupDisableScript = false;

    engine::Quaternion start;  // local rotations
    engine::Quaternion to;
    float time = 0;
    bool isTimeup = false;

    static void Reflect(engine::TypeBuilder<RotationAdd>& t) {
        t.Base<TransformAnimation>()
            .Field("target", &RotationAdd::target)
            .Field("addAngle", &RotationAdd::addAngle)
            .Field("curveSpeed", &RotationAdd::curveSpeed)
            .Field("timeSpeed", &RotationAdd::timeSpeed)
            .Field("timeupDisableScript", &RotationAdd::timeupDisableScript);
    }

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    engine::SceneObject* Target() { return Alive(target, seenTarget_); }
    SeenObject seenTarget_;
};

}  // namespace Quillon::Library

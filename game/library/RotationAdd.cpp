/*
 * Enabling captures the start rotation and works out the goal; each update then writes a blend of
 * the two until time reaches 1.
 */
#include "game/library/RotationAdd.h"

namespace Quillon::Library {

void RotationAdd::OnEnable() {
    if (!target) target = &Owner();
    time = 0;
    isTimeup = false;
    engine::SceneObject* t = Target();
    if (!t) return;
    engine::Transform& tr = t->GetTransform();
    start = tr.LocalRotation();
    // Added per Euler component: a start yaw of 30 with an added 90 aims at 120.
    to = engine::Quaternion::Euler(start.EulerAngles() + addAngle);
    tr.SetLocalRotation(start);
}

void RotationAdd::OnUpdate() {
    if (isTimeup) return;
    engine::SceneObject* t = Target();
    if (!t) return;
    time += GetDeltaTime() * timeSpeed;
    if (time >= 1.0f) {
        time = 1.0f;
        isTimeup = true;
    }
    t->GetTransform().SetLocalRotation(engine::Quaternion::Lerp(start, to, curveSpeed.Evaluate(time)));
    if (isTimeup && timeupDisableScript) SetEnabled(false);
}

}  // namespace Quillon::Library

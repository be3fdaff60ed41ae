/*
 * Set-up runs once, from whichever of OnEnable and OnStart comes first, and fixes both end
 * rotations. Enabling restarts the run from `start`; each update blends toward `to`, and at the
 * end either swaps the two for a loop or stops.
 */
#include "game/library/RotationTo.h"

#include <utility>

namespace Quillon::Library {

void RotationTo::Init() {
    hasInit = true;
    if (!target) target = &Owner();
    if (engine::SceneObject* t = Target()) start = t->GetTransform().LocalRotation();
    to = engine::Quaternion::Euler(toAngle);
}

void RotationTo::OnStart() {
    if (!hasInit) Init();
}

void RotationTo::OnEnable() {
    if (!hasInit) Init();
    // The ends are not captured again here, so after an odd number of loop turns the run begins
    // from the far rotation.
    time = 0;
    isTimeup = false;
    if (engine::SceneObject* t = Target()) t->GetTransform().SetLocalRotation(start);
}

void RotationTo::OnUpdate() {
    if (isTimeup) return;
    engine::SceneObject* t = Target();
    if (!t) return;
    float step = GetDeltaTime() * timeSpeed;
    if (AdvanceTime(time, step)) isTimeup = true;
    t->GetTransform().SetLocalRotation(engine::Quaternion::Lerp(start, to, curveSpeed.Evaluate(time)));
    if (!isTimeup) return;
    if (loop) {
        // The turn frame already counts as the first step back.
        std::swap(start, to);
        isTimeup = false;
        time = step;
    } else if (timeupDisableScript) {
        SetEnabled(false);
    }
}

}  // namespace Quillon::Library

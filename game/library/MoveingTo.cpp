/*
 * Each frame advances the progress, maps it through the curve and sets the target's local position
 * between the two end points. OnEnable and Play reset the progress and put the target on `start`
 * at once, without waiting for the next update. At the end of a run it turns back, stops, or stops
 * and disables itself.
 */
#include "game/library/MoveingTo.h"

#include "engine/core/Mathf.h"

namespace Quillon::Library {

void MoveingTo::Init() {
    hasInit = true;
    if (!target) target = &Owner();
    if (engine::SceneObject* t = Target()) start = t->GetTransform().LocalPosition();
    isPlaying = false;
}

engine::SceneObject* MoveingTo::Target() { return Alive(target, seenTarget_); }

void MoveingTo::OnStart() {
    if (!hasInit) Init();
}

void MoveingTo::OnEnable() {
    if (!hasInit) Init();
    time = 0;
    forward_ = true;
    isPlaying = true;
    if (engine::SceneObject* t = Target()) t->GetTransform().SetLocalPosition(start);
}

void MoveingTo::Play(engine::Vector3 startPosition, engine::Vector3 to, float speed) {
    // Set-up has to run first: done later, it would replace the new `start` with the target's
    // position and clear isPlaying.
    if (!hasInit) Init();
    start = startPosition;
    toPosition = to;
    timeSpeed = speed;
    time = 0;
    forward_ = true;
    isPlaying = true;
    if (engine::SceneObject* t = Target()) t->GetTransform().SetLocalPosition(start);
}

void MoveingTo::OnUpdate() {
    if (!isPlaying) return;
    engine::SceneObject* t = Target();
    if (!t) {
        isPlaying = false;  // the moved object is gone
        return;
    }
    float step = GetDeltaTime() * timeSpeed;
    bool ended = AdvanceTime(time, step, forward_);
    if (ended) isPlaying = false;

    // The clamp keeps the target between the ends: a curve value of 1.2 counts as 1, and 0.25
    // between 0 and 8 gives 2.
    engine::Vector3 p = engine::Vector3::Lerp(start, toPosition, engine::Mathf::Clamp01(curveSpeed.Evaluate(time)));
    engine::Transform& tr = t->GetTransform();
    // The local point is looked at as a world point: the same for rockets and pieces at the root.
    if (facing) tr.LookAt(p);
    tr.SetLocalPosition(p);

    if (!ended) return;
    if (loop) {
        // The progress is not reset, so the way back begins where this run ended.
        forward_ = !forward_;
        isPlaying = true;
    } else if (timeupDisableScript) {
        SetEnabled(false);
    }
}

}  // namespace Quillon::Library

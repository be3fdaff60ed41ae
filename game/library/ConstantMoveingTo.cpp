/*
 * Moves the target along a straight line a little each frame, until the next step would reach the
 * end point, then sets it exactly there and stops. Set-up runs once, from whichever of enabling,
 * starting or Play comes first. Enabling leaves the motion stopped, and Play sets the line and
 * starts it.
 */
#include "game/library/ConstantMoveingTo.h"

namespace Quillon::Library {

namespace {
constexpr float ARRIVAL_SLACK = 1e-5f;
}  // namespace

void ConstantMoveingTo::Init() {
    hasInit = true;
    if (!target) target = &Owner();
    if (engine::SceneObject* t = Target()) start = t->GetTransform().Position();
    to = toPosition;
    isPlaying = false;
}

void ConstantMoveingTo::OnStart() {
    if (!hasInit) Init();
}

void ConstantMoveingTo::OnEnable() {
    if (!hasInit) Init();
    isPlaying = false;
    // After a Play, `start` is that run's first position, so enabling again returns there and not
    // to the set-up position.
    if (engine::SceneObject* t = Target()) t->GetTransform().SetPosition(start);
}

void ConstantMoveingTo::Play(engine::Vector3 destination, float speed) {
    if (!hasInit) Init();
    engine::SceneObject* t = Target();
    Play(t ? t->GetTransform().Position() : start, destination, speed);
}

void ConstantMoveingTo::Play(engine::Vector3 startPosition, engine::Vector3 destination, float speed) {
    // Set-up must come before the assignments below, because it overwrites `start` and `to` and
    // clears isPlaying.
    if (!hasInit) Init();
    engine::SceneObject* t = Target();
    if (!t) return;
    t->GetTransform().SetPosition(startPosition);
    start = startPosition;
    toPosition = destination;
    to = destination;
    moveSpeed = speed;
    isPlaying = true;
}

void ConstantMoveingTo::OnUpdate() {
    if (!isPlaying) return;
    engine::SceneObject* t = Target();
    if (!t) {
        isPlaying = false;
        return;
    }
    engine::Transform& tr = t->GetTransform();
    engine::Vector3 direction = (to - start).Normalized();
    engine::Vector3 step = direction * (GetDeltaTime() * moveSpeed);
    engine::Vector3 position = tr.Position();
    // A hair of slack, so rounding in the sum of steps does not cost an extra frame at the end.
    if ((to - position).Magnitude() <= step.Magnitude() + ARRIVAL_SLACK) {
        // At speed 5 and a frame of 0.1 seconds the step is 0.5, so a remaining 0.4 lands here
        // instead of overshooting.
        tr.SetPosition(to);
        isPlaying = false;
    } else {
        tr.SetPosition(position + step);
    }
}

}  // namespace Quillon::Library

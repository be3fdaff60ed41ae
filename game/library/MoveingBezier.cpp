/*
 * Each frame advances the progress, maps it through the speed curve and places the target at that
 * point of the spline. OnEnable and Play both reset the progress and direction and start a run. A
 * finished run either starts again, when looping, or stops and may disable the component. A
 * missing target or spline stops the run.
 */
#include "game/library/MoveingBezier.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace Quillon::Library {

void MoveingBezier::Init() {
    hasInit = true;
    if (!target) target = &Owner();
    if (engine::SceneObject* t = Target()) start = t->GetTransform().Position();
    origin_ = GetTransform().LocalPosition();
    isPlaying = false;
}

void MoveingBezier::OnStart() {
    if (!hasInit) Init();
}

void MoveingBezier::OnEnable() {
    if (!hasInit) Init();
    time = 0;
    forward_ = true;
    isPlaying = true;
}

void MoveingBezier::Play(engine::Vector3, engine::Vector3, float speed) {
    if (!hasInit) Init();
    timeSpeed = speed;
    time = 0;
    forward_ = true;
    isPlaying = true;
}

const BezierSpline* MoveingBezier::Spline() {
    if (bezierSplineBehaviour) {
        // The holder may be destroyed with its object; its id tells whether it is still there.
        if (splineId_ == 0) splineId_ = bezierSplineBehaviour->GetInstanceId();
        // Only the pointer's value is compared, so a destroyed holder is not read.
        if (Owner().GetWorld().FindComponent(splineId_) != bezierSplineBehaviour) {
            bezierSplineBehaviour = nullptr;
            // Clearing the id lets a holder assigned later record its own.
            splineId_ = 0;
        }
    }
    if (bezierSplineBehaviour && bezierSplineBehaviour->bezierSpline.IsWellFormed())
        return &bezierSplineBehaviour->bezierSpline;
    // Enabling or playing again retries the spline, but the flag limits the warning to one per
    // component.
    if (!warnedNoSpline_) {
        warnedNoSpline_ = true;
        engine::Log::Warning("[MoveingBezier] '{0}' has no spline to follow", Owner().Name());
    }
    return nullptr;
}

void MoveingBezier::OnUpdate() {
    if (!isPlaying) return;
    engine::SceneObject* t = Target();
    const BezierSpline* spline = Spline();
    if (!t || !spline) {
        isPlaying = false;
        return;
    }
    float step = GetDeltaTime() * timeSpeed;
    bool ended = AdvanceTime(time, step, forward_);
    if (ended) isPlaying = false;

    engine::Vector3 point, direction;
    spline->GetPointAndDirectionAtTime(curveSpeed.Evaluate(time), point, direction);
    const engine::Transform& own = Owner().GetTransform();
    // With the own object as target, origin (5, 0, 0), scale 2 and spline point (1, 0, 0) give x =
    // 7 every frame; the live position would give 9 on the next one.
    engine::Vector3 origin = t == &Owner() ? origin_ : own.LocalPosition();
    engine::Vector3 p = engine::Vector3::Scale(point, own.LocalScale()) + origin;
    engine::Transform& tr = t->GetTransform();
    if (facing) {
        // Must come before the move: once the target is on the point, there is no direction left
        // to look in.
        tr.LookAt(p);
        if (alignHorizontal) {
            engine::Vector3 e = tr.EulerAngles();
            tr.SetEulerAngles({0.0f, e.y, e.z});
        }
    }
    tr.SetLocalPosition(p);

    if (!ended) return;
    if (loop) {
        // Restarting resets the progress and keeps the direction; otherwise the progress stays at
        // the end it reached and only the direction flips.
        if (loopFromStart) time = 0.0f;
        else forward_ = !forward_;
        isPlaying = true;
    } else if (timeupDisableScript) {
        SetEnabled(false);
    }
}

}  // namespace Quillon::Library

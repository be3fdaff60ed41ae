// Moves its target along the spline of a BezierSplineBehaviour, one run over the whole spline
// taking 1 / timeSpeed seconds. The spline's points are in the space of this component's own
// object: each point is scaled by the own object's local scale and moved by its local position,
// and the result becomes the target's local position. When the target is the own object, the
// local position it had at set-up is the path's origin (it would otherwise add itself up frame by
// frame). With `loop` the run restarts from the
// beginning (`loopFromStart`) or comes back along the spline.
#pragma once

#include "game/geometry/BezierSplineBehaviour.h"
#include "game/library/TransformAnimation.h"

namespace Quillon::Library {

class MoveingBezier : public TransformAnimation {
public:
    BezierSplineBehaviour* bezierSplineBehaviour = nullptr;
    engine::SceneObject* target = nullptr;  // its own object when unset
    AnimationCurve curveSpeed = DefaultCurve();
    float timeSpeed = 1.0f;
    bool loop = false;
    bool loopFromStart = false;
    bool facing = false;          // look at each new point before moving onto it
    bool alignHorizontal = false; // with facing: keep the target level (no pitch)
    bool timeupDisableScript = false;

    engine::Vector3 start;        // the target's world position at set-up
    float time = 0;
    bool hasInit = false;

    // Only `speed` is used: the path is the spline's.
    void Play(engine::Vector3 startPosition, engine::Vector3 to, float speed);
    bool IsForward() const { return forward_; }

    static void Reflect(engine::TypeBuilder<MoveingBezier>& t) {
        t.Base<TransformAnimation>()
            .Field("bezierSplineBehaviour", &MoveingBezier::bezierSplineBehaviour)
            .Field("target", &MoveingBezier::target)
            .Field("curveSpeed", &MoveingBezier::curveSpeed)
            .Field("timeSpeed", &MoveingBezier::timeSpeed)
            .Field("loop", &MoveingBezier::loop)
            .Field("loopFromStart", &MoveingBezier::loopFromStart)
            .Field("facing", &MoveingBezier::facing)
            .Field("alignHorizontal", &MoveingBezier::alignHorizontal)
            .Field("timeupDisableScript", &MoveingBezier::timeupDisableScript);
    }

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void Init();
    engine::SceneObject* Target() { return Alive(target, seenTarget_); }
    const BezierSpline* Spline();

    bool forward_ = true;
    bool warnedNoSpline_ = false;
    SeenObject seenTarget_;
    engine::InstanceId splineId_ = 0;
    engine::Vector3 origin_;  // the own object's local position at set-up
};

}  // namespace Quillon::Library

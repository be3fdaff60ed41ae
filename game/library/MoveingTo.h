// Moves its target's local position from `start` to `toPosition` along a curve, one run taking
// 1 / timeSpeed seconds. Every enabling starts a run from `start`; with `loop` it goes back and forth
// for ever. The firework rockets ride on one (played from code), and model pieces carry them in the
// level assets.
#pragma once

#include "game/library/TransformAnimation.h"

namespace Quillon::Library {

class MoveingTo : public TransformAnimation {
public:
    // The object moved; its own object when unset.
    engine::SceneObject* target = nullptr;
    engine::Vector3 start;       // local positions
    engine::Vector3 toPosition;
    AnimationCurve curveSpeed = DefaultCurve();
    float timeSpeed = 1.0f;      // progress per second
    bool loop = false;           // ping-pong: the next run goes back from the end to the start
    bool facing = false;         // turn toward each new point before moving onto it
    bool timeupDisableScript = false;

    float time = 0;              // progress 0..1
    bool hasInit = false;

    // Starts a run from `startPosition` to `to` at once.
    void Play(engine::Vector3 startPosition, engine::Vector3 to, float speed);
    bool IsForward() const { return forward_; }

    static void Reflect(engine::TypeBuilder<MoveingTo>& t) {
        t.Base<TransformAnimation>()
            .Field("target", &MoveingTo::target)
            .Field("start", &MoveingTo::start)
            .Field("toPosition", &MoveingTo::toPosition)
            .Field("curveSpeed", &MoveingTo::curveSpeed)
            .Field("timeSpeed", &MoveingTo::timeSpeed)
            .Field("loop", &MoveingTo::loop)
            .Field("facing", &MoveingTo::facing)
            .Field("timeupDisableScript", &MoveingTo::timeupDisableScript);
    }

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void Init();
    engine::SceneObject* Target();

    bool forward_ = true;
    SeenObject seenTarget_;
};

}  // namespace Quillon::Library

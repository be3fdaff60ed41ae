// Scales its target from the local scale it had at set-up to `toScale`, one run taking
// 1 / timeSpeed seconds; with `loop` it grows and shrinks back and forth.
#pragma once

#include "game/library/TransformAnimation.h"

namespace Quillon::Library {

class ScaleTo : public TransformAnimation {
public:
    engine::SceneObject* target = nullptr;  // its own object when unset
    engine::Vector3 toScale;
    AnimationCurve curveSpeed = DefaultCurve();
    float timeSpeed = 1.0f;
    bool loop = false;
    bool timeupDisableScript = false;

    engine::Vector3 start;  // local scales; swapped at every turn of a loop
    engine::Vector3 to;
    float time = 0;
    bool isTimeup = false;
    bool hasInit = false;

    static void Reflect(engine::TypeBuilder<ScaleTo>& t) {
        t.Base<TransformAnimation>()
            .Field("target", &ScaleTo::target)
            .Field("toScale", &ScaleTo::toScale)
            .Field("curveSpeed", &ScaleTo::curveSpeed)
            .Field("timeSpeed", &ScaleTo::timeSpeed)
            .Field("loop", &ScaleTo::loop)
            .Field("timeupDisableScript", &ScaleTo::timeupDisableScript);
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

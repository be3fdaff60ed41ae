// Scales its own object from the local scale it had at set-up to `to`, one run taking
// 1 / timeSpeed seconds. With `alignMiniY` the object is raised or lowered as it scales so that the
// lowest point of everything it draws stays at the height it had at set-up (a model grows out of
// the ground instead of sinking into it).
#pragma once

#include "game/library/TransformAnimation.h"

namespace Quillon::Library {

class SelfScale : public TransformAnimation {
public:
    engine::Vector3 to;  // local scale
    AnimationCurve curveSpeed = DefaultCurve();
    float timeSpeed = 1.0f;
    bool loop = false;
    bool alignMiniY = false;

    engine::Vector3 start;  // swapped with `to` at every turn of a loop
    float time = 0;
    bool isTimeup = false;
    bool hasInit = false;
    float miniY = 0;        // lowest world y of the drawn bounds at set-up

    // The world bounds of every renderer on the object and its descendants (empty when none).
    static engine::Bounds RendererBounds(const engine::SceneObject& object);

    static void Reflect(engine::TypeBuilder<SelfScale>& t) {
        t.Base<TransformAnimation>()
            .Field("to", &SelfScale::to)
            .Field("curveSpeed", &SelfScale::curveSpeed)
            .Field("timeSpeed", &SelfScale::timeSpeed)
            .Field("loop", &SelfScale::loop)
            .Field("alignMiniY", &SelfScale::alignMiniY);
    }

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void Init();
};

}  // namespace Quillon::Library

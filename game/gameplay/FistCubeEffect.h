// The trail behind the first block built after the hint was shown: it follows the flying copy for
// `followTime` seconds, then stands while the ribbon fades, and goes back to its pool at `lifeTime`.
#pragma once

#include "engine/render/TrailRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "game/services/PoolObject.h"

class FistCubeEffect : public engine::Component {
public:
    engine::SceneObject* obj = nullptr;  // followed
    float followTime = 0.8f;
    float lifeTime = 1.4f;
    Quillon::Library::PoolObject* poolObject = nullptr;
    engine::TrailRenderer* trailRenderer = nullptr;
    float time = 0;
    bool isTimeUp = true;

    void Play(engine::SceneObject* obj);
    void Stop();

    static void Reflect(engine::TypeBuilder<FistCubeEffect>& t) {
        t.Field("followTime", &FistCubeEffect::followTime).Field("lifeTime", &FistCubeEffect::lifeTime);
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    engine::InstanceId objId_ = 0;
};

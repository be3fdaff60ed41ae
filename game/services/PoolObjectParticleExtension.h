// Plays every particle effect of a pooled effect object and stops the object when they have run
// their course (the longest non-looping duration plus 0.1 s, or a forced life time); when played
// with auto-return, stopping gives the object back to its pool. An object with a looping effect
// and no forced life time never stops by itself.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "game/services/PoolObject.h"

namespace Quillon::Library {

class PoolObjectParticleExtension : public engine::Component {
public:
    bool isForceLifeTime = false;
    float forceLifeTime = 0.0f;  // seconds of play when isForceLifeTime
    // Not played yet (or run out): nothing counts down.
    bool isTimeUp = true;
    float lifeTime = 0.0f;  // seconds left
    bool isLoop = false;    // some particle effect loops
    bool isAutoDestroy = false;
    PoolObject* poolObject = nullptr;
    // Every particle effect on the object and its active descendants, in hierarchy order.
    std::vector<engine::ParticleSystem*> particleSystems;
    // Invoked at every stop.
    std::function<void()> OnStopCallback;

    void Play(engine::Vector3 pos, bool autoDestroy);
    void Play(bool autoDestroy);
    void Stop();
    void AutoDestroy() { isAutoDestroy = true; }
    void SetForceLifeTime(float value) {
        forceLifeTime = value;
        isForceLifeTime = true;
    }

    static void Reflect(engine::TypeBuilder<PoolObjectParticleExtension>& t) {
        t.Field("isForceLifeTime", &PoolObjectParticleExtension::isForceLifeTime)
            .Field("forceLifeTime", &PoolObjectParticleExtension::forceLifeTime)
            .Field("isAutoDestroy", &PoolObjectParticleExtension::isAutoDestroy);
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    // Trails of the same objects: cleared at every play, so a reused effect draws no streak from
    // where it last stood.
    std::vector<engine::TrailRenderer*> trails_;
    // Ids of the collected components, so one removed since is skipped rather than touched.
    std::vector<engine::InstanceId> particleIds_, trailIds_;
};

}  // namespace Quillon::Library

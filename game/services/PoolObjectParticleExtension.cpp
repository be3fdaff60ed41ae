/*
 * Restarts the particle effects and trails found below an object and counts down their play time.
 * OnCreate gathers the components with their ids, Play restarts those that still exist and sets up
 * lifeTime, isLoop and isTimeUp, and OnUpdate reads these three to decide when to call Stop. Stop
 * runs the callback first and hands the object to the pool manager afterwards, so the callback
 * sees it before its return.
 */
#include "game/services/PoolObjectParticleExtension.h"

#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "game/services/EasyObjectPool.h"

namespace Quillon::Library {

namespace {
// Clones are created under the inactive cache root, so "active" here means the objects' own flags
// below this one (the object itself always counts).
void Collect(engine::SceneObject& o, std::vector<engine::ParticleSystem*>& particles,
             std::vector<engine::TrailRenderer*>& trails) {
    o.GetComponents(particles);
    o.GetComponents(trails);
    for (engine::Transform* child : o.GetTransform().Children())
        if (child->Owner().ActiveSelf()) Collect(child->Owner(), particles, trails);
}
}  // namespace

void PoolObjectParticleExtension::OnCreate() {
    poolObject = GetComponent<PoolObject>();
    particleSystems.clear();
    trails_.clear();
    Collect(Owner(), particleSystems, trails_);
    particleIds_.clear();
    trailIds_.clear();
    // Ids are stored in step with the pointers: Play compares entry i of one list with entry i of
    // the other.
    for (engine::ParticleSystem* ps : particleSystems) particleIds_.push_back(ps->GetInstanceId());
    for (engine::TrailRenderer* tr : trails_) trailIds_.push_back(tr->GetInstanceId());
}

void PoolObjectParticleExtension::Play(engine::Vector3 pos, bool autoDestroy) {
    GetTransform().SetPosition(pos);
    Play(autoDestroy);
}

// From a lifeTime of 0, one-shot effects of 1.5 s and 2 s leave 2, then 2.1 with the margin. A
// forced 3 s gives 3.1, however long the effects are.
void PoolObjectParticleExtension::Play(bool autoDestroy) {
    isAutoDestroy = autoDestroy;
    isLoop = false;
    Owner().SetActive(true);
    engine::World& world = Owner().GetWorld();
    for (size_t i = 0; i < particleSystems.size(); ++i) {
        engine::ParticleSystem* ps = particleSystems[i];
        if (i >= particleIds_.size() || world.FindComponent(particleIds_[i]) != ps) continue;  // removed since
        if (!isForceLifeTime) {
            // Not reset first: the longest duration is taken over what the last play left.
            if (ps->looping) isLoop = true;
            else if (ps->Duration() > lifeTime) lifeTime = ps->Duration();
        }
        // Clearing between stop and play removes particles left over from the previous use.
        ps->Stop();
        ps->Clear();
        ps->Play();
    }
    for (size_t i = 0; i < trails_.size(); ++i)
        if (world.FindComponent(trailIds_[i]) == trails_[i]) trails_[i]->Clear();
    if (isForceLifeTime) {
        lifeTime = forceLifeTime;
        isLoop = false;
    }
    isTimeUp = false;
    lifeTime += 0.1f;
}

void PoolObjectParticleExtension::OnUpdate() {
    if (isTimeUp || isLoop) return;
    lifeTime -= engine::Time::DeltaTime();
    if (lifeTime <= 0.0f) {
        // Set before Stop, so that a Play made by the stop callback can clear it and start a new
        // countdown.
        isTimeUp = true;
        Stop();
    }
}

void PoolObjectParticleExtension::Stop() {
    if (OnStopCallback) OnStopCallback();
    if (isAutoDestroy && poolObject)
        if (EasyObjectPool* pools = EasyObjectPool::GetCurrentInstance()) pools->ReturnObjectToPool(poolObject);
}

}  // namespace Quillon::Library

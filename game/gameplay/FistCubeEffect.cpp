/*
 * Moves a pooled trail along with another object for a while, then returns it to its pool. Play
 * must start each use, since isTimeUp begins as true and is set again at the end, which keeps
 * OnUpdate idle.
 */
#include "game/gameplay/FistCubeEffect.h"

#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "game/services/EffectManager.h"

void FistCubeEffect::OnCreate() {
    poolObject = GetComponent<Quillon::Library::PoolObject>();
    trailRenderer = GetComponentInChildren<engine::TrailRenderer>(true);
}

void FistCubeEffect::Play(engine::SceneObject* followed) {
    obj = followed;
    // The id is kept beside the pointer so that OnUpdate can notice a destroyed object without
    // dereferencing it.
    objId_ = followed ? followed->GetInstanceId() : 0;
    time = 0;
    isTimeUp = false;
    // Drops the points of the previous use, which would otherwise stretch the ribbon from the old
    // place to the new one.
    if (trailRenderer) trailRenderer->Clear();
}

void FistCubeEffect::OnUpdate() {
    if (isTimeUp) return;
    time += engine::Time::DeltaTime();
    // The flying copy may go back to its pool (or the level be unloaded) under the trail.
    if (obj && Owner().GetWorld().FindObject(objId_) != obj) obj = nullptr;
    if (followTime > time && obj) GetTransform().SetPosition(obj->GetTransform().Position());
    if (time >= lifeTime) {
        isTimeUp = true;
        Stop();
    }
}

void FistCubeEffect::Stop() {
    if (trailRenderer) trailRenderer->Clear();
    if (poolObject) Quillon::Game::EffectManager::Instance()->ReturnObjectToPool(poolObject);
}

/*
 * Turns effect assets into pooled templates and plays clones of them. Preloading loads a prefab,
 * places a copy under the pool's inactive template root and creates a pool under the effect's
 * name. PlayEffect then takes a clone from that pool and moves it under effectRoot, where it stays
 * until it is returned. An effect must therefore be preloaded before it is played; otherwise
 * PlayEffect logs an error and gives null.
 */
#include "game/services/EffectManager.h"

#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/World.h"
#include "game/services/FollowObject.h"
#include "game/services/PoolObjectParticleExtension.h"
#include "game/services/ResourceAsyncLoader.h"
#include "game/services/SystemSoundEffect.h"

namespace Quillon::Game {

using Library::EasyObjectPool;

void RegisterEffectComponents() {
    engine::RegisterComponentType<Library::PoolObject>();
    engine::RegisterComponentType<Library::EasyObjectPool>();
    engine::RegisterComponentType<Library::ReturnToPoolAfterTime>();
    engine::RegisterComponentType<Library::PoolObjectParticleExtension>();
    engine::RegisterComponentType<Library::FollowObject>();
    engine::RegisterComponentType<EffectManager>();
    // What the effect templates are made of.
    engine::RegisterComponentType<engine::ParticleSystem>();
    engine::RegisterComponentType<engine::TrailRenderer>();
    engine::RegisterComponentType<SystemSoundEffect>();
}

void EffectManager::OnCreate() {
    MonoBehaviorSingleton::OnCreate();
    // Done before this manager instantiates its first template, since the prefabs are built from
    // these component types.
    RegisterEffectComponents();
    if (!effectRoot) effectRoot = Owner().GetWorld().CreateObject("effectRoot", &GetTransform());
}

engine::SceneObject* EffectManager::MakeTemplate(const std::shared_ptr<engine::Asset>& asset, const std::string& name) {
    auto prefab = std::dynamic_pointer_cast<engine::Prefab>(asset);
    // A null asset ends quietly; an asset of another kind also logs a warning.
    if (!prefab) {
        if (asset) engine::Log::Warning("[EffectManager] {0} is not a scene-object template", name);
        return nullptr;
    }
    EasyObjectPool* pools = EasyObjectPool::Instance();
    // Placed straight under the inactive template root: the copy never runs as a live effect.
    engine::SceneObject* tmpl = prefab->Instantiate(Owner().GetWorld(), pools->poolFromRoot(), false);
    if (!tmpl) return nullptr;
    tmpl->SetActive(false);
    // Uses the short form: one clone is made at once and the pool may grow.
    pools->CreatePools(name, tmpl);
    return tmpl;
}

engine::SceneObject* EffectManager::Preload(const std::string& path, const std::string& name) {
    engine::AssetStore* store = engine::AssetStore::Current();
    if (!store) return nullptr;
    // The path is joined to the name as it is, so it has to bring its own separator: "Effects/"
    // and "Spark" load "Effects/Spark". The pool is called just "Spark", so equal names under
    // different paths meet in one pool.
    return MakeTemplate(store->Load<engine::Prefab>(path + name), name);
}

// The strings are taken by value because the coroutine can outlive the caller's arguments. Unlike
// PreloadEffect, this adds no return timer to the template.
engine::Routine EffectManager::AsyncPreload(std::string path, std::string name) {
    Library::ResourceAsyncLoader* loader = Library::ResourceAsyncLoader::Instance();
    engine::InstanceId self = GetInstanceId();
    engine::World* world = &Owner().GetWorld();
    co_await loader->LoadCoroutine(path, name, [self, world](const std::string& loadedName, std::shared_ptr<engine::Asset> a) {
        // The manager may have gone while the asset was loading.
        auto* me = dynamic_cast<EffectManager*>(world->FindComponent(self));
        if (me && a) me->MakeTemplate(a, loadedName);
    });
}

engine::SceneObject* EffectManager::PlayEffect(const std::string& name, engine::Vector3 position) {
    engine::SceneObject* o = EasyObjectPool::Instance()->GetObjectFromPool(name);
    if (!o) return nullptr;
    if (!effectRoot) effectRoot = Owner().GetWorld().CreateObject("effectRoot", &GetTransform());
    // Leaving the inactive cache root is what makes the clone visible. The position is set after
    // the change of parent; the rotation is left as the pool gave it.
    o->GetTransform().SetParent(&effectRoot->GetTransform(), true);
    o->GetTransform().SetPosition(position);
    return o;
}

engine::SceneObject* EffectManager::PlayEffectAndFollowObject(const std::string& name, engine::Vector3 position,
                                                              engine::SceneObject* parent) {
    engine::SceneObject* o = PlayEffect(name, position);
    if (o)
        if (auto* follow = o->GetComponent<Library::FollowObject>()) follow->SetObj(parent);
    return o;
}

void EffectManager::ReturnObjectToPool(engine::SceneObject* go) { EasyObjectPool::Instance()->ReturnObjectToPool(go); }

void EffectManager::ReturnObjectToPool(Library::PoolObject* po) { EasyObjectPool::Instance()->ReturnObjectToPool(po); }

void EffectManager::Clear() {
    EasyObjectPool* pools = EasyObjectPool::Instance();
    if (effectRoot) {
        std::vector<engine::SceneObject*> played;
        // Returning an effect moves it out of effectRoot, so the children are copied to a list
        // first.
        for (engine::Transform* child : effectRoot->GetTransform().Children()) played.push_back(&child->Owner());
        for (engine::SceneObject* o : played) pools->ReturnObjectToPool(o);
    }
    // Has to come after the returns: played effects go back as resting clones and are destroyed
    // here with the others. In the reverse order their pools would be unknown and they would stay
    // alive under effectRoot.
    pools->ClearPool();
}

bool EffectManager::NeedsReturnTimer(const engine::SceneObject& effectTemplate) {
    // An existing timer or a particle extension with a forced lifetime counts as ending the effect
    // by itself. An extension without the forced lifetime still gets a timer.
    if (effectTemplate.GetComponent<Library::ReturnToPoolAfterTime>()) return false;
    auto* ext = effectTemplate.GetComponent<Library::PoolObjectParticleExtension>();
    return !ext || !ext->isForceLifeTime;
}

Library::ReturnToPoolAfterTime* EffectManager::AddReturnTimer(engine::SceneObject* effectTemplate, float time) {
    if (!effectTemplate) return nullptr;
    // Does not look for an existing timer on the template, so ask NeedsReturnTimer first, as
    // PreloadEffect does.
    auto* timer = effectTemplate->AddComponent<Library::ReturnToPoolAfterTime>();
    timer->time = time;
    // Clones made before the timer was added get one too.
    if (auto* po = effectTemplate->GetComponent<Library::PoolObject>())
        if (Library::Pool* pool = EasyObjectPool::Instance()->GetPool(po->poolName))
            if (pool->poolObjectTemplate == effectTemplate)
                for (const Library::Pool::Entry& e : pool->availableObjStack)
                    if (!e.object->GetComponent<Library::ReturnToPoolAfterTime>())
                        e.object->Owner().AddComponent<Library::ReturnToPoolAfterTime>()->time = time;
    return timer;
}

engine::SceneObject* EffectManager::PreloadEffect(const std::string& path, const std::string& name) {
    engine::SceneObject* tmpl = Preload(path, name);
    // The fallback for effects that would not end by themselves: a timer with time 1.0.
    if (tmpl && NeedsReturnTimer(*tmpl)) AddReturnTimer(tmpl, 1.0f);
    return tmpl;
}

}  // namespace Quillon::Game

/*
 * Maps names to pools that it owns and passes requests on to them. Pools come from the configured
 * list at creation or from later Create calls, and a handed-out object finds its way back by the
 * pool name in its PoolObject. Two inactive roots hold the templates and the resting clones;
 * ClearPool empties both roots but keeps them for the next pools.
 */
#include "game/services/EasyObjectPool.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace Quillon::Library {

void EasyObjectPool::OnCreate() {
    MonoBehaviorSingleton::OnCreate();
    EnsureRoots();
    for (const PoolInfo& info : poolInfo) {
        // An entry without a template is skipped with a warning, and the remaining entries are
        // still set up.
        if (!info.template_) {
            engine::Log::Warning("[EasyObjectPool] Pool {0} has no template", info.poolName);
            continue;
        }
        info.template_->GetTransform().SetParent(poolFromRoot_, true);
        // A later entry of the same name replaces the earlier pool; its clones stay unused.
        poolDictionary[info.poolName] =
            std::make_unique<Pool>(info.poolName, info.template_, info.poolSize, info.fixedSize, poolCacheRoot_);
    }
}

void EasyObjectPool::EnsureRoots() {
    // Lets OnCreate and CreatePools both call this without making a second pair of roots.
    if (poolCacheRoot_ && poolFromRoot_) return;
    engine::World& world = Owner().GetWorld();
    engine::SceneObject* cache = world.CreateObject("PoolCacheRoot", &GetTransform());
    cache->SetActive(false);
    engine::SceneObject* from = world.CreateObject("PoolFromRoot", &GetTransform());
    from->SetActive(false);
    poolCacheRoot_ = &cache->GetTransform();
    poolFromRoot_ = &from->GetTransform();
}

bool EasyObjectPool::CreatePools(const PoolInfo& info) {
    return CreatePools(info.poolName, info.template_, info.poolSize, info.fixedSize);
}

bool EasyObjectPool::CreatePools(const std::string& poolName, engine::SceneObject* poolTemplate) {
    return CreatePools(poolName, poolTemplate, 1, false);
}

bool EasyObjectPool::CreatePools(const std::string& poolName, engine::SceneObject* poolTemplate, int32_t poolSize,
                                 bool fixedSize) {
    auto it = poolDictionary.find(poolName);
    // After CreateEmptyPools("Spark", 4, false), a CreatePools for "Spark" with a template
    // replaces the empty pool and returns true. A second such call returns false before the new
    // template is moved, so that template stays with the caller.
    if (it != poolDictionary.end() && !it->second->IsNullPoolObject()) return false;
    EnsureRoots();
    if (poolTemplate) poolTemplate->GetTransform().SetParent(poolFromRoot_, true);
    poolDictionary[poolName] = std::make_unique<Pool>(poolName, poolTemplate, poolSize, fixedSize, poolCacheRoot_);
    return true;
}

bool EasyObjectPool::CreateEmptyPools(const std::string& poolName, int32_t poolSize, bool fixedSize) {
    if (poolDictionary.count(poolName)) return false;
    // Passes on the cache root without calling EnsureRoots, so it relies on OnCreate having made
    // it.
    poolDictionary[poolName] = std::make_unique<Pool>(poolName, nullptr, poolSize, fixedSize, poolCacheRoot_);
    return true;
}

bool EasyObjectPool::HasPools(const std::string& poolName) const { return poolDictionary.count(poolName) > 0; }

Pool* EasyObjectPool::GetPool(const std::string& poolName) const {
    auto it = poolDictionary.find(poolName);
    // The map keeps ownership: the pointer is good until the pool is replaced or ClearPool runs,
    // so look it up again instead of storing it.
    return it == poolDictionary.end() ? nullptr : it->second.get();
}

engine::SceneObject* EasyObjectPool::GetObjectFromPool(const std::string& poolName) {
    // An empty name is treated like an unknown one and logs the same error.
    Pool* pool = poolName.empty() ? nullptr : GetPool(poolName);
    if (!pool) {
        engine::Log::Error("Invalid pool name specified: " + poolName);
        return nullptr;
    }
    engine::SceneObject* o = pool->NextAvailableObject();
    if (!o) engine::Log::Error("No object available in pool. Consider setting fixedSize to false.: " + poolName);
    return o;
}

engine::SceneObject* EasyObjectPool::GetObjectFromPool(const std::string& poolName, engine::Vector3 position,
                                                       engine::Quaternion rotation) {
    engine::SceneObject* o = GetObjectFromPool(poolName);
    // Placing the object does not take it out of the inactive root; the caller still has to give
    // it a visible parent.
    if (o) o->GetTransform().SetPositionAndRotation(position, rotation);
    return o;
}

void EasyObjectPool::ReturnObjectToPool(engine::SceneObject* go) {
    if (!go) return;
    PoolObject* po = go->GetComponent<PoolObject>();
    if (!po) {
        engine::Log::Warning("Specified object is not a pooled instance: " + go->Name());
        return;
    }
    ReturnObjectToPool(po);
}

void EasyObjectPool::ReturnObjectToPool(PoolObject* po) {
    if (!po) return;
    // The pool is looked up by name at the moment of return, not remembered from the hand-out, so
    // a pool cleared in between is simply not found.
    if (Pool* pool = GetPool(po->poolName)) pool->ReturnObjectToPool(po);
}

void EasyObjectPool::ClearPool() {
    engine::World& world = Owner().GetWorld();
    // Snapshots: destruction is deferred, but nothing here should walk a list it changes.
    for (engine::Transform* root : {poolCacheRoot_, poolFromRoot_}) {
        if (!root) continue;
        std::vector<engine::SceneObject*> doomed;
        for (engine::Transform* child : root->Children()) doomed.push_back(&child->Owner());
        // Templates are destroyed along with the clones, so recreating a pool afterwards needs a
        // new template. Objects parented elsewhere are not touched.
        for (engine::SceneObject* o : doomed) world.Destroy(o);
    }
    poolDictionary.clear();
}

}  // namespace Quillon::Library

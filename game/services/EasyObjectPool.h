// The pool manager: named pools of deactivated clones of template scene objects, handing them out
// and taking them back. A scene singleton that survives scene loads; made on first use when no
// scene holds one.
//
// Its object has two inactive children: "PoolCacheRoot" (every resting clone) and "PoolFromRoot"
// (every template), so templates and resting clones are neither drawn nor updated.
//
//   EasyObjectPool::Instance()->CreatePools("Spark", sparkTemplate, 4, false);
//   SceneObject* s = EasyObjectPool::Instance()->GetObjectFromPool("Spark", pos, rot);
//   ... s->GetTransform().SetParent(effects);   // visible from here on
//   EasyObjectPool::Instance()->ReturnObjectToPool(s);
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "game/core/MonoBehaviorSingleton.h"
#include "game/services/Pool.h"
#include "game/services/PoolInfo.h"
#include "game/services/PoolObject.h"

namespace Quillon::Library {

class EasyObjectPool : public MonoBehaviorSingleton<EasyObjectPool> {
public:
    // Configured pools, made when the manager is created (empty when it is made on demand).
    std::vector<PoolInfo> poolInfo;
    std::map<std::string, std::unique_ptr<Pool>> poolDictionary;

    engine::Transform* poolCacheRoot() const { return poolCacheRoot_; }
    engine::Transform* poolFromRoot() const { return poolFromRoot_; }

    // False, changing nothing, when a pool of the name with a template exists; otherwise the
    // template moves under "PoolFromRoot", the pool makes its clones at once and replaces any
    // template-less pool of the name.
    bool CreatePools(const PoolInfo& info);
    bool CreatePools(const std::string& poolName, engine::SceneObject* poolTemplate, int32_t poolSize, bool fixedSize);
    bool CreatePools(const std::string& poolName, engine::SceneObject* poolTemplate);  // one clone, growable
    // A pool without template or clones; false when any pool of the name exists.
    bool CreateEmptyPools(const std::string& poolName, int32_t poolSize, bool fixedSize);
    bool HasPools(const std::string& poolName) const;
    // The pool of the name, or none.
    Pool* GetPool(const std::string& poolName) const;

    // None (with an error logged) for an unknown name or a pool that yields nothing.
    engine::SceneObject* GetObjectFromPool(const std::string& poolName);
    engine::SceneObject* GetObjectFromPool(const std::string& poolName, engine::Vector3 position,
                                           engine::Quaternion rotation);

    // Gives an object back to the pool its PoolObject names; objects of unknown pools, of other
    // pools and resting ones are ignored.
    void ReturnObjectToPool(engine::SceneObject* go);
    void ReturnObjectToPool(PoolObject* po);

    // Destroys every resting clone and template and forgets every pool. Handed-out objects survive;
    // giving one back later is ignored (no pool of its name).
    void ClearPool();

    static void Reflect(engine::TypeBuilder<EasyObjectPool>& t) { t.Field("poolInfo", &EasyObjectPool::poolInfo); }

protected:
    void OnCreate() override;

private:
    void EnsureRoots();
    engine::Transform* poolCacheRoot_ = nullptr;
    engine::Transform* poolFromRoot_ = nullptr;
};

}  // namespace Quillon::Library

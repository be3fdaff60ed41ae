// One named pool: a last-in-first-out stack of resting clones of a template. The most recently
// returned (warmest) clone is handed out first; a growable pool makes one more clone when the stack
// is empty. Resting clones hang, inactive, under the pool manager's cache root. Owned by the pool
// manager's map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/InstanceId.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "game/services/PoolObject.h"

namespace engine {
class SceneObject;
class Transform;
class World;
}  // namespace engine

namespace Quillon::Library {

class Pool {
public:
    // A resting clone. The id guards against a clone that was destroyed behind the pool's back.
    struct Entry {
        PoolObject* object = nullptr;
        engine::InstanceId id = 0;
    };

    std::vector<Entry> availableObjStack;  // top is back()
    bool fixedSize = false;
    engine::SceneObject* poolObjectTemplate = nullptr;  // none for a pool without template
    int32_t poolSize = 0;                               // clones made so far
    std::string poolName;

    // Makes `initialCount` clones of the template at once and puts them to rest under `cacheRoot`
    // (which must stay inactive). Without a template the pool holds no clones.
    Pool(std::string poolName, engine::SceneObject* poolObjectTemplate, int32_t initialCount, bool fixedSize,
         engine::Transform* cacheRoot);

    // Takes one object: active, no longer pooled, still under the inactive cache root (invisible
    // until the caller gives it another parent). None when the pool is exhausted or has no template.
    engine::SceneObject* NextAvailableObject();
    // The same, placed at the world position and rotation.
    engine::SceneObject* NextAvailableObject(engine::Vector3 position, engine::Quaternion rotation);
    bool NextAvailableObject(engine::SceneObject*& result);

    // Puts the object to rest when it belongs to this pool and is not resting already.
    void ReturnObjectToPool(PoolObject* po);

    bool IsNullPoolObject() const;
    // The template while it lives.
    engine::SceneObject* Template() const;
    engine::Transform* CacheRoot() const { return cacheRoot_; }

private:
    engine::SceneObject* NewClone();
    void PutToRest(PoolObject* po);

    engine::Transform* cacheRoot_ = nullptr;
    engine::World* world_ = nullptr;
    engine::InstanceId templateId_ = 0;
};

}  // namespace Quillon::Library

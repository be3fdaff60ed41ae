#include "game/services/ReturnToPoolAfterTime.h"

#include "engine/scene/Time.h"
#include "game/services/EasyObjectPool.h"

namespace Quillon::Library {

void ReturnToPoolAfterTime::FindPoolObject() {
    if (isPoolObject) return;
    poolObject = GetComponent<PoolObject>();
    isPoolObject = poolObject != nullptr;
}

void ReturnToPoolAfterTime::OnCreate() { FindPoolObject(); }

void ReturnToPoolAfterTime::OnEnable() {
    FindPoolObject();
    t = 0.0f;
}

void ReturnToPoolAfterTime::OnUpdate() {
    t += engine::Time::DeltaTime();
    if (t < time || !isPoolObject) return;
    // Returning deactivates the object, which stops the counting until it is played again. Without
    // a pool manager there is no pool to go back to.
    if (EasyObjectPool* pools = EasyObjectPool::GetCurrentInstance()) pools->ReturnObjectToPool(poolObject);
}

}  // namespace Quillon::Library

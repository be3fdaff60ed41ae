// Awake statics go straight into the broadphase's resting (fixed) set (see LeanStatics.cpp for
// when a static is awake).
//
// Bullet puts every new object into its moving set, searches it for pairs at once, and moves it to
// the resting set a step or two later. Statics never pair with statics, so the pair search is
// skipped; pairs with bodies are added when the static wakes (PhysicsWorld::PairWithBodies) and
// found by Bullet when the bodies move.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>


#include "engine/physics/LayerMask.h"
#include "engine/physics/detail/PhysicsState.h"

namespace engine::detail {

void InsertResting(PhysicsState& s, ColliderProxy& p) {
    btDbvtBroadphase& bp = s.broadphase;
    btCollisionObject& object = *p.object;
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    const int group = static_cast<int>(LayerMask::Bit(p.layer)), mask = static_cast<int>(s.matrix[p.layer]);
    void* mem = btAlignedAlloc(sizeof(btDbvtProxy), 16);
    auto* proxy = new (mem) btDbvtProxy(lo, hi, &object, group, mask);
    proxy->stage = btDbvtBroadphase::STAGECOUNT;
    proxy->m_uniqueId = ++bp.m_gid;
    proxy->leaf = bp.m_sets[btDbvtBroadphase::FIXED_SET].insert(btDbvtVolume::FromMM(lo, hi), proxy);
    // The same list link Bullet keeps for its resting objects, so destroyProxy and setAabb work.
    btDbvtProxy*& list = bp.m_stageRoots[btDbvtBroadphase::STAGECOUNT];
    proxy->links[0] = nullptr;
    proxy->links[1] = list;
    if (list) list->links[0] = proxy;
    list = proxy;
    object.setBroadphaseHandle(proxy);
}

}  // namespace engine::detail

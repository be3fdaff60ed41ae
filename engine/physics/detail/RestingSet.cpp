// Static colliders go straight into the broadphase's resting (fixed) set.
//
// Bullet puts every new object into its moving set, searches it for pairs at once, and moves it to
// the resting set a step or two later. Added one by one, thousands of level blocks make the moving
// set deep and each insertion slower than the last (construction grows faster than the block
// count). Statics never pair with statics, so the pair search is skipped; pairs with bodies are
// found by the flush (PhysicsWorld::FlushStatics) and by Bullet when the bodies move.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include "engine/physics/detail/PhysicsState.h"

namespace engine::detail {

void InsertResting(btDbvtBroadphase& bp, btCollisionObject& object, int group, int mask) {
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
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

void RebalanceResting(btDbvtBroadphase& bp) { bp.m_sets[btDbvtBroadphase::FIXED_SET].optimizeTopDown(); }

}  // namespace engine::detail

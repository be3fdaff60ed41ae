// The lean static path. A level holds tens of thousands of resting blocks and a builder that only
// ever touches a few of them, so a static collider is a leaf of the broadphase's resting tree
// pointing at a shared stand-in (PhysicsState::resting), not a Bullet collision object:
//   - when the broadphase finds the first pair of a static with a body, the pair filter gives the
//     static its Bullet object (placed where the collider is) before the narrow phase sees it;
//   - the pair counter follows the pairs of each static; once the last is gone, the object is
//     dropped after the step (PhysicsWorld::ReleaseIdleStatics);
//   - ray casts walk the broadphase themselves and test a leaf without an object through a
//     scratch object (PhysicsQueries.cpp).
// A static hears its transform move (TransformChanged) and queues itself; the next step or query
// re-places exactly the queued ones.
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsState.h"

namespace engine::detail {

ColliderProxy* StaticOf(const btBroadphaseProxy* proxy) {
    if (!proxy) return nullptr;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!o || o->getUserIndex() != static_cast<int>(ProxyKind::Static)) return nullptr;
    return static_cast<const StaticLeaf*>(proxy)->owner;
}

btTransform StaticPose(const ColliderProxy& p) {
    const Transform& t = *p.transform;
    const Quaternion rot = t.Rotation();
    return btTransform(ToBt(rot), ToBt(t.Position() + rot * ShapeCache::ScaledCenter(p.collider->LocalShape(), p.scale)));
}

btCollisionObject& MaterializeStatic(ColliderProxy& p) {
    if (p.object) return *p.object;
    p.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *p.object;
    o.setCollisionShape(p.shape);
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | (p.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    o.setActivationState(ISLAND_SLEEPING);
    o.setUserPointer(&p);
    o.setUserIndex(static_cast<int>(ProxyKind::Static));
    o.setUserIndex2(0);
    o.setWorldTransform(StaticPose(p));
    if (p.handle) {
        p.handle->m_clientObject = &o;
        o.setBroadphaseHandle(p.handle);
    }
    return o;
}

void ColliderProxy::TransformChanged(Transform&) {
    if (movedIndex >= 0) return;
    movedIndex = static_cast<int>(state->movedStatics.size());
    state->movedStatics.push_back(this);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const int ka = a->getUserIndex(), kb = b->getUserIndex();
    if (ka == static_cast<int>(ProxyKind::Static) && kb == static_cast<int>(ProxyKind::Static)) return false;
    const int na = a->getUserIndex2();
    if (na != 0 && na == b->getUserIndex2()) return false;
    if (!((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) && (p1->m_collisionFilterGroup & p0->m_collisionFilterMask)))
        return false;
    // The pair is made right after this answer and the narrow phase will need the static's object.
    if (a == &state->resting) MaterializeStatic(*StaticOf(p0));
    if (b == &state->resting) MaterializeStatic(*StaticOf(p1));
    return true;
}

btBroadphasePair* PairCounter::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    for (btBroadphaseProxy* side : {a, b})
        if (ColliderProxy* p = StaticOf(side)) ++p->broadphasePairs;
    return nullptr;
}

void* PairCounter::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher*) {
    for (btBroadphaseProxy* side : {a, b}) {
        ColliderProxy* p = StaticOf(side);
        if (!p || --p->broadphasePairs > 0 || p->releaseIndex >= 0) continue;
        p->releaseIndex = static_cast<int>(state->releaseObjects.size());
        state->releaseObjects.push_back(p);
    }
    return nullptr;
}

}  // namespace engine::detail

// The lean static path. A level holds tens of thousands of resting blocks and a builder that only
// ever touches a few of them, so a static collider is an entry in the static grid (its box and a
// shared shape), not a Bullet collision object:
//   - each step, before Bullet's, every body's box (swept by its speed for the step, and widened
//     by WAKE_MARGIN) finds the statics near it in the grid; those are woken: given their Bullet
//     object, put in the broadphase's resting set and paired with the bodies they meet;
//   - a static no body came near for SLEEP_STEPS steps falls asleep again: out of the broadphase
//     (its pairs end), object dropped;
//   - ray casts look at the grid as well as the broadphase (PhysicsQueries.cpp).
// A static hears its transform move (TransformChanged) and queues itself; the next step or query
// re-places exactly the queued ones.
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsState.h"

namespace engine {

using detail::BodyProxy;
using detail::ColliderProxy;
using detail::ProxyKind;
using detail::ToBt;

namespace {
constexpr float WAKE_MARGIN = 0.5f;
constexpr uint32_t SLEEP_STEPS = 10;
}  // namespace

void PhysicsWorld::WakeStatic(ColliderProxy& p) {
    detail::PhysicsState& s = *s_;
    if (p.Awake() || p.badPose || !p.inGrid) return;
    p.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *p.object;
    o.setCollisionShape(p.shape);
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | (p.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    o.setActivationState(ISLAND_SLEEPING);
    o.setUserPointer(&p);
    o.setUserIndex(static_cast<int>(ProxyKind::Static));
    o.setUserIndex2(0);
    o.setWorldTransform(detail::StaticPose(p));
    detail::InsertResting(s, p);
    p.awakeIndex = static_cast<int>(s.awakeStatics.size());
    s.awakeStatics.push_back(&p);
    PairWithBodies(p);
}

void PhysicsWorld::SleepStatic(ColliderProxy& p) {
    detail::PhysicsState& s = *s_;
    if (!p.Awake()) return;
    if (btBroadphaseProxy* h = p.object ? p.object->getBroadphaseHandle() : nullptr) {
        s.broadphase.destroyProxy(h, &s.dispatcher);
        p.object->setBroadphaseHandle(nullptr);
    }
    p.object.reset();
    const int i = p.awakeIndex;
    s.awakeStatics[i] = s.awakeStatics.back();
    s.awakeStatics[i]->awakeIndex = i;
    s.awakeStatics.pop_back();
    p.awakeIndex = -1;
}

void PhysicsWorld::WakeStaticsNearBodies(float dt) {
    detail::PhysicsState& s = *s_;
    const uint32_t now = s.stepNumber;
    std::vector<ColliderProxy*>& near = s.scratch;
    for (BodyProxy* b : s.bodies) {
        if (!b->inWorld) continue;
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
        auto grow = [&](btCollisionObject* o) {
            if (btBroadphaseProxy* h = o->getBroadphaseHandle()) {
                lo.setMin(h->m_aabbMin);
                hi.setMax(h->m_aabbMax);
            }
        };
        grow(b->body.get());
        for (ColliderProxy* t : b->triggers) grow(t->object.get());
        if (lo.x() > hi.x()) continue;
        // Where the body may get to within this step, and a little more.
        const btVector3 sweep = b->body->getLinearVelocity().absolute() * dt + btVector3(WAKE_MARGIN, WAKE_MARGIN, WAKE_MARGIN);
        near.clear();
        s.grid.Query(detail::FromBt(lo - sweep), detail::FromBt(hi + sweep), near);
        for (ColliderProxy* p : near) {
            p->nearStep = now;
            if (!p->Awake()) WakeStatic(*p);
        }
    }
    near.clear();
    for (size_t i = 0; i < s.awakeStatics.size();) {
        ColliderProxy* p = s.awakeStatics[i];
        if (now - p->nearStep > SLEEP_STEPS) {
            SleepStatic(*p);  // the last one takes its place
            continue;
        }
        ++i;
    }
}

namespace detail {

btTransform StaticPose(const ColliderProxy& p) {
    const Transform& t = *p.Tf();
    const Quaternion rot = t.Rotation();
    return btTransform(ToBt(rot), ToBt(t.Position() + rot * ShapeCache::ScaledCenter(p.collider->LocalShape(), p.scale)));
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
    return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) && (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
}

}  // namespace detail
}  // namespace engine

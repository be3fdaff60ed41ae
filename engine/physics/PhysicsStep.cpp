// The fixed step: bringing moved transforms in, Bullet's step, writing bodies back, events.
//
// Sections: statics (flush, walk, placement) - bodies (shape, settings, placement, sync, moves,
// write-back) - the step.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsState.h"

namespace engine {

using detail::BodyProxy;
using detail::ColliderProxy;
using detail::FromBt;
using detail::ProxyKind;
using detail::ToBt;
using detail::UsableScale;

namespace {

bool Overlaps(const btVector3& aLo, const btVector3& aHi, const btVector3& bLo, const btVector3& bHi) {
    return aLo.x() <= bHi.x() && aHi.x() >= bLo.x() && aLo.y() <= bHi.y() && aHi.y() >= bLo.y() &&
           aLo.z() <= bHi.z() && aHi.z() >= bLo.z();
}

bool PlacementIsNumber(Vector3 p, Quaternion q, Vector3 s) { return p.IsFinite() && q.IsFinite() && s.IsFinite(); }

// Adds the pairs of one body-side object with what it overlaps in the broadphase (after the
// collision matrix changed its mind).
struct PairCollector : btDbvt::ICollide {
    btOverlappingPairCache* cache = nullptr;
    btBroadphaseProxy* mover = nullptr;
    bool found = false;
    // Bullet calls this for each leaf whose box meets the mover's. The mover's own leaf turns up
    // as well, since it sits in one of the trees, and must not be paired with itself.
    void Process(const btDbvtNode* leaf) override {
        auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
        if (proxy == mover) return;
        // addOverlappingPair gives null when the layer filter refuses the pair, so found means at
        // least one pair was accepted.
        if (cache->addOverlappingPair(mover, proxy)) found = true;
    }
};

}  // namespace

// ---------------------------------------------------------------- statics

void PhysicsWorld::FlushStatics() {
    detail::PhysicsState& s = *s_;
    if (s.pendingStatics.empty()) return;
    std::vector<ColliderProxy*> batch;
    batch.swap(s.pendingStatics);
    for (ColliderProxy* p : batch) {
        // DetachCollider blanks the entry of a collider that left before its turn. The index is
        // reset because it pointed into the list just swapped out; if kept, a later detach would
        // blank another collider's entry.
        if (!p) continue;
        p->pendingIndex = -1;
        PlaceStatic(*p);
    }
    // Statics near a body wake at the next step (or at once when a query asks).
}

// Offers each body in the world, and each of its triggers, to both broadphase trees and adds the
// pairs the filter now allows. IgnoreLayerCollision relies on this to restore the allowed pairs it
// dropped along with the forbidden ones.
void PhysicsWorld::PairBodies() {
    detail::PhysicsState& s = *s_;
    PairCollector collector;
    collector.cache = s.broadphase.getOverlappingPairCache();
    auto visit = [&](btCollisionObject* o, btRigidBody* wake) {
        btBroadphaseProxy* h = o->getBroadphaseHandle();
        if (!h) return;
        collector.mover = h;
        collector.found = false;
        const btDbvtVolume volume = btDbvtVolume::FromMM(h->m_aabbMin, h->m_aabbMax);
        // Set 0 holds the objects that moved lately and set 1 (FIXED_SET) the settled ones, so
        // both are searched. An empty tree has a null root.
        for (int set = 0; set <= btDbvtBroadphase::FIXED_SET; ++set) {
            btDbvt& tree = s.broadphase.m_sets[set];
            if (tree.m_root) tree.collideTV(tree.m_root, volume, collector);
        }
        if (collector.found && wake) wake->activate(true);
    };
    for (BodyProxy* b : s.bodies) {
        if (!b->inWorld) continue;
        visit(b->body.get(), b->body.get());
        for (ColliderProxy* t : b->triggers) visit(t->object.get(), b->body.get());
    }
}

// The same pairing seen from one collider: its box is tested directly against the bodies and their
// triggers, so the cost grows with the number of bodies. A pair with a trigger wakes the body that
// carries it.
void PhysicsWorld::PairWithBodies(ColliderProxy& p) {
    detail::PhysicsState& s = *s_;
    btBroadphaseProxy* h = p.object ? p.object->getBroadphaseHandle() : nullptr;
    if (!h) return;
    btOverlappingPairCache* cache = s.broadphase.getOverlappingPairCache();
    auto visit = [&](btCollisionObject* o, btRigidBody* wake) {
        btBroadphaseProxy* other = o->getBroadphaseHandle();
        if (!other || !Overlaps(h->m_aabbMin, h->m_aabbMax, other->m_aabbMin, other->m_aabbMax)) return;
        if (cache->addOverlappingPair(other, h)) wake->activate(true);
    };
    for (BodyProxy* b : s.bodies) {
        if (!b->inWorld) continue;
        visit(b->body.get(), b->body.get());
        for (ColliderProxy* t : b->triggers) visit(t->object.get(), b->body.get());
    }
}

void PhysicsWorld::SyncStatics() {
    detail::PhysicsState& s = *s_;
    if (s.movedStatics.empty()) return;
    std::vector<ColliderProxy*> work;
    work.swap(s.movedStatics);
    // movedIndex pointed into the list just swapped out, and DetachCollider writes null through
    // it, so it is reset before the next loop can detach anything.
    for (ColliderProxy*& p : work)
        if (p) p->movedIndex = -1;
    for (ColliderProxy* p : work) {
        if (!p) continue;
        ++s.syncedLastStep;
        // A new parent may put the collider below a body, and then it stops being static and joins
        // that body. With no body above, it is only placed again.
        if (p->Tf()->Parent() != p->parent) {
            p->parent = p->Tf()->Parent();
            if (BodyProxy* b = FindBodyFor(*p->collider)) {
                DetachCollider(*p);
                AttachCollider(*p, b);
                continue;
            }
        }
        PlaceStatic(*p);
    }
    work.clear();
    // Keep the larger list's room for the next moves (a piece moving every step).
    if (s.movedStatics.empty()) s.movedStatics.swap(work);
}

// Brings a static's shape, bounds and grid entry in line with its transform, and its Bullet object
// too when it is awake. The grid holds sleeping statics as well; the broadphase needs only the
// awake ones.
void PhysicsWorld::PlaceStatic(ColliderProxy& p) {
    detail::PhysicsState& s = *s_;
    Transform& t = *p.Tf();
    p.version = t.Version();
    const Vector3 pos = t.Position();
    const Quaternion rot = t.Rotation();
    const Vector3 scale = t.LossyScale();
    if (!PlacementIsNumber(pos, rot, scale)) {
        // badPose keeps this to one warning until a valid placement clears it. The collider leaves
        // the grid but stays registered, so a later valid placement puts it back.
        if (!p.badPose)
            Log::Warning("{0} on '{1}' has a placement that is not a number; it is left out of physics until it gets a valid one",
                         p.collider->TypeName(), p.collider->Owner().Name());
        p.badPose = true;
        SleepStatic(p);
        if (p.inGrid) s.grid.Remove(&p);
        p.inGrid = false;
        return;
    }
    p.badPose = false;
    const ColliderShape desc = p.collider->LocalShape();
    const bool awake = p.Awake();
    btBroadphaseProxy* h = awake ? p.object->getBroadphaseHandle() : nullptr;
    if (!(UsableScale(scale) == UsableScale(p.scale))) {
        btCollisionShape* old = p.shape;
        p.shape = s.shapes.Acquire(desc, scale, false);
        if (p.object) p.object->setCollisionShape(p.shape);
        // Released only after the object has switched to the new shape. cleanProxyFromPairs then
        // throws away the contact data cached for the old shape, while the pairs themselves stay.
        s.shapes.Release(old);
        if (h) s.broadphase.getOverlappingPairCache()->cleanProxyFromPairs(h, &s.dispatcher);
    }
    p.scale = scale;
    // The mask keeps the layer within 0 to 31, the rows of the collision matrix: 33 & 31 gives 1.
    const int layer = p.collider->Owner().Layer() & 31;
    const bool layerChanged = layer != p.layer;
    p.layer = static_cast<uint8_t>(layer);

    // The centre offset turns with the object. With position (10, 0, 0), a scaled centre of (0, 1,
    // 0) and a quarter turn about Z, the offset becomes (-1, 0, 0) and the shape sits at (9, 0,
    // 0).
    btTransform wt(ToBt(rot), ToBt(pos + rot * detail::ShapeCache::ScaledCenter(desc, scale)));
    btVector3 lo, hi;
    p.shape->getAabb(wt, lo, hi);
    // Taken out while lo and hi still hold the old bounds, then put back under the new ones.
    if (p.inGrid) s.grid.Remove(&p);
    p.lo = FromBt(lo);
    p.hi = FromBt(hi);
    s.grid.Insert(&p);
    p.inGrid = true;
    if (!awake) return;
    p.object->setWorldTransform(wt);
    if (layerChanged) {
        h->m_collisionFilterGroup = static_cast<int>(LayerMask::Bit(layer));
        h->m_collisionFilterMask = static_cast<int>(s.matrix[layer]);
        s.broadphase.getOverlappingPairCache()->removeOverlappingPairsContainingProxy(h, &s.dispatcher);
    }
    // h keeps the old box until setAabb below, so the area spans both places: a static moving from
    // x 0..1 to 5..6 wakes sleepers anywhere in 0..6. Bodies resting on it have to notice that it
    // left, and bodies at the new place that it arrived.
    if (s.anySleeping) {
        Bounds area;
        area.SetMinMax(Vector3::Min(FromBt(lo), FromBt(h->m_aabbMin)), Vector3::Max(FromBt(hi), FromBt(h->m_aabbMax)));
        WakeBodiesNear(area);
    }
    s.broadphase.setAabb(h, lo, hi, &s.dispatcher);
}

void PhysicsWorld::WakeBodiesNear(const Bounds& area) {
    const btVector3 lo = ToBt(area.Min()), hi = ToBt(area.Max());
    for (BodyProxy* b : s_->bodies) {
        if (!b->inWorld || b->body->getActivationState() != ISLAND_SLEEPING) continue;
        btBroadphaseProxy* h = b->body->getBroadphaseHandle();
        if (h && Overlaps(lo, hi, h->m_aabbMin, h->m_aabbMax)) b->body->activate(true);
    }
}

// ---------------------------------------------------------------- bodies

float PhysicsWorld::BodyMass(BodyProxy& b) {
    // A kinematic body may have any mass here, since ApplyBodySettings hands Bullet a zero for it.
    // For a dynamic one 0, -2, NaN and infinity all become 1.
    const float m = b.rb->mass;
    if (b.rb->isKinematic || (std::isfinite(m) && m > 0)) return m;
    if (!b.warnedMass) {
        Log::Warning("Rigidbody on '{0}' has mass {1}; a dynamic body needs a positive mass, so it is simulated with mass 1",
                     b.rb->Owner().Name(), m);
        b.warnedMass = true;
    }
    return 1.0f;
}

bool PhysicsWorld::LocalPose(const ColliderProxy& p, const BodyProxy& b, btTransform& out) const {
    // Composed from the local placements between the collider and the body, so it does not drift
    // while the body moves.
    Vector3 v = p.collider->LocalShape().center;
    Quaternion r = Quaternion::Identity();
    const Transform* t = p.Tf();
    // Each turn carries the centre one level up. Without rotation, a centre of (0.5, 0, 0) on a
    // child at (1, 0, 0) with scale 2 becomes (2, 0, 0), and a body scale of 3 makes it (6, 0, 0).
    // A collider on the body's own object skips the loop.
    for (; t && t != b.transform; t = t->Parent()) {
        v = t->LocalPosition() + t->LocalRotation() * Vector3::Scale(t->LocalScale(), v);
        r = t->LocalRotation() * r;
    }
    v = Vector3::Scale(b.transform->LossyScale(), v);
    // out stays untouched on failure: the callers that place parts fall back to identity, while
    // SyncBody keeps the last good pose.
    if (!v.IsFinite() || !r.IsFinite()) return false;
    out = btTransform(ToBt(r.Normalized()), ToBt(v));
    return true;
}

void PhysicsWorld::RebuildBodyShape(BodyProxy& b) {
    detail::PhysicsState& s = *s_;
    btRigidBody& body = *b.body;
    btCompoundShape& compound = *b.compound;
    // Bullet's transform for a body is the object's pose times b.principal, because Bullet puts
    // the origin at the centre of mass. The object's pose is recovered here with the old
    // principal, before a new one replaces it.
    const btTransform objectPose = body.getWorldTransform() * b.principal.inverse();
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);

    const bool dynamic = !b.rb->isKinematic;
    const float mass = BodyMass(b);
    btTransform principal = btTransform::getIdentity();
    btVector3 inertia(0, 0, 0);
    // A body without solid colliders still needs a shape and inertia to be simulated.
    // EnsureBodyInWorld gives it an empty filter, so the placeholder collides with nothing.
    if (b.shapes.empty()) {
        body.setCollisionShape(&s.placeholder);
        if (dynamic) s.placeholder.calculateLocalInertia(mass, inertia);
    } else {
        for (size_t i = 0; i < b.shapes.size(); ++i) {
            ColliderProxy* p = b.shapes[i];
            p->part->childIndex = static_cast<int>(i);
            if (!LocalPose(*p, b, p->part->local)) p->part->local = btTransform::getIdentity();
            compound.addChildShape(p->part->local, p->shape);
        }
        if (dynamic) {
            std::vector<btScalar> masses(b.shapes.size());
            float total = 0;
            // The mass is shared out by volume: mass 10 over volumes 1 and 3 gives 10 * 1 / 4 =
            // 2.5 and 10 * 3 / 4 = 7.5.
            for (size_t i = 0; i < b.shapes.size(); ++i) total += (masses[i] = detail::ShapeCache::Volume(b.shapes[i]->shape));
            for (btScalar& m : masses) m = mass * m / total;
            compound.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
            // The children shift so that the compound's origin lands on the centre of mass.
            // part->local keeps the pose relative to the object, since SyncBody compares against
            // that.
            const btTransform toPrincipal = principal.inverse();
            for (size_t i = 0; i < b.shapes.size(); ++i)
                compound.updateChildTransform(static_cast<int>(i), toPrincipal * b.shapes[i]->part->local, false);
            compound.recalculateLocalAabb();
        }
        body.setCollisionShape(&compound);
    }
    b.principal = principal;
    b.inertia = inertia;
    b.shapeDirty = false;
    // A new principal moves Bullet's origin but not the object. Both transforms are set so that
    // the shift is not taken for motion.
    const btTransform world = objectPose * principal;
    body.setWorldTransform(world);
    body.setInterpolationWorldTransform(world);
    // Mass and inertia changed; re-adding the body (done there) also refreshes its broadphase box
    // and filter and drops manifolds of the old shape.
    ApplyBodySettings(b);
}

void PhysicsWorld::ApplyBodySettings(BodyProxy& b) {
    detail::PhysicsState& s = *s_;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const bool kinematic = rb.isKinematic;
    if (kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        // A mass of 0 makes Bullet mark the body static, so that flag is cleared again here.
        body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(BodyMass(b), b.inertia);
        // Bullet's ordinary state change refuses to leave DISABLE_DEACTIVATION, so a body that was
        // kinematic is forced back; otherwise it could never fall asleep.
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    body.updateInertiaTensor();
    if (rb.useGravity && !kinematic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(s.gravity));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    const RigidbodyConstraints c = rb.constraints;
    // A factor of 0 removes motion on that axis: FreezePositionY alone gives (1, 0, 1).
    body.setLinearFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                   HasFlag(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                   HasFlag(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
    body.setAngularFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                    HasFlag(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                    HasFlag(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
    body.setDamping(0, 0);  // drag is applied after each step in the engine's own terms
    if (b.inWorld) {
        // Bullet files bodies by kind (dynamic or kinematic) when they are added.
        EnsureBodyInWorld(b, false);
        EnsureBodyInWorld(b, true);
    }
}

// Does nothing when the body is already in the wanted state. Taking it out and adding it again is
// how a changed layer or kind reaches Bullet, and its triggers go in and out with it.
void PhysicsWorld::EnsureBodyInWorld(BodyProxy& b, bool in) {
    detail::PhysicsState& s = *s_;
    if (in == b.inWorld) return;
    if (in) {
        const bool solidless = b.shapes.empty();
        s.world.addRigidBody(b.body.get(), solidless ? 0 : static_cast<int>(LayerMask::Bit(b.layer)),
                             solidless ? 0 : static_cast<int>(s.matrix[b.layer]));
        if (!b.rb->useGravity || b.rb->isKinematic) b.body->setGravity(btVector3(0, 0, 0));
        for (ColliderProxy* t : b.triggers)
            s.world.addCollisionObject(t->object.get(), static_cast<int>(LayerMask::Bit(t->layer)),
                                       static_cast<int>(s.matrix[t->layer]));
    } else {
        s.world.removeRigidBody(b.body.get());
        for (ColliderProxy* t : b.triggers)
            if (t->object->getBroadphaseHandle()) s.world.removeCollisionObject(t->object.get());
    }
    b.inWorld = in;
}

void PhysicsWorld::PlaceBodyFromTransform(BodyProxy& b, bool keepVelocity) {
    detail::PhysicsState& s = *s_;
    Transform& t = *b.transform;
    b.version = t.Version();
    b.parent = t.Parent();
    const Vector3 pos = t.Position();
    const Quaternion rot = t.Rotation();
    if (!pos.IsFinite() || !rot.IsFinite()) {
        if (!b.badPose)
            Log::Warning("Rigidbody on '{0}' has a placement that is not a number; it is left out of physics until it gets a valid one",
                         b.rb->Owner().Name());
        b.badPose = true;
        EnsureBodyInWorld(b, false);
        return;
    }
    b.badPose = false;
    btRigidBody& body = *b.body;
    const btTransform world = ToBt(pos, rot.Normalized()) * b.principal;
    body.setWorldTransform(world);
    // The interpolation start jumps along, so this is a teleport and Bullet reads no speed from
    // it.
    body.setInterpolationWorldTransform(world);
    // AddBody passes false and starts from rest; SyncBody passes true, so a body moved through its
    // transform keeps its velocity.
    if (!keepVelocity && !b.rb->isKinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    EnsureBodyInWorld(b, true);
    // Needed even for a body that was already in the world, because Bullet is told not to refresh
    // every box itself.
    s.world.updateSingleAabb(&body);
    body.activate(true);
    PlaceBodyTriggers(b);
}

void PhysicsWorld::PlaceBodyTriggers(BodyProxy& b) {
    if (b.triggers.empty()) return;
    const btTransform objectPose = b.body->getWorldTransform() * b.principal.inverse();
    for (ColliderProxy* p : b.triggers) {
        if (!LocalPose(*p, b, p->part->local)) p->part->local = btTransform::getIdentity();
        p->object->setWorldTransform(objectPose * p->part->local);
        // AttachCollider calls this before a new trigger is in the broadphase, when there is no
        // box to refresh yet.
        if (p->object->getBroadphaseHandle()) s_->world.updateSingleAabb(p->object.get());
    }
}

// The order matters: members are checked first because they decide whether the shape is rebuilt,
// and the rebuild comes before placement because it may change b.principal, which placement uses.
void PhysicsWorld::SyncBody(BodyProxy& b, bool applyMoves) {
    detail::PhysicsState& s = *s_;
    const int layer = b.rb->Owner().Layer();
    if (layer != b.layer) {
        b.layer = layer;
        if (b.inWorld) {
            EnsureBodyInWorld(b, false);
            EnsureBodyInWorld(b, true);
        }
    }
    // Members moved or re-parented relative to the body.
    std::vector<ColliderProxy*> leaving;
    bool triggersMoved = false;
    auto check = [&](ColliderProxy* p) {
        const uint32_t v = p->Tf()->Version();
        // WriteBack stores the versions after its own writes, so the body's simulated motion does
        // not get past this test.
        if (v == p->version) return;
        p->version = v;
        if (p->Tf()->Parent() != p->parent) {
            p->parent = p->Tf()->Parent();
            if (FindBodyFor(*p->collider) != &b) {
                // Detaching edits the lists being walked, so leavers are moved after both loops.
                leaving.push_back(p);
                return;
            }
        }
        const Vector3 scale = p->Tf()->LossyScale();
        if (!(UsableScale(scale) == UsableScale(p->scale)) && scale.IsFinite()) {
            p->scale = scale;
            btCollisionShape* old = p->shape;
            p->shape = s.shapes.Acquire(p->collider->LocalShape(), scale, p->kind == ProxyKind::Body && !b.rb->isKinematic);
            // A trigger has its own Bullet object and takes the new shape at once. A solid part is
            // a child of the compound and waits for the rebuild.
            if (p->kind == ProxyKind::BodyTrigger) {
                p->object->setCollisionShape(p->shape);
                if (btBroadphaseProxy* h = p->object->getBroadphaseHandle())
                    s.broadphase.getOverlappingPairCache()->cleanProxyFromPairs(h, &s.dispatcher);
            }
            s.shapes.Release(old);
            if (p->kind == ProxyKind::Body) b.shapeDirty = true;
        }
        btTransform local;
        if (!LocalPose(*p, b, local)) return;
        if (p->kind == ProxyKind::Body) {
            // An exact comparison is enough, because LocalPose works from local placements: moving
            // the body alone gives the same result again.
            if (!(local == p->part->local)) b.shapeDirty = true;
        } else {
            triggersMoved = true;
        }
    };
    for (size_t i = 0; i < b.shapes.size(); ++i) check(b.shapes[i]);
    for (size_t i = 0; i < b.triggers.size(); ++i) check(b.triggers[i]);
    for (ColliderProxy* p : leaving) {
        DetachCollider(*p);
        AttachCollider(*p, FindBodyFor(*p->collider));
    }
    if (b.shapeDirty) RebuildBodyShape(b);
    if (b.transform->Version() != b.version) {
        ++s.syncedLastStep;
        PlaceBodyFromTransform(b, true);
    } else if (triggersMoved) {
        PlaceBodyTriggers(b);
    }
    if (applyMoves && (b.moveRequested || b.rotateRequested)) ApplyMove(b);
}

// Starts from the current pose, so a request for position alone keeps the rotation and the
// reverse. A kinematic body sent 0.1 along x in a step of 0.02 travels at 5 units a second, while
// a dynamic one jumps and keeps its velocity. Requests made while the body is out of the world are
// dropped.
void PhysicsWorld::ApplyMove(BodyProxy& b) {
    btRigidBody& body = *b.body;
    const bool kinematic = b.rb->isKinematic;
    if (b.inWorld) {
        const btTransform objectPose = body.getWorldTransform() * b.principal.inverse();
        btTransform target = objectPose;
        if (b.moveRequested) target.setOrigin(ToBt(b.movePosition));
        if (b.rotateRequested) target.setRotation(ToBt(b.moveRotation.Normalized()));
        const btTransform world = target * b.principal;
        body.setWorldTransform(world);
        // A kinematic body keeps its previous placement as the interpolation start, from which
        // Bullet works out the speed it travels at during the step.
        if (!kinematic) body.setInterpolationWorldTransform(world);
        body.activate(true);
        s_->world.updateSingleAabb(&body);
        PlaceBodyTriggers(b);
        b.kinematicMoved = kinematic;
    }
    b.moveRequested = b.rotateRequested = false;
}

void PhysicsWorld::WriteBack(BodyProxy& b, float dt) {
    if (!b.inWorld) return;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    bool write = false;
    if (rb.isKinematic) {
        write = b.kinematicMoved;
        b.kinematicMoved = false;
    } else if (body.isActive()) {
        write = true;
        // Dividing by 1 + drag * dt can slow a body but never reverse it, however large the drag.
        // With drag 2 and dt 0.02 a speed of 10 becomes 10 / 1.04, about 9.62.
        if (rb.drag > 0) body.setLinearVelocity(body.getLinearVelocity() * (1.0f / (1.0f + rb.drag * dt)));
        if (rb.angularDrag > 0) body.setAngularVelocity(body.getAngularVelocity() * (1.0f / (1.0f + rb.angularDrag * dt)));
    }
    if (!write) return;
    const btTransform objectPose = body.getWorldTransform() * b.principal.inverse();
    Transform& t = *b.transform;
    t.SetPosition(FromBt(objectPose.getOrigin()));
    t.SetRotation(FromBt(objectPose.getRotation()));
    // Read after both writes, and for the members too, so that the next SyncBody does not mistake
    // this result for a move from outside and place the body again.
    b.version = t.Version();
    for (ColliderProxy* p : b.shapes) p->version = p->Tf()->Version();
    for (ColliderProxy* p : b.triggers) p->version = p->Tf()->Version();
    PlaceBodyTriggers(b);
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::SyncTransforms() {
    detail::PhysicsState& s = *s_;
    // Worked out before the statics are placed, because PlaceStatic skips its search for sleepers
    // when this is false.
    s.anySleeping = false;
    for (BodyProxy* b : s.bodies)
        if (b->inWorld && b->body->getActivationState() == ISLAND_SLEEPING) s.anySleeping = true;
    FlushStatics();
    SyncStatics();
    for (size_t i = 0; i < s.bodies.size(); ++i) SyncBody(*s.bodies[i], false);
    // SyncBody may have turned colliders that left a body into statics, and those wait in the
    // pending list.
    FlushStatics();
}

void PhysicsWorld::FixedStep(float dt) {
    // Written as !(dt > 0) so that NaN is refused along with zero and negative steps.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    detail::PhysicsState& s = *s_;
    s.syncedLastStep = 0;
    ++s.stepNumber;
    SyncTransforms();
    // Moves come after the sync, so when a transform was changed and a move was requested in the
    // same step, the requested part wins.
    for (size_t i = 0; i < s.bodies.size(); ++i) {
        BodyProxy& b = *s.bodies[i];
        if (b.moveRequested || b.rotateRequested) ApplyMove(b);
    }
    WakeStaticsNearBodies(dt);
    // With 0 substeps Bullet takes a single step of exactly dt and keeps no leftover time.
    s.world.stepSimulation(dt, 0, dt);
    // Bodies are written back before events go out, so handlers see the placements of this step.
    for (size_t i = 0; i < s.bodies.size(); ++i) WriteBack(*s.bodies[i], dt);
    s.contacts.Update(s.dispatcher);
    s.contacts.Deliver();
}

}  // namespace engine

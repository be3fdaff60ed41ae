// The physics world: lifetime, registration of colliders and bodies, and how colliders are tied to
// the body they belong to. The step is in PhysicsStep.cpp, queries and drawing in PhysicsQueries.cpp.
#include "engine/physics/PhysicsWorld.h"


#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsState.h"

namespace engine {

using detail::BodyProxy;
using detail::ColliderProxy;
using detail::ProxyKind;
using detail::ToBt;

namespace {
// The most recently created world that is still alive in the usual nesting; each world remembers
// the one before it in previous_.
PhysicsWorld* g_current = nullptr;
}

namespace detail {

PhysicsState::PhysicsState(PhysicsWorld* owner) : owner(owner) {
    // All bits set means each layer collides with each other layer until IgnoreLayerCollision
    // clears some.
    for (uint32_t& m : matrix) m = LayerMask::EVERYTHING;
    // The filter points at this same array, so later changes to the matrix reach it without
    // another call.
    filter.matrix = matrix;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Only moving objects need their boxes refreshed; statics are refreshed when they move.
    world.setForceUpdateAllAabbs(false);
    // One optimisation pass a step over the resting set instead of a share of all its leaves, which
    // would make a level's idle blocks cost time every step.
    broadphase.m_fupdates = 0;
    world.setGravity(ToBt(gravity));
}

PhysicsState::~PhysicsState() = default;

}  // namespace detail

// ---------------------------------------------------------------- lifetime

PhysicsWorld::PhysicsWorld() : s_(std::make_unique<detail::PhysicsState>(this)) {
    RegisterPhysicsComponents();
    // A second world takes over as current, and its destructor hands the role back.
    previous_ = g_current;
    g_current = this;
    // Colliders that were enabled before the physics world existed join now.
    if (World* w = World::CurrentOrNull()) {
        // Handlers must not run while the whole world is torn down at exit (the game's managers
        // may be gone already). The flag outlives this object, so the callback is always safe.
        w->onQuit.push_back([flag = s_->quitting] { *flag = true; });
        // Bodies go in before colliders, so FindBodyFor already finds them and a collider below a
        // body does not have to start out as a static.
        for (Rigidbody* rb : w->FindAll<Rigidbody>())
            if (rb->IsActiveAndEnabled()) AddBody(*rb);
        for (Collider* c : w->FindAll<Collider>())
            if (c->IsActiveAndEnabled()) AddCollider(*c);
    }
}

PhysicsWorld::~PhysicsWorld() {
    detail::PhysicsState& s = *s_;
    s.contacts.Clear();
    auto dropCollider = [&](ColliderProxy* p) {
        if (!p) return;
        // A static has its proxy only in the broadphase and is destroyed there, while a trigger
        // was added through the world and has to leave through it.
        if (p->kind == ProxyKind::Static && p->object && p->object->getBroadphaseHandle()) {
            s.broadphase.destroyProxy(p->object->getBroadphaseHandle(), &s.dispatcher);
            p->object->setBroadphaseHandle(nullptr);
        } else if (p->kind == ProxyKind::BodyTrigger && p->object->getBroadphaseHandle()) {
            s.world.removeCollisionObject(p->object.get());
        }
        // The transform holds p as its observer and would be left calling a deleted proxy.
        if (p->observing) p->Tf()->RemoveObserver(p);
        p->collider->proxy_ = nullptr;
        delete p;
    };
    for (ColliderProxy* p : s.statics.All()) dropCollider(p);
    // These lists still hold pointers to the proxies just deleted.
    s.movedStatics.clear();
    s.awakeStatics.clear();
    for (BodyProxy* b : s.bodies) {
        for (ColliderProxy* p : b->triggers) dropCollider(p);
        for (ColliderProxy* p : b->shapes) dropCollider(p);
        // The proxy owns the Bullet body, so the world has to let go of it before the delete
        // below.
        if (b->inWorld) s.world.removeRigidBody(b->body.get());
        b->rb->proxy_ = nullptr;
        delete b;
    }
    s.statics.Clear();
    s.bodies.clear();
    // Only the current world gives the role back; destroying another one leaves the pointer as it
    // is.
    if (g_current == this) g_current = previous_;
}

PhysicsWorld* PhysicsWorld::CurrentOrNull() { return g_current; }

// For callers that cannot work without a world; those that can should ask CurrentOrNull and test
// the result.
PhysicsWorld& PhysicsWorld::Current() {
    WB_ASSERT(g_current, "create an engine::PhysicsWorld first (the application makes one; tests make their own)");
    return *g_current;
}

Vector3 PhysicsWorld::Gravity() const { return s_->gravity; }

void PhysicsWorld::SetGravity(Vector3 g) {
    // The old gravity stays in force when any component is not finite.
    if (!g.IsFinite()) {
        Log::Warning("Gravity ({0}, {1}, {2}) is not a number and was refused", g.x, g.y, g.z);
        return;
    }
    s_->gravity = g;
    s_->world.setGravity(ToBt(g));
    for (BodyProxy* b : s_->bodies) b->body->activate(true);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= LayerMask::LAYER_COUNT || b < 0 || b >= LayerMask::LAYER_COUNT) {
        Log::Warning("IgnoreLayerCollision: layers {0} and {1} must be between 0 and 31", a, b);
        return;
    }
    uint32_t* m = s_->matrix;
    // Both rows change together so the matrix stays symmetric: ignoring layers 3 and 5 clears bit
    // 5 in row 3 and bit 3 in row 5. With a equal to b the same bit is simply written twice.
    if (ignore) {
        m[a] &= ~LayerMask::Bit(b);
        m[b] &= ~LayerMask::Bit(a);
    } else {
        m[a] |= LayerMask::Bit(b);
        m[b] |= LayerMask::Bit(a);
    }
    // Masks live in the broadphase proxies: refresh them and drop pairs that may no longer exist.
    auto refresh = [&](btBroadphaseProxy* h, int layer, bool solidless) {
        if (!h) return;
        // A body without solid colliders keeps the empty filter it was given by EnsureBodyInWorld;
        // real bits here would let its placeholder shape collide.
        h->m_collisionFilterGroup = solidless ? 0 : static_cast<int>(LayerMask::Bit(layer));
        h->m_collisionFilterMask = solidless ? 0 : static_cast<int>(m[layer]);
        // This drops the proxy's allowed pairs as well, and PairBodies at the end finds those
        // again.
        s_->broadphase.getOverlappingPairCache()->removeOverlappingPairsContainingProxy(h, &s_->dispatcher);
    };
    for (ColliderProxy* p : s_->statics.All())
        if ((p->layer == a || p->layer == b) && p->Awake()) refresh(p->object->getBroadphaseHandle(), p->layer, false);
    for (BodyProxy* bp : s_->bodies) {
        refresh(bp->inWorld ? bp->body->getBroadphaseHandle() : nullptr, bp->layer, bp->shapes.empty());
        for (ColliderProxy* t : bp->triggers) refresh(t->object->getBroadphaseHandle(), t->layer, false);
    }
    // Pairs that are allowed now are found without waiting for something to move.
    FlushStatics();
    PairBodies();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    // Layers outside the range count as not ignored, without a warning.
    if (a < 0 || a >= LayerMask::LAYER_COUNT || b < 0 || b >= LayerMask::LAYER_COUNT) return false;
    // One row is enough, because IgnoreLayerCollision keeps both in step.
    return (s_->matrix[a] & LayerMask::Bit(b)) == 0;
}

void PhysicsWorld::SetAutoSyncTransforms(bool on) { s_->autoSync = on; }

PhysicsCounters PhysicsWorld::Counters() const {
    PhysicsCounters c;
    // Counts all registered statics, while staticObjects below counts only those awake at the
    // moment.
    c.staticColliders = static_cast<int>(s_->statics.Size());
    c.staticObjects = static_cast<int>(s_->awakeStatics.size());
    c.bodies = static_cast<int>(s_->bodies.size());
    for (BodyProxy* b : s_->bodies) {
        c.bodyColliders += static_cast<int>(b->shapes.size());
        c.bodyTriggers += static_cast<int>(b->triggers.size());
        if (b->inWorld && b->body->getActivationState() == ISLAND_SLEEPING) ++c.sleepingBodies;
    }
    c.pairs = s_->contacts.PairCount();
    c.sharedShapes = s_->shapes.SharedCount();
    c.syncedLastStep = s_->syncedLastStep;
    return c;
}

// ---------------------------------------------------------------- colliders

BodyProxy* PhysicsWorld::FindBodyFor(const Collider& c) const {
    // A level's colliders come in while no body is in the world yet: nothing to look for.
    if (s_->bodies.empty()) return nullptr;
    // The walk starts at the collider's own object, so the nearest body wins. A Rigidbody that is
    // not registered, or belongs to another world, is passed over and the search goes on upwards.
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent())
        if (Rigidbody* rb = t->Owner().GetComponent<Rigidbody>())
            if (rb->proxy_ && rb->proxy_->world == this) return rb->proxy_;
    return nullptr;
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.proxy_) return;
    ColliderShape desc = c.LocalShape();
    // A mesh collider without any vertices has no mesh yet (code adds it, then sets the mesh).
    const bool meshless = (desc.kind == ShapeKind::ConvexMesh || desc.kind == ShapeKind::TriangleMesh) &&
                          (!desc.vertices || desc.vertices->empty());
    // Skipped without a warning, since this is a normal stage of setting up a mesh collider.
    // proxy_ stays null, so the collider can be added again later.
    if (meshless) return;
    std::string problem;
    if (!detail::ShapeCache::Validate(desc, problem)) {
        Log::Warning("{0} on '{1}' was left out of physics: {2}", c.TypeName(), c.Owner().Name(), problem);
        return;
    }
    // The proxy belongs to this world and is freed by RemoveCollider or by the world's destructor.
    // c.proxy_ marks the collider as registered.
    auto* p = new ColliderProxy;
    p->state = s_.get();
    p->collider = &c;
    p->trigger = c.isTrigger;
    c.proxy_ = p;
    AttachCollider(*p, FindBodyFor(c));
}

void PhysicsWorld::RemoveCollider(Collider& c, bool reportEnds) {
    ColliderProxy* p = c.proxy_;
    if (!p) return;
    // The pairs are taken out first and heard about last, when the collider is already gone, so a
    // handler that touches this collider again finds it out of the world.
    if (reportEnds && !*s_->quitting)
        s_->contacts.EndPairsOf(c);
    else
        s_->contacts.ForgetPairsOf(c);
    // Takes p out of the lists, the grid and the transform's observers, which all hold plain
    // pointers, before it is deleted.
    DetachCollider(*p);
    c.proxy_ = nullptr;
    delete p;
    s_->contacts.DeliverQueued();
}

void PhysicsWorld::RebuildCollider(Collider& c) {
    ColliderProxy* p = c.proxy_;
    if (!p) return;
    ColliderShape desc = c.LocalShape();
    std::string problem;
    if (!detail::ShapeCache::Validate(desc, problem)) {
        Log::Warning("{0} on '{1}' was left out of physics: {2}", c.TypeName(), c.Owner().Name(), problem);
        // A collider whose new shape is not valid leaves physics altogether instead of keeping its
        // old shape.
        RemoveCollider(c);
        return;
    }
    if (p->kind == ProxyKind::Body) {
        // Reacquired with the body's convexity needs when the compound is rebuilt.
        s_->shapes.Release(p->shape);
        p->shape = s_->shapes.Acquire(desc, p->scale, !p->body->rb->isKinematic);
        p->body->shapeDirty = true;
        return;
    }
    // The new shape is acquired and set before the old one is released, so the object does not
    // point at a shape that was given back.
    btCollisionShape* old = p->shape;
    p->shape = s_->shapes.Acquire(desc, p->scale, false);
    if (p->object) p->object->setCollisionShape(p->shape);
    s_->shapes.Release(old);
    btBroadphaseProxy* h = p->object ? p->object->getBroadphaseHandle() : nullptr;
    // Contact data cached for the old shape no longer fits it, so it is dropped while the pairs
    // stay.
    if (h) s_->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(h, &s_->dispatcher);
    // The size may have changed with the scale the same, so the bounds are worked out again here.
    // PlaceStatic replaces the shape only when the scale differs.
    if (p->kind == ProxyKind::Static)
        PlaceStatic(*p);
    else
        PlaceBodyTriggers(*p->body);
}

// Expects a proxy that is new or has just been detached. Without a body the collider becomes a
// static, with a body a trigger or a solid part. The parent, version and scale noted here are what
// the sync later compares with to find changes.
void PhysicsWorld::AttachCollider(ColliderProxy& p, BodyProxy* body) {
    detail::PhysicsState& s = *s_;
    Collider& c = *p.collider;
    p.body = body;
    p.parent = p.Tf()->Parent();
    p.layer = static_cast<uint8_t>(c.Owner().Layer() & 31);
    p.scale = p.Tf()->LossyScale();
    p.version = p.Tf()->Version();
    p.badPose = false;
    const ColliderShape desc = c.LocalShape();
    if (!body) {
        p.kind = ProxyKind::Static;
        p.shape = s.shapes.Acquire(desc, p.scale, false);
        s.statics.Add(&p);
        p.inGrid = false;
        // A static is only queued here and gets its bounds in FlushStatics. The index lets
        // DetachCollider blank the entry without a search.
        p.pendingIndex = static_cast<int>(s.pendingStatics.size());
        s.pendingStatics.push_back(&p);
        p.Tf()->AddObserver(&p);
        p.observing = true;
        return;
    }
    Rigidbody& rb = *body->rb;
    p.part = std::make_unique<detail::BodyPart>();
    if (p.trigger) {
        p.kind = ProxyKind::BodyTrigger;
        p.shape = s.shapes.Acquire(desc, p.scale, false);
        p.object = std::make_unique<btCollisionObject>();
        p.object->setCollisionShape(p.shape);
        // Kinematic so that it can be moved by hand, and without contact response so that it
        // reports overlaps but pushes nothing.
        p.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        p.object->forceActivationState(DISABLE_DEACTIVATION);
        p.object->setUserPointer(&p);
        p.object->setUserIndex(static_cast<int>(ProxyKind::BodyTrigger));
        p.object->setUserIndex2(body->number);
        p.slot = static_cast<int>(body->triggers.size());
        body->triggers.push_back(&p);
        // Placed before it is added, so the trigger enters the broadphase at its real position. If
        // the body is out of the world, EnsureBodyInWorld adds the trigger later.
        PlaceBodyTriggers(*body);
        if (body->inWorld)
            s.world.addCollisionObject(p.object.get(), static_cast<int>(LayerMask::Bit(p.layer)),
                                       static_cast<int>(s.matrix[p.layer]));
        return;
    }
    p.kind = ProxyKind::Body;
    p.shape = s.shapes.Acquire(desc, p.scale, !rb.isKinematic);
    p.slot = static_cast<int>(body->shapes.size());
    body->shapes.push_back(&p);
    // The compound is not touched yet. SyncBody or AddBody rebuilds it, so several colliders
    // joining together cost one rebuild.
    body->shapeDirty = true;
}

void PhysicsWorld::DetachCollider(ColliderProxy& p) {
    detail::PhysicsState& s = *s_;
    switch (p.kind) {
        case ProxyKind::Static: {
            SleepStatic(p);
            if (p.inGrid) s.grid.Remove(&p);
            p.inGrid = false;
            // Blanked and not erased, so the indexes held by other statics stay right; the loops
            // over both lists skip null.
            if (p.pendingIndex >= 0) s.pendingStatics[p.pendingIndex] = nullptr;
            p.pendingIndex = -1;
            if (p.movedIndex >= 0) s.movedStatics[p.movedIndex] = nullptr;
            p.movedIndex = -1;
            if (p.observing) p.Tf()->RemoveObserver(&p);
            p.observing = false;
            s.statics.Remove(&p);
            break;
        }
        case ProxyKind::BodyTrigger: {
            if (p.object->getBroadphaseHandle()) s.world.removeCollisionObject(p.object.get());
            auto& list = p.body->triggers;
            // The last trigger fills the gap: removing slot 0 of three moves slot 2 into 0. If p
            // is itself the last, it is copied onto itself and then popped.
            list[p.slot] = list.back();
            list[p.slot]->slot = p.slot;
            list.pop_back();
            break;
        }
        case ProxyKind::Body: {
            auto& list = p.body->shapes;
            // Solid parts keep their order, so the later ones move down: removing slot 1 of three
            // turns slot 2 into 1.
            list.erase(list.begin() + p.slot);
            for (size_t i = p.slot; i < list.size(); ++i) list[i]->slot = static_cast<int>(i);
            p.body->shapeDirty = true;
            break;
        }
    }
    // What is left is an unattached proxy that AttachCollider can fill again, perhaps as another
    // kind. The caller must attach or delete it.
    s.shapes.Release(p.shape);
    p.shape = nullptr;
    p.object.reset();
    p.part.reset();
    p.slot = -1;
    p.body = nullptr;
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.proxy_) return;
    detail::PhysicsState& s = *s_;
    auto* b = new BodyProxy;
    b->world = this;
    b->rb = &rb;
    b->transform = &rb.GetTransform();
    b->parent = b->transform->Parent();
    // Numbers only count up, so unlike a slot a number is not handed on when a body is removed.
    b->number = s.nextBodyNumber++;
    b->layer = rb.Owner().Layer();
    b->compound = std::make_unique<btCompoundShape>(false, 0);
    // Mass 1 and the placeholder shape are only a start; RebuildBodyShape sets the real values.
    // There is no motion state, so WriteBack reads the transform from the body itself.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &s.placeholder);
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(b);
    b->body->setUserIndex(static_cast<int>(ProxyKind::Body));
    b->body->setUserIndex2(b->number);
    b->slot = static_cast<int>(s.bodies.size());
    s.bodies.push_back(b);
    // Has to be set before AdoptCollidersOf, which takes the new body from here.
    rb.proxy_ = b;
    AdoptCollidersOf(rb);
    // Comes before placement, which needs the principal transform worked out here. The body is not
    // in the world yet, so it is first added when it is placed.
    RebuildBodyShape(*b);
    PlaceBodyFromTransform(*b, false);
    // Set after placement, because placing without keepVelocity clears both speeds. These are the
    // values RemoveBody saved, so a body that is removed and added again carries on moving.
    if (b->inWorld && !rb.isKinematic) {
        b->body->setLinearVelocity(ToBt(rb.velocity_));
        b->body->setAngularVelocity(ToBt(rb.angularVelocity_));
    }
}

void PhysicsWorld::AdoptCollidersOf(Rigidbody& rb) {
    BodyProxy* b = rb.proxy_;
    std::vector<Collider*> found;
    // Colliders below a body belong to it unless a nearer body claims them.
    std::vector<Transform*> stack{&rb.GetTransform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        // Another registered body keeps everything below it, so the walk does not enter that
        // branch.
        if (t != &rb.GetTransform())
            if (Rigidbody* other = t->Owner().GetComponent<Rigidbody>(); other && other->proxy_) continue;
        // Only registered colliders are collected; others look for their body when they are added.
        for (auto& comp : t->Owner().Components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->proxy_) found.push_back(c);
        for (Transform* child : t->Children()) stack.push_back(child);
    }
    for (Collider* c : found) {
        ColliderProxy& p = *c->proxy_;
        // Those that change hands were static or belonged to a body further up.
        if (p.body == b) continue;
        DetachCollider(p);
        AttachCollider(p, b);
    }
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyProxy* b = rb.proxy_;
    if (!b) return;
    detail::PhysicsState& s = *s_;
    if (b->inWorld && !rb.isKinematic) {
        rb.velocity_ = detail::FromBt(b->body->getLinearVelocity());
        rb.angularVelocity_ = detail::FromBt(b->body->getAngularVelocity());
    }
    // A copy, because DetachCollider edits the body's own lists.
    std::vector<ColliderProxy*> members(b->shapes.begin(), b->shapes.end());
    members.insert(members.end(), b->triggers.begin(), b->triggers.end());
    for (ColliderProxy* p : members) DetachCollider(*p);
    EnsureBodyInWorld(*b, false);
    // The last body fills the gap and its slot is corrected, so removal costs the same however
    // many bodies there are.
    const int last = static_cast<int>(s.bodies.size()) - 1;
    if (b->slot != last) {
        s.bodies[b->slot] = s.bodies[last];
        s.bodies[b->slot]->slot = b->slot;
    }
    s.bodies.pop_back();
    // Cleared before the members are attached again; otherwise FindBodyFor would hand them the
    // body being deleted.
    rb.proxy_ = nullptr;
    delete b;
    // Its colliders fall to the next body up, or become static.
    for (ColliderProxy* p : members) AttachCollider(*p, FindBodyFor(*p->collider));
}

void PhysicsWorld::RefreshBody(Rigidbody& rb) {
    BodyProxy* b = rb.proxy_;
    if (!b) return;
    // Kinematic bodies may keep exact triangle meshes; dynamic ones need convex shapes.
    for (ColliderProxy* p : b->shapes) {
        s_->shapes.Release(p->shape);
        p->shape = s_->shapes.Acquire(p->collider->LocalShape(), p->scale, !rb.isKinematic);
    }
    // Done at once, because the compound still refers to the shapes released above. It also
    // applies the body's settings again, including a change between kinematic and dynamic.
    RebuildBodyShape(*b);
}

// ---------------------------------------------------------------- registration

void RegisterPhysicsComponents() {
    // Runs again for each new PhysicsWorld, before its constructor looks for components in the
    // scene.
    TypeRegistry::Ensure<Collider>();
    TypeRegistry::Ensure<BoxCollider>();
    TypeRegistry::Ensure<SphereCollider>();
    TypeRegistry::Ensure<CapsuleCollider>();
    TypeRegistry::Ensure<MeshCollider>();
    TypeRegistry::Ensure<Rigidbody>();
}

}  // namespace engine

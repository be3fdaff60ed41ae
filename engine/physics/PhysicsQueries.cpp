// Ray casts, collider bounds and the debug outline of colliders.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>
#include <LinearMath/btIDebugDraw.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsState.h"

namespace engine {

using detail::BodyProxy;
using detail::ColliderProxy;
using detail::FromBt;
using detail::ProxyKind;
using detail::ToBt;

namespace {

// The collider a ray result stands for (a body's compound child is given as the triangle index).
ColliderProxy* ColliderOf(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) {
    // The user index tells which type the user pointer holds, so it has to be read before the
    // pointer is cast.
    switch (static_cast<ProxyKind>(o->getUserIndex())) {
        case ProxyKind::Static:
        case ProxyKind::BodyTrigger:
            return static_cast<ColliderProxy*>(o->getUserPointer());
        case ProxyKind::Body: {
            auto* b = static_cast<BodyProxy*>(o->getUserPointer());
            if (b->shapes.empty()) return nullptr;
            // The index is used directly on shapes, so that list has to follow the order of the
            // compound's children. With three shapes, index 2 gives the third; a missing info, -1
            // or 3 gives the first.
            int i = info ? info->m_triangleIndex : 0;
            return i >= 0 && i < static_cast<int>(b->shapes.size()) ? b->shapes[i] : b->shapes[0];
        }
    }
    return nullptr;
}

// Layer and trigger filtering with the objects' live layers.
struct RayFilter {
    uint32_t mask;
    bool hitTriggers;
    // The layer is read from the owner at query time. Layer 3 gives bit 8, so a mask of 8 accepts
    // it. A layer outside 0-31 gives bit 0 and is refused under every mask.
    bool Accepts(const ColliderProxy* p) const {
        if (!p || (p->trigger && !hitTriggers)) return false;
        return (mask & LayerMask::Bit(p->collider->Owner().Layer())) != 0;
    }
    // Early test, before any shape is touched. A body passes as soon as it has a shape, because
    // its colliders are told apart only once a child is hit; addSingleResult then applies Accepts
    // to that child. The other kinds stand for one collider and are settled here.
    bool MayAccept(const btBroadphaseProxy* proxy) const {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        switch (static_cast<ProxyKind>(o->getUserIndex())) {
            case ProxyKind::Body: return !static_cast<const BodyProxy*>(o->getUserPointer())->shapes.empty();
            case ProxyKind::Static:
            case ProxyKind::BodyTrigger: return Accepts(static_cast<const ColliderProxy*>(o->getUserPointer()));
        }
        return false;
    }
};

// Walks the broadphase along a ray like Bullet's own ray test (bodies, their volumes and awake
// statics), and tests the sleeping statics the grid finds along it through a scratch object placed
// where each one is.
struct RayWalk : btBroadphaseRayCallback {
    RayWalk(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result)
        : from(from), to(to), result(result) {
        fromT.setIdentity();
        fromT.setOrigin(from);
        toT.setIdentity();
        toT.setOrigin(to);
        // Needs from and to to differ; PrepareRay ensures this by refusing a length of 0.
        btVector3 dir = (to - from).normalized();
        for (int a = 0; a < 3; ++a) {
            // The inverse direction, its signs and the length are what Bullet's box tests read. A
            // ray from the origin to (0, -10, 0) has direction (0, -1, 0), inverse y of -1 with
            // sign 1, and length 10; x and z get the large value instead of a division by zero.
            m_rayDirectionInverse[a] = dir[a] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[a];
            m_signs[a] = m_rayDirectionInverse[a] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can be nearer than a hit at fraction 0. AllCallback leaves the fraction at its
        // initial 1, so this does not cut its search short.
        if (result.m_closestHitFraction == 0) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (result.needsCollision(const_cast<btBroadphaseProxy*>(proxy)))
            btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(), result);
        return true;
    }
    void Run(detail::PhysicsState& s, const RayFilter& filter, uint32_t layerMask) {
        s.broadphase.rayTest(from, to, *this);
        std::vector<ColliderProxy*> found;
        s.grid.QueryRay(detail::FromBt(from), detail::FromBt(to), layerMask, found);
        for (ColliderProxy* p : found) {
            // Awake statics were already met in the broadphase pass above, and testing them here
            // would repeat the work.
            if (p->Awake() || !filter.Accepts(p) || result.m_closestHitFraction == 0) continue;
            // Starting at 1 limits the box test to the ray's own length, so a box beyond its end
            // is skipped before the costlier shape test.
            btScalar lambda = 1;
            btVector3 normal;
            if (!btRayAabb(from, to, ToBt(p->lo), ToBt(p->hi), lambda, normal)) continue;
            scratch.setCollisionShape(p->shape);
            scratch.setWorldTransform(detail::StaticPose(*p));
            // ColliderOf reads this pointer and index to turn a hit on the scratch object back
            // into its collider.
            scratch.setUserPointer(p);
            scratch.setUserIndex(static_cast<int>(ProxyKind::Static));
            btCollisionWorld::rayTestSingle(fromT, toT, &scratch, p->shape, scratch.getWorldTransform(), result);
        }
    }
    btVector3 from, to;
    btTransform fromT, toT;
    btCollisionWorld::RayResultCallback& result;
    // Reused for each sleeping static and gone when the walk ends. Hits therefore keep the proxy,
    // and a callback's m_collisionObject must not be followed after CastRay.
    btCollisionObject scratch;
};

// One hit: fraction runs from 0 at the ray's start to 1 at its end, and the normal is in world
// space.
struct Found {
    ColliderProxy* proxy;
    float fraction;
    btVector3 normal;
};

// What both ray queries collect their hits with: the filter, and the hit along a triangle mesh
// found as for convex shapes.
struct RayCallback : btCollisionWorld::RayResultCallback {
    RayFilter filter;
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.MayAccept(proxy); }
};

struct ClosestCallback : RayCallback {
    Found best{nullptr, 1, {0, 1, 0}};
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        ColliderProxy* p = ColliderOf(r.m_collisionObject, r.m_localShapeInfo);
        // Returning the unchanged fraction for a refused collider keeps the ray at its current
        // length, so one behind it can still be found. On equal fractions the first hit stays.
        if (!filter.Accepts(p) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        // Shortening the ray here lets Bullet pass over whatever lies farther away.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = {p, r.m_hitFraction,
                normalInWorldSpace ? r.m_hitNormalLocal
                                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal};
        return r.m_hitFraction;
    }
};

// Gathers one hit per collider and never shortens the ray, so a near collider does not hide those
// behind it.
struct AllCallback : RayCallback {
    std::vector<Found> hits;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        ColliderProxy* p = ColliderOf(r.m_collisionObject, r.m_localShapeInfo);
        if (!filter.Accepts(p)) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A collider can report several hits, such as two triangles of one mesh. Fractions 0.7 and
        // then 0.3 leave a single entry at 0.3.
        for (Found& f : hits)
            if (f.proxy == p) {
                if (r.m_hitFraction < f.fraction) f = {p, r.m_hitFraction, n};
                return m_closestHitFraction;
            }
        hits.push_back({p, r.m_hitFraction, n});
        return m_closestHitFraction;
    }
};

// Where a ray leaves a box, as a distance along the unit direction; negative when it misses.
float ExitDistance(Vector3 o, Vector3 d, const btVector3& lo, const btVector3& hi) {
    // Intersects the ray's spans between each pair of box faces. From (0, 5, 0) straight down
    // through a box from -1 to 1, the y faces give 6 and 4, swapped to 4 and 6, and the result is
    // 6. Because tMin starts at 0, a box wholly behind the origin is a miss.
    float tMin = 0, tMax = std::numeric_limits<float>::infinity();
    for (int a = 0; a < 3; ++a) {
        float oa = o[a], da = d[a];
        // A ray parallel to these faces either misses the box or is not limited by them; dividing
        // by da would be meaningless.
        if (std::fabs(da) < 1e-12f) {
            if (oa < lo[a] || oa > hi[a]) return -1;
            continue;
        }
        float t0 = (lo[a] - oa) / da, t1 = (hi[a] - oa) / da;
        if (t0 > t1) std::swap(t0, t1);
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        if (tMin > tMax) return -1;
    }
    return tMax;
}

RaycastHit MakeHit(const Found& f, Vector3 origin, Vector3 dir, float length) {
    RaycastHit h;
    h.collider = f.proxy->collider;
    h.rigidbody = f.proxy->body ? f.proxy->body->rb : nullptr;
    // A fraction of 0.25 on a ray of length 20 is a distance of 5; dir has to be the unit
    // direction for the point to agree.
    h.distance = f.fraction * length;
    h.point = origin + dir * h.distance;
    Vector3 n = FromBt(f.normal);
    // A zero normal cannot be normalized, so up stands in for it.
    h.normal = n.SqrMagnitude() > 0 ? n.Normalized() : Vector3::Up();
    return h;
}

// Forwards Bullet's outline lines to the engine's drawer.
struct LineForwarder : btIDebugDraw {
    PhysicsDebugDraw* out = nullptr;
    // Set before each collider is drawn; drawLine uses it and ignores the colour Bullet passes.
    Color color;
    int mode = DBG_DrawWireframe;
    void drawLine(const btVector3& a, const btVector3& b, const btVector3&) override { out->Line(FromBt(a), FromBt(b), color); }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int m) override { mode = m; }
    int getDebugMode() const override { return mode; }
};

// Walks the ray from `origin` along `ray` (its whole length) through the world into `cb`.
void CastRay(detail::PhysicsState& s, RayCallback& cb, Vector3 origin, Vector3 ray, uint32_t layerMask,
             QueryTriggers triggers) {
    cb.filter = {layerMask, triggers == QueryTriggers::Collide};
    // Makes Bullet test convex shapes with its GJK cast instead of the default sub-simplex one.
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    RayWalk walk(ToBt(origin), ToBt(origin + ray), cb);
    walk.Run(s, cb.filter, layerMask);
}

}  // namespace

bool PhysicsWorld::PrepareRay(Vector3 origin, Vector3 direction, float maxDistance, Vector3& dir, float& length) {
    // Writing the test as !(maxDistance > 0) refuses NaN as well as zero and negative distances,
    // while infinity passes.
    if (!origin.IsFinite() || !direction.IsFinite() || direction.SqrMagnitude() < 1e-20f || !(maxDistance > 0)) return false;
    // Both updates come before EverythingBox, since the ray is cut to the box it returns.
    if (s_->autoSync) SyncTransforms();
    FlushStatics();
    dir = direction.Normalized();
    // An unlimited ray is cut where it leaves the box around every collider, which keeps the hit
    // distance exact however far the ray could go.
    btVector3 lo, hi;
    EverythingBox(lo, hi);
    // The margin of 1 keeps surfaces on the box's edge inside the ray. From y = 5 straight down
    // over a box whose bottom is y = 0, an infinite ray gets length 6 and one limited to 3 stays
    // 3. A miss gives -1, which ends the query.
    length = std::min(maxDistance, ExitDistance(origin, dir, lo - btVector3(1, 1, 1), hi + btVector3(1, 1, 1)));
    return length > 0;
}

void PhysicsWorld::EverythingBox(btVector3& lo, btVector3& hi) const {
    s_->broadphase.getBroadphaseAabb(lo, hi);
    Vector3 glo, ghi;
    if (!s_->grid.Extent(glo, ghi)) return;
    // An inverted box counts as an empty broadphase, so the grid's box replaces it rather than
    // being merged with it.
    if (lo.x() > hi.x()) {
        lo = ToBt(glo);
        hi = ToBt(ghi);
        return;
    }
    lo.setMin(ToBt(glo));
    hi.setMax(ToBt(ghi));
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                           QueryTriggers triggers) {
    // Cleared first, so a caller that gets false never sees an earlier hit.
    hit = RaycastHit{};
    Vector3 dir;
    float length = 0;
    if (!PrepareRay(origin, direction, maxDistance, dir, length)) return false;
    ClosestCallback cb;
    CastRay(*s_, cb, origin, dir * length, layerMask, triggers);
    if (!cb.best.proxy) return false;
    hit = MakeHit(cb.best, origin, dir, length);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                                                 QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    Vector3 dir;
    float length = 0;
    if (!PrepareRay(origin, direction, maxDistance, dir, length)) return out;
    AllCallback cb;
    CastRay(*s_, cb, origin, dir * length, layerMask, triggers);
    // Hits arrive in the order the walk meets them; sorting puts the nearest first, with no set
    // order between equal fractions.
    std::sort(cb.hits.begin(), cb.hits.end(), [](const Found& a, const Found& b) { return a.fraction < b.fraction; });
    for (const Found& f : cb.hits) out.push_back(MakeHit(f, origin, dir, length));
    return out;
}

Bounds PhysicsWorld::ColliderBounds(const Collider& c) const {
    // The collider has to be in the world, as proxy_ is followed without a check.
    const ColliderProxy& p = *c.proxy_;
    const Transform& t = c.GetTransform();
    const Quaternion rot = t.Rotation();
    const Vector3 scale = t.LossyScale();
    // The pose comes from the live transform, not from the physics object, so the box follows a
    // move at once.
    const Vector3 center = t.Position() + rot * detail::ShapeCache::ScaledCenter(c.LocalShape(), scale);
    if (!center.IsFinite() || !rot.IsFinite()) return Bounds(t.Position(), Vector3::Zero());
    btVector3 lo, hi;
    p.shape->getAabb(btTransform(ToBt(rot), ToBt(center)), lo, hi);
    Bounds b;
    b.SetMinMax(FromBt(lo), FromBt(hi));
    return b;
}

void PhysicsWorld::DebugDraw(PhysicsDebugDraw& draw, const Bounds* region) {
    detail::PhysicsState& s = *s_;
    FlushStatics();
    LineForwarder lines;
    lines.out = &draw;
    // The world holds a pointer to this local object, so it has to be cleared again before
    // returning.
    s.world.setDebugDrawer(&lines);
    auto outline = [&](const ColliderProxy& p, const btTransform& pose, Color color) {
        // Without a region every outline is drawn; otherwise colliders whose box lies outside it
        // are skipped.
        if (region) {
            btVector3 lo, hi;
            p.shape->getAabb(pose, lo, hi);
            Bounds b;
            b.SetMinMax(FromBt(lo), FromBt(hi));
            if (!b.Intersects(*region)) return;
        }
        draw.BeginCollider(*p.collider);
        lines.color = color;
        s.world.debugDrawObject(pose, p.shape, ToBt(Vector3{color.r, color.g, color.b}));
    };
    for (ColliderProxy* p : s.statics.All())
        if (p->inGrid)
            outline(*p, detail::StaticPose(*p), p->trigger ? PhysicsDebugDraw::TRIGGER_COLOR : PhysicsDebugDraw::STATIC_COLOR);
    for (BodyProxy* b : s.bodies) {
        if (!b->inWorld) continue;
        const bool sleeping = b->body->getActivationState() == ISLAND_SLEEPING;
        const btTransform& world = b->body->getWorldTransform();
        // Solid shapes have no object of their own: the pose is the body's transform times that of
        // the compound child. Triggers have their own object and use its transform.
        for (ColliderProxy* p : b->shapes)
            outline(*p, world * b->compound->getChildTransform(p->part->childIndex),
                    sleeping ? PhysicsDebugDraw::SLEEPING_COLOR : PhysicsDebugDraw::BODY_COLOR);
        for (ColliderProxy* p : b->triggers) outline(*p, p->object->getWorldTransform(), PhysicsDebugDraw::TRIGGER_COLOR);
    }
    s.world.setDebugDrawer(nullptr);
}

}  // namespace engine

/*
 * Ties colliders to the physics world and describes their shapes to it. proxy_ is the link: it is
 * null while a collider is out of the world, and the methods here test it before reaching the
 * world through it. Setters store their value first and then call ShapeChanged, because the shape
 * is described from the fields by LocalShape.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/PhysicsState.h"

namespace engine {

// Without a running physics world nothing happens and the collider stays out.
void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::CurrentOrNull()) w->AddCollider(*this);
}

void Collider::OnDisable() {
    if (proxy_) proxy_->World()->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    if (proxy_) proxy_->World()->RemoveCollider(*this);
}

// Before the collider is in a world only the flag changes, and a later add finds it set.
void Collider::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger) return;
    isTrigger = trigger;
    if (!proxy_) return;
    // The world is fetched before the removal, since proxy_ can't be relied on after it.
    PhysicsWorld* w = proxy_->World();
    w->RemoveCollider(*this);
    if (IsActiveAndEnabled()) w->AddCollider(*this);
}

// A collider in the world is rebuilt in place; one outside it is offered to the world again if it
// is active.
void Collider::ShapeChanged() {
    if (proxy_) {
        proxy_->World()->RebuildCollider(*this);
        return;
    }
    // A collider refused for a bad shape gets another chance once the shape is fixed.
    if (IsActiveAndEnabled())
        if (PhysicsWorld* w = PhysicsWorld::CurrentOrNull()) w->AddCollider(*this);
}

Rigidbody* Collider::AttachedRigidbody() const { return proxy_ && proxy_->body ? proxy_->body->rb : nullptr; }

// The zero-size box outside the world ignores the shape's center and uses the object's position.
Bounds Collider::GetBounds() const {
    if (!proxy_) return Bounds(GetTransform().Position(), Vector3::Zero());
    return proxy_->World()->ColliderBounds(*this);
}

// ---------------------------------------------------------------- the shapes

ColliderShape BoxCollider::LocalShape() const {
    ColliderShape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.size = size;
    return s;
}

void BoxCollider::SetCenter(Vector3 c) {
    center = c;
    ShapeChanged();
}

void BoxCollider::SetSize(Vector3 s) {
    size = s;
    ShapeChanged();
}

ColliderShape SphereCollider::LocalShape() const {
    ColliderShape s;
    s.kind = ShapeKind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

void SphereCollider::SetCenter(Vector3 c) {
    center = c;
    ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
    radius = r;
    ShapeChanged();
}

ColliderShape CapsuleCollider::LocalShape() const {
    ColliderShape s;
    s.kind = ShapeKind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

void CapsuleCollider::SetCenter(Vector3 c) {
    center = c;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
    radius = r;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    height = h;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    direction = axis;
    ShapeChanged();
}

ColliderShape MeshCollider::LocalShape() const {
    ColliderShape s;
    s.kind = convex ? ShapeKind::ConvexMesh : ShapeKind::TriangleMesh;
    // The shape borrows the collider's own arrays, so it must not outlive the collider.
    s.vertices = &vertices;
    s.triangles = &triangles;
    return s;
}

// Both arrays are replaced before the rebuild, or new vertices would be read with old indices.
void MeshCollider::SetMesh(std::vector<Vector3> v, std::vector<int> t) {
    vertices = std::move(v);
    triangles = std::move(t);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool c) {
    convex = c;
    ShapeChanged();
}

}  // namespace engine

// Base of every collider. A collider takes part in physics while it is enabled and its object is
// active; it belongs to the nearest Rigidbody on its object or an ancestor (and moves with it), or
// is static when there is none. A trigger collider is a volume: it reports OnTriggerEnter / Stay /
// Leave and pushes nothing; a solid one reports OnContactStart / Keep / End and is pushed by the
// simulation. Events go to every active component of the collider's object.
#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {

class Rigidbody;
class MeshCollider;
namespace detail {
struct ColliderProxy;
class ContactTracker;
}

enum class ShapeKind { Box, Sphere, Capsule, ConvexMesh, TriangleMesh };

// A collider's shape in its object's own units, before the object's scale is applied.
struct ColliderShape {
    ShapeKind kind = ShapeKind::Box;
    Vector3 center;
    Vector3 size{1, 1, 1};   // box: full edge lengths
    float radius = 0.5f;     // sphere, capsule
    float height = 2.0f;     // capsule: full length including both caps
    int direction = 1;       // capsule axis: 0 x, 1 y, 2 z
    const std::vector<Vector3>* vertices = nullptr;  // meshes
    const std::vector<int>* triangles = nullptr;     // triangle mesh: three indices per triangle
};

class Collider : public Component {
public:
    bool IsTrigger() const { return isTrigger; }
    // Switching between trigger and solid ends the collider's current pairs (with their events).
    void SetIsTrigger(bool trigger);

    // The body this collider is part of; none when it is static or out of the world.
    Rigidbody* AttachedRigidbody() const;
    // In the physics world now (enabled, active, valid shape, a physics world running).
    bool InWorld() const { return proxy_ != nullptr; }
    // World-space box around the collider; a zero-size box at the object's position when it is out
    // of the world.
    Bounds GetBounds() const;

    virtual ColliderShape LocalShape() const = 0;

    static void Reflect(TypeBuilder<Collider>& t) { t.Field("isTrigger", &Collider::isTrigger); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Subclasses call this after a shape field changed: the shape is rebuilt in place and the
    // collider keeps its pairs.
    void ShapeChanged();

    bool isTrigger = false;

private:
    friend class PhysicsWorld;
    friend class detail::ContactTracker;
    detail::ColliderProxy* proxy_ = nullptr;  // owned by the physics world
};

}  // namespace engine

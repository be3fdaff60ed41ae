// Receives the outlines of colliders (PhysicsWorld::DebugDraw); the developer overlay draws them.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vector.h"

namespace engine {

class Collider;

class PhysicsDebugDraw {
public:
    virtual ~PhysicsDebugDraw() = default;
    // Called before the lines of each collider.
    virtual void BeginCollider(const Collider& collider) {}
    virtual void Line(Vector3 from, Vector3 to, Color color) = 0;

    // The colours used for each kind of collider.
    static constexpr Color STATIC_COLOR{0.55f, 0.85f, 0.55f, 1};
    static constexpr Color BODY_COLOR{0.35f, 0.65f, 1.0f, 1};
    static constexpr Color SLEEPING_COLOR{0.25f, 0.35f, 0.6f, 1};
    static constexpr Color TRIGGER_COLOR{1.0f, 0.85f, 0.2f, 1};
};

}  // namespace engine

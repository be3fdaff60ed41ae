// A simulated body. The colliders on its object and on descendants without a body of their own are
// its shape; solid ones push and are pushed, trigger ones move with it as volumes.
//
// Placement: the object's transform is the body's placement. Between steps, moving the transform
// (by code, a tween, a parent) teleports the body at the next step; after each step the simulation
// writes the placement of dynamic bodies back into the transform, before the frame's updates.
// Kinematic bodies are moved only by code and push dynamic ones without being pushed.
//
// Units: world units, seconds, mass in kilograms; velocities in units per second, angular velocity
// in radians per second about the world axes.
#pragma once

#include <cstdint>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {

namespace detail {
struct BodyProxy;
}

// Axes the simulation may not move or turn the body about (a bit set).
enum class RigidbodyConstraints : int32_t {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int32_t>(set) & static_cast<int32_t>(flag)) == static_cast<int32_t>(flag);
}

enum class ForceMode {
    Force,           // mass * units / s², applied over the next step
    Acceleration,    // units / s², applied over the next step, mass ignored
    Impulse,         // mass * units / s, at once
    VelocityChange,  // units / s, at once, mass ignored
};

class Rigidbody : public Component {
public:
    float Mass() const { return mass; }
    // A dynamic body needs a positive, finite mass; anything else is refused with a warning.
    void SetMass(float m);
    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool on);
    bool IsKinematic() const { return isKinematic; }
    void SetIsKinematic(bool on);
    float Drag() const { return drag; }
    void SetDrag(float d);
    float AngularDrag() const { return angularDrag; }
    void SetAngularDrag(float d);
    RigidbodyConstraints Constraints() const { return constraints; }
    void SetConstraints(RigidbodyConstraints c);

    // The body's placement (its object's world placement).
    Vector3 Position() const;
    Quaternion Rotation() const;
    // Teleports the body (and its object) now; velocities are kept.
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);

    Vector3 Velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 w);

    // Asks for the body to be at `p` at the next step. A kinematic body travels there during the
    // step (bodies it touches feel its speed); a dynamic body is placed there at the start of the
    // step and keeps its velocity, so gravity and contacts still act on it.
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    // A body at rest for a while sleeps (costs nothing, reports kept contacts). It wakes when it is
    // pushed, moved, given a velocity or force, or when something moves or appears where it lies.
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // Simulated now (enabled, active, a physics world running).
    bool InWorld() const { return proxy_ != nullptr; }

    static void Reflect(TypeBuilder<Rigidbody>& t) {
        t.Field("mass", &Rigidbody::mass)
            .Field("drag", &Rigidbody::drag)
            .Field("angularDrag", &Rigidbody::angularDrag)
            .Field("useGravity", &Rigidbody::useGravity)
            .Field("isKinematic", &Rigidbody::isKinematic)
            .Field("constraints", &Rigidbody::constraints);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    void Refresh();

    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    // Kept while out of the world and handed to the body when it enters.
    Vector3 velocity_;
    Vector3 angularVelocity_;
    detail::BodyProxy* proxy_ = nullptr;  // owned by the physics world
};

}  // namespace engine

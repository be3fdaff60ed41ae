/*
 * Gives game code a handle on a simulated body. Settings and stored velocities live in the
 * component's own fields; when proxy_ exists, changes also go to the physics world or straight to
 * the Bullet body behind it. proxy_ is null while the component is out of the physics world, and
 * inWorld says whether the Bullet body may be read or pushed directly, so code touching that body
 * tests both.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsState.h"

namespace engine {

using detail::FromBt;
using detail::ToBt;

namespace {
// Returns true when the value was refused, so callers leave at once with nothing changed.
bool Refuse(const Rigidbody& rb, const char* what, Vector3 v) {
    if (v.IsFinite()) return false;
    Log::Warning("Rigidbody on '{0}': {1} ({2}, {3}, {4}) is not a number and was refused", rb.Owner().Name(), what, v.x, v.y,
                 v.z);
    return true;
}
}  // namespace

void Rigidbody::OnEnable() {
    // With no physics world the component gets no proxy here and works from its own fields.
    if (PhysicsWorld* w = PhysicsWorld::CurrentOrNull()) w->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (proxy_) proxy_->world->RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
    if (proxy_) proxy_->world->RemoveBody(*this);
}

void Rigidbody::Refresh() {
    if (proxy_) proxy_->world->RefreshBody(*this);
}

void Rigidbody::SetMass(float m) {
    mass = m;
    if (proxy_) proxy_->warnedMass = false;
    Refresh();
}

void Rigidbody::SetUseGravity(bool on) {
    if (useGravity == on) return;
    useGravity = on;
    Refresh();
}

void Rigidbody::SetIsKinematic(bool on) {
    if (isKinematic == on) return;
    isKinematic = on;
    Refresh();
}

// Negative, infinite and NaN values all become 0.
void Rigidbody::SetDrag(float d) { drag = std::isfinite(d) && d > 0 ? d : 0; }

void Rigidbody::SetAngularDrag(float d) { angularDrag = std::isfinite(d) && d > 0 ? d : 0; }

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    constraints = c;
    Refresh();
}

Vector3 Rigidbody::Position() const { return GetTransform().Position(); }

Quaternion Rigidbody::Rotation() const { return GetTransform().Rotation(); }

void Rigidbody::SetPosition(Vector3 p) {
    if (Refuse(*this, "position", p)) return;
    GetTransform().SetPosition(p);
    // Drops a pending MovePosition, which would otherwise still be waiting at the next step and
    // pull the body off this spot.
    if (proxy_) proxy_->moveRequested = false;
    WakeUp();
}

void Rigidbody::SetRotation(Quaternion q) {
    if (!q.IsFinite()) {
        Log::Warning("Rigidbody on '{0}': a rotation that is not a number was refused", Owner().Name());
        return;
    }
    GetTransform().SetRotation(q);
    if (proxy_) proxy_->rotateRequested = false;
    WakeUp();
}

Vector3 Rigidbody::Velocity() const {
    if (proxy_ && proxy_->inWorld) return FromBt(proxy_->body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
    if (Refuse(*this, "velocity", v)) return;
    velocity_ = v;
    // For a kinematic body the value is only stored. The linear factor scales each axis, so a
    // factor of 0 keeps that axis still.
    if (proxy_ && proxy_->inWorld && !isKinematic) {
        proxy_->body->setLinearVelocity(ToBt(v) * proxy_->body->getLinearFactor());
        proxy_->body->activate(true);
    }
}

Vector3 Rigidbody::AngularVelocity() const {
    if (proxy_ && proxy_->inWorld) return FromBt(proxy_->body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (Refuse(*this, "angular velocity", w)) return;
    angularVelocity_ = w;
    if (proxy_ && proxy_->inWorld && !isKinematic) {
        proxy_->body->setAngularVelocity(ToBt(w) * proxy_->body->getAngularFactor());
        proxy_->body->activate(true);
    }
}

void Rigidbody::MovePosition(Vector3 p) {
    if (Refuse(*this, "move target", p)) return;
    // Without a proxy no step would pick up the request, so the object moves at once. With one, a
    // later call before the step replaces the target.
    if (!proxy_) {
        GetTransform().SetPosition(p);
        return;
    }
    proxy_->moveRequested = true;
    proxy_->movePosition = p;
}

void Rigidbody::MoveRotation(Quaternion q) {
    if (!q.IsFinite()) {
        Log::Warning("Rigidbody on '{0}': a rotation that is not a number was refused", Owner().Name());
        return;
    }
    if (!proxy_) {
        GetTransform().SetRotation(q);
        return;
    }
    proxy_->rotateRequested = true;
    proxy_->moveRotation = q;
}

void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
    if (Refuse(*this, "force", f)) return;
    if (isKinematic) return;
    const bool live = proxy_ && proxy_->inWorld;
    // Bullet stores the inverse mass: 0.5 gives m = 2, and the floor avoids dividing by zero. Out
    // of the world the mass field is used, or 1 when it is not positive.
    const float m = live ? 1.0f / std::max(proxy_->body->getInvMass(), 1e-12f) : (mass > 0 ? mass : 1.0f);
    switch (mode) {
        // Bullet divides force by mass, so an acceleration is multiplied by it first: 3 with mass
        // 2 becomes a force of 6. Without a live body neither mode has an effect.
        case ForceMode::Force:
        case ForceMode::Acceleration:
            // Bullet keeps forces until the end of the next step.
            if (live) proxy_->body->applyCentralForce(ToBt(mode == ForceMode::Force ? f : f * m));
            break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: {
            // An impulse of 10 on mass 2 changes the velocity by 5. Out of the world the change
            // collects in velocity_.
            const Vector3 dv = mode == ForceMode::Impulse ? f / m : f;
            if (live)
                proxy_->body->setLinearVelocity(proxy_->body->getLinearVelocity() + ToBt(dv) * proxy_->body->getLinearFactor());
            else
                velocity_ = velocity_ + dv;
            break;
        }
    }
    if (live) proxy_->body->activate(true);
}

void Rigidbody::AddTorque(Vector3 t, ForceMode mode) {
    if (Refuse(*this, "torque", t)) return;
    if (isKinematic || !proxy_ || !proxy_->inWorld) return;
    btRigidBody& body = *proxy_->body;
    switch (mode) {
        case ForceMode::Force: body.applyTorque(ToBt(t)); break;
        // Inverting the inverse inertia gives the world inertia, which cancels Bullet's own
        // scaling and leaves t as the angular acceleration.
        case ForceMode::Acceleration: body.applyTorque(body.getInvInertiaTensorWorld().inverse() * ToBt(t)); break;
        case ForceMode::Impulse: body.applyTorqueImpulse(ToBt(t)); break;
        case ForceMode::VelocityChange: body.setAngularVelocity(body.getAngularVelocity() + ToBt(t) * body.getAngularFactor()); break;
    }
    body.activate(true);
}

bool Rigidbody::IsSleeping() const {
    return proxy_ && proxy_->inWorld && proxy_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    if (!proxy_ || !proxy_->inWorld || isKinematic) return;
    // Both velocities are zeroed so the body does not resume its old motion when woken.
    proxy_->body->setLinearVelocity(btVector3(0, 0, 0));
    proxy_->body->setAngularVelocity(btVector3(0, 0, 0));
    proxy_->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (proxy_ && proxy_->inWorld) proxy_->body->activate(true);
}

}  // namespace engine

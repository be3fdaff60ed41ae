// The physics service: rigid bodies, colliders, trigger volumes, layers and ray casts on Bullet,
// stepped by the frame loop's fixed step. One runs at a time (PhysicsWorld::Current()); components
// find it there. Include this header for the whole module.
//
// Units: world units (a model block is 1), seconds, kilograms; gravity in units per second² (the
// game uses (0, -300, 0)), velocities in units per second, angular velocities in radians per second.
//
// A fixed step, in order:
//   1. placements are brought in: any collider or body whose transform moved since the last step
//      is re-placed, and pending MovePosition / MoveRotation requests are applied. Bodies and their
//      colliders are checked every step (Transform::Version); a static collider is told by its
//      transform when it moves (a piece or level moving carries its blocks along) and only those
//      told are re-placed, so resting statics cost nothing per step however many there are. Ray
//      casts bring every placement in exactly before they look;
//   2. Bullet steps once by the fixed step length (it finds contacts before it moves the dynamic
//      bodies, so their events describe where they stood at the start of the step);
//   3. the placements of dynamic bodies are written back into their transforms;
//   4. trigger and contact events are delivered, in order of the pair's collider ids.
//
// Events. Reported for pairs of colliders of which at least one belongs to a Rigidbody (dynamic or
// kinematic); two static colliders never meet. A pair with a trigger on either side is a trigger
// pair (OnTriggerEnter / Stay / Leave, while the shapes overlap); otherwise a contact pair
// (OnContactStart / Keep / End, while they touch, within Bullet's contact distance of 0.02). Stay and keep come every fixed step while the pair
// lasts, also while a body sleeps. Each event goes to every active, enabled component of the
// collider's own object (not to the body's object when the collider sits on a child), with the
// other collider as argument. Colliders of one body never meet each other.
//
// Leaving the world reports. Disabling a collider, deactivating its object, destroying it, or
// leaving play any other way ends its pairs at once with OnTriggerLeave / OnContactEnd: the other
// side always hears it; the leaving side's own components hear it only if they are still active and
// enabled (a disabled collider's object does; a deactivated object does not). Inside an event
// handler the ends are delivered right after that handler's event. So memberships kept by game
// code (who is inside a volume, which platform carries the builder) never go stale; a collider that
// comes back enters again on the next step. Once the application quits (World::onQuit), the final
// teardown reports nothing.
//
// Layers. The 32 layers and their names are in LayerMask.h ("Default", "TransparentFX",
// "Ignore Raycast", "Ground", "Water", "UI", "Player", "Block", "Trigger", "Effect", then free).
// The collision matrix starts with every layer meeting every layer; IgnoreLayerCollision changes it
// and applies to triggers too. The solid colliders of a body are filtered by the layer of the
// body's object; triggers and statics by their own object's layer. Layers are read when a collider
// enters the world or moves; ray casts read them live.
//
// Memory. Statics are lean: an entry in a grid with a shared shape, and a Bullet collision object
// in the broadphase only while a body is near (detail/LeanStatics.cpp), so a level's resting
// blocks cost a few hundred bytes each.
//
// Bad input never reaches Bullet: a collider with a zero, negative or not-a-number size, a mesh
// without area, or an object whose placement is not a number stays out of the world with one
// warning naming the object; a dynamic body with a mass that is not positive is simulated with
// mass 1 after a warning; velocities, forces and move targets that are not numbers are refused
// with a warning.
#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsDebugDraw.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"

class btTransform;
class btVector3;

namespace engine {

namespace detail {
struct PhysicsState;
struct ColliderProxy;
struct BodyProxy;
}  // namespace detail

// Readable by tests, benchmarks and the developer overlay.
struct PhysicsCounters {
    int staticColliders = 0;
    int bodies = 0;
    int bodyColliders = 0;     // solid colliders that are part of a body
    int bodyTriggers = 0;      // trigger colliders that move with a body
    int sleepingBodies = 0;
    int pairs = 0;             // trigger and contact pairs touching now
    int sharedShapes = 0;
    int staticObjects = 0;     // static colliders holding a Bullet object now (those near a body)
    int syncedLastStep = 0;    // colliders and bodies re-placed in the last step
};

class PhysicsWorld : public System {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The running physics world (the most recently created one still alive).
    static PhysicsWorld* CurrentOrNull();
    static PhysicsWorld& Current();

    Vector3 Gravity() const;
    void SetGravity(Vector3 gravity);

    // Layer pairs whose colliders pass through each other without events.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // The closest hit along a ray from `origin` in `direction` (need not be unit length) within
    // `maxDistance` (infinite: as far as any collider reaches) against colliders whose object's
    // layer is in `layerMask`. False when nothing is hit.
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 uint32_t layerMask = LayerMask::DEFAULT_RAYCAST_LAYERS, QueryTriggers triggers = QueryTriggers::Ignore);
    // Every hit along the ray, nearest first (one per collider).
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction,
                                       float maxDistance = std::numeric_limits<float>::infinity(),
                                       uint32_t layerMask = LayerMask::DEFAULT_RAYCAST_LAYERS,
                                       QueryTriggers triggers = QueryTriggers::Ignore);

    // Brings moved transforms into the world now. Queries do it themselves unless turned off.
    void SyncTransforms();
    void SetAutoSyncTransforms(bool on);

    // One simulation step of `dt` seconds with its events (the frame loop calls it).
    void FixedStep(float dt) override;

    // Outlines every collider, or those whose bounds meet `region`, in the PhysicsDebugDraw colours.
    void DebugDraw(PhysicsDebugDraw& draw, const Bounds* region = nullptr);

    PhysicsCounters Counters() const;

private:
    friend class Collider;
    friend class Rigidbody;

    // Colliders and bodies call these from their lifecycle hooks and setters.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c, bool reportEnds = true);
    void RebuildCollider(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void RefreshBody(Rigidbody& rb);
    Bounds ColliderBounds(const Collider& c) const;

    // Internals (PhysicsWorld.cpp, PhysicsSync.cpp, PhysicsQueries.cpp).
    void AttachCollider(detail::ColliderProxy& p, detail::BodyProxy* body);
    void DetachCollider(detail::ColliderProxy& p);
    detail::BodyProxy* FindBodyFor(const Collider& c) const;
    // Re-places a static from its transform (in the grid, and in the broadphase while awake).
    void PlaceStatic(detail::ColliderProxy& p);
    void WakeStatic(detail::ColliderProxy& p);
    void SleepStatic(detail::ColliderProxy& p);
    // Wakes the statics near each body (swept by `dt` of its speed) and lets the others sleep.
    void WakeStaticsNearBodies(float dt);
    void PairWithBodies(detail::ColliderProxy& p);
    void PairBodies();
    // The box around every collider in the world (the broadphase's and the static grid's).
    void EverythingBox(btVector3& lo, btVector3& hi) const;
    // Makes a query ray ready: the world synced, the unit direction, and the length cut where the
    // ray leaves that box; false when there is nothing to cast (a bad ray, or one missing the box).
    bool PrepareRay(Vector3 origin, Vector3 direction, float maxDistance, Vector3& dir, float& length);
    bool LocalPose(const detail::ColliderProxy& p, const detail::BodyProxy& b, btTransform& out) const;
    void ApplyMove(detail::BodyProxy& b);
    float BodyMass(detail::BodyProxy& b);
    void FlushStatics();
    void RebuildBodyShape(detail::BodyProxy& b);
    void ApplyBodySettings(detail::BodyProxy& b);
    void PlaceBodyFromTransform(detail::BodyProxy& b, bool keepVelocity);
    void PlaceBodyTriggers(detail::BodyProxy& b);
    void SyncBody(detail::BodyProxy& b, bool applyMoves);
    void SyncStatics();
    void WriteBack(detail::BodyProxy& b, float dt);
    void WakeBodiesNear(const Bounds& area);
    void EnsureBodyInWorld(detail::BodyProxy& b, bool inWorld);
    void AdoptCollidersOf(Rigidbody& rb);

    std::unique_ptr<detail::PhysicsState> s_;
    PhysicsWorld* previous_ = nullptr;
};

// Registers every physics component type with the reflection table (prefabs name them).
void RegisterPhysicsComponents();

}  // namespace engine

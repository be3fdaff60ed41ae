// The physics world's internals: the Bullet world, the proxies that tie colliders and bodies to
// Bullet objects, and the lists the step walks. Only the physics module includes this.
#pragma once

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/SmallObjects.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/ContactTracker.h"
#include "engine/physics/detail/ShapeCache.h"
#include "engine/physics/detail/StaticGrid.h"
#include "engine/physics/detail/StaticList.h"
#include "engine/scene/Transform.h"
#include "engine/scene/SceneObject.h"

namespace engine {
class PhysicsWorld;
}

namespace engine::detail {

// What a Bullet object stands for; kept in btCollisionObject::getUserIndex().
enum class ProxyKind : int { Static = 0, Body = 1, BodyTrigger = 2 };

struct BodyProxy;
struct PhysicsState;

// Where a collider of a body sits in the body object's frame (and in its compound).
struct BodyPart {
    btTransform local = btTransform::getIdentity();
    int childIndex = -1;  // kind Body: index in the body's compound
};

// One collider in the world. A static one is lean: an entry in the static grid with its box and a
// shared shape. Only while a body is near (StaticGrid query each step) is it awake: a Bullet
// collision object in the broadphase's resting set, which the narrow phase and the pair events
// use; it falls asleep again some steps after the last body left. A static hears its transform's
// moves and queues itself to be re-placed.
struct ColliderProxy final : TransformObserver {
    WIREBUILD_SMALL_OBJECT
    void TransformChanged(Transform& t) override;
    Transform* Tf() const { return &collider->GetTransform(); }
    PhysicsWorld* World() const;

    PhysicsState* state = nullptr;
    Collider* collider = nullptr;
    BodyProxy* body = nullptr;                   // BodyShape (kind Body) or BodyTrigger
    std::unique_ptr<btCollisionObject> object;   // BodyTrigger always; Static while awake
    std::unique_ptr<BodyPart> part;              // body kinds
    btCollisionShape* shape = nullptr;           // from the shape cache
    Vector3 scale;                               // the lossy scale it was built for
    Vector3 lo, hi;                              // Static: its box in the world (the grid's copy)
    const Transform* parent = nullptr;           // to notice re-parenting
    uint32_t version = 0;                        // body kinds: the transform version last read
    uint32_t nearStep = 0;                       // Static: the last step a body was near
    int slot = -1;                               // index in the statics list or the body's lists
    int pendingIndex = -1;                       // in the flush list
    int movedIndex = -1;                         // Static: in the list of moved statics
    int awakeIndex = -1;                         // Static: in the list of awake statics
    int pairs = 0;                               // event pairs it is part of
    uint8_t layer = 0;
    ProxyKind kind = ProxyKind::Static;
    bool inGrid = false;                         // Static: placed (statics wait for the next flush)
    bool large = false;                          // Static: too big for a grid cell
    bool badPose = false;                        // left out until its placement is a number again
    bool trigger = false;
    bool observing = false;                      // Static: attached to its transform
    bool Awake() const { return awakeIndex >= 0; }
};

struct BodyProxy {
    PhysicsWorld* world = nullptr;
    Rigidbody* rb = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderProxy*> shapes;          // compound children in order
    std::vector<ColliderProxy*> triggers;
    btTransform principal = btTransform::getIdentity();  // centre of mass in the object's frame
    Transform* transform = nullptr;
    const Transform* parent = nullptr;
    uint32_t version = 0;
    int slot = -1;
    int number = 0;                              // tells a body's own colliders apart in filtering
    int layer = 0;
    bool shapeDirty = true;
    bool inWorld = false;                        // added to the Bullet world
    bool badPose = false;
    bool warnedMass = false;
    bool kinematicMoved = false;                 // a move request to write back after the step
    btVector3 inertia{0, 0, 0};
    bool moveRequested = false, rotateRequested = false;
    Vector3 movePosition;
    Quaternion moveRotation;
};

// Pair filter of the broadphase: never two statics, never two parts of one body, and the layers'
// collision matrix.
struct PairFilter : btOverlapFilterCallback {
    const uint32_t* matrix = nullptr;  // 32 masks
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

struct PhysicsState {
    explicit PhysicsState(PhysicsWorld* owner);
    ~PhysicsState();

    PhysicsWorld* owner;
    // Declared so that Bullet's world goes first and the shapes it used go last.
    ShapeCache shapes;
    btSphereShape placeholder{0.05f};  // the shape of a body with no solid collider
    PairFilter filter;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    uint32_t matrix[32];
    // Set when the application quits: the final teardown removes colliders without events.
    std::shared_ptr<bool> quitting = std::make_shared<bool>(false);
    Vector3 gravity{0, -9.81f, 0};
    bool autoSync = true;

    StaticList statics;
    StaticGrid grid;
    std::vector<ColliderProxy*> movedStatics;     // heard moving since the last sync (null: gone)
    std::vector<ColliderProxy*> awakeStatics;     // statics with a Bullet object now
    uint32_t stepNumber = 0;
    std::vector<ColliderProxy*> pendingStatics;   // waiting for the broadphase
    std::vector<BodyProxy*> bodies;
    std::vector<ColliderProxy*> scratch;
    bool anySleeping = false;                     // worked out at the start of each sync
    int nextBodyNumber = 1;
    int syncedLastStep = 0;

    ContactTracker contacts;
};

inline PhysicsWorld* ColliderProxy::World() const { return state->owner; }

// Where a static's shape sits in the world now (its transform's placement).
btTransform StaticPose(const ColliderProxy& p);

// Places an awake static's object straight into the broadphase's set of resting objects, skipping
// the pair search and the later move out of the moving set that Bullet does for every new object.
void InsertResting(PhysicsState& s, ColliderProxy& p);

}  // namespace engine::detail

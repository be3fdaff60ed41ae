// The physics world's internals: the Bullet world, the proxies that tie colliders and bodies to
// Bullet objects, and the lists the step walks. Only the physics module includes this.
#pragma once

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/ContactTracker.h"
#include "engine/physics/detail/ShapeCache.h"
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

// One collider in the world. A static one is lean: a leaf of the broadphase's resting tree, and a
// Bullet collision object only while it has broadphase pairs with a body (made when the first pair
// is found, dropped after the step its last pair went), so a level of resting blocks holds no
// Bullet object per block. A static hears its transform's moves and queues itself to be re-placed.
struct ColliderProxy final : TransformObserver {
    void TransformChanged(Transform& t) override;

    PhysicsWorld* world = nullptr;
    PhysicsState* state = nullptr;
    Collider* collider = nullptr;
    BodyProxy* body = nullptr;                   // BodyShape (kind Body) or BodyTrigger
    std::unique_ptr<btCollisionObject> object;   // BodyTrigger always; Static while it has pairs
    std::unique_ptr<BodyPart> part;              // body kinds
    btBroadphaseProxy* handle = nullptr;         // Static: its leaf in the resting tree
    btCollisionShape* shape = nullptr;           // from the shape cache
    Vector3 scale;                               // the lossy scale it was built for
    Transform* transform = nullptr;
    const Transform* parent = nullptr;           // to notice re-parenting
    uint32_t version = 0;                        // body kinds: the transform version last read
    int slot = -1;                               // index in the statics list or the body's lists
    int pendingIndex = -1;                       // in the flush list
    int movedIndex = -1;                         // Static: in the list of moved statics
    int releaseIndex = -1;                       // Static: in the list of objects to drop
    int pairs = 0;                               // event pairs it is part of
    int broadphasePairs = 0;                     // Static: broadphase pairs with bodies
    uint8_t layer = 0;
    ProxyKind kind = ProxyKind::Static;
    bool inBroadphase = false;                   // statics wait for the next flush
    bool badPose = false;                        // left out until its placement is a number again
    bool trigger = false;
    bool fresh = false;                          // inserted by the running flush
    bool observing = false;                      // Static: attached to its transform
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

// The broadphase leaf of a static: Bullet's proxy plus the collider it stands for.
struct StaticLeaf : btDbvtProxy {
    StaticLeaf(const btVector3& lo, const btVector3& hi, void* client, int group, int mask, ColliderProxy* owner)
        : btDbvtProxy(lo, hi, client, group, mask), owner(owner) {}
    ColliderProxy* owner;
};

// The collider behind a broadphase proxy (none for a body's own proxy).
ColliderProxy* StaticOf(const btBroadphaseProxy* proxy);

// Pair filter of the broadphase: never two statics, never two parts of one body, and the layers'
// collision matrix. A static that gets its first pair is given its Bullet object here.
struct PairFilter : btOverlapFilterCallback {
    PhysicsState* state = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// Counts the broadphase pairs of statics, so their Bullet objects go when the last pair does.
struct PairCounter : btOverlappingPairCallback {
    PhysicsState* state = nullptr;
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override {}
};

struct PhysicsState {
    PhysicsState();
    ~PhysicsState();

    // Declared so that Bullet's world goes first and the shapes it used go last.
    ShapeCache shapes;
    btSphereShape placeholder{0.05f};  // the shape of a body with no solid collider
    // What a resting static's broadphase leaf points at until it gets its own Bullet object.
    btCollisionObject resting;
    PairFilter filter;
    PairCounter pairCounter;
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
    std::vector<ColliderProxy*> movedStatics;     // heard moving since the last sync (null: gone)
    std::vector<ColliderProxy*> releaseObjects;   // statics whose last pair went (null: gone or paired again)
    uint32_t stepNumber = 0;
    std::vector<ColliderProxy*> pendingStatics;   // waiting for the broadphase
    std::vector<BodyProxy*> bodies;
    std::vector<ColliderProxy*> scratch;
    bool anySleeping = false;                     // worked out at the start of each sync
    int nextBodyNumber = 1;
    int syncedLastStep = 0;

    ContactTracker contacts;
};

// A static's Bullet object: made for its first pair (or a query), placed where its collider is.
btCollisionObject& MaterializeStatic(ColliderProxy& p);
// Where a static's shape sits in the world now (its transform's placement).
btTransform StaticPose(const ColliderProxy& p);

// A placed static waiting for the broadphase, with its box.
struct RestingItem {
    ColliderProxy* proxy;
    btVector3 lo, hi;
};
// Places a static straight into the broadphase's set of resting objects, skipping the pair search
// and the later move out of the moving set that Bullet does for every new object.
void InsertResting(PhysicsState& s, ColliderProxy& p, const btVector3& lo, const btVector3& hi);
// Inserts a batch of placed statics in an order that keeps the resting tree shallow.
void InsertRestingBatch(PhysicsState& s, std::vector<RestingItem>& batch);

}  // namespace engine::detail

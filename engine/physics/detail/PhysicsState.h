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

namespace engine {
class PhysicsWorld;
}

namespace engine::detail {

// What a Bullet object stands for; kept in btCollisionObject::getUserIndex().
enum class ProxyKind : int { Static = 0, Body = 1, BodyTrigger = 2 };

struct BodyProxy;

struct ColliderProxy {
    PhysicsWorld* world = nullptr;
    Collider* collider = nullptr;
    ProxyKind kind = ProxyKind::Static;
    BodyProxy* body = nullptr;                   // BodyShape (kind Body) or BodyTrigger
    std::unique_ptr<btCollisionObject> object;   // Static and BodyTrigger: its own Bullet object
    btCollisionShape* shape = nullptr;           // from the shape cache
    ColliderShape desc;                          // the shape it was built from
    Vector3 scale;                               // the lossy scale it was built for
    int childIndex = -1;                         // kind Body: index in the body's compound
    btTransform local = btTransform::getIdentity();  // Body kinds: placement in the body object's frame
    Transform* transform = nullptr;
    const Transform* parent = nullptr;           // to notice re-parenting
    uint32_t version = 0;
    int slot = -1;                               // index in the statics list or the body's lists
    int layer = 0;
    int pairs = 0;                               // event pairs it is part of
    bool inBroadphase = false;                   // statics wait for the next flush
    int pendingIndex = -1;                       // in the flush list
    bool badPose = false;                        // left out until its placement is a number again
    bool trigger = false;
    bool fresh = false;                          // inserted by the running flush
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
    PhysicsState();
    ~PhysicsState();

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
    uint32_t stepNumber = 0;
    std::vector<ColliderProxy*> pendingStatics;   // waiting for the broadphase
    std::vector<BodyProxy*> bodies;
    std::vector<ColliderProxy*> scratch;
    bool anySleeping = false;                     // worked out at the start of each sync
    int nextBodyNumber = 1;
    int syncedLastStep = 0;

    ContactTracker contacts;
};

// Places a static collision object straight into the broadphase's set of resting objects, skipping
// the pair search and the later move out of the moving set that Bullet does for every new object.
void InsertResting(btDbvtBroadphase& bp, btCollisionObject& object, int group, int mask);
// Inserts a batch of placed statics in an order that keeps the resting tree shallow.
void InsertRestingBatch(btDbvtBroadphase& bp, std::vector<ColliderProxy*>& batch, const uint32_t* matrix);

}  // namespace engine::detail

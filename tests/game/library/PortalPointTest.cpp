/*
 * Checks that a PortalPoint on a trigger box moves a body tagged Player to its exit and leaves
 * another tag alone. The physics world is registered as a system of the shared world, so running
 * frames steps it and reports the trigger entry the portal reacts to.
 */
#include "game/library/PortalPoint.h"

#include "engine/physics/PhysicsWorld.h"
#include "TweenFixture.h"

using namespace tween_test;
using Quillon::Library::PortalPoint;

namespace {

class PortalPointTest : public TweenTest {
protected:
    engine::PhysicsWorld physics;
    SceneObject* portal = nullptr;
    PortalPoint* point = nullptr;

    PortalPointTest() {
        world.AddSystem(&physics);
        world.GetClock().fixedDeltaTime = 0.02f;
        physics.SetGravity({0, 0, 0});
    }
    // The physics member is destroyed before the base fixture, so it has to leave the world first
    // or the world would keep a dead system.
    ~PortalPointTest() override { world.RemoveSystem(&physics); }

    void SetUp() override {
        portal = Object("Portal", {10, 0, 0});
        portal->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
        point = portal->AddComponent<PortalPoint>();
        point->to = {0, 0, 5};
    }
    // A walker with a kinematic body, tagged as asked, placed away from the portal.
    SceneObject* Walker(const char* name, const char* tag) {
        SceneObject* o = Object(name, {0, 0, 0});
        o->SetTag(tag);
        o->AddComponent<engine::BoxCollider>();
        o->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        return o;
    }
    // A frame as long as the fixed step gives about one physics step per frame.
    void Steps(int n) { Frames(n, 0.02f); }
};

TEST_F(PortalPointTest, APlayerWalkingInIsSentToTheExit) {
    struct Case {
        bool worldPosition;
        // The exit is (0, 0, 5): added to the portal's (10, 0, 0), or taken as it stands in world
        // space.
        Vector3 exit;
    } cases[] = {{false, {10, 0, 5}}, {true, {0, 0, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worldPosition);
        point->worldPosition = c.worldPosition;
        SceneObject* player = Walker("Player", "Player");
        // Settling outside first makes the jump onto the portal a fresh entry.
        Steps(2);
        EXPECT_EQ(player->GetTransform().Position(), Vector3(0, 0, 0));
        player->GetTransform().SetPosition({10, 0, 0});
        Steps(2);
        EXPECT_VEC_NEAR(player->GetTransform().Position(), c.exit, 1e-5f);
        world.DestroyImmediate(player);
        Steps(1);
    }
}

TEST_F(PortalPointTest, OthersWalkThroughUntouched) {
    SceneObject* block = Walker("Block", "BlockObject");
    block->GetTransform().SetPosition({10, 0, 0});
    Steps(3);
    EXPECT_EQ(block->GetTransform().Position(), Vector3(10, 0, 0));
}

}  // namespace

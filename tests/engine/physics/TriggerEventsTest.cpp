// Trigger volumes: a building range (capsule trigger on a child of a moving body) passing static
// blocks, and the pairs that must never report.
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

enum class Drive { KinematicMove, DynamicVelocity, TransformByCode };

// Moves a body along +x at a fixed speed, the way each kind of game code would.
class Mover : public Component {
public:
    Drive drive = Drive::KinematicMove;
    Vector3 velocity;
    Rigidbody* body = nullptr;

protected:
    void OnStart() override {
        if (drive == Drive::DynamicVelocity) body->SetVelocity(velocity);
    }
    void OnFixedUpdate() override {
        if (drive == Drive::KinematicMove) body->MovePosition(body->Position() + velocity * STEP);
        if (drive == Drive::TransformByCode) GetTransform().SetPosition(GetTransform().Position() + velocity * STEP);
    }
};

struct DriveCase {
    const char* name;
    Drive drive;
    bool kinematic;
};

class RangeSweep : public PhysicsTest, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(RangeSweep, EachBlockIsEnteredStayedInAndLeftOnceOnBothSides) {
    const DriveCase& c = GetParam();
    // Blocks on the path: the range (radius 1) meets them face on; the body's own sphere passes
    // above them.
    std::vector<Recorder*> blocks;
    for (int i = 0; i < 3; ++i) blocks.push_back(Record(StaticBox("Block" + std::to_string(i), {3.0f + 3 * i, 0, 0})));

    SceneObject* builder = Object("Builder", {0, 0, 0});
    auto* body = builder->AddComponent<Rigidbody>();
    body->SetIsKinematic(c.kinematic);
    auto* solid = builder->AddComponent<SphereCollider>();
    solid->SetRadius(0.3f);
    solid->SetCenter({0, 2, 0});
    Recorder* builderLog = Record(builder);
    SceneObject* range = Object("Range", {0, 0, 0}, &builder->GetTransform());
    auto* capsule = range->AddComponent<CapsuleCollider>();
    capsule->SetRadius(1.0f);
    capsule->SetHeight(3.0f);
    capsule->SetIsTrigger(true);
    Recorder* rangeLog = Record(range);
    auto* mover = builder->AddComponent<Mover>();
    mover->drive = c.drive;
    mover->velocity = {5, 0, 0};  // 0.1 per step
    mover->body = body;

    ASSERT_EQ(capsule->AttachedRigidbody(), body);
    Steps(130);
    EXPECT_NEAR(builder->GetTransform().Position().x, 13.0f, 0.15f);
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Block" + std::to_string(i);
        SCOPED_TRACE(name);
        EXPECT_EQ(rangeLog->Story(name), "enter stay leave");
        EXPECT_EQ(blocks[i]->Story("Range"), "enter stay leave");
        // The range overlaps a block while its centre is within 1.5 of the block's x. Events of a
        // dynamic body come a step late (Bullet finds contacts before it moves bodies).
        const int enter = rangeLog->FirstStep("enter", name), leave = rangeLog->FirstStep("leave", name);
        const float blockX = 3.0f + 3 * i, lag = c.drive == Drive::DynamicVelocity ? 1.0f : 0.0f;
        EXPECT_NEAR(enter, (blockX - 1.5f) / 0.1f + 1 + lag, 1.01);
        EXPECT_NEAR(leave, (blockX + 1.5f) / 0.1f + 1 + lag, 1.01);
        EXPECT_EQ(rangeLog->Count("stay", name), leave - enter - 1);
    }
    // Events go to the collider's own object, not to the body's object.
    EXPECT_TRUE(builderLog->log.empty());
    EXPECT_EQ(physics.Counters().pairs, 0);
}

INSTANTIATE_TEST_SUITE_P(Drives, RangeSweep,
                         ::testing::Values(DriveCase{"KinematicMovePosition", Drive::KinematicMove, true},
                                           DriveCase{"DynamicVelocity", Drive::DynamicVelocity, false},
                                           DriveCase{"KinematicMovedByCode", Drive::TransformByCode, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, GrowingTheRangeKeepsWhatIsInsideAndTakesInMore) {
    Recorder* nearBlock = Record(StaticBox("Near", {1.2f, 0, 0}));
    Recorder* farBlock = Record(StaticBox("Far", {2.7f, 0, 0}));
    SceneObject* builder = Object("Builder", {0, 0, 0});
    builder->AddComponent<Rigidbody>()->SetIsKinematic(true);
    SceneObject* range = Object("Range", {0, 0, 0}, &builder->GetTransform());
    auto* capsule = range->AddComponent<CapsuleCollider>();
    capsule->SetRadius(1.0f);
    capsule->SetIsTrigger(true);
    Steps(3);
    ASSERT_EQ(nearBlock->Story("Range"), "enter stay");
    ASSERT_TRUE(farBlock->log.empty());
    capsule->SetRadius(capsule->Radius() + 1.5f);
    Steps(3);
    EXPECT_EQ(nearBlock->Story("Range"), "enter stay");  // no leave and enter again
    EXPECT_EQ(farBlock->Story("Range"), "enter stay");
    capsule->SetRadius(0.9f);
    Steps(2);
    EXPECT_EQ(farBlock->Story("Range"), "enter stay leave");
    EXPECT_EQ(nearBlock->Story("Range"), "enter stay");
}

TEST_F(PhysicsTest, TwoStaticCollidersNeverMeetButABodyDoes) {
    Recorder* volume = Record(StaticBox("Volume", {0, 0, 0}, {4, 4, 4}, true));
    Recorder* wall = Record(StaticBox("Wall", {1, 0, 0}, {1, 1, 1}));
    SceneObject* mover = StaticBox("Mover", {10, 0, 0});
    Recorder* moverLog = Record(mover);
    Steps(3);
    // A static moved by code into the volume and through the wall still meets nothing.
    mover->GetTransform().SetPosition({0.5f, 0, 0});
    Steps(3);
    EXPECT_TRUE(volume->log.empty());
    EXPECT_TRUE(wall->log.empty());
    EXPECT_TRUE(moverLog->log.empty());
    EXPECT_EQ(physics.Counters().pairs, 0);
    EXPECT_EQ(physics.Counters().staticColliders, 3);

    // The same collider with a kinematic body becomes a side that meets statics.
    mover->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Steps(2);
    EXPECT_EQ(volume->Story("Mover"), "enter stay");
    EXPECT_EQ(wall->Story("Mover"), "start keep");
    EXPECT_EQ(moverLog->Story("Volume"), "enter stay");
    EXPECT_EQ(moverLog->Story("Wall"), "start keep");
}

TEST_F(PhysicsTest, IgnoredLayerPairsPassThroughWithoutEvents) {
    const int player = LayerMask::NameToLayer("Player"), block = LayerMask::NameToLayer("Block");
    physics.IgnoreLayerCollision(player, block);
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(block, player));
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(player, player));

    SceneObject* onBlock = StaticBox("OnBlockLayer", {0, 0, 0});
    onBlock->SetLayer(block);
    Recorder* blockLog = Record(onBlock);
    Recorder* defaultLog = Record(StaticBox("OnDefaultLayer", {0, 0, 3}));

    SceneObject* builder = Object("Builder", {0, 0, 1.5f});
    builder->SetLayer(player);
    builder->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* range = builder->AddComponent<SphereCollider>();
    range->SetRadius(2.0f);
    range->SetIsTrigger(true);
    Steps(3);
    EXPECT_TRUE(blockLog->log.empty());
    EXPECT_EQ(defaultLog->Story("Builder"), "enter stay");

    // Meeting again once the layers collide again.
    physics.IgnoreLayerCollision(player, block, false);
    Steps(2);
    EXPECT_EQ(blockLog->Story("Builder"), "enter stay");
}

}  // namespace
}  // namespace physics_test

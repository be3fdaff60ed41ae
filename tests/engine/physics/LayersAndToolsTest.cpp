// The layer table, component registration and copying, the debug outline and the move tracking
// that keeps idle blocks free.
#include <map>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

TEST(LayerMaskTest, NamesIndicesAndMasks) {
    const std::map<std::string, int> table = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2},
                                              {"Ground", 3},  {"Water", 4},         {"UI", 5},
                                              {"Player", 6},  {"Block", 7},         {"Trigger", 8},
                                              {"Effect", 9}};
    for (const auto& [name, index] : table) {
        EXPECT_EQ(LayerMask::NameToLayer(name), index) << name;
        EXPECT_EQ(LayerMask::LayerToName(index), name);
    }
    EXPECT_EQ(LayerMask::NameToLayer("ground"), -1);  // exact spelling
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(31), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    EXPECT_EQ(LayerMask::GetMask({"Ground", "Player", "NoSuchLayer"}), (1u << 3) | (1u << 6));
    EXPECT_EQ(LayerMask::DEFAULT_RAYCAST_LAYERS & (1u << 2), 0u);
    EXPECT_TRUE(LayerMask::SetLayerName(20, "Portal"));
    EXPECT_EQ(LayerMask::NameToLayer("Portal"), 20);
    EXPECT_FALSE(LayerMask::SetLayerName(40, "Nowhere"));
    LayerMask::SetLayerName(20, "");
}

TEST_F(PhysicsTest, ComponentsAreRegisteredByNameAndCopiedWithTheirFields) {
    for (const char* name : {"BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "Rigidbody"})
        EXPECT_NE(TypeRegistry::Instance().Find(std::string_view(name)), nullptr) << name;

    SceneObject* source = Object("Builder", {1, 2, 3});
    auto* rb = source->AddComponent<Rigidbody>();
    rb->SetMass(2.5f);
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    auto* capsule = source->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.75f);
    capsule->SetHeight(3.0f);
    capsule->SetDirection(2);
    capsule->SetCenter({0, 1, 0});
    capsule->SetIsTrigger(true);
    auto* box = source->AddComponent<BoxCollider>();
    box->SetSize({2, 3, 4});

    SceneObject* copy = world.Clone(*source);
    auto* rb2 = copy->GetComponent<Rigidbody>();
    auto* capsule2 = copy->GetComponent<CapsuleCollider>();
    auto* box2 = copy->GetComponent<BoxCollider>();
    ASSERT_TRUE(rb2 && capsule2 && box2);
    EXPECT_EQ(rb2->Mass(), 2.5f);
    EXPECT_TRUE(rb2->IsKinematic());
    EXPECT_FALSE(rb2->UseGravity());
    EXPECT_EQ(rb2->Constraints(), RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(capsule2->Radius(), 0.75f);
    EXPECT_EQ(capsule2->Height(), 3.0f);
    EXPECT_EQ(capsule2->Direction(), 2);
    EXPECT_EQ(capsule2->Center(), (Vector3{0, 1, 0}));
    EXPECT_TRUE(capsule2->IsTrigger());
    EXPECT_EQ(box2->Size(), (Vector3{2, 3, 4}));
    // The copy is in the world as its own body.
    EXPECT_TRUE(box2->InWorld());
    EXPECT_EQ(box2->AttachedRigidbody(), rb2);
    Bounds b = box2->GetBounds();
    EXPECT_NEAR(b.Size().x, 2.0f, 1e-3f);
    EXPECT_NEAR(b.center.z, 3.0f, 1e-3f);
}

class LineCounter : public PhysicsDebugDraw {
public:
    std::map<std::string, int> lines;  // per collider object
    std::map<std::string, Color> colors;
    void BeginCollider(const Collider& c) override { current = c.Owner().Name(); }
    void Line(Vector3, Vector3, Color color) override {
        ++lines[current];
        colors[current] = color;
    }

private:
    std::string current;
};

TEST_F(PhysicsTest, DebugDrawOutlinesCollidersInTheirKindsColours) {
    StaticBox("Block", {0, 0, 0});
    StaticBox("Volume", {5, 0, 0}, {1, 1, 1}, true);
    SceneObject* crate = StaticBox("Crate", {10, 0, 0});
    crate->AddComponent<Rigidbody>();
    LineCounter all;
    physics.DebugDraw(all);
    EXPECT_EQ(all.lines["Block"], 12);  // a box's edges
    EXPECT_EQ(all.colors["Block"], PhysicsDebugDraw::STATIC_COLOR);
    EXPECT_EQ(all.colors["Volume"], PhysicsDebugDraw::TRIGGER_COLOR);
    EXPECT_EQ(all.colors["Crate"], PhysicsDebugDraw::BODY_COLOR);

    Bounds region({5, 0, 0}, {2, 2, 2});
    LineCounter some;
    physics.DebugDraw(some, &region);
    EXPECT_EQ(some.lines.size(), 1u);
    EXPECT_EQ(some.lines.count("Volume"), 1u);
}

TEST_F(PhysicsTest, IdleBlocksAreNotReplacedAndAMovingPieceTakesAllItsBlocksAtOnce) {
    SceneObject* piece = Object("Piece", {0, 0, 0});
    std::vector<BoxCollider*> blocks;
    for (int i = 0; i < 3000; ++i) {
        SceneObject* b = Object("b", {static_cast<float>(i % 60), 0, static_cast<float>(i / 60)}, &piece->GetTransform());
        blocks.push_back(Box(b));
    }
    Steps(60);  // past the time new colliders are followed closely
    Steps(1);
    EXPECT_EQ(physics.Counters().syncedLastStep, 0);
    EXPECT_EQ(physics.Counters().staticColliders, 3000);

    // The piece moves: every block follows in the same step.
    piece->GetTransform().SetPosition({0, 5, 0});
    Steps(1);
    EXPECT_EQ(physics.Counters().syncedLastStep, 3000);
    SceneObject* probe = Object("Probe", {30.0f, 5.0f, 25.0f});
    probe->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* s = probe->AddComponent<SphereCollider>();
    s->SetRadius(0.2f);
    s->SetIsTrigger(true);
    Recorder* probeLog = Record(probe);
    Steps(1);
    EXPECT_EQ(probeLog->Count("enter"), 1);

    // One block moving by itself after resting is found within the turn of ten steps.
    Steps(60);
    blocks[1234]->GetTransform().SetPosition({100, 100, 100});
    int found = -1;
    for (int k = 1; k <= 10 && found < 0; ++k) {
        Steps(1);
        if (physics.Counters().syncedLastStep == 1) found = k;
    }
    EXPECT_GE(found, 1);
    // ...and exactly at once for a query.
    blocks[2000]->GetTransform().SetPosition({200, 100, 100});
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({200, 1000, 100}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, blocks[2000]);
}

TEST_F(PhysicsTest, AStaticThatRestedAndMovesAgainIsFollowedEveryStepAndCanLeave) {
    // Many statics that have all rested for a while.
    std::vector<SceneObject*> blocks;
    for (int i = 0; i < 3000; ++i) blocks.push_back(StaticBox("b", {static_cast<float>(i % 60) * 2, 0, static_cast<float>(i / 60) * 2}));
    Steps(60);
    // It starts moving by itself (a platform woken up): once found, it is followed every step.
    SceneObject* platform = blocks[1];
    int found = -1;
    for (int k = 1; k <= 10; ++k) {
        platform->GetTransform().SetPosition(platform->GetTransform().Position() + Vector3{0, 0.1f, 0});
        Steps(1);
        if (found < 0 && physics.Counters().syncedLastStep == 1) found = k;
        if (found > 0 && k > found) EXPECT_EQ(physics.Counters().syncedLastStep, 1) << "step " << k;
    }
    EXPECT_GE(found, 1);
    // Statics that rested leave the world and new ones come, with the lists intact.
    for (int i = 0; i < 10; ++i) blocks[2990 + i]->SetActive(false);
    blocks[2]->SetActive(false);
    Steps(1);
    StaticBox("late", {500, 0, 500});
    Steps(60);
    EXPECT_EQ(physics.Counters().staticColliders, 2990);
    platform->SetActive(true);
    platform->GetTransform().SetPosition({300, 0, 0});
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({300, 100, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(&hit.collider->Owner(), platform);
}

TEST_F(PhysicsTest, RestingBlocksHoldNoBulletObjectUntilABodyComesNearAndMovesAreHeardAtOnce) {
    std::vector<SceneObject*> blocks;
    for (int i = 0; i < 2000; ++i) {
        blocks.push_back(Object("b" + std::to_string(i), {float(i % 50), 0, float(i / 50)}));
        Box(blocks.back());
    }
    Steps(3);
    EXPECT_EQ(physics.Counters().staticColliders, 2000);
    EXPECT_EQ(physics.Counters().staticObjects, 0) << "nothing near: leaves only";

    // A kinematic volume sweeps along the first row: it meets the blocks it covers, and only blocks
    // near it hold objects.
    SceneObject* range = Object("Range", {0, 0, 0});
    range->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* volume = range->AddComponent<SphereCollider>();
    volume->SetRadius(1.2f);
    volume->SetIsTrigger(true);
    Recorder* log = Record(range);
    int most = 0;
    for (int k = 0; k <= 45; ++k) {
        range->GetComponent<Rigidbody>()->MovePosition({float(k), 0, 0});
        Steps(1);
        most = std::max(most, physics.Counters().staticObjects);
    }
    EXPECT_EQ(log->Story("b10"), "enter stay leave");
    EXPECT_EQ(log->Count("enter", "b49"), 0);
    EXPECT_GT(most, 0);
    EXPECT_LE(most, 100) << "only blocks near the volume and the path it took in the last steps";
    // Walking on far away: the blocks it left fall asleep again.
    for (int k = 0; k < 20; ++k) {
        range->GetComponent<Rigidbody>()->MovePosition({200.0f + k, 0, 200});
        Steps(1);
    }
    EXPECT_EQ(physics.Counters().staticObjects, 0) << "dropped again once nothing is near";

    // Resting statics cost nothing; one block moved by code is re-placed in the very next step.
    Steps(1);
    EXPECT_EQ(physics.Counters().syncedLastStep, 0);
    blocks[1234]->GetTransform().SetPosition({100, 100, 100});
    Steps(1);
    EXPECT_EQ(physics.Counters().syncedLastStep, 1);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({100, 1000, 100}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, blocks[1234]->GetComponent<BoxCollider>());
    EXPECT_EQ(physics.Counters().staticObjects, 0) << "a ray cast needs no lasting object";
    // Destroying a block that was just moved leaves nothing queued behind.
    blocks[7]->GetTransform().SetPosition({0, 50, 0});
    world.DestroyImmediate(blocks[7]);
    Steps(1);
    EXPECT_EQ(physics.Counters().syncedLastStep, 0);
    EXPECT_EQ(physics.Counters().staticColliders, 1999);
}

}  // namespace
}  // namespace physics_test

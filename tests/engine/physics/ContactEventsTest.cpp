// Solid contacts: start / keep / end, sleeping bodies, a platform carrying its rider by the rider's
// own logic, and what leaving the world reports.
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class ContactTest : public PhysicsTest {
protected:
    ContactTest() { physics.SetGravity({0, -300, 0}); }

    // A unit box body resting on top of `ground` (whose top is at y = 0).
    Rigidbody* Crate(const std::string& name, Vector3 position) {
        SceneObject* o = Object(name, position);
        Box(o, {0.5f, 0.5f, 0.5f});
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
        return rb;
    }
};

TEST_F(ContactTest, ABodyLandingOnABoxStartsKeepsAndEndsWhenLifted) {
    SceneObject* ground = StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    Recorder* groundLog = Record(ground);
    Rigidbody* crate = Crate("Crate", {0, 2, 0});
    Recorder* crateLog = Record(&crate->Owner());
    Steps(1);
    EXPECT_NEAR(crate->Velocity().y, -6.0f, 1e-3);  // gravity (0, -300, 0) over one 0.02 s step
    Steps(40);
    EXPECT_NEAR(crate->Position().y, 0.25f, 0.03f);
    EXPECT_EQ(crateLog->Story("Ground"), "start keep");
    EXPECT_EQ(groundLog->Story("Crate"), "start keep");
    const int keeps = crateLog->Count("keep");
    Steps(10);
    EXPECT_EQ(crateLog->Count("keep"), keeps + 10);  // every step while touching

    crate->SetPosition({0, 50, 0});
    Steps(1);
    EXPECT_EQ(crateLog->Story("Ground"), "start keep end");
    EXPECT_EQ(groundLog->Story("Crate"), "start keep end");
}

TEST_F(ContactTest, ASleepingBodyKeepsItsContactsAndWakesForWhatAppearsOrMoves) {
    StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* crate = Crate("Crate", {0, 0.3f, 0});
    Recorder* crateLog = Record(&crate->Owner());
    Steps(200);  // Bullet lets a body rest two seconds before it sleeps
    ASSERT_TRUE(crate->IsSleeping());
    EXPECT_EQ(physics.Counters().sleepingBodies, 1);
    const int keeps = crateLog->Count("keep", "Ground");
    Steps(5);
    EXPECT_EQ(crateLog->Count("keep", "Ground"), keeps + 5);

    // A deadly volume switched on where the body sleeps is entered at the next step.
    SceneObject* deadly = StaticBox("Deadly", {0, 0.25f, 0}, {2, 2, 2}, true);
    deadly->SetActive(false);
    Steps(1);
    deadly->SetActive(true);
    Steps(1);
    EXPECT_EQ(crateLog->Story("Deadly"), "enter");
    EXPECT_FALSE(crate->IsSleeping());

    // Asleep again, a wall moved into it pushes it.
    Steps(200);
    ASSERT_TRUE(crate->IsSleeping());
    SceneObject* wall = StaticBox("Wall", {5, 0.5f, 0}, {1, 1, 1});
    Steps(1);
    wall->GetTransform().SetPosition({0.6f, 0.5f, 0});
    Steps(5);
    EXPECT_FALSE(crate->IsSleeping());
    EXPECT_LT(crate->Position().x, -0.05f);
    EXPECT_EQ(crateLog->Story("Wall"), "start keep");
}

// Moves its object 0.1 along x every step, like a tweened platform.
class Slider : public Component {
public:
    bool running = false;

protected:
    void OnFixedUpdate() override {
        if (running) GetTransform().SetPosition(GetTransform().Position() + Vector3{0.1f, 0, 0});
    }
};

// The builder's platform logic: the first "Floor" touched becomes the platform; while touching it,
// its position is remembered; every step the body is moved by how far the platform went.
class Rider : public Component {
public:
    Rigidbody* body = nullptr;
    SceneObject* deck = nullptr;
    Vector3 deckPosition;
    int decksTaken = 0;

    void OnContactStart(Collider& other) override {
        if (deck || !other.Owner().CompareTag("Floor")) return;
        deck = &other.Owner();
        deckPosition = deck->GetTransform().Position();
        ++decksTaken;
    }
    void OnContactKeep(Collider& other) override {
        if (&other.Owner() == deck) deckPosition = deck->GetTransform().Position();
    }
    void OnContactEnd(Collider& other) override {
        if (&other.Owner() == deck) deck = nullptr;
    }

protected:
    void OnFixedUpdate() override {
        if (!deck) return;
        body->MovePosition(body->Position() + (deck->GetTransform().Position() - deckPosition));
    }
};

TEST_F(ContactTest, APlatformMovingATenthPerStepCarriesItsRiderByTheRidersOwnLogic) {
    SceneObject* platform = StaticBox("Platform", {0, -0.5f, 0}, {4, 1, 4});
    platform->SetTag("Floor");
    auto* slider = platform->AddComponent<Slider>();
    // A second, resting platform under the rider's start changes nothing: the first one held stays.
    SceneObject* other = StaticBox("OtherFloor", {-0.75f, -0.5f, 0}, {1.5f, 1, 4});
    other->SetTag("Floor");
    Rigidbody* rider = Crate("Rider", {0, 0.3f, 0});
    auto* logic = rider->Owner().AddComponent<Rider>();
    logic->body = rider;
    Recorder* riderLog = Record(&rider->Owner());
    Steps(20);
    ASSERT_EQ(logic->deck, platform);
    const Vector3 start = rider->Position();

    slider->running = true;
    Steps(100);
    const Vector3 end = rider->Position();
    EXPECT_NEAR(end.x - start.x, 10.0f, 0.15f);
    EXPECT_NEAR(end.y, start.y, 0.02f);
    EXPECT_NEAR(end.x - platform->GetTransform().Position().x, start.x, 0.15f);  // still where it stood
    EXPECT_EQ(riderLog->Story("Platform"), "start keep");
    EXPECT_EQ(riderLog->Story("OtherFloor"), "start keep end");
    EXPECT_EQ(logic->deck, platform);
    EXPECT_EQ(logic->decksTaken, 1);
}

enum class Leave { DisableCollider, DeactivateObject, DestroyObject, DisableOwnCollider };

struct LeaveCase {
    const char* name;
    Leave how;
    bool trigger;
    const char* otherHears;      // the body's record of the block after the removal
    const char* leaverHears;     // the block's own record of the body
};

class LeavingTheWorld : public ContactTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingTheWorld, EndsPairsAtOnceAndReentersLater) {
    const LeaveCase& c = GetParam();
    SceneObject* block = StaticBox("Block", {0, 0, 0}, {1, 1, 1}, c.trigger);
    Recorder* blockLog = Record(block);
    SceneObject* builder = Object("Builder", {0, 0.9f, 0});
    auto* rb = builder->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    auto* own = builder->AddComponent<SphereCollider>();
    own->SetRadius(0.5f);
    Recorder* builderLog = Record(builder);
    Steps(3);
    const char* begun = c.trigger ? "enter stay" : "start keep";
    ASSERT_EQ(builderLog->Story("Block"), begun);

    const size_t before = builderLog->log.size();
    switch (c.how) {
        case Leave::DisableCollider: block->GetComponent<BoxCollider>()->SetEnabled(false); break;
        case Leave::DeactivateObject: block->SetActive(false); break;
        case Leave::DestroyObject: world.DestroyImmediate(block); break;
        case Leave::DisableOwnCollider: own->SetEnabled(false); break;
    }
    // Heard at once, before any further step.
    ASSERT_EQ(builderLog->log.size(), before + 1);
    EXPECT_EQ(builderLog->Story("Block"), c.otherHears);
    if (c.how != Leave::DestroyObject) EXPECT_EQ(blockLog->Story("Builder"), c.leaverHears);
    EXPECT_EQ(physics.Counters().pairs, 0);
    Steps(2);
    EXPECT_EQ(builderLog->log.size(), before + 1);  // nothing more while out

    if (c.how == Leave::DestroyObject) return;
    switch (c.how) {
        case Leave::DisableCollider: block->GetComponent<BoxCollider>()->SetEnabled(true); break;
        case Leave::DeactivateObject: block->SetActive(true); break;
        case Leave::DisableOwnCollider: own->SetEnabled(true); break;
        default: break;
    }
    Steps(1);
    EXPECT_EQ(builderLog->log.back().what, c.trigger ? "enter" : "start");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LeavingTheWorld,
    ::testing::Values(
        // The disabled collider's object stays active, so its other components hear the end too.
        LeaveCase{"DisabledBlockCollider", Leave::DisableCollider, false, "start keep end", "start keep end"},
        LeaveCase{"DisabledBlockVolume", Leave::DisableCollider, true, "enter stay leave", "enter stay leave"},
        // A deactivated object's components are inactive and hear nothing.
        LeaveCase{"DeactivatedBlock", Leave::DeactivateObject, false, "start keep end", "start keep"},
        LeaveCase{"DeactivatedVolume", Leave::DeactivateObject, true, "enter stay leave", "enter stay"},
        LeaveCase{"DestroyedBlock", Leave::DestroyObject, false, "start keep end", ""},
        LeaveCase{"BodyColliderDisabled", Leave::DisableOwnCollider, false, "start keep end", "start keep end"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactTest, TheFinalTeardownAtQuitReportsNothing) {
    Recorder* blockLog = Record(StaticBox("Block", {0, 0, 0}));
    SceneObject* builder = Object("Builder", {0, 0.9f, 0});
    builder->AddComponent<Rigidbody>()->SetIsKinematic(true);
    builder->AddComponent<SphereCollider>()->SetRadius(0.5f);
    Steps(2);
    ASSERT_EQ(blockLog->Story("Builder"), "start keep");
    for (auto& f : world.onQuit) f();
    world.DestroyImmediate(builder);
    EXPECT_EQ(blockLog->Story("Builder"), "start keep");
    EXPECT_EQ(physics.Counters().pairs, 0);
}

// Switches its own collider off when first touched, like a one-shot switch.
class OneShot : public Component {
public:
    void OnContactStart(Collider&) override { GetComponent<BoxCollider>()->SetEnabled(false); }
};

TEST_F(ContactTest, AHandlerEndingItsOwnPairKeepsTheOrderStartThenEnd) {
    SceneObject* button = StaticBox("Button", {0, 0, 0});
    // The recorder comes before the switch, so the button hears its own start and end.
    Recorder* buttonLog = Record(button);
    button->AddComponent<OneShot>();
    SceneObject* builder = Object("Builder", {0, 0.9f, 0});
    builder->AddComponent<Rigidbody>()->SetIsKinematic(true);
    builder->AddComponent<SphereCollider>()->SetRadius(0.5f);
    Recorder* builderLog = Record(builder);
    Steps(3);
    EXPECT_EQ(builderLog->Story("Button"), "start end");
    EXPECT_EQ(buttonLog->Story("Builder"), "start end");
    EXPECT_EQ(builderLog->FirstStep("start", "Button"), builderLog->FirstStep("end", "Button"));
    EXPECT_FALSE(button->GetComponent<BoxCollider>()->InWorld());
}

}  // namespace
}  // namespace physics_test

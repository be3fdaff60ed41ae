// Rigid bodies: gravity and its switches, velocity changes from a volume, which colliders belong
// to which body, and frozen axes.
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// Pushes every body that enters along this object's up axis, once per entry (a trampoline).
class Launcher : public Component {
public:
    float strength = 100;
    void OnTriggerEnter(Collider& other) override {
        if (Rigidbody* rb = other.AttachedRigidbody()) rb->AddForce(GetTransform().Up() * strength, ForceMode::VelocityChange);
    }
};

TEST_F(PhysicsTest, AVelocityChangeAlongAVolumesUpAxisGivesExactlyThatVelocity) {
    SceneObject* pad = StaticBox("Pad", {0, 0, 0}, {2, 2, 2}, true);
    pad->GetTransform().SetEulerAngles({0, 0, 30});
    pad->AddComponent<Launcher>();
    SceneObject* ball = Object("Ball", {0, 0, 0});
    ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->SetMass(3.0f);  // a velocity change ignores the mass
    Steps(1);
    const Vector3 expected = pad->GetTransform().Up() * 100.0f;
    EXPECT_NEAR((rb->Velocity() - expected).Magnitude(), 0.0f, 1e-3f);
    EXPECT_NEAR(rb->Velocity().Magnitude(), 100.0f, 1e-3f);
    Steps(3);  // still inside for a moment: no second push
    EXPECT_NEAR(rb->Velocity().Magnitude(), 100.0f, 1e-3f);

    // An impulse divides by the mass; a force acts over one step.
    rb->SetVelocity({0, 0, 0});
    rb->AddForce({30, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb->Velocity().x, 10.0f, 1e-4f);
    rb->SetVelocity({0, 0, 0});
    ball->GetTransform().SetPosition({100, 0, 0});
    rb->AddForce({150, 0, 0}, ForceMode::Force);
    Steps(1);
    EXPECT_NEAR(rb->Velocity().x, 150.0f / 3.0f * STEP, 1e-4f);
}

struct GravityCase {
    const char* name;
    bool useGravity;
    bool kinematic;
    float expectedVelocityY;  // after one step with gravity (0, -300, 0)
};

class Gravity : public PhysicsTest, public ::testing::WithParamInterface<GravityCase> {};

TEST_P(Gravity, ActsOnlyOnDynamicBodiesThatUseIt) {
    const GravityCase& c = GetParam();
    physics.SetGravity({0, -300, 0});
    EXPECT_EQ(physics.Gravity(), (Vector3{0, -300, 0}));
    SceneObject* o = Object("Body", {0, 10, 0});
    o->AddComponent<SphereCollider>();
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetUseGravity(c.useGravity);
    rb->SetIsKinematic(c.kinematic);
    Steps(1);
    EXPECT_NEAR(rb->Velocity().y, c.expectedVelocityY, 1e-3f);
    // Written back into the transform before the frame's updates.
    EXPECT_NEAR(o->GetTransform().Position().y, 10.0f + c.expectedVelocityY * STEP, 1e-3f);
    // Switching gravity back on later works.
    rb->SetIsKinematic(false);
    rb->SetUseGravity(true);
    const float before = rb->Velocity().y;
    Steps(1);
    EXPECT_NEAR(rb->Velocity().y, before - 6.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Gravity,
                         ::testing::Values(GravityCase{"Dynamic", true, false, -6.0f},
                                           GravityCase{"NoGravity", false, false, 0.0f},
                                           GravityCase{"Kinematic", true, true, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, CollidersBelongToTheNearestBodyAboveThemOrAreStatic) {
    SceneObject* piece = Object("Piece", {0, 0, 0});
    SceneObject* a = Object("A", {1, 0, 0}, &piece->GetTransform());
    SceneObject* b = Object("B", {2, 0, 0}, &a->GetTransform());
    auto* ca = Box(a);
    auto* cb = Box(b);
    EXPECT_EQ(physics.Counters().staticColliders, 2);
    EXPECT_EQ(ca->AttachedRigidbody(), nullptr);

    // A body added above takes both; a body nearer one of them takes that one.
    auto* pieceBody = piece->AddComponent<Rigidbody>();
    pieceBody->SetIsKinematic(true);
    EXPECT_EQ(ca->AttachedRigidbody(), pieceBody);
    EXPECT_EQ(cb->AttachedRigidbody(), pieceBody);
    auto* bBody = b->AddComponent<Rigidbody>();
    bBody->SetIsKinematic(true);
    EXPECT_EQ(cb->AttachedRigidbody(), bBody);
    EXPECT_EQ(physics.Counters().bodyColliders, 2);
    EXPECT_EQ(physics.Counters().staticColliders, 0);

    // Removing a body hands its colliders to the next body up, or makes them static.
    world.DestroyImmediate(bBody);
    EXPECT_EQ(cb->AttachedRigidbody(), pieceBody);
    pieceBody->SetEnabled(false);
    EXPECT_EQ(ca->AttachedRigidbody(), nullptr);
    EXPECT_EQ(cb->AttachedRigidbody(), nullptr);
    EXPECT_EQ(physics.Counters().staticColliders, 2);

    // A static moved under a body by re-parenting joins it at the next step.
    pieceBody->SetEnabled(true);
    SceneObject* loose = StaticBox("Loose", {5, 0, 0});
    Steps(1);
    ASSERT_EQ(loose->GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
    loose->GetTransform().SetParent(&piece->GetTransform());
    Steps(1);
    EXPECT_EQ(loose->GetComponent<BoxCollider>()->AttachedRigidbody(), pieceBody);

    // The body's colliders move with it: a cast finds the child where the body took it.
    piece->GetTransform().SetPosition({0, 20, 0});
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({1, 1000, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, ca);
    EXPECT_NEAR(hit.point.y, 20.5f, 1e-3f);
    ASSERT_TRUE(physics.Raycast({2, 1000, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, cb);
}

TEST_F(PhysicsTest, FrozenAxesAndMovesRequestedForTheNextStep) {
    SceneObject* o = Object("Builder", {0, 0, 0});
    o->AddComponent<CapsuleCollider>();
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
    rb->AddTorque({0, 0, 50}, ForceMode::VelocityChange);
    rb->AddForce({1, 1, 0}, ForceMode::VelocityChange);
    Steps(5);
    EXPECT_NEAR(rb->AngularVelocity().Magnitude(), 0.0f, 1e-5f);
    EXPECT_NEAR(rb->Velocity().y, 0.0f, 1e-5f);
    EXPECT_NEAR(rb->Velocity().x, 1.0f, 1e-4f);
    EXPECT_EQ(o->GetTransform().Rotation(), Quaternion::Identity());

    // A move request waits for the step; the velocity is kept for a dynamic body.
    rb->MovePosition({10, 0, 0});
    EXPECT_NEAR(o->GetTransform().Position().x, 0.1f, 1e-3f);
    Steps(1);
    EXPECT_NEAR(o->GetTransform().Position().x, 10.0f + 1.0f * STEP, 1e-3f);
    EXPECT_NEAR(rb->Velocity().x, 1.0f, 1e-4f);

    // A kinematic body travels to its target and writes it back.
    rb->SetIsKinematic(true);
    rb->MoveRotation(Quaternion::Euler(0, 90, 0));
    rb->MovePosition({20, 0, 0});
    Steps(1);
    EXPECT_NEAR(o->GetTransform().Position().x, 20.0f, 1e-4f);
    EXPECT_NEAR(o->GetTransform().EulerAngles().y, 90.0f, 1e-2f);
}

}  // namespace
}  // namespace physics_test

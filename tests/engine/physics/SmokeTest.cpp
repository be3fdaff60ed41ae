/*
 * Drops a dynamic ball onto a static box to check gravity, landing and contact events together,
 * through the shared fixture.
 */
#include "PhysicsFixture.h"

namespace physics_test {

TEST_F(PhysicsTest, SmokeFall) {
    physics.SetGravity({0, -300, 0});
    StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject* ball = Object("Ball", {0, 2, 0});
    auto* s = ball->AddComponent<SphereCollider>();
    s->SetRadius(0.5f);
    auto* rb = ball->AddComponent<Rigidbody>();
    Recorder* r = Record(ball);
    Steps(1);
    // One step of gravity from rest: -300 * 0.02 = -6.
    EXPECT_NEAR(rb->Velocity().y, -6.0f, 1e-3);
    Steps(100);
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_EQ(r->Story("Ground"), "start keep");
    printf("%s\n", r->Story("Ground").c_str());
}

}  // namespace physics_test

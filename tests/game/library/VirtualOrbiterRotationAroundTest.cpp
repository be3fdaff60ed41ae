/*
 * Drives an orbiting component on a single spark object and compares its place and heading with
 * values worked out by hand. Each test configures the component through Orbit, steps the world in
 * frames of 1/16 s and then reads the spark's transform against the component's own
 * orbiterPosition, which is the moving centre. Radius, angle and centre carry over from frame to
 * frame, so the expected numbers depend on how many frames have run before a check.
 */
#include "game/library/VirtualOrbiterRotationAround.h"

#include <functional>

#include "TweenFixture.h"

using namespace tween_test;
using Quillon::Library::VirtualOrbiterRotationAround;

namespace {

class VirtualOrbiterTest : public TweenTest {
protected:
    SceneObject* spark = nullptr;
    void SetUp() override { spark = Object("Spark", {1, 2, 3}); }
    VirtualOrbiterRotationAround* Orbit(const std::function<void(VirtualOrbiterRotationAround&)>& configure) {
        // The batch holds back the creation hook until configure has filled the fields, so the
        // component starts from the configured values and not from its defaults.
        engine::World::Batch batch(world);
        auto* v = spark->AddComponent<VirtualOrbiterRotationAround>();
        configure(*v);
        return v;
    }
    Vector3 Where() const { return spark->GetTransform().Position(); }
};

TEST_F(VirtualOrbiterTest, WithoutATurnItRidesAheadOfATravellingCentreOnAGrowingRadius) {
    VirtualOrbiterRotationAround* v = Orbit([](VirtualOrbiterRotationAround& o) {
        o.moveDirection = {1, 0, 0};
        o.moveSpeed = 2;
        o.startRadius = 1;
        o.addRadius = 0.5f;
    });
    EXPECT_TRUE(v->hasMoveing);
    EXPECT_TRUE(v->hasAddRadius);
    EXPECT_FALSE(v->hasAddAngle);
    EXPECT_EQ(v->orbiterPosition, Vector3(1, 2, 3));
    Frames(8);  // half a second: centre 1 further on, radius 1.25
    EXPECT_VEC_NEAR(v->orbiterPosition, Vector3(2, 2, 3), 1e-5f);
    EXPECT_VEC_NEAR(Where(), Vector3(3.25f, 2, 3), 1e-5f);

    // Set moves the centre and normalises the direction, but speed and radius carry on. One frame
    // later the centre is 2/16 = 0.125 along z and the radius has grown from 1.25 to 1.28125.
    v->Set({0, 0, 0}, {0, 0, 10});
    EXPECT_EQ(v->moveDirection, Vector3(0, 0, 1));
    EXPECT_VEC_NEAR(spark->GetTransform().Forward(), Vector3(0, 0, 1), 1e-5f);
    Frames(1);
    EXPECT_VEC_NEAR(Where(), Vector3(0, 0, 0.125f + 1.28125f), 1e-5f);
}

TEST_F(VirtualOrbiterTest, TheTurnIsTheGrowingAngleOrTheConstantStep) {
    struct Case {
        bool constant;
        float headingAfterThree;  // degrees the forward axis has turned
    } cases[] = {
        // addAngle 16 a second at 1/16 s: the angle grows 1 a frame and each frame turns by it.
        {false, 1 + 2 + 3},
        // On the first frame the spark sits on the centre; after that it is on its radius of 2.
        {true, 57.295776f / 2 + 2 * (180 / (2 * engine::PI) / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constant);
        // Both cases share the spark, so the pose left by the previous case has to be undone
        // first.
        spark->GetTransform().SetPositionAndRotation({1, 2, 3}, Quaternion::Identity());
        auto* v = Orbit([&](VirtualOrbiterRotationAround& o) {
            o.axis = {0, 1, 0};
            o.moveDirection = {0, 0, 1};
            o.startRadius = 2;
            o.addAngle = 16;
            o.ConstantRotateSpeed = c.constant;
        });
        Frames(3);
        EXPECT_NEAR(spark->GetTransform().EulerAngles().y, c.headingAfterThree, 1e-3f);
        EXPECT_NEAR(Vector3::Distance(Where(), v->orbiterPosition), 2, 1e-4f);
        // Without this the first case's orbiter would go on driving the spark during the second
        // case.
        world.DestroyImmediate(v);
    }
}

TEST_F(VirtualOrbiterTest, FacingHoldsTheRadiusAroundASetCentre) {
    auto* v = Orbit([](VirtualOrbiterRotationAround& o) {
        o.axis = {0, 1, 0};
        o.facingOrbiter = true;
        o.moveDirection = {0, 0, 1};
        o.startRadius = 2;
        o.addAngle = 1;
        o.ConstantRotateSpeed = true;
    });
    v->Set({1, 2, 0}, {0, 0, 1});  // the spark stands 3 from the new centre
    Frames(1);
    EXPECT_NEAR(Vector3::Distance(Where(), {1, 2, 0}), 2, 1e-4f);
    Frames(10);
    EXPECT_NEAR(Vector3::Distance(Where(), {1, 2, 0}), 2, 1e-4f);
}

TEST_F(VirtualOrbiterTest, NoRadiusWithTheConstantStepStaysANumber) {
    // No startRadius is given, so a step that depends on the radius has nothing to divide by; the
    // pose must still stay finite.
    Orbit([](VirtualOrbiterRotationAround& o) {
        o.axis = {0, 1, 0};
        o.addAngle = 5;
    });
    Frames(5);
    EXPECT_TRUE(Where().IsFinite());
    EXPECT_TRUE(spark->GetTransform().Rotation().IsFinite());
}

}  // namespace
